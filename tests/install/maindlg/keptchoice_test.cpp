// The player's ticks after work that did not bring them about: a game whose download failed stays
// ticked (and in the list of games to fetch), so that Install tries it again as the player left it.
#include <gtest/gtest.h>

#include <string>

#include "maindialogfixture.h"

namespace {
class KeptChoice : public MainDialog {
 protected:
  // Neither the medium nor a site: a chosen game cannot come.
  void EditFolder() override {
    const std::string path = m_Home + "/INSTALL.LOG";
    std::string log = ReadWholeFile(path);
    const size_t at = log.find("Source: ");
    ASSERT_NE(at, std::string::npos);
    log.replace(at, log.find('\r', at) - at, "Source: " + m_Folder.File("nomedium/setup"));
    WriteWholeFile(path, log);
  }

  bool Ticked(const char* module) {
    BGameListDlg* list = m_pDialog->GetGameList();
    for (int32_t i = 0; list && i < list->GetNumBoxes(); ++i) {
      const GamestxtCFVModule* game = m_pDialog->GetGames().Get(i);
      if (game && std::string(game->GetModName()) == module) return list->GetBox(i)->GetState() == XGUI_CHECKED;
    }
    ADD_FAILURE() << module << " has no box";
    return false;
  }
};

TEST_F(KeptChoice, AGameWhoseDownloadFailedStaysTicked) {
  WaitingWithOneTicked("BlackjackSuperSeven");
  std::string error;
  Autopilot()
      .Press(MAIN_WINDOW, MAIN_APPLY)
      .Do(210, [&](CDialog& d) { error = d.GetTextBuffer(MODAL_TEXT, 0); })
      .Press(210, MAIN_OK);
  RunScriptToWaiting();
  EXPECT_FALSE(error.empty()) << "the failure was shown";
  EXPECT_EQ(Status("BlackjackSuperSeven"), MODSTATUS_NOT_INSTALLED);
  EXPECT_TRUE(Ticked("BlackjackSuperSeven")) << "the player's tick stays";
  EXPECT_EQ(m_pDialog->GetDownloadList().GetNumNodes(), 1) << "Install takes it again";
  EXPECT_TRUE(Ticked("Blackjack")) << "the installed game keeps its tick";
}
}  // namespace
