// The scripted peers as processes of their own, driven by lines: the fake broker
// (tests/tools/fake_broker.py, which also stands as the cashier's entry server) and the fake user
// process (tests/helpers/fakeuserprocess, which also stands as the cashier server process).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/pythonpeer.h"
#include "support/spawnedchild.h"
#include "support/testca.h"

class CFakeBroker : public CPythonPeer {
 public:
  bool Start();
  // An order of the broker's own ("admit yes", "route HOST PORT", "on KIND STEP..."), once
  // acknowledged.
  bool Set(const std::string& order);
};

// tests/helpers/fakeuserprocess: events as lines, orders as lines.
class CUserProcessPeer {
 public:
  bool Start(const STestCertificateFiles& certificate);
  uint16_t Port() const { return m_Port; }
  pid_t Pid() const { return m_Child.Pid(); }
  bool Order(const std::string& line);
  // Reads events, running pump between the reads, until count of them begin with prefix (true)
  // or half a minute passed.
  bool WaitFor(const std::string& prefix, size_t count = 1, const std::function<void()>& pump = {});
  size_t Count(const std::string& prefix);
  // Events read so far (and those waiting now) that begin with prefix, without it.
  std::vector<std::string> Seen(const std::string& prefix);

 private:
  void ReadWaiting(int ms);
  CSpawnedChild m_Child;
  uint16_t m_Port = 0;
  std::vector<std::string> m_Events;
};

// Runs step until done holds (true) or half a minute of real time passed.
bool RunUntil(const std::function<bool()>& done, const std::function<void()>& step);
