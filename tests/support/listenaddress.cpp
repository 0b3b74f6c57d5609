#include "support/listenaddress.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace {
// The state column's values of a connected and of a listening socket.
constexpr unsigned kEstablished = 0x01;
constexpr unsigned kListen = 0x0A;

struct STcpRow {
  uint32_t m_LocalAddress, m_RemoteAddress;
  uint16_t m_LocalPort, m_RemotePort;
  unsigned m_State;
};

bool SplitAddress(const std::string& text, uint32_t& address, uint16_t& port) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  address = static_cast<uint32_t>(std::strtoul(text.substr(0, colon).c_str(), nullptr, 16));
  port = static_cast<uint16_t>(std::strtoul(text.c_str() + colon + 1, nullptr, 16));
  return true;
}

// Each row of the kernel's IPv4 table until visit() says it has seen enough.
void VisitTcpRows(const std::function<bool(const STcpRow&)>& visit) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    // "  N: AAAAAAAA:PPPP RRRRRRRR:QQQQ SS ..." with the address as the kernel holds it.
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    if (!(fields >> slot >> local >> remote >> state)) continue;
    STcpRow row{};
    if (!SplitAddress(local, row.m_LocalAddress, row.m_LocalPort) ||
        !SplitAddress(remote, row.m_RemoteAddress, row.m_RemotePort))
      continue;
    row.m_State = static_cast<unsigned>(std::strtoul(state.c_str(), nullptr, 16));
    if (!visit(row)) return;
  }
}
}  // namespace

std::string ListeningAddress(uint16_t port) {
  std::string found;
  VisitTcpRows([&](const STcpRow& row) {
    if (row.m_State != kListen || row.m_LocalPort != port) return true;
    in_addr address{};
    address.s_addr = row.m_LocalAddress;
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address, text, sizeof text)) found = text;
    return false;
  });
  return found;
}

int32_t OpenConnectionsTo(uint16_t port) {
  int32_t open = 0;
  VisitTcpRows([&](const STcpRow& row) {
    open += row.m_State == kEstablished && row.m_RemotePort == port && row.m_RemoteAddress == htonl(INADDR_LOOPBACK);
    return true;
  });
  return open;
}
