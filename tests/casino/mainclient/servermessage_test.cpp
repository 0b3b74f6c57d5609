// The server's message in the lobby, on the shipped main script, against the fake user process:
// the message shown by the lobby's pass, each action as its button carries it out (the addresses
// a server may not open refused), the server told the outcome, the waitlist offer's join by the
// lobby's state; and the raw texts of the user-process link taken by the client's hook over the
// hosted fake's loopback link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/mainclient/lobbyids.h"
#include "common/tables/servermsg.h"
#include "infonodefixture.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/frameloop.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"
#include "support/tables.h"

namespace {

using namespace std::string_literals;

// The picture a static shows; null when it has none.
CBitmap* IconOf(CControlBase* control) {
  // Each bitmap slot of the control's look is tried in turn; the first that is not null is the
  // icon.
  for (CBitmap* picture : control->GetLook().m_pBitmaps)
    if (picture) return picture;
  return nullptr;
}

class LobbyServerMessage : public CInfoNodeClientTest {
 protected:
  void SetUp() override {
    CInfoNodeClientTest::SetUp();
    // Each test gets a fresh message record before the lobby state, so LobbyTick always has a
    // record to read.
    m_pClient->m_pServerMessage = new TServerMsg;
    m_pClient->m_nState = MC_LOBBY;
  }
  // The same record the raw hook fills, read through the client's getter.
  TServerMsg& Msg() { return *m_pClient->GetServerMessage(); }
  // A message stored as the raw hook stores it.
  void Store(const char* action, uint32_t id = 77, uint8_t icon = 0, const char* text = "Hello\\nthere") {
    // snprintf cuts each text to its field's size. The default text keeps a literal backslash and
    // n, as the server sends it; the dialog turns that pair into a line break.
    TServerMsg& msg = Msg();
    snprintf(msg.m_Title, sizeof msg.m_Title, "News");
    snprintf(msg.m_Message, sizeof msg.m_Message, "%s", text);
    snprintf(msg.m_Action, sizeof msg.m_Action, "%s", action);
    msg.m_Icon = icon;
    msg.m_MessageId = id;
    // Both fields NEW mark the message as waiting to be shown by the lobby's next pass.
    msg.m_New = SERVERMSG_NEW;
    msg.m_State = SERVERMSG_NEW;
  }
  // The autopilot running the lobby's pass and serving the fake each frame.
  CAutopilot& Lobby() {
    // Each autopilot pass runs the lobby's own pass once, and that pass both shows the message and
    // acts on its buttons.
    return Pilot().EachPass([this](int32_t) { m_pClient->LobbyTick(); });
  }
  // Null when the message dialog is not shown.
  static CDialog* Dialog() { return ShownSection(IDD_SERVERMSG); }
  // The last report; empty when none came.
  std::string LastAcknowledgement() {
    const std::vector<std::string> all = Acknowledgements();
    return all.empty() ? "" : all.back();
  }
  std::vector<std::string> Acknowledgements() {
    // Serving first brings in whatever the client sent in the last pass.
    Serve();
    std::vector<std::string> found;
    // The loopback fixture reads the hosted fake's records; otherwise the plain fake's.
    for (const std::string& record : m_Hosted.Running() ? m_Hosted.Records() : m_Fake.Received())
      if (record.rfind("MsgReceived", 0) == 0) found.push_back(record);
    return found;
  }
};

struct SActionRow {
  const char* m_Action;
  int32_t m_FromState;
  int32_t m_ToState;
  uint32_t m_RecordState;
  bool m_Opened;
};

TEST_F(LobbyServerMessage, EachActionIsCarriedOutByTheButtonAndTheServerHearsTheOutcome) {
  const SActionRow rows[] = {
      {"ANONE:", MC_LOBBY, MC_LOBBY, SERVERMSG_CLOSED, false},
      {"AQUIT:", MC_LOBBY, MC_USERQUIT, SERVERMSG_DONE, false},
      {"AURL:https://www.vorrin.example/news", MC_LOBBY, MC_LOBBY, SERVERMSG_DONE, true},
      {"aurl:HTTP://www.vorrin.example/news", MC_LOBBY, MC_LOBBY, SERVERMSG_DONE, true},
      {"AURL:mailto:someone@vorrin.example", MC_LOBBY, MC_LOBBY, SERVERMSG_CLOSED, false},
      {"AURL:file:///etc/passwd", MC_LOBBY, MC_LOBBY, SERVERMSG_CLOSED, false},
      {"AURL:javascript:alert(1)", MC_LOBBY, MC_LOBBY, SERVERMSG_CLOSED, false},
      {"AURL:www.vorrin.example", MC_LOBBY, MC_LOBBY, SERVERMSG_CLOSED, false},
      {"AURL:/usr/bin/xterm", MC_LOBBY, MC_LOBBY, SERVERMSG_CLOSED, false},
      {"AURL:https://a.example/\x01x", MC_LOBBY, MC_LOBBY, SERVERMSG_CLOSED, false},
      {"APOLL:", MC_LOBBY, MC_LOBBY, SERVERMSG_DONE, false},
      {"AOTHER:", MC_LOBBY, MC_LOBBY, SERVERMSG_CLOSED, false},
      {"", MC_LOBBY, MC_LOBBY, SERVERMSG_CLOSED, false},
  };
  uint32_t id = 100;
  for (const SActionRow& row : rows) {
    SCOPED_TRACE(row.m_Action);
    m_pClient->m_nState = row.m_FromState;
    m_pLaunches->m_Started.clear();
    // Every row gets its own id, 101 for the first, so each acknowledgement line can be told
    // apart.
    Store(row.m_Action, ++id);
    // The count before the press, so the row can check that exactly one more report arrived.
    const size_t acks = Acknowledgements().size();
    // The always-true step adds one more pass after the press, and that pass handles the close.
    Lobby().Press(IDD_SERVERMSG, IDC_SERVERMSG_ACTION).When([] { return true; }, [] {}, "the close's pass");
    Run();
    ASSERT_TRUE(Autopilot().ScriptDone());
    // The pilot is dropped between rows so the next Lobby() starts a fresh script.
    m_pPilot.reset();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(m_pClient->m_nState, row.m_ToState);
    EXPECT_EQ(!m_pLaunches->m_Started.empty(), row.m_Opened);
    // The outcome went to the server, and the record waits for the next message.
    EXPECT_EQ(Msg().m_State, SERVERMSG_ACKNOWLEDGED);
    const std::vector<std::string> now = Acknowledgements();
    ASSERT_EQ(now.size(), acks + 1);
    // DONE is reported as 1 and CLOSED as 0: the AQUIT row, id 102, expects "MsgReceived = 102,
    // 1\n".
    const char* done = row.m_RecordState == SERVERMSG_DONE ? "1" : "0";
    EXPECT_EQ(now.back(), "MsgReceived = " + std::to_string(id) + ", " + done + "\n");
  }
}

TEST_F(LobbyServerMessage, TheSecondButtonClosesWithoutTheActionAndIsHiddenWhenTheMessageCannotBeRefused) {
  Store("AURL:https://www.vorrin.example/news", 9);
  Lobby()
      .Do(IDD_SERVERMSG,
          [](CDialog& d) { EXPECT_NE(d.GetCtrl(IDC_SERVERMSG_SKIP)->GetState(), XGUI_HIDDEN) << "'A' may refuse"; })
      .Click(IDD_SERVERMSG, IDC_SERVERMSG_SKIP)
      .When([this] { return Dialog() == nullptr; }, [] {}, "the dialog closed");
  Run();
  ASSERT_TRUE(Autopilot().ScriptDone());
  m_pPilot.reset();
  EXPECT_TRUE(m_pLaunches->m_Started.empty());
  EXPECT_EQ(LastAcknowledgement(), "MsgReceived = 9, 0\n");
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);

  // An "F" action, and an empty one, hide the skip button but keep the action button, so the
  // message can only be accepted.
  for (const char* action : {"FURL:https://www.vorrin.example/", ""}) {
    Store(action);
    Lobby().Do(IDD_SERVERMSG, [action](CDialog& d) {
      EXPECT_EQ(d.GetCtrl(IDC_SERVERMSG_SKIP)->GetState(), XGUI_HIDDEN) << action;
      EXPECT_NE(d.GetCtrl(IDC_SERVERMSG_ACTION)->GetState(), XGUI_HIDDEN) << action;
    });
    Run();
    ASSERT_TRUE(Autopilot().ScriptDone());
    m_pPilot.reset();
    // The close request and one pass close the dialog before the next action is stored.
    m_pClient->m_LobbyRequests.m_CloseServerMessage = 1;
    m_pClient->LobbyTick();
  }
}

TEST_F(LobbyServerMessage, TheTextsGoToTheirControlsWithTheServersLineBreaks) {
  // Icon 3 and three escaped breaks, one of them doubled, which gives four rows with an empty
  // third.
  Store("ANONE:", 5, 3, "First line\\nsecond line\\n\\nlast");
  m_pClient->LobbyTick();
  CDialog* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  // Showing the message marks it SHOWN and clears its new flag.
  EXPECT_EQ(Msg().m_State, SERVERMSG_SHOWN);
  EXPECT_EQ(Msg().m_New, 0u);
  EXPECT_STREQ(dialog->GetCtrl(IDC_SERVERMSG_TITLE)->GetTextBuffer(0), "News");
  // The shipped dialog scrolls its text: one line per line break.
  auto* text = dynamic_cast<CMultiEdit*>(dialog->GetCtrl(IDC_SERVERMSG_TEXT));
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->GetNumRows(), 4);
  EXPECT_STREQ(text->GetTextOnLine(1), "First line");
  EXPECT_STREQ(text->GetTextOnLine(2), "second line");
  EXPECT_STREQ(text->GetTextOnLine(3), "");
  EXPECT_STREQ(text->GetTextOnLine(4), "last");
  // Shown once: the next pass leaves it.
  m_pClient->LobbyTick();
  EXPECT_EQ(Dialog(), dialog);
}

TEST_F(LobbyServerMessage, WhileAGameRunsTheLobbyLeavesTheMessageToTheTable) {
  Store("ANONE:");
  // During play the lobby's pass leaves the message NEW; once back in the lobby, the same pass
  // shows it.
  m_pClient->m_nState = MC_PLAY;
  m_pClient->LobbyTick();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Msg().m_State, SERVERMSG_NEW);
  m_pClient->m_nState = MC_LOBBY;
  m_pClient->LobbyTick();
  EXPECT_NE(Dialog(), nullptr);
  EXPECT_EQ(Msg().m_State, SERVERMSG_SHOWN);
}

TEST_F(LobbyServerMessage, AWaitlistOfferJoinsByTheLobbysState) {
  // The state when the offer is taken, and the state it leads to: the info desk closes, a join
  // wait is cancelled, member info stays (with the waitlist flag set), and the lobby and the comp
  // program join the table.
  const std::pair<int32_t, int32_t> rows[] = {
      {MC_INFODESKOPEN, MC_INFODESKCLOSE}, {MC_JOINWAIT, MC_JOINCANCEL}, {MC_MEMBERINFO, MC_MEMBERINFO},
      {MC_LOBBY, MC_JOINTABLE}, {MC_COMPPROGRAMOPEN, MC_JOINTABLE},
  };
  uint32_t id = 300;
  for (const auto& [from, to] : rows) {
    SCOPED_TRACE(from);
    // The offer names table 1021005; the test expects game 1021000 to be set from it.
    std::string offer = "Waitlist1021005";
    m_pClient->m_JoinRequest = SJoinRequest{};
    m_pClient->m_bWaitlistJoin = 0;
    Msg().m_MessageId = ++id;
    Msg().m_State = SERVERMSG_ACKNOWLEDGED;
    // A 12-byte header whose last byte holds the packet's whole length: 12 plus the 15 bytes of
    // the offer, 27.
    std::vector<uint8_t> packet = {'P', 'C', 'K', 'T', 1, 0, 0, 0, 0, 0, 0, uint8_t(12 + offer.size())};
    packet.insert(packet.end(), offer.begin(), offer.end());
    // The hook takes the keep flag by reference; here it is called directly, with no link.
    int32_t keep = 1;
    m_pClient->OnInfoRawPacket(reinterpret_cast<SXPacket*>(packet.data()), nullptr, keep);
    // The offer replaces the acknowledged record, which makes it NEW again.
    ASSERT_EQ(Msg().m_State, SERVERMSG_NEW);
    m_pClient->m_nState = from;
    m_pClient->LobbyTick();
    CDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->GetCtrl(IDC_SERVERMSG_TITLE)->GetTextBuffer(0), "A seat is free for you");
    // RELEASED, not hidden: the offer may be refused.
    EXPECT_EQ(dialog->GetCtrl(IDC_SERVERMSG_SKIP)->GetState(), XGUI_RELEASED) << "the offer may be refused";
    // The action pressed through the dialog procedure, and the next pass carries out the join.
    CMainClient::LobbyDialogProc(GUIMSG_COMMAND, IDD_SERVERMSG, IDC_SERVERMSG_ACTION, 0, m_pClient);
    m_pClient->LobbyTick();
    EXPECT_EQ(m_pClient->m_nState, to);
    EXPECT_EQ(m_pClient->m_bWaitlistJoin, 1);
    EXPECT_EQ(m_pClient->m_JoinRequest.m_WaitlistFlag, from == MC_MEMBERINFO ? 1 : 0);
    EXPECT_EQ(m_pClient->m_nTableId, 1021005);
    EXPECT_EQ(m_pClient->m_nGameId, 1021000);
    // The offer is marked taken, and it is reported as 0.
    EXPECT_EQ(Msg().m_Kind, SERVERMSG_KIND_TAKEN);
    EXPECT_EQ(LastAcknowledgement(), "MsgReceived = " + std::to_string(id) + ", 0\n");
  }
}

// An icon index beyond the strip shows its first cell, pixel for pixel as the generated strip has it.
TEST_F(LobbyServerMessage, IconTwelveShowsTheFirstCellOfTheStrip) {
  CResData* res = m_pClient->GetMainResData();
  int32_t width = 0, height = 0;
  CBitmap* strip = res->GetBm("iconBm", &width, &height);
  ASSERT_NE(strip, nullptr);
  // Ten cells of 48 pixels need at least 480; icons 0 to 9 each have a cell of their own.
  ASSERT_GE(width, 480);
  for (const uint8_t icon : {uint8_t(12), uint8_t(0), uint8_t(7)}) {
    SCOPED_TRACE(icon);
    Store("ANONE:", 1, icon);
    m_pClient->LobbyTick();
    CDialog* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    CBitmap* shown = IconOf(dialog->GetCtrl(IDC_SERVERMSG_ICON));
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->m_Width, 48);
    ASSERT_EQ(shown->m_Height, 48);
    // An icon of 10 or more takes cell 0: icon 12 reads x 0 to 47 of the strip, and icon 7 starts
    // at x 336.
    const int32_t cell = icon < 10 ? icon : 0;
    int32_t differing = 0;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 48; ++x) {
        TRGBA a, b;
        shown->GetPixel(x, y, &a);
        strip->GetPixel(cell * 48 + x, y, &b);
        // Only red, green and blue are compared; alpha is not.
        differing += a.r != b.r || a.g != b.g || a.b != b.b;
      }
    EXPECT_EQ(differing, 0);
    // The close request and one pass remove the dialog, so the next icon gets a new one.
    m_pClient->m_LobbyRequests.m_CloseServerMessage = 1;
    m_pClient->LobbyTick();
  }
}

// Without dialog 10 nothing shows and the message keeps waiting; without the strip the message
// shows without an icon.
TEST_F(LobbyServerMessage, AMissingDialogLeavesTheMessageWaitingAndAMissingStripShowsNoIcon) {
  // RestartEditing edits the script and starts the client again, so the new client needs its
  // message record and lobby state again.
  RestartEditing("{ = Window, IDD_SERVERMSG", "{ = Window, IDD_SERVERMSG_GONE");
  m_pClient->m_pServerMessage = new TServerMsg;
  m_pClient->m_nState = MC_LOBBY;
  Store("ANONE:");
  m_pClient->LobbyTick();
  EXPECT_EQ(Dialog(), nullptr);
  // Both flags stay NEW, so the message is shown once a dialog can be made.
  EXPECT_EQ(Msg().m_State, SERVERMSG_NEW);
  EXPECT_EQ(Msg().m_New, SERVERMSG_NEW);

  EditMainScript("{ = Window, IDD_SERVERMSG_GONE", "{ = Window, IDD_SERVERMSG");
  // The dialog's name is restored while the strip's bitmap is renamed, and the client restarts.
  RestartEditing("    iconBm = pictures/servermsgicons.bmp", "    iconBmGone = pictures/servermsgicons.bmp");
  m_pClient->m_pServerMessage = new TServerMsg;
  m_pClient->m_nState = MC_LOBBY;
  Store("ANONE:", 1, 4);
  m_pClient->LobbyTick();
  ASSERT_NE(Dialog(), nullptr);
  // No slot of the icon control holds a bitmap, yet the message is still shown.
  EXPECT_EQ(IconOf(Dialog()->GetCtrl(IDC_SERVERMSG_ICON)), nullptr);
  EXPECT_EQ(Msg().m_State, SERVERMSG_SHOWN);
}

TEST_F(LobbyServerMessage, ThePopupOpensWhileItsButtonIsHeldAndClosesByItsButtonOrCloseBox) {
  // A held open button asks for the popup, and the lobby's pass opens it.
  CMainClient::LobbyDialogProc(GUIMSG_HELD, IDD_LOBBY, IDC_LOBBYPOPUP_OPEN, 0, m_pClient);
  m_pClient->LobbyTick();
  ASSERT_NE(ShownSection(IDD_LOBBYPOPUP), nullptr);
  Lobby().Press(IDD_LOBBYPOPUP, IDC_LOBBYPOPUP_CLOSE).When([] { return true; }, [] {}, "the close's pass");
  Run();
  EXPECT_EQ(ShownSection(IDD_LOBBYPOPUP), nullptr);
  m_pPilot.reset();
  CMainClient::LobbyDialogProc(GUIMSG_HELD, IDD_LOBBY, IDC_LOBBYPOPUP_OPEN, 0, m_pClient);
  // The second time the popup is shut through its close box rather than its button.
  Lobby().Close(IDD_LOBBYPOPUP).When([] { return true; }, [] {}, "the close's pass");
  Run();
  EXPECT_EQ(ShownSection(IDD_LOBBYPOPUP), nullptr);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
}

TEST_F(LobbyServerMessage, TheNoticeClosesInTheLobbysPassUnlessShownAgain) {
  ASSERT_EQ(m_pClient->ShowNotice("Caption", "Text", 2, 9999), 1) << "falls back to section 16";
  EXPECT_EQ(m_pClient->GetClientMessage().GetWindowId(), 16);
  // OK closes the first notice at once, outside any lobby pass.
  CMainClient::LobbyDialogProc(GUIMSG_COMMAND, 16, IDC_CLIENTMSG_OK, 0, m_pClient);
  EXPECT_EQ(m_pClient->GetClientMessage().IsOpen(), 0);
  ASSERT_EQ(m_pClient->ShowNotice("Again", "Text", 2, 16), 1);
  m_pClient->LobbyTick();
  // A notice shown again after its close is not taken down by the lobby's pass.
  EXPECT_EQ(m_pClient->GetClientMessage().IsOpen(), 1) << "the second notice stays";
  CMainClient::LobbyDialogProc(GUIMSG_COMMAND, 16, IDC_CLIENTMSG_OK, 0, m_pClient);
  m_pClient->LobbyTick();
  // Once the second notice's OK is handled in a lobby pass, the window id drops to 0.
  EXPECT_EQ(m_pClient->GetClientMessage().GetWindowId(), 0) << "closed in the lobby's pass";
  RestartEditing("{ = Window, IDD_CLIENTMSG", "{ = Window, IDD_CLIENTMSG_GONE");
  // Without the notice window in the script, ShowNotice fails and returns 0.
  EXPECT_EQ(m_pClient->ShowNotice("Caption", "Text", 2, 9999), 0);
}

// docs/lobby/message.png: a server message over the lobby's background, from the shipped scripts.
TEST_F(LobbyServerMessage, Screenshot) {
  ASSERT_EQ(m_pClient->StartUp(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0), 1);
  // The start dialog is hidden so the lobby's background and the message are all the shot holds.
  m_pClient->GetStartDialog()->HideWindow();
  m_pClient->RedrawLobbyBackground(2);
  Store("AURL:https://www.vorrin.example/tonight", 12, 6,
        "Tonight from 8 pm every hand of blackjack played for real money earns double comp points."
        "\\n\\nTake a seat at any table and watch them add up. Open the page to see the prizes.");
  // The title is set after Store, because Store always writes "News".
  snprintf(Msg().m_Title, sizeof Msg().m_Title, "Double comp points tonight");
  m_pClient->LobbyTick();
  // A few handler passes let the dialog be drawn before the shot.
  for (int32_t pass = 0; pass < 3; ++pass) xHandler();
  ASSERT_TRUE(IsSectionShown(IDD_SERVERMSG));
  EXPECT_TRUE(SaveShot("message.png"));
}

// ---- the raw hook over the hosted fake's loopback link ----

class RawHookOverLoopback : public LobbyServerMessage {
 protected:
  void SetUp() override {
    LobbyServerMessage::SetUp();
    StandOverLoopback();
    // The client's raw hook is set on the hosted fake's link, so packets from the fake reach the
    // hook.
    m_Hosted.Link()->SetPacketCallbackRecv(CMainClient::InfoRawPacketHook);
    // The link belongs to the hosted fake; TearDown clears it from the client before the base
    // teardown.
    m_pClient->m_pUserProcessLink = m_Hosted.Link();
  }
  void TearDown() override {
    if (m_pClient) m_pClient->m_pUserProcessLink = nullptr;  // the hosted fake's
    LobbyServerMessage::TearDown();
  }
  // A raw packet from the fake, and the link served until all it sent before the probe is in.
  void Raw(const std::string& payload) {
    // The fake is ordered to send the payload as hex; serving then brings it in.
    ASSERT_TRUE(m_Hosted.Order("raw " + Hex(payload)));
    Serve();
  }
  // The raw packets the fake received from the client, as hex, once at least count are in (the
  // client answers a ping while the probe's answer may already be on its way back).
  std::vector<std::string> RawReceived(size_t count = 0) {
    std::vector<std::string> raw;
    // At least one pass, and at most 200, until count packets are in; raw is rebuilt on each pass
    // because Events gives everything received so far.
    for (int pass = 0; pass < 200 && (pass == 0 || raw.size() < count); ++pass) {
      Serve();
      raw.clear();
      for (const std::string& line : m_Hosted.Events())
        if (line.rfind("raw ", 0) == 0) raw.push_back(line.substr(4));
    }
    return raw;
  }
};

TEST_F(RawHookOverLoopback, ExactlyPingIsAnsweredAndTheMessagesAreStored) {
  // The raw packets already received, so later counts are taken from here.
  const size_t before = RawReceived().size();
  // "Ping" with its terminating zero, five bytes in all, is answered with the same bytes.
  Raw("Ping\0"s);
  std::vector<std::string> raw = RawReceived(before + 1);
  ASSERT_EQ(raw.size(), before + 1);
  EXPECT_EQ(raw.back(), Hex("Ping\0"s));
  // The near misses, then a ping whose answer shows that everything before it was answered or not.
  for (const std::string& other : {"Pong\0"s, "Ping"s, "Pin\0\0"s, "PingPong\0"s, "Ping\0"s}) Raw(other);
  // Waiting for the second answer first, so the count below cannot be read too early.
  RawReceived(before + 2);
  EXPECT_EQ(RawReceived().size(), before + 2) << "only the exact ping is answered";

  // Fields split by byte 1: id, title, text, action, icon. The icon byte 3 is stored as 2.
  Raw("Msg\x01" "42\x01Welcome\x01Tonight\\ndouble points\x01" "AURL:https://www.vorrin.example/\x01\x03"s);
  EXPECT_EQ(Msg().m_MessageId, 42u);
  EXPECT_STREQ(Msg().m_Title, "Welcome");
  EXPECT_STREQ(Msg().m_Message, "Tonight\\ndouble points");
  EXPECT_STREQ(Msg().m_Action, "AURL:https://www.vorrin.example/");
  EXPECT_EQ(Msg().m_Icon, 2);
  EXPECT_EQ(Msg().m_State, SERVERMSG_NEW);
  // Waiting (and then shown) it is not replaced.
  Raw("Msg\x01" "43\x01Other\x01Text\x01" "ANONE:\x01\x01"s);
  EXPECT_EQ(Msg().m_MessageId, 42u);
  m_pClient->LobbyTick();
  ASSERT_EQ(Msg().m_State, SERVERMSG_SHOWN);
  Raw("Msg\x01" "43\x01Other\x01Text\x01" "ANONE:\x01\x01"s);
  EXPECT_STREQ(Msg().m_Title, "Welcome");

  // Missing separators, over-long fields, no id.
  Msg().m_State = SERVERMSG_ACKNOWLEDGED;
  // With separators missing, the id is still read, and each missing field gets its fixed text, the
  // action FNONE:.
  Raw("Msg\x01" "44\x01Only a title"s);
  EXPECT_EQ(Msg().m_MessageId, 44u);
  EXPECT_STREQ(Msg().m_Title, "Could not extract server message title");
  EXPECT_STREQ(Msg().m_Message, "Could not extract server message message");
  EXPECT_STREQ(Msg().m_Action, "FNONE:");
  Msg().m_State = SERVERMSG_ACKNOWLEDGED;
  // An empty id keeps the old id, and each 5000-character field is cut to its size less one.
  Raw("Msg\x01\x01" + std::string(5000, 'T') + "\x01" + std::string(5000, 'M') + "\x01" + std::string(5000, 'A') +
      "\x01\x01");
  EXPECT_EQ(Msg().m_MessageId, 44u) << "no id: the old one kept";
  EXPECT_EQ(std::string(Msg().m_Title), std::string(SERVERMSG_TITLE_SIZE - 1, 'T'));
  EXPECT_EQ(std::string(Msg().m_Message), std::string(SERVERMSG_MESSAGE_SIZE - 1, 'M'));
  EXPECT_EQ(std::string(Msg().m_Action), std::string(SERVERMSG_ACTION_SIZE - 1, 'A'));
}

TEST_F(RawHookOverLoopback, AWaitlistOfferNeedsItsTableAndTheCloseIsReportedByTheNextPacket) {
  // A message already DONE, with id 61, is in the record when the offer arrives.
  Msg().m_State = SERVERMSG_DONE;
  Msg().m_MessageId = 61;
  // The offer fills in its own title, text, icon and the WAITLIST: action, and leaves the record
  // NEW.
  Raw("Waitlist123"s);
  EXPECT_EQ(Msg().m_WaitlistTable, 123u);
  EXPECT_STREQ(Msg().m_Title, "A seat is free for you");
  EXPECT_STREQ(Msg().m_Message, "A seat at the table you are waiting for has come free. Take it now?");
  EXPECT_EQ(Msg().m_Icon, SERVERMSG_ICON_WAITLIST);
  EXPECT_STREQ(Msg().m_Action, "WAITLIST:");
  EXPECT_EQ(Msg().m_State, SERVERMSG_NEW);
  // The packet first reported the message closed before it.
  const std::vector<std::string> acks = Acknowledgements();
  ASSERT_EQ(acks.size(), 1u);
  // Before storing the offer, the packet reported the old message's close, as 61 and 1.
  EXPECT_EQ(acks.back(), "MsgReceived = 61, 1\n");
  // No number, a number of 2^40 that no 32-bit value holds, and 0 are each refused, so table 123
  // stays.
  for (const std::string& refused : {"Waitlist"s, "Waitlist1099511627776"s, "Waitlist0"s}) {
    Raw(refused);
    EXPECT_EQ(Msg().m_WaitlistTable, 123u) << refused;
  }
}

}  // namespace
