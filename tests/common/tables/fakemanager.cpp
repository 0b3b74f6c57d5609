/*
 * Drives a Python fake manager through the CPythonPeer line orders: Start launches the script,
 * Send has it send a message, and Texts rebuilds the texts it reported receiving.
 */
#include "fakemanager.h"

#include <sstream>

#include "support/tables.h"
#include "support/testpaths.h"

bool CFakeManager::Start() {
  return CPythonPeer::Start(std::string(VORRIN_TEST_TOOLS_DIR) + "/fake_manager.py");
}

void CFakeManager::Send(const std::vector<std::string>& words) {
  std::string line = "send";
  // An empty word goes as "-", so the line keeps its word count.
  for (const std::string& w : words) line += " " + (w.empty() ? std::string("-") : w);
  Order(line);
}

std::vector<std::string> CFakeManager::Texts() const {
  std::vector<std::string> out;
  for (const std::string& rest : Seen("text")) {
    std::istringstream words("text" + rest);
    std::string kind, word, text;
    words >> kind;
    // Hex words become the parts, joined by |, and "-" becomes an empty part: "text 41 - 42" gives
    // "A||B".
    for (bool first = true; words >> word; first = false) text += (first ? "" : "|") + (word == "-" ? std::string() : FromHex(word));
    if (kind == "text-nonul") text += "!nonul";
    if (kind == "text-trailing") text += "!trailing";
    out.push_back(text);
  }
  return out;
}


