// The play-history window against the fake user process: the tests' games and round view (the
// play-history suite's fixture), the shipped window script, the client's info node beside the
// fake's, and the fake's history server over a database seeded through the tables' logger.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ostrelcomm/commnode.h"
#include "playerhistory.h"
#include "quillettest.h"
#include "support/autopilot.h"
#include "support/comm/fakeplayerhistory.h"
#include "support/comm/fakeuserprocess.h"

// Tables of the seeded sessions: blackjack (public and a private one with the long session), the
// four-reel game (practice) and a game the games list does not know.
inline constexpr uint32_t kBlackjackTable = 1020001;
inline constexpr uint32_t kLongTable = 1020002;
inline constexpr uint32_t kReelsTable = 2130001;
inline constexpr uint32_t kOtherTable = 2290001;
inline constexpr int32_t kLongRounds = 10000;
// Sessions seeded: 119 of 3 rounds over the three games, and the long one last (newest).
inline constexpr int32_t kSessions = 120;

class CHistoryWindowTest : public CQuilletTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The 120 sessions, an hour apart, the long one last; their session ids newest first.
  void Seed();
  // The shipped script with a replacement made in it.
  void EditScript(const std::string& from, const std::string& to);
  // A window made as Init makes it; its Create's result.
  int32_t Open(int32_t gameId = -1);
  // One frame: the runtime's pass, the fake, the window. The window's Handler result.
  int32_t Pass();
  // Passes until no request is pending (false when passes run out).
  bool Settle(int32_t passes = 50);
  // Runtime passes of 20 ms of the test clock until the autopilot's script is done, within its frame budget; nothing else
  // (the fake, the window's Handler) moves meanwhile.
  void Drive(CAutopilot& pilot);
  // The control pressed by the autopilot once the window is shown, through the callback the window
  // manager holds for it.
  void Press(int32_t control);
  // The autopilot's click on the grid row shown at that place (1 = the first row below the header),
  // in the fixture's window or the given one; with `slowFrame`, the move there, the click and the
  // pointer's move on to the window's corner all reach one pass, as a busy machine's frame takes them.
  void ClickRow(int32_t shownRow, CPlayerHistory* window = nullptr, bool slowFrame = false);
  std::string Status();
  std::string Text(int32_t control);
  int32_t State(int32_t control);
  // The session ids of the rows of the session list shown.
  std::vector<int32_t> ListedSessions();
  // The requests the fake took, as "command player a b c [d]".
  std::vector<std::string> Requests();
  static std::string Request(const std::string& record);

  static int64_t s_Now;
  static int64_t Now() { return s_Now; }

  CFakeUserProcess m_Fake;
  std::unique_ptr<CFakePlayerHistory> m_pHistory;
  CCommNode m_Node;
  uint32_t m_Player = 0;
  std::vector<int32_t> m_SessionIds;  // newest first
  std::vector<uint32_t> m_SessionTables;
  std::vector<int64_t> m_SessionTimes;
  std::unique_ptr<CPlayerHistory> m_pWindow;
};
