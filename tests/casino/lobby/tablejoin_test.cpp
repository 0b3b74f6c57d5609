// The table window's create and join, one scenario per case, driven by the autopilot's clicks
// and presses on the headless display against the fake user process: the scenarios of the
// exchange both beside the client and with the fake hosted behind a loopback link.
#include <gtest/gtest.h>

#include "casino/connection/messagewindow.h"
#include "ostrel/controls/button.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/titlebar.h"
#include "platform/display/keys.h"
#include "support/controlreaders.h"
#include "tableviewfixture.h"

namespace {

using EReply = CFakeJoins::EReply;

class TableJoin : public CTableViewTest {
 protected:
  bool WindowBack() const { return IsSectionShown(TABLEVIEW_WINDOW) && !IsSectionShown(TABLEVIEW_WAIT); }
};

enum class EStand { Beside, OverLoopback };

// Each scenario against the fake beside the client and against the fake hosted behind a
// loopback link. Nothing stands until the test starts it, so that it can edit the client's
// scripts first.
class TableJoinStands : public TableJoin, public testing::WithParamInterface<EStand> {
 protected:
  bool Start() { return GetParam() == EStand::OverLoopback ? StartHosted() : StartAll(); }
  // A table of the reserved list, current once the window lists it.
  bool OpenWithReservedTable(const std::vector<SFakeSeat>& seats) {
    if (!PutTable(ViewTable(5, TABLE_KIND_RESERVED, seats)) || InitView() != 1) return false;
    Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_KIND_RESERVED);
    return RunUntil([&] {
      TableListEntry* table = m_pView->GetTableList()->GetCurrentTable();
      return table && table->m_TableId == kViewBase + 5;
    });
  }
};

TEST_P(TableJoinStands, AnAcceptedJoinStartsTheCurrentTableAtTheSeatClicked) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenWithTables());
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_SEAT_BUTTON + 2);
  ASSERT_TRUE(RunToDone());
  EXPECT_EQ(m_Result.m_TableId, kViewBase + 1);
  EXPECT_EQ(m_Result.m_Start, 1);
  EXPECT_EQ(m_pView->GetChosenSeat(), 2);
  const std::vector<CFakeJoins::SJoin> joins = Joins();
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0].m_Keyword, "JoinTable");
  EXPECT_EQ(joins[0].m_TableId, kViewBase + 1);
  EXPECT_EQ(joins[0].m_Seat, 2);
}

TEST_P(TableJoinStands, ARefusedJoinShowsTheRefusalUntilOkAndReturnsToIdle) {
  ASSERT_TRUE(Start());
  OnJoin(EReply::Refuse);
  ASSERT_TRUE(OpenWithTables());
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_JOIN_ANY).Click(TABLEVIEW_REFUSAL, TABLEVIEW_OK);
  ASSERT_TRUE(RunUntil([&] { return m_pView->GetJoinState() == JOINSTATE_REFUSED; }));
  EXPECT_TRUE(IsSectionShown(TABLEVIEW_REFUSAL));
  ASSERT_TRUE(RunUntil([&] { return Autopilot().ScriptDone() && m_pView->GetJoinState() == JOINSTATE_IDLE; }));
  EXPECT_FALSE(m_Result.m_Done);
  EXPECT_FALSE(IsSectionShown(TABLEVIEW_REFUSAL));
  EXPECT_TRUE(WindowBack());
  EXPECT_EQ(m_pView->GetChosenSeat(), -1);
}

TEST_P(TableJoinStands, AnAcceptedCreateStartsTheGrantedTableAndSentTheSettings) {
  ASSERT_TRUE(Start());
  OnCreate(EReply::Accept, kViewBase + 42);
  ASSERT_TRUE(OpenWithTables());
  m_pView->SetWindowExtra(77);
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_CREATE);
  ASSERT_TRUE(RunToDone());
  EXPECT_EQ(m_Result.m_TableId, kViewBase + 42);
  EXPECT_EQ(m_Result.m_Start, 1);
  EXPECT_EQ(m_Result.m_Extra, 77);
  const std::vector<CFakeJoins::SCreate> creates = Creates();
  ASSERT_EQ(creates.size(), 1u);
  // The table shown, the seat the settings choose (the third), the public list, then the
  // settings: slot 0 empty, the limit level and the time level.
  EXPECT_EQ(creates[0].m_Tbl, (std::vector<int32_t>{kViewBase + 1, 2, 0, 0, 2, 2, 0, 0, 0, 0}));
}

TEST_P(TableJoinStands, RefusedCreatesReturnTheWindow) {
  struct Case {
    const char* m_What;
    EReply m_Reply;
    int32_t m_GrantedId;
    const char* m_Message;
  };
  const Case cases[] = {{"refused with a message", EReply::Refuse, 0, "No tables left"},
                        {"refused without a message", EReply::Refuse, 0, ""},
                        {"accepted but with id 0", EReply::Accept, 0, ""}};
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenWithTables());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_What);
    OnCreate(c.m_Reply, c.m_GrantedId, c.m_Message);
    const size_t before = Creates().size();
    Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_CREATE);
    ASSERT_TRUE(RunUntil([&] {
      return Autopilot().ScriptDone() && Creates().size() > before && m_pView->GetJoinState() == JOINSTATE_IDLE;
    }));
    EXPECT_FALSE(m_Result.m_Done);
    EXPECT_TRUE(WindowBack());
  }
  EXPECT_EQ(Creates().size(), std::size(cases));
}

TEST_P(TableJoinStands, InTheReservedListASeatedPlayerJoinsDirectly) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenWithReservedTable({{1, kPlayerId, "Me"}}));
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_SEAT_BUTTON + 1);
  ASSERT_TRUE(RunToDone());
  EXPECT_EQ(m_Result.m_TableId, kViewBase + 5);
  EXPECT_EQ(m_Result.m_Start, 1);
  const std::vector<CFakeJoins::SJoin> joins = Joins();
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0].m_Keyword, "JoinTable");
  EXPECT_EQ(joins[0].m_Seat, 1);
  EXPECT_FALSE(IsSectionShown(TABLEVIEW_PASSWORD));
}

TEST_P(TableJoinStands, InTheReservedListAnyoneElseGivesThePasswordTyped) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(OpenWithReservedTable({{1, 900, "Host"}}));
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_SEAT_BUTTON + 3).Type(TABLEVIEW_PASSWORD, "open sesame")
      .Press(TABLEVIEW_PASSWORD, TABLEVIEW_OK);
  ASSERT_TRUE(RunToDone());
  EXPECT_EQ(m_Result.m_TableId, kViewBase + 5);
  EXPECT_EQ(m_Result.m_Start, 1);
  const std::vector<CFakeJoins::SJoin> joins = Joins();
  ASSERT_EQ(joins.size(), 1u);
  EXPECT_EQ(joins[0].m_Keyword, "RequestJoin");
  EXPECT_EQ(joins[0].m_TableId, kViewBase + 5);
  EXPECT_EQ(joins[0].m_Seat, 3);
  EXPECT_EQ(joins[0].m_Password, "open sesame");
}

// The wait for the casino's answer to a create or a join, against a user process that never
// answers: its bar shows the time passing towards its bound (MAXCREATETICKS frames, 100 here: 2 s
// on the test clock), and each way it ends gives the window back: Cancel, Esc and the close box at
// once and without a word, the bound with the player told.
enum class EWaitEnd { Cancel, Esc, CloseBox, Bound };
struct SWaitCase {
  const char* m_Name;
  bool m_Create;
  EWaitEnd m_End;
};

class TableWaitEnds : public TableJoin, public testing::WithParamInterface<SWaitCase> {};

TEST_P(TableWaitEnds, TheBarRunsAndEachWayOutGivesTheWindowBack) {
  const SWaitCase& c = GetParam();
  EditMainScript("MAXCREATETICKS = 6000", "MAXCREATETICKS = 100");
  ASSERT_TRUE(StartAll());
  if (c.m_Create)
    OnCreate(EReply::Silent, 0);
  else
    OnJoin(EReply::Silent);
  ASSERT_TRUE(OpenWithTables());
  Autopilot().Click(TABLEVIEW_WINDOW, c.m_Create ? TABLEVIEW_CREATE : TABLEVIEW_JOIN_ANY);
  const int32_t waiting = c.m_Create ? JOINSTATE_CREATING : JOINSTATE_JOINING;
  ASSERT_TRUE(RunUntil([&] { return m_pView->GetJoinState() == waiting; }));
  ASSERT_TRUE(IsSectionShown(TABLEVIEW_WAIT));
  EXPECT_EQ(ControlText(TABLEVIEW_WAIT, TABLEVIEW_WAIT_TEXT), c.m_Create ? "Creating your table\x85" : "Joining the table\x85");
  int32_t first = 0, end = 0;
  ASSERT_TRUE(BarRange(TABLEVIEW_WAIT, TABLEVIEW_WAIT_BAR, first, end));
  EXPECT_EQ(end, 20) << "the bound in tenths of a second";
  for (int32_t pass = 0; pass < 10; ++pass) Frame();
  EXPECT_GT(BarValue(TABLEVIEW_WAIT, TABLEVIEW_WAIT_BAR), 0) << "the bar shows the time passing";
  switch (c.m_End) {
    case EWaitEnd::Cancel:
      Autopilot().Click(TABLEVIEW_WAIT, TABLEVIEW_CANCEL);
      break;
    case EWaitEnd::Esc:
      Autopilot().QueueKey(XVK_ESCAPE);
      break;
    case EWaitEnd::CloseBox:
      Autopilot().ClickWhere(
          TABLEVIEW_WAIT,
          [](int32_t& x, int32_t& y) {
            CDialog* wait = ShownSection(TABLEVIEW_WAIT);
            CButton* box = wait && wait->GetTitlebar() ? wait->GetTitlebar()->GetCloseBox() : nullptr;
            if (!box) return false;
            const CRect r = box->ScreenRect();
            x = (r.left + r.right) / 2;
            y = (r.top + r.bottom) / 2;
            return true;
          },
          "the wait's close box");
      break;
    case EWaitEnd::Bound:
      break;
  }
  // A notice, once one comes, is read and answered inside the wait's own loop.
  std::string told;
  Autopilot().EachPass([&](int32_t) {
    if (!IsSectionShown(MESSAGEWINDOW_PLAIN) || !told.empty()) return;
    told = ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT);
    Autopilot().Press(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK);
  });
  int32_t passes = 0;
  ASSERT_TRUE(RunUntil([&] {
    return ++passes, m_pView->GetJoinState() == JOINSTATE_IDLE && !IsSectionShown(MESSAGEWINDOW_PLAIN);
  }));
  if (c.m_End == EWaitEnd::Bound) {
    EXPECT_EQ(told, "The casino did not answer in time. Please try again.");
  } else {
    EXPECT_EQ(told, "") << "a wait the player gave up is not told";
    EXPECT_LT(passes, 50) << "given up at once, long before its bound";
  }
  EXPECT_FALSE(m_Result.m_Done);
  EXPECT_TRUE(WindowBack());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(c.m_Create ? Creates().size() : Joins().size(), 1u) << "one request, given up";
}

INSTANTIATE_TEST_SUITE_P(Fake, TableWaitEnds,
                         testing::Values(SWaitCase{"CreateCancel", true, EWaitEnd::Cancel},
                                         SWaitCase{"CreateEsc", true, EWaitEnd::Esc},
                                         SWaitCase{"CreateCloseBox", true, EWaitEnd::CloseBox},
                                         SWaitCase{"CreateBound", true, EWaitEnd::Bound},
                                         SWaitCase{"JoinCancel", false, EWaitEnd::Cancel},
                                         SWaitCase{"JoinEsc", false, EWaitEnd::Esc},
                                         SWaitCase{"JoinCloseBox", false, EWaitEnd::CloseBox},
                                         SWaitCase{"JoinBound", false, EWaitEnd::Bound}),
                         [](const testing::TestParamInfo<SWaitCase>& info) { return std::string(info.param.m_Name); });

TEST_P(TableJoinStands, ABalanceBelowOneCentShowsTheMessageAndSendsNothing) {
  ASSERT_TRUE(Start());
  m_Start.m_Balance = "0.00";
  ASSERT_TRUE(OpenWithTables());
  EXPECT_EQ(m_pView->IsBalanceTooLow(), 1);
  std::string seen;
  Autopilot()
      .Click(TABLEVIEW_WINDOW, TABLEVIEW_CREATE)
      .Do(MESSAGEWINDOW_PLAIN, [&](CDialog&) { seen = ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT); }, "read")
      .Click(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK)
      .Click(TABLEVIEW_WINDOW, TABLEVIEW_SEAT_BUTTON + 1)
      .Click(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK);
  ASSERT_TRUE(RunUntil([&] { return Autopilot().ScriptDone(); }));
  Frame();
  EXPECT_EQ(seen, "You can not create a game with a zero balance.");
  EXPECT_EQ(m_pView->GetJoinState(), JOINSTATE_IDLE);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Creates().empty());
  EXPECT_TRUE(Joins().empty());
}

TEST_P(TableJoinStands, AViewOnlyWindowNeitherCreatesNorJoins) {
  ASSERT_TRUE(Start());
  m_Start.m_ViewOnly = 1;
  m_Start.m_Balance = "0.00";
  ASSERT_TRUE(OpenWithTables());
  EXPECT_EQ(m_pView->IsBalanceTooLow(), 0);
  EXPECT_EQ(ControlState(TABLEVIEW_WINDOW, TABLEVIEW_CREATE), XGUI_DISABLED);
  // Presses, not clicks: the disabled button would keep a click from the window, and the window
  // must refuse by itself.
  Autopilot().Press(TABLEVIEW_WINDOW, TABLEVIEW_CREATE).Press(TABLEVIEW_WINDOW, TABLEVIEW_SEAT_BUTTON + 1)
      .Press(TABLEVIEW_WINDOW, TABLEVIEW_JOIN_ANY);
  ASSERT_TRUE(RunUntil([&] { return Autopilot().ScriptDone(); }));
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(m_pView->GetJoinState(), JOINSTATE_IDLE);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Creates().empty());
  EXPECT_TRUE(Joins().empty());
  // Only to look, the window cannot stand without the browse flag.
  m_Start.m_Game.m_Browse = 0;
  EXPECT_EQ(InitView(), 0);
}

INSTANTIATE_TEST_SUITE_P(Fake, TableJoinStands, testing::Values(EStand::Beside, EStand::OverLoopback),
                         [](const testing::TestParamInfo<EStand>& info) {
                           return info.param == EStand::Beside ? "Beside" : "OverLoopback";
                         });

TEST_F(TableJoin, APasswordCancelledOrEmptySendsNothing) {
  ASSERT_TRUE(StartAll());
  m_Tables.SetTable(ViewTable(5, TABLE_KIND_RESERVED, {}));
  ASSERT_EQ(InitView(), 1);
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_KIND_RESERVED);
  ASSERT_TRUE(RunUntil([&] { return m_pView->GetTableList()->GetCurrentTable() != nullptr; }));
  Autopilot().Press(TABLEVIEW_WINDOW, TABLEVIEW_SEAT_BUTTON).Press(TABLEVIEW_PASSWORD, TABLEVIEW_CANCEL)
      .Press(TABLEVIEW_WINDOW, TABLEVIEW_SEAT_BUTTON).Press(TABLEVIEW_PASSWORD, TABLEVIEW_OK);
  ASSERT_TRUE(RunUntil([&] { return Autopilot().ScriptDone() && m_pView->GetJoinState() == JOINSTATE_IDLE; }));
  EXPECT_FALSE(m_Result.m_Done);
  EXPECT_TRUE(m_Joins.Joins().empty());
  EXPECT_FALSE(IsSectionShown(TABLEVIEW_PASSWORD));
}

TEST_F(TableJoin, AnswersThatDoNotReadEndTheWaitAtOnce) {
  m_Joins.OnJoinUnreadable();
  ASSERT_TRUE(OpenWithTables());
  Autopilot().Press(TABLEVIEW_WINDOW, TABLEVIEW_JOIN_ANY).Press(TABLEVIEW_REFUSAL, TABLEVIEW_OK);
  int32_t passes = 0;
  ASSERT_TRUE(RunUntil([&] { return ++passes, Autopilot().ScriptDone() && m_pView->GetJoinState() == JOINSTATE_IDLE; }));
  EXPECT_LT(passes, 100);
  EXPECT_FALSE(m_Result.m_Done);
  EXPECT_TRUE(WindowBack());
}

// Answers that come after the wait ended belong to no request: the idle window drains them,
// and the next join waits for its own answer.
TEST_F(TableJoin, AnswersAfterTheWaitAreDrainedAndTheNextJoinWaitsForItsOwn) {
  EditMainScript("MAXCREATETICKS = 6000", "MAXCREATETICKS = 40");
  m_Joins.OnJoin(EReply::Silent);
  ASSERT_TRUE(OpenWithTables());
  // The wait's end is told; the player answers the notice.
  Autopilot().Press(TABLEVIEW_WINDOW, TABLEVIEW_JOIN_ANY).Press(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK);
  ASSERT_TRUE(RunUntil([&] { return m_pView->GetJoinState() == JOINSTATE_JOINING; }));
  ASSERT_TRUE(RunUntil([&] { return m_pView->GetJoinState() == JOINSTATE_IDLE; }));
  // Beside the client a push is on the client's node at once.
  ASSERT_TRUE(m_Fake.Push(CFakeJoins::Answer("RequestAnswer", 0)));
  ASSERT_TRUE(m_Fake.Push(CFakeJoins::ProcessCreated(1, kViewBase + 7, "")));
  ASSERT_EQ(m_pNode->NumWaitingPackets(), 2);
  ASSERT_TRUE(RunUntil([&] { return m_pNode->NumWaitingPackets() == 0; }));
  EXPECT_EQ(m_pView->GetJoinState(), JOINSTATE_IDLE);
  EXPECT_FALSE(m_Result.m_Done);
  // Had the late refusal stayed, this join would take it for its own.
  m_Joins.OnJoin(EReply::Accept);
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_SEAT_BUTTON + 1);
  ASSERT_TRUE(RunToDone());
  EXPECT_EQ(m_Result.m_TableId, kViewBase + 1);
  EXPECT_EQ(m_Result.m_Start, 1);
  EXPECT_EQ(m_Joins.Joins().size(), 2u);
}

// A packet on the info node that cannot be received is told to the player, as the room view
// tells it; the packets behind it are drained on.
TEST_F(TableJoin, APacketThatCannotBeReceivedIsToldAndTheRestDrained) {
  ASSERT_TRUE(OpenWithTables());
  ASSERT_TRUE(m_Fake.Push("\x01\x02 not a record {{"));
  ASSERT_TRUE(m_Fake.Push(CFakeJoins::Answer("RequestAnswer", 0)));
  std::vector<std::string> told;
  Autopilot()
      .When([] { return IsSectionShown(MESSAGEWINDOW_PLAIN); },
            [&] { told.push_back(ControlText(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT)); }, "the message read")
      .Press(MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_OK);
  ASSERT_TRUE(RunUntil([&] { return Autopilot().ScriptDone() && m_pNode->NumWaitingPackets() == 0; }));
  EXPECT_EQ(told, std::vector<std::string>{"Unable to recv KCBL Packet on InfoNode"});
  EXPECT_EQ(m_pView->GetJoinState(), JOINSTATE_IDLE);
  EXPECT_FALSE(m_Result.m_Done);
}

TEST_F(TableJoin, WithoutTheBrowseFlagTheCreateGoesAtOnceWithoutAWindow) {
  m_Joins.OnCreate(EReply::Accept, kViewBase + 9);
  m_Start.m_Game.m_Browse = 0;
  m_Start.m_Game.m_ListKindFlag = 1;
  ASSERT_TRUE(StartAll());
  ASSERT_EQ(InitView(), 1);
  EXPECT_EQ(m_pView->GetWindow(), nullptr);
  EXPECT_EQ(m_pView->GetTableList()->GetListKind(), TABLE_KIND_PRACTICE_PRIVATE);
  ASSERT_TRUE(RunToDone());
  EXPECT_EQ(m_Result.m_TableId, kViewBase + 9);
  ASSERT_EQ(m_Joins.Creates().size(), 1u);
  EXPECT_EQ(m_Joins.Creates()[0].m_Tbl[2], TABLE_KIND_PRACTICE);
}

TEST_F(TableJoin, OkOrCancelOfTheWindowEndsItWithoutATable) {
  ASSERT_TRUE(OpenWithTables());
  Autopilot().Click(TABLEVIEW_WINDOW, TABLEVIEW_CANCEL);
  ASSERT_TRUE(RunToDone());
  EXPECT_EQ(m_Result.m_TableId, 0);
  EXPECT_EQ(m_Result.m_Start, 0);
}

}  // namespace
