// The fake chat server (tests/tools/fake_chat_server.py) as a process of its own on 127.0.0.1:
// orders go to it as lines, its events come back as lines.
#pragma once

#include <string>
#include <vector>

#include "support/pythonpeer.h"

class CFakeChatServer : public CPythonPeer {
 public:
  // Extra arguments of the script ("--no-pings").
  bool Start(const std::vector<std::string>& args = {});
  // One string of records as one raw packet (bytes given as they are).
  void SendRaw(const std::string& bytes);
};
