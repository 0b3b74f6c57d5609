// The player's road with two games installed and the HTTP tracker on (its three strings naming a
// listener of the test's own): apply with a download and a deletion, cancelling during the work,
// and an error in the step after the work, which returns to the list instead of ending.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "install/removal/removedgames.h"
#include "install/tracker/trackersend.h"
#include "maindialogfixture.h"
#include "support/controlreaders.h"
#include "support/trackerpeer.h"

namespace {
namespace fs = std::filesystem;

std::string TrackerRequest(int event) {
  return "GET /cgi/track.php?email=Unknown&id=" + std::to_string(event) + "&campid=Unknown\n\r";
}

class PlayersRoad : public MainDialog {
 protected:
  void SetUp() override {
    SetUpFolder(true, {"Blackjack", "BlackjackOneDeck"});
    BSetTrackerPortForTests(m_Tracker.Port());
  }
  void TearDown() override {
    BSetTrackerPortForTests(0);
    MainDialog::TearDown();
  }
  void EditFolder() override {
    AddToScript("Data", "    ENABLE_ZUDERIDUVO = TRUE\n");
    AddToScript("Strings",
                "    STR_HTTPTRACKER_COMMAND = 20001, \"track\"\n    STR_HTTPTRACKER_SERVER = 20002, \"127.0.0.1\"\n"
                "    STR_HTTPTRACKER_SITE = 20003, \"/cgi/track.php\"\n");
  }
  std::function<void(CDialog&)> ReadText(std::vector<std::string>& texts) {
    return [&texts](CDialog& d) {
      const char* text = d.GetTextBuffer(MODAL_TEXT, 0);
      texts.push_back(text ? text : "");
    };
  }

  CTrackerPeer m_Tracker{EPeer::Silent};
};

TEST_F(PlayersRoad, ApplyFetchesOneGameAndRemovesAnother) {
  Make();
  RunToWaiting();
  Tick("BlackjackSuperSeven");
  Mark("BlackjackOneDeck", false);
  Run([&] { return m_pDialog->GetDownloadList().GetNumNodes() == 1 && m_pDialog->GetDeleteList().GetNumNodes() == 1; });
  std::vector<std::string> texts;
  Autopilot()
      .Press(MAIN_WINDOW, MAIN_APPLY)
      .Do(REMOVAL_DIALOG_QUESTION, ReadText(texts))
      .Press(REMOVAL_DIALOG_QUESTION, MAIN_OK)
      .Press(INSTALLED_AGAIN_DIALOG, MAIN_OK)
      .Do(REMOVAL_DIALOG_MESSAGE, ReadText(texts))
      .Press(REMOVAL_DIALOG_MESSAGE, MAIN_OK);
  EXPECT_EQ(RunScriptToWaiting(), (std::vector<int32_t>{MAIN_STATE_WAIT, MAIN_STATE_PLAYER_WORK,
                                                         MAIN_STATE_PLAYER_DONE, MAIN_STATE_BACK, MAIN_STATE_WAIT}));
  EXPECT_EQ(texts, (std::vector<std::string>{"Single Deck Blackjack", "The game was removed."}));
  EXPECT_EQ(Status("BlackjackSuperSeven"), MODSTATUS_INSTALLED);
  EXPECT_EQ(Status("BlackjackOneDeck"), MODSTATUS_NOT_INSTALLED);
  EXPECT_EQ(Status("Blackjack"), MODSTATUS_INSTALLED);
  EXPECT_FALSE(fs::exists(m_Home + "/xrs/kavo_onedeck_main.xrs"));
  EXPECT_TRUE(fs::exists(m_Home + "/xrs/kavo_ss_main.xrs"));
  // Apply and the installation are reported; a removal is not.
  EXPECT_EQ(m_Tracker.Received(), TrackerRequest(1) + TrackerRequest(3));
}

TEST_F(PlayersRoad, CancellingTheWorkIsReported) {
  WaitingWithOneTicked("BlackjackSuperSeven");
  Autopilot().Press(MAIN_WINDOW, MAIN_APPLY).Press(MAIN_WINDOW, MAIN_CANCEL).Press(QUIT_WORK_DIALOG, MAIN_OK);
  RunScriptToWaiting();
  EXPECT_EQ(Status("BlackjackSuperSeven"), MODSTATUS_NOT_INSTALLED);
  EXPECT_EQ(m_Tracker.Received(), TrackerRequest(1) + TrackerRequest(2));
}

// The server's list breaks while the game comes down: the step after the work cannot take the
// new files in, says so once in the player's words, naming the damaged list, and returns to the
// list; the installer goes on.
TEST_F(PlayersRoad, AnErrorAfterTheWorkReturnsToTheList) {
  WaitingWithOneTicked("BlackjackSuperSeven");
  std::vector<std::string> texts;
  Autopilot().Press(MAIN_WINDOW, MAIN_APPLY).Do(210, ReadText(texts)).Press(210, MAIN_OK);
  Run([&] { return m_pDialog->GetState() == MAIN_STATE_PLAYER_WORK || m_pDialog->GetState() == MAIN_STATE_PLAYER_DONE; });
  ASSERT_NE(m_pDialog->GetState(), MAIN_STATE_WAIT);
  m_Folder.Write("home/srvmap.lst", "{ = module, broken\n");
  const std::vector<int32_t> states = RunScriptToWaiting();
  EXPECT_EQ(texts, std::vector<std::string>{"The installed games could not be checked: the file is damaged.\n" + m_Home +
                                            "/srvmap.lst"});
  EXPECT_FALSE(m_Ended);
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(states[states.size() - 3], MAIN_STATE_PLAYER_DONE);
  EXPECT_EQ(states[states.size() - 2], MAIN_STATE_BACK);
  // The status line says the installer is ready again.
  Run([&] { return ControlText(MAIN_WINDOW, MAIN_STATUS) == "Ready"; });
  EXPECT_EQ(ControlText(MAIN_WINDOW, MAIN_STATUS), "Ready");
}
}  // namespace
