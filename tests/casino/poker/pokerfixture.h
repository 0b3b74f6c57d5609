// The poker lobby's tests: the tests' poker fixture (tests/data/poker) staged in the test's
// program folder, the client started as its program starts it, and the client's info node facing
// the fake user process with its poker table service, beside the client (in this process) or
// hosted as a process of its own behind a TLS link on 127.0.0.1.
//
// The test stands in for the main client, the info node's owner: after the poker link's parse,
// Frame takes at most one record off the node, as the main client's reply step does, and keeps
// its first keyword in Owned().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/updater/gamestxtmodule.h"
#include "ostrelcomm/commnode.h"
#include "support/casino/hosteduserprocess.h"
#include "support/casinotest.h"
#include "support/comm/fakepoker.h"
#include "support/comm/fakeuserprocess.h"

inline constexpr int32_t kPokerBase = 1050000;
inline constexpr int32_t kPokerGame = 1050;

enum class EPokerPeer { Beside, OverLoopback };

// The poker fixture in a program folder: the poker script as "xrs/poker.xrs", its pictures under
// pictures/poker/, the poker game's games-list entry as the folder's "games.xrs" and its status
// line as its "modstatus.lst".
void StagePokerFixture(const CProgramFolder& folder);
// The fixture's status dialogs merged into the folder's main script: their defines into its
// Defines, the windows at its end.
void MergeStatusDialogs(const CProgramFolder& folder);
// The poker game's entry as the fixture's "games.xrs" describes it.
void FillPokerGame(GamestxtCFVModule& game);

class CPokerTest : public CCasinoTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The client started, the nodes standing and the fake serving the demo tables; false when any
  // of them does not.
  bool StartPeer(EPokerPeer peer);
  bool Hosted() const { return m_Hosted.Running(); }
  CCommNode* Node() const { return m_pNode.get(); }
  // An order of the poker service ("demo", "play refuse", ...) wherever the fake stands.
  bool Poker(const std::string& order);
  // A record the fake sends now.
  bool Push(const std::string& record);
  // The records of that first keyword the fake received so far, as their texts.
  std::vector<std::string> Received(const std::string& keyword);
  // Until the fake has taken and answered everything the node sent; hosted, its answers are then
  // taken by the owner (the link does not read them). For the end of a test.
  bool SyncFake();
  // One pass: the link or the fake, the frame's work (the poker link's parse, the view's frame),
  // then at most one record taken by the owner.
  void Frame();
  // Passes until done() holds; false when it did not within the passes (hosted: half a minute).
  bool RunUntil(const std::function<bool()>& done, int32_t passes = 400);

  // The frame's work between the peer and the owner.
  std::function<void()> m_Work;
  const std::vector<std::string>& Owned() const { return m_Owned; }

  GamestxtCFVModule m_Game;
  CFakeUserProcess m_Fake;
  CFakePoker m_Poker;
  CHostedUserProcess m_Hosted;
  std::unique_ptr<CCommNode> m_pNode;

 private:
  void TakeOwnersRecord();
  std::vector<std::string> m_Owned;
};

// A record of its first item only ("BalanceInfo"), as the main client's replies come.
std::string PlainRecord(const std::string& keyword);
