// The lobby's side roads from the idle lobby and back, pressed by the autopilot: the casino's
// pages in the browser (the launch recorder sees them) or the message when no browser starts, the
// refer-a-friend window and page, and the comp program with its two histories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/connection/messagewindow.h"
#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/compids.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/sysservices.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/titlebar.h"
#include "sideroadfixture.h"
#include "support/controlreaders.h"

namespace {

using States = std::vector<int32_t>;
using Argv = std::vector<std::string>;

// The suite gets its own name over the side-road fixture. Before each test it uses the shipped
// games, loads the country list, logs in for real money and builds the lobby, so m_States starts
// as just the lobby state.
class SideRoads : public CSideRoadTest {};

// One lobby button to test: the label for the trace, the control the autopilot presses, the state
// the machine should pass through between two lobby states, and the address the launch recorder
// should get after the browser command.
struct SPage {
  const char* m_What;
  int32_t m_Control;
  int32_t m_State;
  const char* m_Address;
};

// All rows run on the same lobby, one after another, so each row needs its own baseline for the
// states and for the launches.
TEST_F(SideRoads, TheCasinosPagesOpenInTheBrowserAndTheLobbyStays) {
  const SPage pages[] = {
      {"home", IDC_LOBBY_FIRSTPAGE, MC_OPENFIRSTPAGE, "https://www.vorrin.example/"},
      {"home, second button", IDC_LOBBY_FIRSTPAGE2, MC_OPENFIRSTPAGE, "https://www.vorrin.example/"},
      {"about", IDC_LOBBY_SECONDPAGE, MC_OPENSECONDPAGE, "https://www.vorrin.example/about/"},
  };
  for (const SPage& page : pages) {
    SCOPED_TRACE(page.m_What);
    // Note only appends when the state changes. Without this reset, the previous row's road would
    // stay at the front of the list.
    m_States = {MC_LOBBY};
    // Started() keeps every launch of the test, so the check is that it grows by one, not what its
    // total is.
    const size_t before = Started().size();
    // Player() drops the previous autopilot, so each row's script starts empty and serves the fake
    // on each pass.
    Player().Press(IDD_LOBBY, page.m_Control);
    // Frames returns 1 only when the script is done and the machine is back in the lobby. A 0
    // means the client ended its loop; a -1 means the 5000 frames ran out.
    ASSERT_EQ(Frames(), 1);
    EXPECT_EQ(m_States, (States{MC_LOBBY, page.m_State, MC_LOBBY}));
    ASSERT_EQ(Started().size(), before + 1);
    EXPECT_EQ(Started().back(), (Argv{"xdg-open", page.m_Address}));
    EXPECT_TRUE(IsSectionShown(IDD_LOBBY));
    // The browser did start, so no plain message window may be left open.
    EXPECT_FALSE(IsSectionShown(MESSAGEWINDOW_PLAIN));
  }
}

// The browser command is marked missing and BROWSER is unset, so the launch has nothing to start.
// The client shows a plain message instead. Its caption and text are read while it is open, before
// the OK press closes it.
TEST_F(SideRoads, WithoutABrowserTheAddressIsShownToThePlayer) {
  m_pLaunches->m_Missing.insert("xdg-open");
  unsetenv("BROWSER");
  std::string caption, text;
  Player()
      .Press(IDD_LOBBY, IDC_LOBBY_FIRSTPAGE)
      .Do(MESSAGEWINDOW_PLAIN,
          [&](CDialog& dialog) {
            text = ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT);
            // The titlebar may be absent, so the caption is read only when there is one; otherwise
            // it stays empty and the caption check fails.
            if (CTitlebar* bar = dialog.GetTitlebar()) caption = bar->GetCaption()->GetUnHashedBuffer(0);
          },
          "read")
      .Press(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK);
  ASSERT_EQ(Frames(), 1);
  EXPECT_EQ(caption, "Failed to find browser");
  EXPECT_EQ(text, "No web browser could be started to open https://www.vorrin.example/");
  // A failed launch leaves the same state road as a successful one.
  EXPECT_EQ(m_States, (States{MC_LOBBY, MC_OPENFIRSTPAGE, MC_LOBBY}));
  EXPECT_FALSE(IsSectionShown(MESSAGEWINDOW_PLAIN));
}

// One script edit: the text to replace, its replacement, the lobby button to press and the state
// expected between the two lobby states.
struct SUnnamedPage {
  std::string m_From, m_To;
  int32_t m_Control;
  int32_t m_State;
};

// A page the script does not name (empty or missing) opens nothing and tells nothing: the two
// pages and the refer-a-friend page, whose details come at once.
TEST_F(SideRoads, AnUnnamedPageOpensNothing) {
  // These three strings are the entries as the shipped main script holds them. Each pair of rows
  // below either empties the address or renumbers the entry, so the page is empty or missing.
  const std::string home = "STR_HOME_PAGE = 10052, \"https://www.vorrin.example/\"";
  const std::string about = "STR_ABOUT_PAGE = 10053, \"https://www.vorrin.example/about/\"";
  const std::string refer =
      "STR_REFER_PAGE = 13210, \"https://www.vorrin.example/refer/?user=%USERNAME%&first=%FIRSTNAME%&last=%LASTNAME%"
      "&mail=%EMAIL%&member=%PIN%&country=%COUNTRY%&code=%REFCODE%\"";
  const SUnnamedPage edits[] = {
      {home, "STR_HOME_PAGE = 10052, \"\"", IDC_LOBBY_FIRSTPAGE, MC_OPENFIRSTPAGE},
      {"STR_HOME_PAGE = 10052", "STR_HOME_PAGE = 10049", IDC_LOBBY_FIRSTPAGE, MC_OPENFIRSTPAGE},
      {about, "STR_ABOUT_PAGE = 10053, \"\"", IDC_LOBBY_SECONDPAGE, MC_OPENSECONDPAGE},
      {"STR_ABOUT_PAGE = 10053", "STR_ABOUT_PAGE = 10048", IDC_LOBBY_SECONDPAGE, MC_OPENSECONDPAGE},
      {refer, "STR_REFER_PAGE = 13210, \"\"", IDC_LOBBY_DETAILS, MC_REFERFRIENDURL},
  };
  // The fake member answers the details request at once, so the refer row reaches its page step
  // without waiting out the timeout.
  CFakeMember member;
  member.Install(m_Fake);
  // Each row restarts the client on the edited script and then restores it, so the next row and
  // later tests see the shipped script again.
  for (const SUnnamedPage& edit : edits) {
    const std::string& from = edit.m_From;
    const std::string& to = edit.m_To;
    SCOPED_TRACE(to);
    // RestartWith drops the autopilot, reloads the country list and rebuilds the lobby, so each
    // row starts from a freshly opened lobby.
    ASSERT_NO_FATAL_FAILURE(RestartWith(from, to));
    Player().Press(IDD_LOBBY, edit.m_Control);
    ASSERT_EQ(Frames(), 1);
    EXPECT_EQ(m_States, (States{MC_LOBBY, edit.m_State, MC_LOBBY}));
    // Nothing may be launched, not even with an empty address, and no message may say so.
    EXPECT_TRUE(Started().empty());
    EXPECT_FALSE(IsSectionShown(MESSAGEWINDOW_PLAIN));
    ASSERT_NO_FATAL_FAILURE(RestartWith(to, from));
  }
}

// The request is answered before the press. The script opens the window, types both fields, sends,
// waits for the answer's notice and then dismisses it.
TEST_F(SideRoads, TheReferWindowClosesOnlyOnceTheServersAnswerIsRead) {
  // The prepared answer holds a true flag and a text, and it is what brings up the refer notice
  // that the script waits for.
  Answer("ReferAFriend", {xFakeRecordText([](CKCBL& r) { r.NewItem("ReferAFriend", KBOOL, 1, KSTRING, "queued", KEND); })});
  bool behindTheNotice = false, lobbyHidden = false;
  Player()
      .Press(IDD_LOBBY, IDC_LOBBY_REFERFRIEND)
      .Type(IDD_REFERFRIEND, IDC_REFER_NAME, "Ann")
      .Type(IDD_REFERFRIEND, IDC_REFER_ADDRESS, "ann@vorrin.example")
      .Do(IDD_REFERFRIEND, [&](CDialog&) { lobbyHidden = !IsSectionShown(IDD_LOBBY); }, "look")
      .Press(IDD_REFERFRIEND, IDC_REFER_SEND)
      .When([this] { return m_pClient->m_nState == MC_REFERFRIENDCLOSE && IsSectionShown(IDD_REFER_NOTICE); },
            [] {}, "the answer")
      // A few passes in which the window waits behind the notice.
      .When([this] { return Autopilot().Passes() % 5 == 0; },
            [&] {
              // This look waits for a pass whose count divides by five, which lets a few passes go
              // by with the notice up. At that point the window must still be shown and the
              // machine must still be in the close state.
              behindTheNotice = m_pClient->m_nState == MC_REFERFRIENDCLOSE && IsSectionShown(IDD_REFERFRIEND);
            },
            "a look behind the notice")
      .Press(IDD_REFER_NOTICE, IDC_CLIENTMSG_OK);
  ASSERT_EQ(Frames(), 1);
  EXPECT_TRUE(lobbyHidden);
  EXPECT_TRUE(behindTheNotice);
  // Sending leads through the close state, where the machine waits for the notice before returning
  // to the lobby.
  EXPECT_EQ(m_States, (States{MC_LOBBY, MC_REFERFRIEND, MC_REFERFRIENDOPEN, MC_REFERFRIENDCLOSE, MC_LOBBY}));
  // The typed name and address go out in a single record, joined by a comma; only one such record
  // is sent.
  EXPECT_EQ(Sent("ReferAFriend"), std::vector<std::string>{"ReferAFriend = Ann, ann@vorrin.example\n"});
  EXPECT_EQ(Sent("Navigator"), std::vector<std::string>{"Navigator = 1\n"});
  // The dialog pointer is null again only once the road is back in the lobby.
  EXPECT_EQ(m_pClient->m_pReferDialog, nullptr);
  EXPECT_FALSE(IsSectionShown(IDD_REFERFRIEND));
  EXPECT_TRUE(IsSectionShown(IDD_LOBBY));
}

// Closing without sending still passes through the close state, but no request goes to the fake.
TEST_F(SideRoads, TheReferWindowsCloseButtonLeadsBack) {
  Player().Press(IDD_LOBBY, IDC_LOBBY_REFERFRIEND).Press(IDD_REFERFRIEND, IDC_REFER_CLOSE);
  ASSERT_EQ(Frames(), 1);
  EXPECT_EQ(m_States, (States{MC_LOBBY, MC_REFERFRIEND, MC_REFERFRIENDOPEN, MC_REFERFRIENDCLOSE, MC_LOBBY}));
  EXPECT_TRUE(Sent("ReferAFriend").empty());
  EXPECT_EQ(m_pClient->m_pReferDialog, nullptr);
  EXPECT_TRUE(IsSectionShown(IDD_LOBBY));
}

// Renumbering the window entry leaves the script without a refer window, so creating it fails. The
// machine goes from its refer state straight back to the lobby, and a notice with the error is
// left to take.
TEST_F(SideRoads, AReferWindowTheScriptLacksIsToldAndTheLobbyStays) {
  ASSERT_NO_FATAL_FAILURE(RestartWith("IDD_REFERFRIEND = 4500", "IDD_REFERFRIEND = 4599"));
  Player().Press(IDD_LOBBY, IDC_LOBBY_REFERFRIEND);
  ASSERT_EQ(Frames(), 1);
  EXPECT_EQ(m_States, (States{MC_LOBBY, MC_REFERFRIEND, MC_LOBBY}));
  EXPECT_EQ(TakeNotice(), (std::pair<std::string, std::string>{"Error creating \"refer-a-friend\" window",
                                                                "Resource data is missing!"}));
  EXPECT_EQ(m_pClient->m_pReferDialog, nullptr);
  EXPECT_TRUE(IsSectionShown(IDD_LOBBY));
}

// The refer page with each placeholder of the script's template filled from the fake member's
// details. The at sign of the mail is percent-encoded.
constexpr const char* kFilledReferPage =
    "https://www.vorrin.example/refer/?user=Rosalind&first=Ann&last=Berg&mail=ann%40example.no&member=VRN1234"
    "&country=Norway&code=VORRIN-FRIENDS";

// The page waits for the player's details and opens once, filled with them.
TEST_F(SideRoads, TheReferPageOpensOnceTheDetailsCame) {
  // Installing the fake member makes GetUserInfo get a reply within a few passes.
  CFakeMember member;
  member.Install(m_Fake);
  uint32_t asked = 0;
  // A When whose condition is always true fires on the pass after the press. It records the clock
  // as the moment the details were asked for.
  Player().Press(IDD_LOBBY, IDC_LOBBY_DETAILS).When([] { return true; }, [&] { asked = xGetTime(); }, "the time");
  ASSERT_EQ(Frames(), 1);
  EXPECT_EQ(m_States, (States{MC_LOBBY, MC_REFERFRIENDURL, MC_LOBBY}));
  EXPECT_EQ(Sent("GetUserInfo"), std::vector<std::string>{"GetUserInfo\n"});
  // Exactly one launch, made only after the reply, with every field filled.
  EXPECT_EQ(Started(), (std::vector<Argv>{{"xdg-open", kFilledReferPage}}));
  // The page opens well inside the wait, which shows it opened on the reply and not on the
  // timeout.
  EXPECT_LT(xTimeDiff(asked, xGetTime()), 1000u) << "the details came within a few passes";
}

// Without the details the page opens after the wait, with what the record holds, and only once.
TEST_F(SideRoads, WithoutTheDetailsThePageOpensAfterTenSeconds) {
  // No fake member is installed here, so no details ever arrive and only the timeout can open the
  // page.
  uint32_t asked = 0, opened = 0;
  Player()
      .EachPass([&](int32_t) {
        // Records the clock on the first pass that sees a launch, and only then.
        if (!opened && !Started().empty()) opened = xGetTime();
      })
      .Press(IDD_LOBBY, IDC_LOBBY_DETAILS)
      .When([] { return true; }, [&] { asked = xGetTime(); }, "the time");
  ASSERT_EQ(Frames(), 1);
  // The extra idle passes after the road ends show that no second launch follows.
  Idle(50);
  EXPECT_EQ(m_States, (States{MC_LOBBY, MC_REFERFRIENDURL, MC_LOBBY}));
  ASSERT_EQ(Started().size(), 1u);
  // Only the prefix is checked. The user name comes from the login, while the member's fields stay
  // empty.
  EXPECT_EQ(Started()[0][1].rfind("https://www.vorrin.example/refer/?user=Rosalind&first=&last=&mail=&member=", 0), 0u)
      << Started()[0][1];
  // The launch comes after the wait and no more than 200 ms past it.
  EXPECT_GT(xTimeDiff(asked, opened), CMainClient::kReferPageWaitMs);
  EXPECT_LT(xTimeDiff(asked, opened), CMainClient::kReferPageWaitMs + 200);
}

// Renumbering the page entry leaves no address. Even though the details are answered, nothing
// launches and no message is shown.
TEST_F(SideRoads, AReferPageTheScriptLacksOpensNothing) {
  ASSERT_NO_FATAL_FAILURE(RestartWith("STR_REFER_PAGE = 13210", "STR_REFER_PAGE = 13299"));
  CFakeMember member;
  member.Install(m_Fake);
  Player().Press(IDD_LOBBY, IDC_LOBBY_DETAILS);
  ASSERT_EQ(Frames(), 1);
  EXPECT_EQ(m_States, (States{MC_LOBBY, MC_REFERFRIENDURL, MC_LOBBY}));
  EXPECT_TRUE(Started().empty());
  EXPECT_FALSE(IsSectionShown(MESSAGEWINDOW_PLAIN));
}

// ---- the comp program ----

std::string CompOptions() {
  // The record that answers the options request: the points type, a zero, an empty text and the
  // club's name.
  return xFakeRecordText([](CKCBL& r) {
    r.NewItem(COMP_GET_OPTIONS, KSTRING, COMP_TYPE_POINTS, KLONG, 0, KSTRING, "", KSTRING, "Gold club", KEND);
  });
}
// Two rows, one per date in the loop. With values 3, each row gets three text columns (points and
// an amount); any other count gives one amount column.
std::string CompRows(const char* keyword, int32_t values) {
  return xFakeRecordText([&](CKCBL& r) {
    for (const char* first : {"01.12.2026", "05.12.2026"}) {
      if (values == 3) r.NewItem(keyword, KSTRING, first, KSTRING, "+1,250", KSTRING, "$12.50", KEND);
      else r.NewItem(keyword, KSTRING, first, KSTRING, "$4.10", KEND);
    }
  });
}

// Answers the options request, the points request and both history requests before each test, so
// the program window and either history can list rows as soon as they open.
class CompRoad : public SideRoads {
 protected:
  void SetUp() override {
    SideRoads::SetUp();
    Answer(COMP_GET_OPTIONS, {CompOptions()});
    Answer(COMP_GET_POINTS, {CompRows(COMP_GET_POINTS, 3)});
    Answer(COMP_GET_HISTORY, {CompRows(COMP_GET_HISTORY, 3)});
    Answer(COMP_GET_CASHBACK_HISTORY, {CompRows(COMP_GET_CASHBACK_HISTORY, 2)});
  }
  // The window shows the reply's rows and info text.
  static bool Listed(int32_t section) {
    // True once the section has its list control and a non-empty info text, which means the reply
    // has been applied.
    return SectionControl(section, IDC_COMP_LIST) && !ControlText(section, IDC_COMP_INFO_TEXT).empty();
  }
};

// The history and cash-back history each open over the program window in turn. After each one
// closes, the program is open again, and its close brings back the lobby.
TEST_F(CompRoad, TheProgramAndItsHistoriesOpenOverEachOtherAndCloseBackToTheLobby) {
  // Requests made before the road are skipped, so only the road's own are compared below.
  const size_t before = Requests().size();
  bool lobbyHidden = false;
  Player()
      .Press(IDD_LOBBY, IDC_LOBBY_COMP)
      .When([] { return Listed(IDD_COMP_POINTS); }, [&] { lobbyHidden = !IsSectionShown(IDD_LOBBY); }, "the points")
      .Press(IDD_COMP_POINTS, IDC_COMP_HISTORY)
      .When([this] { return m_pClient->GetCompHistoryDialog() && IsSectionShown(IDD_COMP_HISTORY); }, [] {},
            "the history")
      .Press(IDD_COMP_HISTORY, IDC_COMP_HISTORY_CLOSE)
      .When([] { return !IsSectionShown(IDD_COMP_HISTORY) && IsSectionShown(IDD_COMP_POINTS); }, [] {},
            "the history closed")
      .Press(IDD_COMP_POINTS, IDC_COMP_CASHBACK_HISTORY)
      .When([] { return IsSectionShown(IDD_COMP_CASHBACK_HISTORY); }, [] {}, "the cash-back history")
      .Press(IDD_COMP_CASHBACK_HISTORY, IDC_COMP_HISTORY_CLOSE)
      .When([] { return !IsSectionShown(IDD_COMP_CASHBACK_HISTORY); }, [] {}, "the cash-back history closed")
      .Press(IDD_COMP_POINTS, IDC_COMP_CLOSE);
  ASSERT_EQ(Frames(), 1);
  EXPECT_TRUE(lobbyHidden);
  // Both histories go through the same open and close states, told apart only by their A and B
  // detail states, and each close leads back to the program's open state.
  EXPECT_EQ(m_States, (States{MC_LOBBY, MC_COMPPROGRAM, MC_COMPPROGRAMOPEN, MC_COMPDETAILA, MC_COMPDETAILOPEN,
                              MC_COMPDETAILCLOSE, MC_COMPPROGRAMOPEN, MC_COMPDETAILB, MC_COMPDETAILOPEN,
                              MC_COMPDETAILCLOSE, MC_COMPPROGRAMOPEN, MC_COMPPROGRAMCLOSE, MC_LOBBY}));
  // What the road asked, the lobby's own polling (the jackpots) left out.
  m_Fake.Ticker();
  // The jackpot polling goes on during the road, so it is filtered out. What remains must follow
  // the presses and end with a balance request on the way back.
  std::vector<std::string> asked;
  for (size_t n = before; n < Requests().size(); ++n)
    if (Requests()[n] != "GetJackpots") asked.push_back(Requests()[n]);
  EXPECT_EQ(asked, (std::vector<std::string>{COMP_GET_OPTIONS, COMP_GET_POINTS, COMP_GET_HISTORY,
                                             COMP_GET_CASHBACK_HISTORY, "BalanceInfo"}));
  // Both dialogs are freed once the lobby is back.
  EXPECT_EQ(m_pClient->GetCompDialog(), nullptr);
  EXPECT_EQ(m_pClient->GetCompHistoryDialog(), nullptr);
  EXPECT_FALSE(IsSectionShown(IDD_COMP_POINTS));
  EXPECT_TRUE(IsSectionShown(IDD_LOBBY));
}

// The program's notice (a conversion told) is read before the lobby comes back.
TEST_F(CompRoad, TheCloseWaitsForTheProgramsNotice) {
  // The conversion reply carries a text, which the client shows as a notice over the program
  // window.
  Answer(COMP_CONVERT_POINTS,
         {xFakeRecordText([](CKCBL& r) { r.NewItem(COMP_CONVERT_POINTS, KBOOL, 1, KSTRING, "Converted", KEND); })});
  // Set by the look below: the close was pressed while the notice was up, and the machine must
  // hold in the close state with the window still shown until the notice's OK.
  bool waited = false;
  Player()
      .Press(IDD_LOBBY, IDC_LOBBY_COMP)
      .When([] { return Listed(IDD_COMP_POINTS); }, [] {}, "the points")
      .Press(IDD_COMP_POINTS, IDC_COMP_CONVERT)
      .When([] { return IsSectionShown(IDD_CLIENTMSG) && Listed(IDD_COMP_POINTS); }, [] {}, "the notice")
      .Press(IDD_COMP_POINTS, IDC_COMP_CLOSE)
      .When([this] { return Autopilot().Passes() % 5 == 0; },
            [&] { waited = m_pClient->m_nState == MC_COMPPROGRAMCLOSE && IsSectionShown(IDD_COMP_POINTS); },
            "a look behind the notice")
      .Press(IDD_CLIENTMSG, IDC_CLIENTMSG_OK);
  ASSERT_EQ(Frames(), 1);
  EXPECT_TRUE(waited);
  EXPECT_EQ(m_pClient->GetCompDialog(), nullptr);
  EXPECT_TRUE(IsSectionShown(IDD_LOBBY));
}

// The program's quit wish closes each open window first, by its state's close.
TEST_F(CompRoad, TheQuitWishClosesTheOpenWindows) {
  // Each open state paired with the close state that a quit wish must move it to.
  const std::pair<int32_t, int32_t> opens[] = {{MC_REFERFRIENDOPEN, MC_REFERFRIENDCLOSE},
                                               {MC_COMPPROGRAMOPEN, MC_COMPPROGRAMCLOSE},
                                               {MC_COMPDETAILOPEN, MC_COMPDETAILCLOSE}};
  for (const auto& [open, close] : opens) {
    // The state is set directly, with no window behind it, so only the machine's quit check is
    // under test.
    m_pClient->m_nState = open;
    // One pass with no wish keeps the state.
    ASSERT_EQ(m_pClient->Ticker(), 1);
    EXPECT_EQ(m_pClient->m_nState, open) << "no wish: the window stays";
    xSetUserWantToQuit(1);
    ASSERT_EQ(m_pClient->Ticker(), 1);
    EXPECT_EQ(m_pClient->m_nState, close);
    // Cleared so that the next row and later tests do not see the wish.
    xSetUserWantToQuit(0);
  }
}

}  // namespace
