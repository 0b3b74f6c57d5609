// The way out: the quit confirmation over a built lobby and its two answers, the wait for the
// casino's word before a real-money player leaves (answered, or timed out with its notice), and
// the user quit, which tells only what exists and opens the leaving page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/login/loginsession.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/clientstates.h"
#include "mainclientfixture.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"
#include "support/autopilot.h"
#include "support/comm/fakeuserprocess.h"
#include "support/controlreaders.h"

namespace {

// The notice dialog's section and its OK control; the timeout tests read the notice text from
// control 12 of this section and press this OK through the autopilot.
constexpr int32_t kNotice = 16, kNoticeOk = 15;
// Both ends use this id: the fake starts its node under it and the client's info node is given the
// same one below.
constexpr uint32_t kNodeId = 4711;

class QuitStates : public CMainClientTest {
 protected:
  void TearDown() override {
    // The quit wish is a global that outlives the fixture, so it is cleared before the base
    // teardown and no test's wish reaches the next test.
    xSetUserWantToQuit(0);
    CMainClientTest::TearDown();
  }
  // The client in its lobby (built; its dialogs answer through the lobby's callback), for real
  // money or for fun, with the fake user process behind its info node.
  void InTheLobby(int32_t moneyMode) {
    // An ASSERT inside a helper only leaves the helper, which is why every caller wraps InTheLobby
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(StartPlain(), 1);
    // The fields are set directly, so the client stands in its lobby without the start-up steps
    // having run.
    m_pClient->m_nStartupStep = MC_STEP_DONE;
    m_pClient->m_nMoneyMode = moneyMode;
    m_pClient->m_bLobbyBuilt = 1;
    m_pClient->m_nState = MC_LOBBY;
    ASSERT_TRUE(m_Fake.StartNode(kNodeId));
    auto* node = new CCommNode;
    m_pClient->m_pInfoNode = node;
    // The && chain stops at the first step that fails; all four must succeed before the node can
    // reach the fake.
    ASSERT_TRUE(node->SetId(kNodeId) && node->SetName("InfoNode") && node->SetObjName("ClientInfoNode") &&
                node->InitCommNode(CNODE_CLIENT));
  }
  // The states the frames pass through (the fake served each pass) until Ticker ends the loop or
  // the limit; the last entry is -1 when the loop ended.
  std::vector<int32_t> Road(int32_t limit) {
    // The road starts with the state before any frame, so a run that changes nothing still gives
    // one entry.
    std::vector<int32_t> road{m_pClient->m_nState};
    for (int32_t n = 0; n < limit; ++n) {
      // Frame returns 0 once the client's loop has ended, as the user-quit tests show.
      const int32_t more = Frame();
      // The fake is served after each frame, so what the client sent is in Received and any answer
      // reaches the next frame.
      m_Fake.Ticker();
      // Only changes are recorded: twenty frames spent in MC_QUITCONFIRM give a single entry.
      if (road.back() != m_pClient->m_nState) road.push_back(m_pClient->m_nState);
      if (!more) {
        // The -1 follows the state the last frame left, and no further frame runs.
        road.push_back(-1);
        break;
      }
    }
    return road;
  }
  std::vector<std::string> Records(const std::string& keyword) const {
    std::vector<std::string> found;
    for (const std::string& record : m_Fake.Received())
      if (record.rfind(keyword, 0) == 0) found.push_back(record);
    return found;
  }

  CFakeUserProcess m_Fake;
};

TEST_F(QuitStates, WithoutABuiltLobbyTheQuitWishEndsAtOnce) {
  ASSERT_NO_FATAL_FAILURE(InTheLobby(MONEY_FORFUN));
  // Clearing the built flag is the only difference from the for-fun "yes" case, and here no
  // question is shown at all.
  m_pClient->m_bLobbyBuilt = 0;
  xSetUserWantToQuit(1);
  m_pClient->m_nState = MC_QUITREQUEST;
  EXPECT_EQ(Road(5), (std::vector<int32_t>{MC_QUITREQUEST, MC_USERQUIT, -1}));
  EXPECT_FALSE(IsSectionShown(IDD_QUIT_CONFIRM));
  EXPECT_EQ(Records("UserQuit").size(), 1u);
}

TEST_F(QuitStates, ADialogThatCannotBeMadeEndsAtOnce) {
  // With its window renamed, the confirmation dialog cannot be created from the script.
  EditMainScript("{ = Window, IDD_QUIT_CONFIRM", "{ = Window, IDD_QUIT_GONE");
  ASSERT_NO_FATAL_FAILURE(InTheLobby(MONEY_FORFUN));
  m_pClient->m_nState = MC_QUITREQUEST;
  EXPECT_EQ(Road(5), (std::vector<int32_t>{MC_QUITREQUEST, MC_USERQUIT, -1}));
}

TEST_F(QuitStates, NoKeepsThePlayerInTheLobbyAndForgetsWhereHeWouldHaveGone) {
  ASSERT_NO_FATAL_FAILURE(InTheLobby(MONEY_REAL));
  // Both are set so the "no" answer can be seen to reset them, to -1 and 0.
  m_pClient->m_nPokerClientChoice = 1;
  m_pClient->m_bReturnToCaller = 1;
  xSetUserWantToQuit(1);
  m_pClient->m_nState = MC_QUITREQUEST;
  // A single frame is enough to build and show the question.
  ASSERT_EQ(Frame(), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_QUITCONFIRM);
  ASSERT_TRUE(IsSectionShown(IDD_QUIT_CONFIRM));
  EXPECT_EQ(ControlText(IDD_QUIT_CONFIRM, 136), "Leave the casino?");
  // Unanswered, the question stays.
  Road(20);
  EXPECT_EQ(m_pClient->m_nState, MC_QUITCONFIRM);
  CAutopilot pilot(100);
  // Control 106 is the answer this test calls "No"; 101, in the next tests, is "Yes".
  pilot.Press(IDD_QUIT_CONFIRM, 106);
  // Up to 50 frames, stopping at the first that leaves the confirmation.
  Frames(50, [&] { return m_pClient->m_nState != MC_QUITCONFIRM; });
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_EQ(m_pClient->m_nPokerClientChoice, -1);
  EXPECT_EQ(m_pClient->m_bReturnToCaller, 0);
  // The lobby's dialog result goes back to open, the quit wish is cleared, and no modal dialog is
  // left over the lobby.
  EXPECT_EQ(m_pClient->m_nDialogResult, LOBBY_DIALOG_OPEN);
  EXPECT_EQ(xDoUserWantToQuit(), 0);
  EXPECT_EQ(m_pClient->GetLobbyModalDialog(), nullptr);
  EXPECT_FALSE(IsSectionShown(IDD_QUIT_CONFIRM));
  // Nothing at all reached the casino: no XML request and no UserQuit.
  EXPECT_TRUE(Records("XML").empty());
  EXPECT_TRUE(Records("UserQuit").empty());
}

TEST_F(QuitStates, YesForFunQuitsWithoutAskingTheCasino) {
  ASSERT_NO_FATAL_FAILURE(InTheLobby(MONEY_FORFUN));
  m_pClient->m_nState = MC_QUITREQUEST;
  CAutopilot pilot(100);
  pilot.Press(IDD_QUIT_CONFIRM, 101);
  // For fun, the road goes from the confirmation straight to the user quit, with no pre-exit wait
  // between them.
  EXPECT_EQ(Road(50), (std::vector<int32_t>{MC_QUITREQUEST, MC_QUITCONFIRM, MC_USERQUIT, -1}));
  EXPECT_TRUE(Records("XML").empty());
  // Exactly one record, ended by its newline.
  EXPECT_EQ(Records("UserQuit"), (std::vector<std::string>{"UserQuit\n"}));
  EXPECT_FALSE(IsSectionShown(IDD_QUIT_CONFIRM));
}

TEST_F(QuitStates, YesForRealMoneyWaitsForTheCasinosWordThenQuits) {
  ASSERT_NO_FATAL_FAILURE(InTheLobby(MONEY_REAL));
  m_pClient->m_nState = MC_QUITREQUEST;
  CAutopilot pilot(100);
  pilot.Press(IDD_QUIT_CONFIRM, 101);
  Road(50);
  // For real money the road stops in MC_PREEXIT and waits there.
  ASSERT_EQ(m_pClient->m_nState, MC_PREEXIT);
  const std::vector<std::string> asked = Records("XML");
  // One request, holding both the integration element and the pre-exit quit request.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("<integration>"), std::string::npos) << asked[0];
  EXPECT_NE(asked[0].find("<preuserquitrequest>"), std::string::npos) << asked[0];
  EXPECT_TRUE(Records("UserQuit").empty());
  // The casino's answer (read by the replies) lets the road go on.
  m_pClient->m_nPreExitStep = 3;
  EXPECT_EQ(Road(5), (std::vector<int32_t>{MC_PREEXIT, MC_USERQUIT, -1}));
  EXPECT_EQ(Records("UserQuit").size(), 1u);
}

TEST_F(QuitStates, WithoutTheCasinosWordTheWaitEndsAfterItsTimeWithItsNotice) {
  // The wait is cut to 1000 ms, and the notice text is added under the name the timeout looks up.
  EditMainScript("    PREEXITWAIT_TIMEOUT = 5000", "    PREEXITWAIT_TIMEOUT = 1000");
  EditMainScript("{ = Strings\n", "{ = Strings\n    STR_PREEXIT_TIMEOUT = 13214, \"No word from the casino\"\n");
  ASSERT_NO_FATAL_FAILURE(InTheLobby(MONEY_REAL));
  m_pClient->m_nState = MC_PREEXIT;
  bool noticed = false;
  CAutopilot pilot(200);
  // The pilot reads the notice's text while it is shown, then presses its OK.
  pilot.Do(kNotice, [&](CDialog&) { noticed = ControlText(kNotice, 12) == "No word from the casino"; }, "read")
      .Press(kNotice, kNoticeOk);
  // 1000 ms are 50 passes of 20 ms; the end comes once more than that has passed.
  const std::vector<int32_t> road = Road(100);
  EXPECT_EQ(road, (std::vector<int32_t>{MC_PREEXIT, MC_USERQUIT, -1}));
  EXPECT_TRUE(noticed);
  // The pass count bounds when the wait ended: 1000 ms is 50 passes, plus a few more for the
  // notice.
  EXPECT_GE(pilot.Passes(), 50);
  EXPECT_LE(pilot.Passes(), 60);
}

TEST_F(QuitStates, WithoutANoticeTextTheTimedOutWaitEndsSilently) {
  EditMainScript("    PREEXITWAIT_TIMEOUT = 5000", "    PREEXITWAIT_TIMEOUT = 1000");
  ASSERT_NO_FATAL_FAILURE(InTheLobby(MONEY_REAL));
  m_pClient->m_nState = MC_PREEXIT;
  // Frames stops at the first frame that shows the notice, or after 100; it returns the number of
  // frames it ran.
  const int32_t passes = Frames(100, [&] { return IsSectionShown(kNotice); });
  EXPECT_FALSE(IsSectionShown(kNotice));
  EXPECT_EQ(m_pClient->m_nState, MC_USERQUIT);
  // With no notice text the notice is never shown, so the count is the wait's own 50 passes plus
  // the quit.
  EXPECT_GE(passes, 50);
  EXPECT_LE(passes, 55);
}

TEST_F(QuitStates, ATimeOutOfZeroEndsAtOnceWithoutTheNotice) {
  // With a timeout of 0 the wait ends on the first frame, and the notice text, though present, is
  // never shown.
  EditMainScript("    PREEXITWAIT_TIMEOUT = 5000", "    PREEXITWAIT_TIMEOUT = 0");
  EditMainScript("{ = Strings\n", "{ = Strings\n    STR_PREEXIT_TIMEOUT = 13214, \"No word from the casino\"\n");
  ASSERT_NO_FATAL_FAILURE(InTheLobby(MONEY_REAL));
  m_pClient->m_nState = MC_PREEXIT;
  EXPECT_EQ(Road(10), (std::vector<int32_t>{MC_PREEXIT, MC_USERQUIT, -1}));
  EXPECT_FALSE(IsSectionShown(kNotice));
}

// One case of the user quit: the money mode, the return-to-caller flag, the global debug flag, and
// each launch expected as a command and its arguments.
struct SLeavingRow {
  const char* m_What;
  int32_t m_MoneyMode;
  int32_t m_ReturnToCaller;
  bool m_Debug;
  std::vector<std::vector<std::string>> m_Opened;
};

TEST_F(QuitStates, TheLeavingPageOpensUnlessThePlayerReturnsOrTheDebugFlagIsOn) {
  EditMainScript("{ = Strings\n", "{ = Strings\n    STR_LEAVING_PAGE = 10059, \"https://casino.example/bye\"\n");
  const SLeavingRow rows[] = {
      {"for fun", MONEY_FORFUN, 0, false, {{"xdg-open", "https://casino.example/bye"}}},
      {"real money", MONEY_REAL, 0, false, {{"xdg-open", "https://casino.example/bye?PIN=7"}}},
      {"back to the caller", MONEY_REAL, 1, false, {}},
      {"debugging", MONEY_FORFUN, 0, true, {}},
  };
  ASSERT_EQ(StartPlain(), 1);
  // Player 7's session is what the real-money row's "?PIN=7" comes from.
  m_pClient->m_pLoginSession = std::make_unique<LoginSession>();
  m_pClient->m_pLoginSession->m_PlayerId = 7;
  // The global debug mode is saved here and restored after each frame, so no row's setting
  // outlives the frame it was set for.
  const int32_t debug = glb->m_StdDebugMode;
  for (const SLeavingRow& row : rows) {
    SCOPED_TRACE(row.m_What);
    // Launches are cleared for each row, so every row compares only its own launches.
    m_pLaunches->m_Started.clear();
    m_pClient->m_nMoneyMode = row.m_MoneyMode;
    m_pClient->m_bReturnToCaller = row.m_ReturnToCaller;
    glb->m_StdDebugMode = row.m_Debug ? 1 : 0;
    m_pClient->m_nState = MC_USERQUIT;
    // Each row's user quit ends the loop in a single frame.
    EXPECT_EQ(Frame(), 0);
    glb->m_StdDebugMode = debug;
    EXPECT_EQ(m_pLaunches->m_Started, row.m_Opened);
  }
}

// Reached before any connection (the start dialog's road to a failure): nothing to tell, and the
// loop ends cleanly.
TEST_F(QuitStates, TheUserQuitBeforeAnyConnectionEndsCleanly) {
  ASSERT_EQ(StartPlain(), 1);
  // No info node, no user-process link and no installer link: the quit has nobody to tell.
  ASSERT_EQ(m_pClient->GetInfoNode(), nullptr);
  ASSERT_EQ(m_pClient->m_pUserProcessLink, nullptr);
  ASSERT_EQ(m_pClient->GetInstallerLink(), nullptr);
  m_pClient->m_nState = MC_USERQUIT;
  EXPECT_EQ(Frame(), 0);
  // Nothing is launched, since no leaving page is set in the script.
  EXPECT_TRUE(m_pLaunches->m_Started.empty());
}

}  // namespace
