#include "support/listenaddress.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// The state column's value of a listening socket.
constexpr unsigned kListen = 0x0A;
}  // namespace

std::string ListeningAddress(uint16_t port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    // "  N: AAAAAAAA:PPPP RRRRRRRR:QQQQ SS ..." with the address as the kernel holds it.
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    if (!(fields >> slot >> local >> remote >> state)) continue;
    const size_t colon = local.find(':');
    if (colon == std::string::npos || std::strtoul(state.c_str(), nullptr, 16) != kListen) continue;
    if (std::strtoul(local.c_str() + colon + 1, nullptr, 16) != port) continue;
    in_addr address{};
    address.s_addr = static_cast<uint32_t>(std::strtoul(local.substr(0, colon).c_str(), nullptr, 16));
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &address, text, sizeof text)) return {};
    return text;
  }
  return {};
}
