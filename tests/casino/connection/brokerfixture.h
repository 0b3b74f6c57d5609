// The broker link's surroundings: the fake broker (tests/tools/fake_broker.py), the fake user
// process as the program tests/helpers/fakeuserprocess, a window 140 that records the status
// texts, a per-pass record of the link's step and count, and a link that stays connecting.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "casino/connection/brokerlink.h"
#include "casino/connection/clientcommlink.h"
#include "casino/connection/loginprogress.h"
#include "ostrel/dialogs/window.h"
#include "support/casinotest.h"
#include "support/comm/peerprocesses.h"
#include "support/testca.h"
#include "support/tlstrust.h"

// Window 140: records the text ids the status line is given, and the bar's values and ends.
class CStatusRecorder : public CWindowBase {
 public:
  CStatusRecorder();
  int32_t GuiMsgHandler(int32_t msg, int32_t a, int32_t b, int32_t c, void* d) override;
  std::vector<int32_t> m_Texts;
  std::vector<int32_t> m_Values;
  std::vector<int32_t> m_Ends;

 private:
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
};

// A link whose connection never comes: its connect handler keeps answering "still connecting".
class CStayingLink : public CClientCommLink {
 public:
  int32_t Connect() override { return IsStarted() ? 1 : 0; }
  int32_t NonBlockedConnectHandler() override { return 1; }
};

struct SPass {
  int32_t m_Step;
  int32_t m_Count;
  bool operator==(const SPass& o) const { return m_Step == o.m_Step && m_Count == o.m_Count; }
};

class CBrokerTest : public CCasinoTest {
 public:
  static constexpr uint32_t kTimeout = 40;

 protected:

  void SetUp() override;
  void TearDown() override;
  // The answer time-out of the main script, before the client starts.
  // The client started with NETWORKMAXTIMEOUT passes and BROKERMAXTIME milliseconds (by default
  // beyond any test's reach).
  void StartWithTimeout(uint32_t passes, uint32_t clockLimit = 4000000000u);
  // Records the link's step and count at the start of every pass, and holds the first pass of a
  // wait until the peers have answered (the broker's answers, the echo) and the user-process
  // link's handshake is through.
  void Watch(BrokerLink& link);
  void WatchPass(BrokerLink& link);
  // The failure message is recorded instead of shown.
  void RecordFailures(BrokerLink& link);
  // Connect straight to the broker; the watch ends with it.
  int32_t ConnectDirect(BrokerLink& link);
  // A fresh record of passes and failures, the link watched, its failures recorded, and Connect
  // straight to the broker.
  int32_t Attempt(BrokerLink& link);
  // The counts of the passes that began in a step.
  std::vector<int32_t> CountsIn(int32_t step) const;
  // No link started or registered, no node standing.
  void ExpectNothingLeft() const;

  // The user process shows a certificate of the tests' authority, which the client trusts.
  const STestCertificateFiles& m_Certificate = TestServerCertificate();
  const CTrustTestAuthority m_Trust;
  CFakeBroker m_Broker;
  std::vector<SPass> m_Passes;
  std::vector<std::pair<std::string, std::string>> m_Failures;
  BrokerLink* m_pWatched = nullptr;  // until its Connect returned
  bool m_Hooked = false;
  // Set for the waits whose answer must meet the first counted pass.
  CUserProcessPeer* m_pUserProcess = nullptr;
  bool m_HoldMayEnter = true;
  bool m_HoldUserProcess = true;
  bool m_HoldEcho = true;
  // The first pass of the echo's wait is held until the user-process link has died (the peer
  // closed it, or the handshake failed): a peer that ends a link ends it in real time.
  bool m_HoldTillTheLinkDies = false;
  size_t m_Attempt = 0;  // Connect calls watched
  // Connections the client made to each peer so far, and whether the call watched made its own.
  // Each peer serves one connection at a time and reports "accepted" for each in turn, so what it
  // did for the call's connection are its events between that "accepted" and the next: a late
  // answer on the connection of an earlier call is no answer to this one.
  size_t m_BrokerLinks = 0;
  size_t m_ProcessLinks = 0;
  bool m_BrokerLinkCounted = false;
  bool m_ProcessLinkCounted = false;
};
