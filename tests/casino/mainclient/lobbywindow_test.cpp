// The lobby window built headless from the shipped main script: the buttons' states by money mode,
// the slide shows, the pieces whose absence fails the build, the controls whose absence does not,
// and the balance display.
#include <gtest/gtest.h>

#include "casino/mainclient/mainclient.h"
#include "lobbyfixture.h"
#include "casino/startup/clientresources.h"
#include "casino/startup/pokerclients.h"
#include "common/widgets/animationcontrol.h"
#include "ostrel/controls/scrolltext.h"
#include "ostrel/graphics/slideshow.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resflags.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"
#include "support/testpaths.h"

namespace {

// One row per money mode and cashier permission, holding the XGUI state expected of each lobby
// button. The fields after m_CashierAllowed are filled in declaration order by the rows below, and
// m_Cashier is checked against both cashier buttons.
struct SButtonCase {
  const char* m_What;
  int32_t m_MoneyMode;
  int32_t m_CashierAllowed;
  int32_t m_Refer, m_Comp, m_Badge, m_History, m_PlayReal, m_Cashier, m_Return, m_Poker;
};

class LobbyWindow : public CLobbyTest, public ::testing::WithParamInterface<SButtonCase> {};

TEST_P(LobbyWindow, ButtonStatesFollowTheMoneyModeAndTheLogin) {
  const SButtonCase& c = GetParam();
  LoginSession& login = Login(c.m_MoneyMode);
  // The cashier answer is marked as read, so the case's m_CashierAllowed is what the lobby takes
  // as the cashier permission. With it 0, the real-money row expects both cashier buttons hidden.
  login.m_bCashierRead = 1;
  login.m_CashierAtStart = static_cast<uint32_t>(c.m_CashierAllowed);
  // CreateLobbyGui returns 1 when the lobby window was built, and it moves the client to MC_LOBBY.
  ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_EQ(LobbyState(IDC_LOBBY_REFERFRIEND), c.m_Refer) << c.m_What;
  EXPECT_EQ(LobbyState(IDC_LOBBY_COMPPROGRAM), c.m_Comp) << c.m_What;
  EXPECT_EQ(LobbyState(IDC_LOBBY_REALBADGE), c.m_Badge) << c.m_What;
  EXPECT_EQ(LobbyState(IDC_LOBBY_HISTORY), c.m_History) << c.m_What;
  EXPECT_EQ(LobbyState(IDC_LOBBY_PLAYREAL), c.m_PlayReal) << c.m_What;
  EXPECT_EQ(LobbyState(IDC_LOBBY_CASHIER), c.m_Cashier) << c.m_What;
  EXPECT_EQ(LobbyState(IDC_LOBBY_CASHIER2), c.m_Cashier) << c.m_What;
  EXPECT_EQ(LobbyState(IDC_LOBBY_RETURN), c.m_Return) << c.m_What;
  EXPECT_EQ(LobbyState(IDC_LOBBY_POKER), c.m_Poker) << c.m_What;
}

// Short names keep each row on one line. For the "for fun" row, refer and comp are disabled, badge
// and history hidden, play-real and both cashiers released, and return and poker disabled.
constexpr int32_t R = XGUI_RELEASED, D = XGUI_DISABLED, H = XGUI_HIDDEN;
INSTANTIATE_TEST_SUITE_P(
    Modes, LobbyWindow,
    ::testing::Values(SButtonCase{"real money", MONEY_REAL, 1, R, R, R, R, H, R, D, D},
                      // The reply's "AccessCashier" 0 hides both cashier buttons for real money...
                      SButtonCase{"real money without the cashier", MONEY_REAL, 0, R, R, R, R, H, H, D, D},
                      // ...and means nothing for fun.
                      SButtonCase{"for fun", MONEY_FORFUN, 0, D, D, H, H, R, R, D, D}));

// A single empty entry with a count of 1 is enough to release the poker button; the real-money
// rows above have no poker clients and expect it disabled.
TEST_F(CLobbyTest, ThePokerButtonIsOfferedOnlyWithPokerClients) {
  Login(MONEY_REAL);
  static const PokerClientEntry kNone[1] = {};
  m_pClient->SetPokerClients(kNone, 1);
  ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  EXPECT_EQ(LobbyState(IDC_LOBBY_POKER), XGUI_RELEASED);
  // The list is cleared again, so the tests after this one run without poker clients.
  m_pClient->SetPokerClients(nullptr, 0);
}

TEST_F(CLobbyTest, TheShippedSlideShowsRunOnTheirControls) {
  Login(MONEY_FORFUN);
  ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  // The shipped main script has two slide shows of three slides each. Each one is already playing
  // a slide right after the build.
  ASSERT_EQ(m_pClient->GetSlideShowCount(), 2);
  for (int32_t n = 0; n < 2; ++n) {
    EXPECT_EQ(m_pClient->GetSlideShow(n)->GetNumOfSlides(), 3) << n;
    EXPECT_GE(m_pClient->GetSlideShow(n)->GetPlayingSlideNr(), 0) << n;
  }
  // A few seconds of the lobby: the banners are shown in their controls.
  for (int32_t pass = 0; pass < 50; ++pass) xHandler();
  for (int32_t n = 0; n < 2; ++n) {
    EXPECT_EQ(LobbyState(IDC_LOBBY_FIRST_SLIDESHOW + n), XGUI_RELEASED) << n;
    // A static draws the picture it holds only as a picture control.
    EXPECT_NE(Lobby(IDC_LOBBY_FIRST_SLIDESHOW + n)->GetFlags() & CNTRL_HASBITMAP, 0u) << n;
  }
  ASSERT_NE(m_pClient->GetLobbyAnimation(), nullptr);
  EXPECT_TRUE(m_pClient->GetLobbyAnimation()->IsAnimating());
}

TEST_F(CLobbyTest, WithoutSlideShowsNoneIsMade) {
  // Restart rebuilds the client with the first text of the main script replaced by the second.
  // Here the slide-show count goes from 2 to 0, so the first slide-show control stays hidden.
  ASSERT_NO_FATAL_FAILURE(Restart("NUM_SLIDESHOWS = 2", "NUM_SLIDESHOWS = 0"));
  Login(MONEY_FORFUN);
  ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  EXPECT_EQ(m_pClient->GetSlideShowCount(), 0);
  EXPECT_EQ(LobbyState(IDC_LOBBY_FIRST_SLIDESHOW), XGUI_HIDDEN);
}

struct SMissingCase {
  const char* m_What;
  const char* m_From;
  const char* m_To;
};
class LobbyMissingPiece : public CLobbyTest, public ::testing::WithParamInterface<SMissingCase> {
 protected:
  // CLobbyTest's own SetUp is not run. Each case makes its client through Restart with its own
  // edit to the script.
  void SetUp() override { CInfoNodeClientTest::SetUp(); }
};

TEST_P(LobbyMissingPiece, FailsTheBuild) {
  const SMissingCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Restart(c.m_From, c.m_To));
  Login(MONEY_FORFUN);
  // A build that fails returns 0 and leaves the client out of MC_LOBBY.
  EXPECT_EQ(m_pClient->CreateLobbyGui(), 0) << c.m_What;
  EXPECT_NE(m_pClient->m_nState, MC_LOBBY) << c.m_What;
}

// Each case swaps one text of the shipped script for one that names a window, resource, picture or
// control the lobby cannot use. For example, the slide show's Static is renamed to the plain label
// id.
INSTANTIATE_TEST_SUITE_P(
    Pieces, LobbyMissingPiece,
    ::testing::Values(SMissingCase{"the lobby window", "{ = Window, IDD_LOBBY", "{ = Window, IDD_LOBBY_GONE"},
                      SMissingCase{"a slide show's resource", "SLIDESHOW_1 = FALSE", "SLIDESHOW_9 = FALSE"},
                      SMissingCase{"a slide show's picture", "SmallBanner1, 4500", "NoSuchBanner, 4500"},
                      SMissingCase{"a slide show's control", "{ = Static, IDC_LOBBY_SLIDESHOW1",
                                   "{ = Static, IDC_LOBBY_LABEL"}));

TEST_F(CLobbyTest, TheJackpotViewIsMadeWhenAskedForAndItsScriptIsRequired) {
  Login(MONEY_REAL);
  ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  EXPECT_NE(m_pClient->GetJackpotWindow(), nullptr);
  // Without the jackpot view's script, a second build fails and drops the jackpot window that the
  // first build made.
  m_Folder.Remove("xrs/jackpotview.xrs");
  EXPECT_EQ(m_pClient->CreateLobbyGui(), 0);
  EXPECT_EQ(m_pClient->GetJackpotWindow(), nullptr);
}

TEST_F(CLobbyTest, AScriptWithoutTheWrittenControlsGivesALobbyWithoutThem) {
  std::string script = ReadWholeFile(m_Folder.File("xrs/mc_main.xrs"));
  for (const char* name : {"IDC_LOBBY_NAME", "IDC_LOBBY_BALANCE", "IDC_LOBBY_BALANCE2", "IDC_LOBBY_BALANCE3",
                           "IDC_LOBBY_POKER", "IDC_LOBBY_RETURN", "IDC_LOBBY_HISTORY", "IDC_LOBBY_REALBADGE",
                           "IDC_LOBBY_PLAYREAL", "IDC_LOBBY_CASHIER", "IDC_LOBBY_CASHIER2", "IDC_LOBBY_NEWS",
                           "IDC_LOBBY_REFUND_AMOUNT", "IDC_LOBBY_COMPPROGRAM"}) {
    for (const std::string kind : {"Button", "Static", "Scrolltext"}) {
      // The trailing newline makes the match cover the whole id, so IDC_LOBBY_BALANCE does not
      // match the line of IDC_LOBBY_BALANCE2. Only the first declaration of each kind is renamed
      // to IDC_LOBBY_LABEL.
      const std::string item = "{ = " + kind + ", " + name + "\n";
      const size_t at = script.find(item);
      if (at != std::string::npos) script.replace(at, item.size(), "{ = " + kind + ", IDC_LOBBY_LABEL\n");
    }
  }
  m_Folder.Write("xrs/mc_main.xrs", script);
  // Identical texts leave the script as written above; the call only rebuilds the client on it.
  ASSERT_NO_FATAL_FAILURE(Restart("NUM_SLIDESHOWS = 2", "NUM_SLIDESHOWS = 2"));
  LoginSession& login = Login(MONEY_REAL);
  login.m_bCashierRead = 1;
  ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  // Lobby returns null for a control the window lacks. The refresh and news calls that follow must
  // run without the missing controls, and SUCCEED records that they came back.
  EXPECT_EQ(Lobby(IDC_LOBBY_NAME), nullptr);
  m_pClient->RefreshBalanceDisplay();
  m_pClient->UpdateLobbyScrollText();
  SUCCEED();
}

// ---- the balance display ----

TEST_F(CLobbyTest, TheBalanceForRealMoneyShowsAllThreeAmounts) {
  Login(MONEY_REAL, "AVeryLongPlayerNameThatGoesOn");
  ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  TKCBLMoney balance, bonus, pending;
  TKCBLMoney::Translate("1234.5", balance);
  TKCBLMoney::Translate("20", bonus);
  TKCBLMoney::Translate("7.25", pending);
  // The real-money balance reply carries three money items after Success: balance, bonus and
  // pending. They go to the three balance controls in that order.
  Reply([&](CKCBL& r) { r.NewItem("BalanceInfo", KEND); r.NewItem("Success", KMONEY, &balance, KMONEY, &bonus, KMONEY, &pending, KEND); });
  // The name is cut to the control's 20 characters.
  EXPECT_EQ(LobbyText(IDC_LOBBY_NAME), "AVeryLongPlayerNameT");
  // "1234.5" is shown with two decimals and a dollar sign, giving "$1234.50".
  EXPECT_EQ(LobbyText(IDC_LOBBY_BALANCE), "$1234.50");
  EXPECT_EQ(LobbyText(IDC_LOBBY_BALANCE2), "$20.00");
  EXPECT_EQ(LobbyText(IDC_LOBBY_BALANCE3), "$7.25");
}

TEST_F(CLobbyTest, TheBalanceForFunFollowsBalanceCheck) {
  Login(MONEY_FORFUN, "vorrin");
  ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  TKCBLMoney cash;
  TKCBLMoney::Translate("5000", cash);
  // For fun the reply is BalanceCheck with a single money item, the cash.
  Reply([&](CKCBL& r) { r.NewItem("BalanceCheck", KEND); r.NewItem("Success", KMONEY, &cash, KEND); });
  EXPECT_EQ(LobbyText(IDC_LOBBY_NAME), "vorrin");
  EXPECT_EQ(LobbyText(IDC_LOBBY_BALANCE), "$5000.00");
  // An amount that is not money is not shown.
  Reply([&](CKCBL& r) { r.NewItem("BalanceCheck", KEND); r.NewItem("Success", KSTRING, "lots", KEND); });
  // The string item leaves the last shown amount in place.
  EXPECT_EQ(LobbyText(IDC_LOBBY_BALANCE), "$5000.00");
}

TEST_F(CLobbyTest, WithoutALoginTheLobbyShowsForFunAndZero) {
  // No Login is made; only the money mode is set, so the name and balance come from the client's
  // defaults.
  m_pClient->m_nMoneyMode = MONEY_FORFUN;
  ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  m_pClient->RefreshBalanceDisplay();
  EXPECT_EQ(LobbyText(IDC_LOBBY_NAME), "FOR FUN");
  EXPECT_EQ(LobbyText(IDC_LOBBY_BALANCE), "$0.00");
}

TEST_F(CLobbyTest, TheNewsLineRunsFromItsStringOrTheLoginsNews) {
  LoginSession& login = Login(MONEY_REAL);
  // The news is copied into the session's fixed buffer, bounded by its size.
  std::snprintf(login.m_News, sizeof login.m_News, "%s", "Server news from the login");
  ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  m_pClient->UpdateLobbyScrollText();
  auto* news = dynamic_cast<CScrollText*>(Lobby(IDC_LOBBY_NEWS));
  ASSERT_NE(news, nullptr);
  // Real money has no local user process: the login's news.
  EXPECT_NE(std::string(news->GetPaddedText()).find("Server news from the login"), std::string::npos);
  EXPECT_TRUE(news->IsScrolling());
  // The news line scrolls with a period of 20.
  EXPECT_EQ(news->GetPeriod(), 20u);
}

}  // namespace

namespace {

// docs/lobby/lobby-window.png: the lobby for fun from the shipped scripts, a balance come in, the
// banners and the news line running for a few seconds of the client's time.
TEST_F(CLobbyTest, Screenshot) {
  // The shipped games, for the game menu.
  for (const char* file : {"games.xrs", "modstatus.lst", "srvmap.lst"})
    m_Folder.Write(file, ReadWholeFile(std::string(VorrinDistDir()) + "/" + file));
  // ReadGames returns 1 once the shipped game lists copied above have been read.
  ASSERT_EQ(m_pClient->GetGames()->ReadGames(nullptr, 0), 1);
  LoginSession& login = Login(MONEY_FORFUN, "Rosalind");
  // What the for-fun lobby's news line runs: the main script's news.
  std::snprintf(login.m_News, sizeof login.m_News, "%s", GetMainString(STR_LOBBY_NEWS, ""));
  // The start dialog is hidden and the background redrawn first, so the shot shows the lobby
  // alone.
  m_pClient->GetStartDialog()->HideWindow();
  m_pClient->RedrawLobbyBackground(2);
  ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  m_pClient->UpdateLobbyScrollText();
  TKCBLMoney cash;
  TKCBLMoney::Translate("4875.5", cash);
  Reply([&](CKCBL& r) {
    r.NewItem("BalanceCheck", KEND);
    r.NewItem("Success", KMONEY, &cash, KEND);
  });
  // About 150 passes let the banners and the news line run before the shot.
  for (int32_t pass = 0; pass < 150; ++pass) xHandler();
  ASSERT_TRUE(IsSectionShown(IDD_LOBBY));
  EXPECT_EQ(LobbyText(IDC_LOBBY_BALANCE), "$4875.50");
  EXPECT_TRUE(SaveShot("lobby-window.png"));
}

}  // namespace
