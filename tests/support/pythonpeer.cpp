/*
 * Drives a Python peer process. Start learns the port it listens on, and each line the peer prints
 * becomes an event in m_Events. WaitFor and Drain read lines while calling an optional pump
 * between reads, so the code under test can make progress in the same thread.
 */
#include "support/pythonpeer.h"

#include <chrono>
#include "support/patience.h"

namespace {
using Clock = std::chrono::steady_clock;
// Generous: the machines that run the suite are often loaded.
constexpr auto kPatience = kTestPatience;
}  // namespace

bool CPythonPeer::Start(const std::string& script, const std::vector<std::string>& args) {
  // A port of 0 means the peer did not come to listen.
  m_Port = m_Process.StartListeningPeer(script, args);
  return m_Port != 0;
}

std::vector<std::string> CPythonPeer::Seen(const std::string& prefix) const {
  std::vector<std::string> out;
  // Only events that begin with prefix match, and the prefix is cut from what is returned.
  for (const std::string& e : m_Events)
    if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
  return out;
}

void CPythonPeer::ReadOne(int ms) {
  std::string line;
  if (m_Process.TryReadLine(line, ms)) m_Events.push_back(line);
}

bool CPythonPeer::WaitFor(const std::string& prefix, size_t count, const std::function<void()>& pump) {
  const auto end = Clock::now() + kPatience;
  // The events are recounted from the start on every pass, so events seen before the call count
  // too.
  while (Seen(prefix).size() < count) {
    if (Clock::now() > end) return false;
    if (pump) pump();
    // With a pump, a read waits only 2 ms so the pump runs often; without one it waits 50 ms.
    ReadOne(pump ? 2 : 50);
  }
  return true;
}

void CPythonPeer::Drain(int ms, const std::function<void()>& pump) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    if (pump) pump();
    ReadOne(pump ? 2 : 5);
  }
}
