// A listener of the test's own on 127.0.0.1 for the installer's HTTP tracker: one connection at
// a time, what arrived on each, and an answer or none.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

enum class EPeer { Answer, Silent, CloseAtOnce };

class CTrackerPeer {
 public:
  explicit CTrackerPeer(EPeer mode, std::string answer = "");
  ~CTrackerPeer();
  CTrackerPeer(const CTrackerPeer&) = delete;
  CTrackerPeer& operator=(const CTrackerPeer&) = delete;

  uint16_t Port() const { return m_Port; }
  // Once the call returned: what arrived on every connection, in order. The peer ends once no
  // connection waits any more.
  std::string Received();
  int Connections();

 private:
  void Serve();
  void SendAll(int s);
  // Until the request's end, or until the installer hangs up (at most a few seconds).
  void ReadRequest(int s);

  EPeer m_Mode;
  std::string m_Answer;
  int m_Listen = -1;
  uint16_t m_Port = 0;
  std::thread m_Thread;
  std::atomic<bool> m_Stop{false};
  std::string m_Received;
  int m_Connections = 0;
};
