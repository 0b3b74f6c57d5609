/*
 * Sends one tracker request over a socket. It starts the socket layer, connects with a 1000 ms
 * blocking wait and sends the whole request in one blocked call. When asked, it then reads the
 * answer into a zeroed buffer and writes that out. Tests can change the port through g_Port.
 */
#include "install/tracker/trackersend.h"

#include <vector>

#include "ostrel/files/filehelpers.h"
#include "ostrel/system/clock.h"
#include "ostrelcomm/socket.h"

namespace {
uint32_t g_Port = 0;

// Reads go on where the last one ended, so the buffer holds the answer's first bytes in order.
void SaveAnswer(int& sock, int& connected, SCryptData& crypt) {
  std::vector<char> answer(TRACKER_ANSWER_SIZE, 0);
  uint32_t fill = 0;
  uint32_t written = 0;
  // At most 22 reads with a 100 ms pause after each, so up to 2.2 seconds of pauses. The loop
  // stops early when the buffer is full, a read fails or the peer disconnects.
  for (int32_t n = 0; n < TRACKER_ANSWER_READS && fill < TRACKER_ANSWER_SIZE; ++n) {
    if (!xNonBlockedHandler(sock, connected, answer.data(), fill, TRACKER_ANSWER_SIZE, nullptr, written, 0, &crypt) ||
        !connected)
      break;
    xSleep(TRACKER_ANSWER_PAUSE_MS);
  }
  xWriteFile(TRACKER_ANSWER_FILE, answer.data(), TRACKER_ANSWER_SIZE);
}
}  // namespace

void BSetTrackerPortForTests(uint32_t port) { g_Port = port; }

int32_t BTrackerSend(const char* host, const std::string& request, int32_t saveAnswer) {
  SCryptData crypt;
  int32_t starts = 0;
  if (!host || !*host || !xStartupSockets(starts, 1, &crypt)) return 0;
  const uint32_t port = g_Port ? g_Port : TRACKER_PORT;
  int sock = -1;
  int connected = 0;
  if (!xConnectSocket(host, port, nullptr, 0, sock, nullptr, &crypt) ||
      !xBlockedConnectHandler(host, port, nullptr, 0, sock, connected, TRACKER_CONNECT_MS, &crypt) || !connected) {
    xDisconnectSocket(sock, connected, &crypt);
    return 0;
  }
  uint32_t sent = 0;
  uint32_t read = 0;
  const auto size = static_cast<uint32_t>(request.size());
  // Success needs every byte sent: a short send counts as a failure and skips reading the answer.
  const bool wentOut = xBlockedHandler(sock, connected, nullptr, read, 0, request.data(), sent, size, &crypt) &&
                       sent == size;
  if (wentOut && saveAnswer) SaveAnswer(sock, connected, crypt);
  xDisconnectSocket(sock, connected, &crypt);
  return wentOut ? 1 : 0;
}
