// The roads that open a web page, as a player takes them: the lobby's "Help" opens the casino's
// own help page of the install folder; where no browser can start (no opener at all, or an opener
// that starts and finds none) the player is told so in the same box as the start screen's "About
// the casino", never left with nothing, in the words the tables use too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "casino/connection/messagewindow.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "forfunlobby.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/titlebar.h"
#include "roadfixture.h"
#include "support/controlreaders.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kOpener = "xdg-open";

class WebPageRoad : public CRoadTest {
 protected:
  // The box that says a page could not be opened: its caption and text, then its OK.
  void ReadTheBox() {
    Pilot()
        .When([] { return IsSectionShown(MESSAGEWINDOW_PLAIN); },
              [this] {
                m_Boxes.push_back(ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT));
                CTitlebar* bar = ShownSection(MESSAGEWINDOW_PLAIN)->GetTitlebar();
                m_Captions.push_back(bar ? bar->GetCaption()->GetUnHashedBuffer(0) : "");
              },
              "the box of the page")
        .Click(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK)
        .When([] { return !IsSectionShown(MESSAGEWINDOW_PLAIN); }, [] {}, "the box gone");
  }
  // What the opener was given, one argument a start.
  std::vector<std::string> Opened() const {
    std::vector<std::string> pages;
    for (const auto& argv : m_pLaunches->m_Started)
      if (argv.size() == 2 && argv[0] == kOpener) pages.push_back(argv[1]);
    return pages;
  }

  // The start screen's "About the casino", then the lobby's "Help", each told.
  void OpenBothPagesWithoutABrowser() {
    unsetenv("BROWSER");
    Pilot().Click(4000, IDB_ABOUT);
    ReadTheBox();
    ToTheForFunLobby(Pilot());
    Pilot().Click(IDD_LOBBY, IDC_LOBBY_HELP);
    ReadTheBox();
    LeaveTheLobby(Pilot());
    EXPECT_EQ(RunMain(), 1);
    // A web address is named; the casino's own page is named by what it is, not by a path of the
    // program folder.
    EXPECT_EQ(m_Boxes, (std::vector<std::string>{"No web browser could be started to open https://www.vorrin.example/about/",
                                                 "No web browser could be started to open the casino's help pages."}));
    EXPECT_EQ(m_Captions, (std::vector<std::string>{"Failed to find browser", "Failed to find browser"}));
  }

  std::vector<std::string> m_Boxes, m_Captions;
};

TEST_F(WebPageRoad, HelpOpensTheCasinosOwnHelpPage) {
  ToTheForFunLobby(Pilot());
  Pilot().Click(IDD_LOBBY, IDC_LOBBY_HELP).When([this] { return !Opened().empty(); }, [] {}, "the help page");
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);
  ASSERT_EQ(Opened().size(), 1u);
  const fs::path page = Opened()[0];
  EXPECT_EQ(page, fs::path(m_Folder.Path()) / "help/casino.html");
  EXPECT_TRUE(fs::is_regular_file(page)) << page;
  EXPECT_TRUE(m_Boxes.empty());
}

TEST_F(WebPageRoad, WithoutAnOpenerEveryPageSaysSo) {
  m_pLaunches->m_Missing.insert(kOpener);
  OpenBothPagesWithoutABrowser();
}

TEST_F(WebPageRoad, AnOpenerThatFindsNoBrowserIsToldAsOneThatCannotStart) {
  m_pLaunches->m_Failing.insert(kOpener);
  OpenBothPagesWithoutABrowser();
}

}  // namespace
