/*
 * Serves a loopback listener on a system-chosen port from one background thread, one connection at
 * a time, closing at once, answering first, or just reading, by mode. Received and Connections
 * stop and join that thread before reading what it wrote.
 */
#include "support/trackerpeer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

CTrackerPeer::CTrackerPeer(EPeer mode, std::string answer) : m_Mode(mode), m_Answer(std::move(answer)) {
  m_Listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  // Port 0 in the zeroed address lets bind pick a free port; getsockname reads it back.
  if (bind(m_Listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_Listen, 8) != 0 ||
      getsockname(m_Listen, reinterpret_cast<sockaddr*>(&a), &size) != 0)
    ADD_FAILURE() << "no listener";
  m_Port = ntohs(a.sin_port);
  m_Thread = std::thread([this] { Serve(); });
}

CTrackerPeer::~CTrackerPeer() {
  Received();
  close(m_Listen);
}

std::string CTrackerPeer::Received() {
  m_Stop = true;
  if (m_Thread.joinable()) m_Thread.join();
  return m_Received;
}

int CTrackerPeer::Connections() {
  Received();
  return m_Connections;
}

void CTrackerPeer::Serve() {
  for (;;) {
    pollfd p{m_Listen, POLLIN, 0};
    // The 50 ms poll lets the thread notice m_Stop, which ends it only once no connection is
    // waiting.
    if (poll(&p, 1, 50) <= 0) {
      if (m_Stop) return;
      continue;
    }
    const int s = accept(m_Listen, nullptr, nullptr);
    if (s < 0) return;
    ++m_Connections;
    if (m_Mode == EPeer::CloseAtOnce) {
      close(s);
      continue;
    }
    if (m_Mode == EPeer::Answer) SendAll(s);
    ReadRequest(s);
    close(s);
  }
}

void CTrackerPeer::SendAll(int s) {
  for (size_t at = 0; at < m_Answer.size();) {
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    const ssize_t n = send(s, m_Answer.data() + at, m_Answer.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

void CTrackerPeer::ReadRequest(int s) {
  char buffer[4096];
  const size_t from = m_Received.size();
  // Up to 100 polls of 50 ms, about five seconds, for the end marker, searched only in this
  // connection's bytes.
  for (int waits = 0; waits < 100 && m_Received.find("\n\r", from) == std::string::npos; ++waits) {
    pollfd p{s, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = recv(s, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    m_Received.append(buffer, static_cast<size_t>(n));
  }
  // A silent peer keeps the line open until the installer closes it.
  if (m_Mode == EPeer::Silent)
    while (recv(s, buffer, sizeof buffer, 0) > 0) {
    }
}
