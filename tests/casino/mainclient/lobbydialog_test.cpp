// The lobby's dialog callback: every button of its table as the state it leads to or the service
// it runs, with the click sound heard by the recording sound device; the close boxes of the
// message windows; the info desk's paging; and the game menu that hears every event first.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "casino/installer/installerlink.h"
#include "casino/lobby/gamelistholder.h"
#include "casino/mainclient/compids.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/startup/clientresources.h"
#include "casino/startup/pokerclients.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "mainclientfixture.h"
#include "common/info/registrypath.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/frameloop.h"
#include "platform/display/headless.h"
#include "support/spawnedchild.h"
#include "support/testpaths.h"

namespace {

// Fixture that starts the plain client and drives its static lobby callback directly, with no
// dialog on screen; tests then set `m_nState` themselves and read the results off the client's
// fields, the recorded sounds and the launch recorder.
class LobbyDialog : public CMainClientTest {
 protected:
  void SetUp() override {
    CMainClientTest::SetUp();
    // `StartPlain` must report 1. Every later step reads `m_pClient`, so a failed start stops the
    // test here.
    ASSERT_EQ(StartPlain(), 1);
    // Forced to `MC_LOBBY` because most tests and table rows start from the lobby.
    m_pClient->m_nState = MC_LOBBY;
    // Drops sounds played during startup, so `Clicks` counts only what the test itself causes.
    m_Sound.Forget();
  }
  // A command of the control as the lobby window reports it.
  void Command(int32_t control, int32_t window = IDD_LOBBY) {
    // The client is passed as the callback's owner pointer; a null there is tested below to reach
    // nothing.
    CMainClient::LobbyDialogProc(GUIMSG_COMMAND, window, control, 0, m_pClient);
  }
  // Counts how many times the recording device started the exact bytes of `sounds/click.wav` from
  // the program folder, so the click is matched by content. Any other sound is not counted.
  int32_t Clicks() const { return m_Sound.StartsOf(ReadWholeFile(m_Folder.File("sounds/click.wav"))); }
};

// An installer program in the program folder (the launch recorder starts nothing).
void StageInstaller(const CProgramFolder& folder) {
  // A shell script that exits 0. The launch recorder only records the command line, so its body
  // never runs.
  folder.Write("install", "#!/bin/sh\nexit 0\n");
  // `replace` sets the mode to exactly `owner_all`, making the script executable whatever mode
  // `Write` left.
  std::filesystem::permissions(folder.File("install"), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
}

// A row of the lobby's table: the control pressed in a state, the state it leaves, whether it
// clicks, and what else it must have done.
struct SButtonRow {
  // Control id passed to `Command`, always in window `IDD_LOBBY`.
  int32_t m_Control;
  // State set before the command.
  int32_t m_From;
  // State expected after it; equal to `m_From` for rows that act without moving the machine.
  int32_t m_To;
  // Expected count of click sounds, 0 or 1.
  int32_t m_Clicks;
  // Optional set-up run after the loop's resets, so it can preset a field the reset would clear;
  // null skips it.
  std::function<void(CMainClient&)> m_Before = nullptr;
  // Optional extra check run after the state and click checks; null skips it.
  std::function<void(CMainClient&)> m_Check = nullptr;
};

TEST_F(LobbyDialog, EveryButtonOfTheTableMovesTheMachineOrActs) {
  // Example row: `XCNTRL_CLOSE` from `MC_LOBBY` first sets `m_bReturnToCaller` to 1 and then
  // expects 0, so the close box clears it. `IDC_LOBBY_RETURN` from the lobby expects 1 instead.
  // The last two rows use control 12345 and `IDC_INFODESK_FIRSTROW + 12`, beyond the desk's rows;
  // both must change nothing and stay silent.
  const SButtonRow rows[] = {
      {IDC_LOBBY_INFODESK, MC_LOBBY, MC_INFODESK, 1},
      {IDC_LOBBY_INFODESK2, MC_LOBBY, MC_INFODESK, 1},
      {IDC_LOBBY_CASHIER, MC_LOBBY, MC_CASHIER, 1},
      {IDC_LOBBY_CASHIER2, MC_LOBBY, MC_CASHIER, 1},
      {IDC_LOBBY_CASHIER, MC_CASHIER, MC_CASHIER, 0},  // already there: silent
      {IDC_LOBBY_CASHIER2, MC_CASHIER, MC_CASHIER, 0},
      {IDC_LOBBY_FIRSTPAGE, MC_LOBBY, MC_OPENFIRSTPAGE, 1},
      {IDC_LOBBY_FIRSTPAGE2, MC_LOBBY, MC_OPENFIRSTPAGE, 1},
      {IDC_LOBBY_SECONDPAGE, MC_LOBBY, MC_OPENSECONDPAGE, 1},
      {IDC_LOBBY_REFERFRIEND, MC_LOBBY, MC_REFERFRIEND, 1},
      {IDC_LOBBY_GAMESETTINGS, MC_LOBBY, MC_GAMESETTINGS, 1, [](CMainClient& c) { c.m_nGameId = 1021000; },
       [](CMainClient& c) { EXPECT_EQ(c.m_nGameId, 0); }},
      {IDC_LOBBY_PLAYREAL, MC_LOBBY, MC_LOBBY, 0, nullptr, [](CMainClient& c) { EXPECT_EQ(c.m_bRestartClient, 1); }},
      {IDC_LOBBY_HISTORY, MC_LOBBY, MC_HISTORY, 0},
      {IDC_LOBBY_DETAILS, MC_LOBBY, MC_REFERFRIENDURL, 0, nullptr,
       [](CMainClient& c) {
         // Details asks for the user's info and marks it not yet received, along with moving to
         // `MC_REFERFRIENDURL`.
         EXPECT_EQ(c.m_bUserInfoRequested, 1);
         EXPECT_EQ(c.m_bUserInfoReceived, 0);
       }},
      {IDC_LOBBY_RETURN, MC_LOBBY, MC_QUITREQUEST, 1, nullptr, [](CMainClient& c) { EXPECT_EQ(c.m_bReturnToCaller, 1); }},
      {IDC_LOBBY_RETURN, MC_QUITREQUEST, MC_QUITREQUEST, 1, nullptr,
       [](CMainClient& c) { EXPECT_EQ(c.m_bReturnToCaller, 0); }},
      {IDC_LOBBY_RETURN, MC_QUITCONFIRM, MC_QUITCONFIRM, 1, nullptr,
       [](CMainClient& c) { EXPECT_EQ(c.m_bReturnToCaller, 0); }},
      {IDC_LOBBY_RETURN, MC_USERQUIT, MC_USERQUIT, 1, nullptr, [](CMainClient& c) { EXPECT_EQ(c.m_bReturnToCaller, 0); }},
      {XCNTRL_CLOSE, MC_LOBBY, MC_QUITREQUEST, 1, [](CMainClient& c) { c.m_bReturnToCaller = 1; },
       [](CMainClient& c) { EXPECT_EQ(c.m_bReturnToCaller, 0); }},
      {XCNTRL_CLOSE, MC_QUITCONFIRM, MC_QUITCONFIRM, 1, [](CMainClient& c) { c.m_bReturnToCaller = 1; },
       [](CMainClient& c) { EXPECT_EQ(c.m_bReturnToCaller, 1); }},
      {IDC_INFODESK_CLOSE, MC_INFODESKOPEN, MC_INFODESKCLOSE, 1},
      {IDC_INFODESK_DETAILS, MC_LOBBY, MC_MEMBERINFO, 1},
      {IDC_INFODESK_JOIN, MC_INFODESKOPEN, MC_INFODESKCLOSE, 0, nullptr,
       [](CMainClient& c) {
         // A join from the info desk closes the desk without a click, and it sets the start flag
         // of the join request.
         EXPECT_EQ(c.m_bInfoDeskJoin, 1);
         EXPECT_EQ(c.m_JoinRequest.m_StartFlag, 1);
       }},
      {IDC_REFER_CLOSE, MC_REFERFRIENDOPEN, MC_REFERFRIENDCLOSE, 1},
      {IDC_COMP_CLOSE, MC_COMPPROGRAMOPEN, MC_COMPPROGRAMCLOSE, 1},
      {IDC_COMP_HISTORY, MC_COMPPROGRAMOPEN, MC_COMPDETAILA, 1},
      {IDC_LOBBY_COMP, MC_LOBBY, MC_COMPPROGRAM, 1},
      {IDC_COMP_HISTORY_CLOSE, MC_COMPDETAILOPEN, MC_COMPDETAILCLOSE, 1},
      {IDC_COMP_CASHBACK_HISTORY, MC_COMPPROGRAMOPEN, MC_COMPDETAILB, 1},
      {IDC_LOBBY_OK, MC_QUITCONFIRM, MC_QUITCONFIRM, 1, nullptr, [](CMainClient& c) { EXPECT_EQ(c.m_nDialogResult, 1); }},
      {IDC_LOBBY_CANCEL, MC_QUITCONFIRM, MC_QUITCONFIRM, 1, nullptr,
       [](CMainClient& c) { EXPECT_EQ(c.m_nDialogResult, 2); }},
      {IDC_SERVERMSG_ACTION, MC_LOBBY, MC_LOBBY, 1, nullptr,
       [](CMainClient& c) {
         // The action button and the skip button both close the server message; only skip sets
         // `m_SkipServerAction`.
         EXPECT_EQ(c.m_LobbyRequests.m_CloseServerMessage, 1);
         EXPECT_EQ(c.m_LobbyRequests.m_SkipServerAction, 0);
       }},
      {IDC_SERVERMSG_SKIP, MC_LOBBY, MC_LOBBY, 1, nullptr,
       [](CMainClient& c) {
         EXPECT_EQ(c.m_LobbyRequests.m_CloseServerMessage, 1);
         EXPECT_EQ(c.m_LobbyRequests.m_SkipServerAction, 1);
       }},
      {IDC_CLIENTMSG_OK, MC_LOBBY, MC_LOBBY, 1, nullptr,
       [](CMainClient& c) { EXPECT_EQ(c.m_LobbyRequests.m_CloseNotice, 1); }},
      {IDC_LOBBYPOPUP_CLOSE, MC_LOBBY, MC_LOBBY, 1, nullptr,
       [](CMainClient& c) { EXPECT_EQ(c.m_LobbyRequests.m_ClosePopup, 1); }},
      {IDC_INFODESK_PAGEBACK, MC_INFODESKOPEN, MC_INFODESKOPEN, 1, nullptr,
       [](CMainClient& c) { EXPECT_EQ(c.m_bInfoDeskChanged, 1); }},
      {IDC_INFODESK_PAGEON, MC_INFODESKOPEN, MC_INFODESKOPEN, 1, nullptr,
       [](CMainClient& c) { EXPECT_EQ(c.m_bInfoDeskChanged, 1); }},
      {IDC_INFODESK_FIRSTROW + 3, MC_INFODESKOPEN, MC_INFODESKOPEN, 0},
      {IDC_LOBBY_INSTALLGAME, MC_LOBBY, MC_LOBBY, 1},  // no installer link yet: asks nothing
      {IDC_LOBBY_INSTALLGAME2, MC_LOBBY, MC_LOBBY, 1},
      {IDC_REFER_SEND, MC_REFERFRIENDOPEN, MC_REFERFRIENDOPEN, 1, nullptr,
       [](CMainClient& c) { EXPECT_EQ(c.m_bReferSent, 0); }},  // no window to read
      {IDC_COMP_CONVERT, MC_COMPPROGRAMOPEN, MC_COMPPROGRAMOPEN, 1},
      {12345, MC_LOBBY, MC_LOBBY, 0},
      {IDC_INFODESK_FIRSTROW + 12, MC_INFODESKOPEN, MC_INFODESKOPEN, 0},  // past the desk's 12 rows
  };
  // Rows run in order on one client, so each pass resets the fields that any row's check reads.
  for (const SButtonRow& row : rows) {
    // The controls are bare numbers, so the trace names the control and the start state to show
    // which row failed.
    SCOPED_TRACE("control " + std::to_string(row.m_Control) + " in state " + std::to_string(row.m_From));
    m_pClient->m_nState = row.m_From;
    // Value-initialising the struct clears every lobby request, so a row sees only the flags its
    // own command set.
    m_pClient->m_LobbyRequests = SLobbyRequests{};
    m_pClient->m_bReturnToCaller = 0;
    m_pClient->m_bInfoDeskChanged = 0;
    // Runs after the resets so that presets such as `m_bReturnToCaller = 1` survive into the
    // command.
    if (row.m_Before) row.m_Before(*m_pClient);
    // Cleared right before the command so that sounds from earlier rows are not counted.
    m_Sound.Forget();
    Command(row.m_Control);
    EXPECT_EQ(m_pClient->m_nState, row.m_To);
    EXPECT_EQ(Clicks(), row.m_Clicks);
    // Runs last, so a check sees the client exactly as the command left it.
    if (row.m_Check) row.m_Check(*m_pClient);
  }
}

// Only `GUIMSG_COMMAND` moves the machine for ordinary buttons. The pop-up's open button acts on
// `GUIMSG_HELD` instead, and neither of these makes a click.
TEST_F(LobbyDialog, OnlyACommandActsAndTheHeldPopupButtonAsksForThePopup) {
  // By the table above, a command on the info desk button would move to `MC_INFODESK`; these four
  // other events must not.
  for (int32_t event : {GUIMSG_HELD, GUIMSG_HIGHLIGHT, GUIMSG_CHECKED, GUIMSG_LEAVE})
    CMainClient::LobbyDialogProc(event, IDD_LOBBY, IDC_LOBBY_INFODESK, 0, m_pClient);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_EQ(m_pClient->m_LobbyRequests.m_OpenPopup, 0);
  Command(IDC_LOBBYPOPUP_OPEN);
  // A plain command on the pop-up button asks for nothing.
  EXPECT_EQ(m_pClient->m_LobbyRequests.m_OpenPopup, 0);
  CMainClient::LobbyDialogProc(GUIMSG_HELD, IDD_LOBBY, IDC_LOBBYPOPUP_OPEN, 0, m_pClient);
  EXPECT_EQ(m_pClient->m_LobbyRequests.m_OpenPopup, 1);
  // None of the calls so far played the click: not the non-command events, the command on the
  // pop-up button or the held event.
  EXPECT_EQ(Clicks(), 0);
  // Without an owner nothing is reached.
  CMainClient::LobbyDialogProc(GUIMSG_COMMAND, IDD_LOBBY, IDC_LOBBY_INFODESK, 0, nullptr);
  // With a null owner the callback has no client to change, so the state set in `SetUp` stays.
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
}

// The close box of the notice, of the server message and of the pop-up closes that window; only
// the lobby's own (and another window's) asks to leave.
TEST_F(LobbyDialog, TheMessageWindowsCloseBoxesCloseThemAndLeaveTheLobbyWhereItIs) {
  // Shows the notice with last argument 0. The window id it gets, 16, is pinned because the
  // autopilot test below presses in window 16.
  ASSERT_EQ(m_pClient->GetClientMessage().Show(m_pClient->GetMainResData(), "Caption", "Text", 0), 1);
  const int32_t notice = m_pClient->GetClientMessage().GetWindowId();
  ASSERT_EQ(notice, 16);
  // The notice's close box closes the notice and sets `m_CloseNotice`, while the state stays in
  // the lobby.
  Command(XCNTRL_CLOSE, notice);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_EQ(m_pClient->m_LobbyRequests.m_CloseNotice, 1);
  EXPECT_EQ(m_pClient->GetClientMessage().IsOpen(), 0);

  // The server message's close box sets the same two flags as its skip button in the table, not
  // those of its action button.
  Command(XCNTRL_CLOSE, IDD_SERVERMSG);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_EQ(m_pClient->m_LobbyRequests.m_CloseServerMessage, 1);
  EXPECT_EQ(m_pClient->m_LobbyRequests.m_SkipServerAction, 1);

  Command(XCNTRL_CLOSE, IDD_LOBBYPOPUP);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_EQ(m_pClient->m_LobbyRequests.m_ClosePopup, 1);

  // The refer-friend window's close box is treated like the lobby's own and asks to quit.
  Command(XCNTRL_CLOSE, IDD_REFERFRIEND);
  EXPECT_EQ(m_pClient->m_nState, MC_QUITREQUEST);
  // Each of the four close boxes clicked once.
  EXPECT_EQ(Clicks(), 4);
}

// The notice's OK, pressed through the autopilot: the window goes at once, and its close reaches
// the lobby's requests.
TEST_F(LobbyDialog, TheNoticesOkReachesTheLobbysCallback) {
  // The press is queued before the notice exists; the autopilot performs it once window 16 is
  // shown.
  Autopilot().Press(16, 15);
  // Shown here with last argument 3, unlike the 0 used above.
  ASSERT_EQ(m_pClient->GetClientMessage().Show(m_pClient->GetMainResData(), "Caption", "Text", 3), 1);
  // Runs up to 20 frames, stopping early once the autopilot's script is done.
  Frames(20, [&] { return m_pPilot->ScriptDone(); });
  EXPECT_TRUE(m_pPilot->ScriptDone());
  EXPECT_EQ(m_pClient->GetClientMessage().IsOpen(), 0);
  EXPECT_EQ(m_pClient->m_LobbyRequests.m_CloseNotice, 1);
  // Exactly one click, from the single press.
  EXPECT_EQ(Clicks(), 1);
}

// Paging moves `m_nInfoDeskFirst` by one entry per click and clamps at both ends.
TEST_F(LobbyDialog, TheInfoDeskPagesOneEntryAtATimeBothWaysAndBackToTheFirst) {
  m_pClient->m_nState = MC_INFODESKOPEN;
  // 30 entries, more than fit on one page.
  m_pClient->m_InfoDeskUsers.resize(30);
  const int32_t rows = m_pClient->GetSettings().m_InfoDeskLines;
  // The expected numbers below assume 12 rows.
  ASSERT_EQ(rows, 12);
  // 40 clicks is more than enough to reach the end. The first index stops at 30 - 12 + 1 = 19, so
  // entries 19 to 30 fill all 12 rows.
  for (int32_t i = 0; i < 40; ++i) Command(IDC_INFODESK_PAGEON, 3100);
  EXPECT_EQ(m_pClient->m_nInfoDeskFirst, 30 - rows + 1) << "the last page still fills every row";
  Command(IDC_INFODESK_PAGEBACK, 3100);
  // One click back moves one entry, from 19 to 18.
  EXPECT_EQ(m_pClient->m_nInfoDeskFirst, 30 - rows);
  for (int32_t i = 0; i < 40; ++i) Command(IDC_INFODESK_PAGEBACK, 3100);
  // The first index counts from 1, so paging back stops at 1, not 0.
  EXPECT_EQ(m_pClient->m_nInfoDeskFirst, 1) << "paging back reaches the first entry again";
  // A list shorter than the rows does not move.
  m_pClient->m_InfoDeskUsers.resize(5);
  // Five entries fit in 12 rows, so paging on leaves the first index at 1.
  Command(IDC_INFODESK_PAGEON, 3100);
  EXPECT_EQ(m_pClient->m_nInfoDeskFirst, 1);
}

TEST_F(LobbyDialog, WithoutAClientOfTheCasinosPokerTheirPageOpens) {
  // Neither entry's name matches string 14000 or 14001.
  PokerClientEntry clients[2] = {{"Other poker", "/opt/other"}, {"Second", "/opt/second"}};
  // No clients at all: the page of string 14002.
  Command(IDC_LOBBY_POKER);
  // The page is opened through the launch recorder, with the address as the last argument.
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
  EXPECT_EQ(m_pLaunches->m_Started[0].back(), "https://poker.casino.example/download");
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  // -1 means no client was chosen.
  EXPECT_EQ(m_pClient->m_nPokerClientChoice, -1);
  // Clients, but none named by string 14000 or 14001: the page again.
  m_pClient->SetPokerClients(clients, 2);
  Command(IDC_LOBBY_POKER);
  // A second launch, so this case opened the page again rather than reusing the first result.
  EXPECT_EQ(m_pLaunches->m_Started.size(), 2u);
  EXPECT_EQ(m_pClient->m_nPokerClientChoice, -1);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
}

TEST_F(LobbyDialog, TheClientNamedByTheFirstStringElseTheSecondIsChosenAndTheClientLeaves) {
  // The second and third entries are named like strings 14000 and 14001 of the main script.
  PokerClientEntry clients[3] = {
      {"Other poker", "/opt/other"}, {"A seat is free", "/opt/first"}, {"A seat at the table you wait for is free. Take it?", "/opt/second"}};
  m_pClient->SetPokerClients(clients, 3);
  Command(IDC_LOBBY_POKER);
  // The entry matching the first string wins, though the second string's entry is listed after it.
  EXPECT_EQ(m_pClient->m_nPokerClientChoice, 1);
  // Choosing a client also asks to quit, handing over to that client.
  EXPECT_EQ(m_pClient->m_nState, MC_QUITREQUEST);
  m_pClient->m_nState = MC_LOBBY;
  // Only the second string's entry is given, at index 0.
  m_pClient->SetPokerClients(clients + 2, 1);
  Command(IDC_LOBBY_POKER);
  EXPECT_EQ(m_pClient->m_nPokerClientChoice, 0) << "the second string's client";
  EXPECT_EQ(m_pClient->m_nState, MC_QUITREQUEST);
  // With a client chosen, no download page was opened in either case.
  EXPECT_TRUE(m_pLaunches->m_Started.empty());
}

TEST_F(LobbyDialog, WithoutItsStringsThePokerClientAaaIsChosen) {
  // The client is removed before the script is edited, then rebuilt from the edited script.
  DeleteClient();
  // Both strings are removed from the main script.
  EditMainScript("    STR_WAITLIST_TITLE = 14000, \"A seat is free\"\n", "");
  EditMainScript("    STR_WAITLIST_TEXT = 14001, \"A seat at the table you wait for is free. Take it?\"\n", "");
  ASSERT_EQ(RestartClient(), 1);
  m_pClient = CreateMainClient();
  // Started with all null and zero arguments; it must report 1.
  ASSERT_EQ(m_pClient->StartUp(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0), 1);
  m_pClient->m_nState = MC_LOBBY;
  PokerClientEntry clients[2] = {{"bbb", "/opt/b"}, {"aaa", "/opt/a"}};
  m_pClient->SetPokerClients(clients, 2);
  Command(IDC_LOBBY_POKER);
  // With the strings gone, the entry named "aaa" is chosen, at index 1, even though it is listed
  // second.
  EXPECT_EQ(m_pClient->m_nPokerClientChoice, 1);
  EXPECT_EQ(m_pClient->m_nState, MC_QUITREQUEST);
}

TEST_F(LobbyDialog, TheHelpAndReferPagesOpenFromTheirStrings) {
  // The refer page's address comes from a script string and is opened through the launch recorder.
  Command(IDC_REFER_PAGE);
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
  EXPECT_EQ(m_pLaunches->m_Started[0].back(), "https://www.casino.example/refer");
  // String 13212 is missing from the test script: the help button opens nothing.
  Command(IDC_LOBBY_HELP);
  // Still one launch: the help button opened nothing.
  EXPECT_EQ(m_pLaunches->m_Started.size(), 1u);
  // One click in all across the two commands.
  EXPECT_EQ(Clicks(), 1);
}

// The installer's window brought to the front when there is one; else "install" started when it
// is in the program folder, with the client leaving it 250 ms.
TEST_F(LobbyDialog, WithoutAnInstallerWindowTheInstallerIsStartedWhenPresent) {
  StageInstaller(m_Folder);
  // The fixture's clock is fake, so its advance can be measured exactly.
  const uint32_t before = m_pClock->Now();
  // No installer window exists in this fixture, so the staged script is started.
  Command(IDC_LOBBY_INSTALLER);
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
  EXPECT_NE(m_pLaunches->m_Started[0][0].find("install"), std::string::npos);
  // The client waited exactly `LOBBY_INSTALLER_WAIT_MS` on the fake clock.
  EXPECT_EQ(m_pClock->Now() - before, LOBBY_INSTALLER_WAIT_MS);
  std::filesystem::remove(m_Folder.File("install"));
  // With the script removed, nothing is started and no further wait is added.
  Command(IDC_LOBBY_INSTALLER);
  EXPECT_EQ(m_pLaunches->m_Started.size(), 1u);
  EXPECT_EQ(m_pClock->Now() - before, LOBBY_INSTALLER_WAIT_MS);
}

// The installer's window, found by string 10000 of "xrs/common.xrs", is raised rather than a second
// installer started; the client's own window (string 10001) is minimised.
class LobbyOtherWindows : public LobbyDialog {
 protected:
  // This fixture asks for the real clock rather than the fake one.
  bool UsesRealClock() const override { return true; }
  // Loads `COMMON_SCRIPT_FILE` afresh and copies the string before `Free`, because the returned
  // pointer belongs to the loaded data. A missing id gives an empty string.
  static std::string CommonString(int32_t id) {
    CResData common;
    EXPECT_TRUE(common.Load(COMMON_SCRIPT_FILE));
    const char* text = common.GetResString(id);
    std::string out = text ? text : "";
    common.Free();
    return out;
  }
};

TEST_F(LobbyOtherWindows, AShownInstallerIsRaisedAndTheClientMinimisesItsOwnWindow) {
  StageInstaller(m_Folder);
  // A child process that opens a window with the given title and name, and reports back on its
  // output.
  CSpawnedChild installer;
  ASSERT_TRUE(installer.StartProgram("sysservices_child", {"window", CommonString(COMMON_STRING_INSTALLER_TITLE),
                                                             CommonString(COMMON_STRING_APPLICATION_NAME)}));
  // Waits for the child's window before pressing, so the search can find it.
  ASSERT_TRUE(installer.WaitFor("ready"));
  Command(IDC_LOBBY_INSTALLER);
  // The child reports "raised" when its window is brought to the front.
  EXPECT_TRUE(installer.WaitFor("raised"));
  EXPECT_TRUE(m_pLaunches->m_Started.empty()) << "no second installer";
  // Tells the child to exit once the check is done.
  installer.WriteLine("quit");

  ASSERT_FALSE(Display().IsWindowMinimized());
  Command(IDC_LOBBY_MINIMISE);
  // Minimising completes through display events, so the handler is pumped up to 500 times until
  // the window reports minimised.
  for (int32_t pass = 0; pass < 500 && !Display().IsWindowMinimized(); ++pass) xHandler();
  EXPECT_TRUE(Display().IsWindowMinimized());
  // One click for the installer button and one for minimise.
  EXPECT_EQ(Clicks(), 2);
}

// Two games are added from a games list. A status list is written giving Blackjack status 1 and
// Roulette status 2, and the checks below read those numbers back.
class LobbyGameStatus : public LobbyDialog {
 protected:
  void SetUp() override {
    LobbyDialog::SetUp();
    m_Folder.Write("games.xrs",
                   "{ = Game\n    name = Blackjack\n    module = kavo\n    id = 1020000\n}\n"
                   "{ = Game\n    name = Roulette\n    module = roulette\n    id = 3000000\n}\n");
    // `AddGameInfo` must report 1.
    ASSERT_EQ(m_pClient->GetGames()->AddGameInfo("games.xrs", 0, 0), 1);
    m_Folder.Write("modstatus.lst", "modstatus = \"Blackjack\", 1\nmodstatus = \"Roulette\", 2\n");
  }
};

TEST_F(LobbyGameStatus, TheStatusOfAGamesEntryAndAJoinOnlyOfAnInstalledGame) {
  CGames& games = *m_pClient->GetGames();
  ASSERT_EQ(games.GetNumNodes(), 2);
  // The node order is not assumed; each game's index is found by its id.
  const int32_t blackjack = games.Get(0)->GetGameid() == 1020000 ? 0 : 1, roulette = 1 - blackjack;
  EXPECT_EQ(m_pClient->GetGameStatus(blackjack), 1);
  EXPECT_EQ(m_pClient->GetGameStatus(roulette), 2);
  // Index 2 is past the two nodes and index -1 is before them; both give -1.
  EXPECT_EQ(m_pClient->GetGameStatus(2), -1) << "no entry";
  EXPECT_EQ(m_pClient->GetGameStatus(-1), -1);

  // Set nonzero so the successful join can be seen clearing them.
  m_pClient->m_JoinRequest.m_CreateFlag = 1;
  m_pClient->m_nTableId = 1020005;
  // Roulette's status 2 gives a return of 2 and leaves the state, the join index and these fields
  // untouched.
  EXPECT_EQ(m_pClient->StartGameJoin(roulette, 7, 8, 9), 2);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY) << "not installed: no join";
  EXPECT_EQ(m_pClient->m_nJoinGameIndex, -1);
  // Blackjack's status 1 gives a return of 1. The join moves to `MC_JOINTABLE`, stores the three
  // values and the game id, and clears the table id and create flag.
  EXPECT_EQ(m_pClient->StartGameJoin(blackjack, 7, 8, 9), 1);
  EXPECT_EQ(m_pClient->m_nState, MC_JOINTABLE);
  EXPECT_EQ(m_pClient->m_nJoinGameIndex, blackjack);
  EXPECT_EQ(m_pClient->m_JoinValues[0], 7);
  EXPECT_EQ(m_pClient->m_JoinValues[1], 8);
  EXPECT_EQ(m_pClient->m_JoinValues[2], 9);
  EXPECT_EQ(m_pClient->m_nGameId, 1020000);
  EXPECT_EQ(m_pClient->m_nTableId, 0) << "the join fields cleared";
  EXPECT_EQ(m_pClient->m_JoinRequest.m_CreateFlag, 0);
}

// The lobby's game menu (the shipped game menu on the shipped games list) hears every event first.
class LobbyGameMenu : public CMainClientTest {
 protected:
  // Game id used as a base for the menu's command ids below.
  static constexpr int32_t kRegular = 1020000;
  // Window id matching the `IDD_TESTLOBBY` define added in `SetUp`.
  static constexpr int32_t kTestLobby = 2990;

  // The client whose installer link a test may make.
  class CLinkedClient : public CMainClient {
   public:
    // Creates the installer link on first use, so tests that never call it run without one.
    InstallerLink& Link() {
      if (!m_pInstallerLink) m_pInstallerLink = std::make_unique<InstallerLink>();
      return *m_pInstallerLink;
    }
  };

  // Copies the shipped main script and games list into the folder, writes the status and adds a
  // 2990 window to the script. It then starts the client and builds a second client, a dialog and
  // a game menu on top of it.
  void SetUp() override {
    CMainClientTest::SetUp();
    for (const char* name : {"xrs/mc_main.xrs", "games.xrs"})
      m_Folder.Write(name, ReadWholeFile(std::string(VorrinDistDir()) + "/" + name));
    WriteStatus();
    EditMainScript("{ = Defines\n", "{ = Defines\n    IDD_TESTLOBBY = 2990\n");
    m_Folder.Write("xrs/mc_main.xrs", ReadWholeFile(m_Folder.File("xrs/mc_main.xrs")) +
                                          "{ = Window, IDD_TESTLOBBY\n    Create = \"Lobby\", 0, 0, 800, 600, 0\n}\n");
    ASSERT_EQ(StartClient(), 1);
    m_pLinked = std::make_unique<CLinkedClient>();
    // The linked client reads the shipped games list; it must report 1.
    ASSERT_EQ(m_pLinked->GetGames()->ReadGames(nullptr, 0), 1);
    m_pLobby = std::make_unique<CDialog>();
    // The dialog uses the lobby callback with the linked client as its owner, so commands reach
    // that client.
    ASSERT_EQ(m_pLobby->Create(GetMainResources(), kTestLobby, CMainClient::LobbyDialogProc, 0, m_pLinked.get()), 1);
    // The game menu is created on the dialog, which is how it hears the dialog's events first.
    ASSERT_EQ(CreateGameMenu(m_pLinked->m_pGameMenu, GetMainResources(), m_pLobby.get(), 0, m_pLinked.get()), 1);
  }
  // Releases in reverse order of creation: menu, then dialog, then client.
  void TearDown() override {
    m_pLinked->m_pGameMenu.reset();
    m_pLobby.reset();
    m_pLinked.reset();
    CMainClientTest::TearDown();
  }
  // Blackjack not installed, the two others installed.
  void WriteStatus() {
    // Blackjack is status 0, the other two status 1.
    m_Folder.Write("modstatus.lst",
                   "modstatus = \"Blackjack\", 0\nmodstatus = \"BlackjackSuperSeven\", 1\n"
                   "modstatus = \"BlackjackOneDeck\", 1\n");
  }
  void Command(int32_t control) {
    // Goes through the callback with window 2990, so the game menu sees the command first.
    CMainClient::LobbyDialogProc(GUIMSG_COMMAND, kTestLobby, control, 0, m_pLinked.get());
  }

  std::unique_ptr<CLinkedClient> m_pLinked;
  std::unique_ptr<CDialog> m_pLobby;
};

TEST_F(LobbyGameMenu, ItsResultsLeadWhereTheLobbyTableSays) {
  CLinkedClient& client = *m_pLinked;
  // 1: the join of the picked game with its four values.
  for (const int32_t state : {MC_LOBBY, MC_INFODESKOPEN}) {
    // The same command is tried from both the lobby and the open info desk.
    client.m_nState = state;
    // Traced result: game id `kRegular + 1000`, table type -1, with the start and create flags
    // both 1.
    Command(kRegular + 1000 + 927);
    EXPECT_EQ(client.m_nState, MC_JOINTABLE);
    EXPECT_EQ(client.m_nGameId, kRegular + 1000);
    EXPECT_EQ(client.m_JoinRequest.m_GameBase, kRegular + 1000);
    EXPECT_EQ(client.m_JoinRequest.m_TableType, -1);
    EXPECT_EQ(client.m_JoinRequest.m_StartFlag, 1);
    EXPECT_EQ(client.m_JoinRequest.m_CreateFlag, 1);
  }
  client.m_nState = MC_LOBBY;
  // This command yields table type 2 with both flags 0.
  Command(kRegular + 2000 + 922);
  EXPECT_EQ(client.m_nState, MC_JOINTABLE);
  EXPECT_EQ(client.m_JoinRequest.m_TableType, 2);
  EXPECT_EQ(client.m_JoinRequest.m_StartFlag, 0);
  EXPECT_EQ(client.m_JoinRequest.m_CreateFlag, 0);

  // 2: the game's settings from the lobby or the join view, nowhere else.
  for (const int32_t state : {MC_LOBBY, MC_JOINWAIT}) {
    client.m_nState = state;
    client.m_nGameId = 0;
    Command(kRegular + 1000 + 912);
    EXPECT_EQ(client.m_nState, MC_GAMESETTINGS);
    EXPECT_EQ(client.m_nGameId, kRegular + 1000);
  }
  client.m_nState = MC_INFODESKOPEN;
  client.m_nGameId = 0;
  // From the open info desk, the state and game id stay as they were.
  Command(kRegular + 912);
  EXPECT_EQ(client.m_nState, MC_INFODESKOPEN);
  EXPECT_EQ(client.m_nGameId, 0);
}

TEST_F(LobbyGameMenu, ItsInstallerResultsAskTheInstallerOnlyInTheLobby) {
  CLinkedClient& client = *m_pLinked;
  // The installer link gets a Blackjack module with id `kRegular`, which the request below names.
  auto game = std::make_unique<GamestxtCFVModule>();
  game->SetModName("Blackjack");
  game->SetGameid(kRegular);
  client.Link().AddGame(std::move(game));
  StageInstaller(m_Folder);
  client.m_nState = MC_INFODESKOPEN;
  Command(kRegular + 913);
  // From the info desk no launch is recorded.
  EXPECT_TRUE(m_pLaunches->m_Started.empty()) << "outside the lobby nothing is asked";
  client.m_nState = MC_LOBBY;
  Command(kRegular + 913);
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
  EXPECT_NE(m_pLaunches->m_Started[0][0].find("install"), std::string::npos);
  // The staged installer is launched with the game id as its last argument.
  EXPECT_EQ(m_pLaunches->m_Started[0].back(), std::to_string(kRegular));
  // 4, the update of an installed game that needs one, asks alike.
  m_Folder.Write("modstatus.lst", "modstatus = \"Blackjack\", 2\n");
  Command(kRegular + 914);
  ASSERT_EQ(m_pLaunches->m_Started.size(), 2u);
  EXPECT_EQ(m_pLaunches->m_Started[1].back(), std::to_string(kRegular));
  // Drops that second launch, so the counts below start again from one.
  m_pLaunches->m_Started.pop_back();
  // The lobby's own install buttons ask for the current game (the request marked it asked).
  client.m_nGameId = kRegular;
  // The status list is rewritten before each button, as the test's note says the request marks the
  // game as asked.
  WriteStatus();
  Command(IDC_LOBBY_INSTALLGAME);
  EXPECT_EQ(m_pLaunches->m_Started.size(), 2u);
  WriteStatus();
  Command(IDC_LOBBY_INSTALLGAME2);
  // Each of the two lobby install buttons launched once for the current game, and the state stays
  // in the lobby.
  EXPECT_EQ(m_pLaunches->m_Started.size(), 3u);
  EXPECT_EQ(client.m_nState, MC_LOBBY);
}

}  // namespace
