/*
 * Drives the fake peers that run as child processes, by lines: orders are written to the child,
 * and its event lines are read into a list that only grows. Set and Order count the "ok NAME"
 * lines seen before sending and then wait for one more, so an older acknowledgement of the same
 * order cannot end the wait.
 */
#include "support/comm/peerprocesses.h"

#include <poll.h>

#include <chrono>
#include "support/testpaths.h"
#include "support/patience.h"

namespace {

constexpr auto kPatience = kTestPatience;

}  // namespace

// ---- the fake broker ----

bool CFakeBroker::Start() { return CPythonPeer::Start(std::string(VORRIN_TEST_TOOLS_DIR) + "/fake_broker.py"); }

bool CFakeBroker::Set(const std::string& order) {
  // The order's name is its first word, or the whole order when it has no space: "admit yes" waits
  // for "ok admit".
  const std::string name = order.substr(0, order.find(' '));
  const size_t before = Seen("ok " + name).size();
  Order(order);
  return WaitFor("ok " + name, before + 1);
}

// ---- the fake user process ----

bool CUserProcessPeer::Start(const STestCertificateFiles& certificate) {
  if (!m_Child.StartProgram("fakeuserprocess", {certificate.m_Certificate, certificate.m_Key})) return false;
  const std::string line = m_Child.ReadLine();
  if (line.rfind("port ", 0) != 0) return false;
  m_Port = static_cast<uint16_t>(std::stoi(line.substr(5)));
  return true;
}

void CUserProcessPeer::ReadWaiting(int ms) {
  std::string line;
  // Only the first read waits up to ms; once a line arrives ms drops to 0, so the rest of a burst
  // is taken without waiting again.
  while (m_Child.TryReadLine(line, ms)) {
    m_Events.push_back(line);
    ms = 0;
  }
}

std::vector<std::string> CUserProcessPeer::Seen(const std::string& prefix) {
  ReadWaiting(0);
  std::vector<std::string> seen;
  for (const std::string& e : m_Events)
    if (e.rfind(prefix, 0) == 0) seen.push_back(e.substr(prefix.size()));
  return seen;
}

size_t CUserProcessPeer::Count(const std::string& prefix) { return Seen(prefix).size(); }

bool CUserProcessPeer::WaitFor(const std::string& prefix, size_t count, const std::function<void()>& pump) {
  return RunUntil([&] { return Count(prefix) >= count; }, [&] {
    if (pump) pump();
    // With a pump the read waits 1 ms so the pump runs often; without one it waits 20 ms.
    ReadWaiting(pump ? 1 : 20);
  });
}

bool RunUntil(const std::function<bool()>& done, const std::function<void()>& step) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    step();
    poll(nullptr, 0, 1);
  }
  return true;
}

bool CUserProcessPeer::Order(const std::string& line) {
  const std::string name = line.substr(0, line.find(' '));
  const size_t before = Count("ok " + name);
  m_Child.WriteLine(line);
  return WaitFor("ok " + name, before + 1);
}
