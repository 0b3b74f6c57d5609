/*
 * Starts the chat server script; raw bytes go as a hex "raw" order, so any byte fits a line.
 */
#include "support/fakechatserver.h"

#include "support/tables.h"
#include "support/testpaths.h"

bool CFakeChatServer::Start(const std::vector<std::string>& args) {
  return CPythonPeer::Start(std::string(VORRIN_TEST_TOOLS_DIR) + "/fake_chat_server.py", args);
}

void CFakeChatServer::SendRaw(const std::string& bytes) { Order("raw " + Hex(bytes)); }
