// The play-history window against the fake user process in process: the requests it sends, the
// replies of the tables' history server over a seeded database, paging, filters, opening a
// session and stepping its rounds, the time-out of a reply that never comes, and replies that are
// not the answer to the pending request.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "common/playerhistory/playerhistoryserver.h"
#include "gamehistorydisplay.h"
#include "historyrecord.h"
#include "historyrow.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/slider.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"
#include "support/autopilot.h"
#include "windowfixture.h"

namespace {

std::string ListReply(int32_t player, int32_t items, int32_t total, int32_t firstSession = 1) {
  std::string text = "{ = PrivatePlayerData, PlayerHistory, " + std::to_string(player) + ", 0\n{ = PhSessionList, " +
                     std::to_string(items) + ", " + std::to_string(total) + "\n";
  for (int32_t i = 0; i < items; ++i)
    text += "Item" + std::to_string(i) + " = " + std::to_string(player) + ", " + std::to_string(firstSession + i) +
            ", 3, 1020001, \"Table 1020001\", 0\n";
  return text + "}\n}\n";
}

class HistoryWindow : public CHistoryWindowTest {};

TEST_F(HistoryWindow, RequestsCarryTheirValuesAndOnlyOneIsPendingAtATime) {
  ASSERT_EQ(Open(), 1);
  Pass();
  const std::string player = std::to_string(m_Player);
  ASSERT_EQ(m_Fake.Received().size(), 1u);
  EXPECT_EQ(m_Fake.Received()[0], "PlayerHistory = GetSessions, " + player + ", 0, 0, 0, 50\n");
  EXPECT_EQ(Status(), "No history data found.") << "an empty database answers 0 and 0";
  // While one waits, neither request sends anything: the requests' own contract, so called
  // directly, beside the controls that reach them.
  m_pHistory->SetNeverAnswer(true);
  EXPECT_EQ(m_pWindow->RequestSession(17, 50, 7), 1);
  EXPECT_EQ(Status(), "Waiting for response...");
  EXPECT_EQ(m_pWindow->RequestSessionList(1020000, 2, 0, -1), 1);
  EXPECT_EQ(m_pWindow->RequestSession(18, 0, -1), 1);
  Pass();
  ASSERT_EQ(m_Fake.Received().size(), 2u);
  EXPECT_EQ(m_Fake.Received()[1], "PlayerHistory = GetPlrSessionData, " + player + ", 17, 50, 7\n");
  EXPECT_EQ(m_pWindow->GetSessionId(), 17);
  EXPECT_EQ(m_pWindow->IsListRequest(), 0);
}

TEST_F(HistoryWindow, CreateFailsWhenTheFirstRequestCannotBeSent) {
  CCommNode unregistered;  // never entered the node registry: nothing can be sent on it
  m_pWindow = std::make_unique<CPlayerHistory>();
  EXPECT_EQ(m_pWindow->Create(&unregistered, 7, -1), 0);
  EXPECT_EQ(m_pWindow->IsRequestPending(), 0);
  m_pWindow = std::make_unique<CPlayerHistory>();
  EXPECT_EQ(m_pWindow->Create(nullptr, 7, -1), 0);
}

TEST_F(HistoryWindow, TheGameIdPreselectsTheGameAndFiltersTheFirstRequest) {
  struct SCase {
    int32_t m_GameId, m_Selected, m_Filter;
  } cases[] = {{-1, 1, 0},           {1020, 2, 1020000}, {1020007, 2, 1020000}, {2130001, 3, 2130000},
               {1110, 1, 1110000}, {-3000000, 1, 0}};  // the last fits no games-list id
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_GameId);
    ASSERT_EQ(Open(c.m_GameId), 1);
    auto* combo = dynamic_cast<CCombobox*>(m_pWindow->GetCtrl(IDC_HISTORY_GAMEFILTER));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetNumEntries(), 4) << "all games, then Blackjack, Four Reels and Mystery";
    EXPECT_EQ(combo->GetSelected(), c.m_Selected);
    EXPECT_EQ(m_pWindow->GetGameFilter(), c.m_Filter);
    Pass();
    EXPECT_EQ(Request(m_Fake.Received().back()),
              "GetSessions " + std::to_string(m_Player) + " " + std::to_string(c.m_Filter) + " 0 0 50");
    m_pWindow.reset();
  }
}

TEST_F(HistoryWindow, TheSessionsArePagedFiftyAtATimeEachShownOnce) {
  Seed();
  ASSERT_EQ(Open(), 1);
  ASSERT_TRUE(Settle());
  std::vector<int32_t> seen;
  const char* pages[] = {"Page 1/3", "Page 2/3", "Page 3/3"};
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(m_pWindow->GetStartRow(), 50 * page);
    EXPECT_EQ(m_pWindow->GetTotalRows(), kSessions);
    EXPECT_EQ(Text(IDC_HISTORY_PAGE), pages[page]);
    EXPECT_EQ(State(IDC_HISTORY_PREVPAGE), page == 0 ? XGUI_DISABLED : XGUI_RELEASED);
    EXPECT_EQ(State(IDC_HISTORY_NEXTPAGE), page == 2 ? XGUI_DISABLED : XGUI_RELEASED);
    EXPECT_EQ(State(IDC_HISTORY_BACK), XGUI_HIDDEN);
    const std::vector<int32_t> ids = ListedSessions();
    EXPECT_EQ(ids.size(), page == 2 ? 20u : 50u);
    seen.insert(seen.end(), ids.begin(), ids.end());
    Press(IDC_HISTORY_NEXTPAGE);
    ASSERT_TRUE(Settle());
  }
  std::sort(seen.begin(), seen.end(), std::greater<>());
  EXPECT_EQ(seen, m_SessionIds) << "every session once";
  // The last page asked for nothing more; the previous page goes back by 50.
  EXPECT_EQ(m_pWindow->GetStartRow(), 100);
  Press(IDC_HISTORY_PREVPAGE);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(m_pWindow->GetStartRow(), 50);

  // The rows: the game, the table's name, its type and the rounds.
  CGameHistoryDisplay* view = m_pWindow->GetView();
  ASSERT_NE(view, nullptr);
  std::map<int32_t, std::vector<std::string>> cells;
  for (int32_t n = 1; n < view->GetNumRows(); ++n) {
    const CHistoryRow* row = view->GetRow(n);
    std::vector<std::string> texts;
    for (int32_t c = 0; c < row->NumCells(); ++c) texts.push_back(row->GetCell(c)->m_Text);
    cells[row->FirstRecord()->m_SessionId] = texts;
  }
  // Session 70 (i = 69) sits at the blackjack table, 68 at the reels, 69 at the unknown game.
  EXPECT_EQ(cells[70], (std::vector<std::string>{"Blackjack", "Table 1020001", "Public", "3"}));
  EXPECT_EQ(cells[68], (std::vector<std::string>{"Four Reels", "Table 2130001", "Practice", "3"}));
  EXPECT_EQ(cells[69], (std::vector<std::string>{"Unrecognized game", "Table 2290001", "Public", "3"}));
}

TEST_F(HistoryWindow, TheGameFilterAndTheSecondFilterReachTheDatabase) {
  Seed();
  ASSERT_EQ(Open(), 1);
  ASSERT_TRUE(Settle());
  auto* games = dynamic_cast<CCombobox*>(m_pWindow->GetCtrl(IDC_HISTORY_GAMEFILTER));
  auto* second = dynamic_cast<CCombobox*>(m_pWindow->GetCtrl(IDC_HISTORY_SECONDFILTER));
  ASSERT_NE(games, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetNumEntries(), 4);

  games->SetSelected(2);  // Blackjack
  Press(IDC_HISTORY_SHOW);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Request(m_Fake.Received().back()), "GetSessions " + std::to_string(m_Player) + " 1020000 0 0 50");
  const int32_t blackjack = static_cast<int32_t>(
      std::count_if(m_SessionTables.begin(), m_SessionTables.end(), [](uint32_t t) { return t / 1000 == 1020; }));
  EXPECT_EQ(m_pWindow->GetTotalRows(), blackjack);
  for (int32_t id : ListedSessions()) EXPECT_EQ(m_SessionTables[kSessions - id] / 1000, 1020u) << id;

  games->SetSelected(1);
  second->SetSelected(2);  // the last day
  Press(IDC_HISTORY_SHOW);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Request(m_Fake.Received().back()), "GetSessions " + std::to_string(m_Player) + " 0 1 0 50");
  const int32_t lastDay = static_cast<int32_t>(std::count_if(
      m_SessionTimes.begin(), m_SessionTimes.end(), [](int64_t t) { return t >= s_Now - 24 * 60 * 60; }));
  EXPECT_EQ(m_pWindow->GetTotalRows(), lastDay);
  EXPECT_EQ(static_cast<int32_t>(ListedSessions().size()), lastDay);
  EXPECT_EQ(State(IDC_HISTORY_NEXTPAGE), XGUI_HIDDEN) << "one page";
}

TEST_F(HistoryWindow, ASessionOpensItsRoundsPagesThroughEveryRecordAndGoesBack) {
  Seed();
  ASSERT_EQ(Open(), 1);
  ASSERT_TRUE(Settle());
  auto* slider = dynamic_cast<CSlider*>(m_pWindow->GetCtrl(IDC_HISTORY_SLIDER));
  ASSERT_NE(slider, nullptr);
  // A session at the reels, shown as the first row below the header.
  int32_t n = 1;
  while (m_SessionTables[kSessions - m_pWindow->GetView()->GetRow(n)->FirstRecord()->m_SessionId] != kReelsTable) ++n;
  const int32_t reels = m_pWindow->GetView()->GetRow(n)->FirstRecord()->m_SessionId;
  slider->SetValue(n - 1);
  ASSERT_EQ(slider->GetValue(), n - 1);
  ClickRow(1);
  EXPECT_EQ(m_pWindow->GetSessionId(), reels);
  EXPECT_EQ(m_pWindow->IsListRequest(), 0);
  EXPECT_EQ(m_pWindow->GetOpenedTableType(), 3);
  EXPECT_EQ(m_pWindow->GetSavedListPosition(), n - 1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Status(), "Four Reels (Practice)");
  EXPECT_EQ(State(IDC_HISTORY_BACK), XGUI_RELEASED);
  ASSERT_NE(m_pWindow->GetView(), nullptr);
  EXPECT_EQ(m_pWindow->GetView()->GetNumRows(), 4) << "the header and three rounds";
  EXPECT_EQ(State(IDC_HISTORY_PREVROUND), XGUI_RELEASED);
  EXPECT_EQ(State(IDC_HISTORY_NEXTROUND), XGUI_RELEASED);

  // Back to the list where it was left, then into the long session.
  Press(IDC_HISTORY_BACK);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(slider->GetValue(), n - 1);
  // The long session, the newest, is the list's last row.
  const int32_t rows = m_pWindow->GetView()->GetNumRows();
  ASSERT_EQ(m_pWindow->GetView()->GetRow(rows - 1)->FirstRecord()->m_SessionId, 120);
  slider->SetValue(rows - 15);
  ClickRow(14, nullptr, true);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(m_pWindow->GetSessionId(), 120);
  EXPECT_EQ(Status(), "Blackjack (Private)");
  EXPECT_EQ(Text(IDC_HISTORY_PAGE), "Page 1/401");

  // Rounds step within the page.
  Press(IDC_HISTORY_NEXTROUND);
  ASSERT_NE(m_pWindow->GetSelectedRow(), nullptr);
  EXPECT_EQ(m_pWindow->GetSelectedRow()->GetNumber(), 1);
  Press(IDC_HISTORY_NEXTROUND);
  Press(IDC_HISTORY_NEXTROUND);
  EXPECT_EQ(m_pWindow->GetSelectedRow()->GetNumber(), 3);
  Press(IDC_HISTORY_PREVROUND);
  EXPECT_EQ(m_pWindow->GetSelectedRow()->GetNumber(), 2);
  EXPECT_TRUE(m_pWindow->GetSelectedRow()->IsSelected());

  // Every record of the session once, page after page: 50 records a page, whatever rows they make.
  std::map<int32_t, int32_t> rounds;
  int32_t records = 0, pages = 0;
  for (;;) {
    ++pages;
    for (CNode* n = m_pWindow->GetRecords().HeadNode(); n; n = n->m_pNext) {
      const auto* r = static_cast<const THistoryRecord*>(n->m_pData);
      ++records;
      // As the logger wrote them: the player, the table, the time of writing, the name.
      EXPECT_EQ(r->m_SessionId, 120);
      EXPECT_EQ(r->m_Word0, static_cast<int32_t>(m_Player));
      EXPECT_EQ(r->m_GameId, static_cast<int32_t>(kLongTable));
      EXPECT_EQ(r->m_Word3, static_cast<int32_t>(s_Now));
      EXPECT_STREQ(r->m_Name, "vorrin");
      if (r->m_Kind == HISTORY_KIND_ROUND) {
        const int32_t round = GetKeyLong(r->RoundText(), "ROUND=");
        ++rounds[round];
        EXPECT_EQ(std::string(r->RoundText()), "SEAT=0;BET=5;ROUND=" + std::to_string(round) + ";");
      }
    }
    if (State(IDC_HISTORY_NEXTPAGE) != XGUI_RELEASED) break;
    const int32_t start = m_pWindow->GetStartRow();
    Press(IDC_HISTORY_NEXTPAGE);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(m_pWindow->GetStartRow(), start + 50);
  }
  EXPECT_EQ(pages, 401);
  EXPECT_EQ(Text(IDC_HISTORY_PAGE), "Page 401/401");
  EXPECT_EQ(records, 2 + 2 * kLongRounds);
  EXPECT_EQ(static_cast<int32_t>(rounds.size()), kLongRounds);
  EXPECT_EQ(rounds.begin()->first, 1);
  EXPECT_EQ(rounds.rbegin()->first, kLongRounds);
  EXPECT_TRUE(std::all_of(rounds.begin(), rounds.end(), [](const auto& r) { return r.second == 1; }));
}

TEST_F(HistoryWindow, ClosingWaitsForThePendingReplyOrItsTimeOut) {
  ASSERT_EQ(Open(), 1);
  Press(IDC_HISTORY_CLOSE);
  EXPECT_EQ(m_pWindow->Handler(), 0) << "the reply is still to come";
  EXPECT_EQ(Pass(), 1) << "taken, the window closes";

  m_pHistory->SetNeverAnswer(true);
  ASSERT_EQ(Open(), 1);
  const uint32_t asked = m_Clock.Now();
  Press(IDC_HISTORY_CLOSE);
  EXPECT_EQ(Pass(), 0);
  // The press took passes of the clock: up to exactly the time-out since the request.
  m_Clock.Advance(HISTORY_DEFAULT_RESPONSE_TIMEOUT - (m_Clock.Now() - asked));
  EXPECT_EQ(Pass(), 0) << "15000 ms are not more than the time-out";
  m_Clock.Advance(30);
  EXPECT_EQ(Pass(), 1);
}

// The local user process of play for fun answers no "PlayerHistory": once the wait's time is out,
// the window says that nobody answered, and "Show" asks again.
TEST_F(HistoryWindow, WithoutAnAnswerTheWindowSaysSoAndStaysUsable) {
  m_pHistory->SetNeverAnswer(true);
  ASSERT_EQ(Open(), 1);
  CAutopilot pilot;
  bool timedOut = false;
  pilot.When([&] { return !m_pWindow->IsRequestPending(); }, [&] { timedOut = true; }, "the time-out")
      .Do(IDW_HISTORY_MAIN, [&](CDialog&) { EXPECT_EQ(Status(), "The casino did not answer. Press Show to ask again."); },
          "read")
      .Press(IDW_HISTORY_MAIN, IDC_HISTORY_SHOW)
      .When([&] { return !m_pWindow->IsRequestPending(); }, [] {}, "the second time-out")
      .Press(IDW_HISTORY_MAIN, IDC_HISTORY_CLOSE);
  int32_t closedAt = 0;
  for (int32_t pass = 1; pass <= 2000 && !closedAt; ++pass) {
    m_Clock.Advance(20);
    if (Pass()) closedAt = pilot.Passes();
  }
  EXPECT_TRUE(timedOut);
  EXPECT_TRUE(pilot.ScriptDone());
  EXPECT_EQ(closedAt, pilot.Passes()) << "closed in the pass of the close box";
  EXPECT_EQ(m_pHistory->Asked(), 2) << "show sent again";
  EXPECT_EQ(m_pHistory->Answered(), 0);
  // 15000 ms of 20 ms passes, twice, and a few passes of steps.
  EXPECT_GT(pilot.Passes(), 1500);
  EXPECT_LT(pilot.Passes(), 1600);
}

TEST_F(HistoryWindow, OnlyTheAnswerToThePendingRequestIsTaken) {
  m_pHistory->SetNeverAnswer(true);
  ASSERT_EQ(Open(), 1);
  Pass();
  // Another record on the node is the client's: it stays where the client reads it, and the
  // history looks past it. A late answer of the other kind is dropped, the wait goes on.
  ASSERT_TRUE(m_Fake.Push("Lobby = 1\n"));
  ASSERT_TRUE(m_Fake.Push("{ = PrivatePlayerData, PlayerHistory, " + std::to_string(m_Player) +
                          ", 0\n{ = PhSessionData, 0, 0\n}\n}\n"));
  ASSERT_TRUE(m_Fake.Push(ListReply(static_cast<int32_t>(m_Player), 2, 2)));
  Pass();
  EXPECT_EQ(m_pWindow->IsRequestPending(), 1);
  Pass();
  EXPECT_EQ(m_pWindow->IsRequestPending(), 0);
  EXPECT_EQ(ListedSessions(), (std::vector<int32_t>{2, 1}));
  ASSERT_EQ(m_Node.NumWaitingPackets(), 1);
  ASSERT_EQ(m_Node.RecvKCBLPacket(), 1);
  EXPECT_NE(m_Node.m_RecvKCBL.FindItem("Lobby"), 0) << "the client's record, as it came";
  m_Node.RecvKCBLFree();

  // A session's data waits for its own session.
  ClickRow(1);
  EXPECT_EQ(m_pWindow->GetSessionId(), 2);
  Pass();  // the fake takes the request and leaves it unanswered
  Seed();  // sessions 1 .. 120 now exist; 1 and 2 sit at the blackjack and the reels tables
  m_pHistory->SetNeverAnswer(false);
  ASSERT_TRUE(m_Fake.Push(ListReply(static_cast<int32_t>(m_Player), 1, 1)));
  Pass();
  EXPECT_EQ(m_pWindow->IsRequestPending(), 1) << "a list while session data is awaited";
  // The data of session 1, then of session 2.
  std::string request2 = "PlayerHistory = GetPlrSessionData, " + std::to_string(m_Player) + ", 2, 0, 50\n";
  std::string request1 = "PlayerHistory = GetPlrSessionData, " + std::to_string(m_Player) + ", 1, 0, 50\n";
  for (const std::string& r : {request1, request2}) {
    ASSERT_EQ(m_Node.SendInit(), 1);
    ASSERT_EQ(m_Node.SendPacket(r.c_str(), static_cast<uint32_t>(r.size())), 1);
  }
  m_Fake.Ticker();
  m_pWindow->Handler();
  EXPECT_EQ(m_pWindow->IsRequestPending(), 1) << "session 1's data is not the answer";
  m_pWindow->Handler();
  EXPECT_EQ(m_pWindow->IsRequestPending(), 0);
  EXPECT_EQ(m_pWindow->GetView()->GetNumRows(), 4);
}

TEST_F(HistoryWindow, EmptyAndShortRepliesShowNoData) {
  m_pHistory->SetNeverAnswer(true);
  ASSERT_EQ(Open(), 1);
  const std::string player = std::to_string(m_Player);
  struct SCase {
    bool m_List;
    std::string m_Reply;
  } cases[] = {
      {true, ListReply(static_cast<int32_t>(m_Player), 0, 0)},
      {false, "{ = PrivatePlayerData, PlayerHistory, " + player + ", 0\n{ = PhSessionData, 0, 0\n}\n}\n"},
      // "Item3" missing of 5
      {true, "{ = PrivatePlayerData, PlayerHistory, " + player + ", 0\n{ = PhSessionList, 5, 5\nItem0 = " + player +
                 ", 1, 3, 1020001, \"T\", 0\nItem1 = " + player + ", 2, 3, 1020001, \"T\", 0\nItem2 = " + player +
                 ", 3, 3, 1020001, \"T\", 0\nItem4 = " + player + ", 5, 3, 1020001, \"T\", 0\n}\n}\n"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Reply);
    // Direct: each case asks afresh, a session's data for a session no list led to.
    if (!m_pWindow->IsRequestPending()) {
      if (c.m_List)
        m_pWindow->RequestSessionList(0, 0, 0, -1);
      else
        m_pWindow->RequestSession(4, 0, -1);
    }
    Pass();
    ASSERT_TRUE(m_Fake.Push(c.m_Reply));
    Pass();
    EXPECT_EQ(m_pWindow->IsRequestPending(), 0);
    EXPECT_EQ(Status(), "No history data found.");
    EXPECT_EQ(m_pWindow->GetView(), nullptr);
    EXPECT_EQ(State(IDC_HISTORY_SLIDER), XGUI_HIDDEN);
    // Nothing to step through: the round steps are greyed.
    EXPECT_EQ(State(IDC_HISTORY_PREVROUND), XGUI_DISABLED);
    EXPECT_EQ(State(IDC_HISTORY_NEXTROUND), XGUI_DISABLED);
  }
  // A reply chunk without its values ends the window.
  m_pWindow->RequestSessionList(0, 0, 0, -1);
  Pass();
  ASSERT_TRUE(m_Fake.Push("{ = PrivatePlayerData, PlayerHistory, 1, 0\n{ = PhSessionList, 5\n}\n}\n"));
  EXPECT_EQ(Pass(), 1);
}

TEST_F(HistoryWindow, PagingByAHundredAsTheWindowOnceAsked) {
  EditScript("MAXROWSTOREQUEST = 50", "MAXROWSTOREQUEST = 100");
  m_pHistory->SetNeverAnswer(true);
  ASSERT_EQ(Open(), 1);
  EXPECT_EQ(m_pWindow->GetRowsPerRequest(), 100);
  const int32_t player = static_cast<int32_t>(m_Player);
  Pass();
  ASSERT_TRUE(m_Fake.Push(ListReply(player, 0, 0)));
  Pass();
  auto answer = [&](int32_t items, int32_t total) {
    Pass();
    ASSERT_TRUE(m_Fake.Push(ListReply(player, items, total)));
    Pass();
    ASSERT_EQ(m_pWindow->IsRequestPending(), 0);
  };
  struct SCase {
    int32_t m_Start, m_Items, m_Total;
    const char* m_Page;
    int32_t m_Previous;  // the start asked by the previous page, -1 none
  } cases[] = {{200, 50, 250, "Page 3/3", 100}, {50, 100, 250, "Page 1/3", 0}, {0, 100, 250, "Page 1/3", -1}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Start);
    // Direct: start rows that pages of 100 over these made-up replies reach by no press.
    m_pWindow->RequestSessionList(0, 0, c.m_Start, -1);
    answer(c.m_Items, c.m_Total);
    EXPECT_EQ(Text(IDC_HISTORY_PAGE), c.m_Page);
    const size_t before = m_Fake.Received().size();
    Press(IDC_HISTORY_PREVPAGE);
    Pass();
    if (c.m_Previous < 0) {
      EXPECT_EQ(m_Fake.Received().size(), before) << "nothing before the first page";
    } else {
      ASSERT_EQ(m_Fake.Received().size(), before + 1);
      EXPECT_EQ(Request(m_Fake.Received().back()),
                "GetSessions " + std::to_string(player) + " 0 0 " + std::to_string(c.m_Previous) + " 100");
      ASSERT_TRUE(m_Fake.Push(ListReply(player, 1, 1)));
      Pass();
    }
  }
  for (int32_t total : {100, 60}) {
    m_pWindow->RequestSessionList(0, 0, 0, -1);
    answer(total, total);
    EXPECT_EQ(State(IDC_HISTORY_NEXTPAGE), XGUI_HIDDEN) << total;
    EXPECT_EQ(State(IDC_HISTORY_PREVPAGE), XGUI_HIDDEN) << total;
  }
}

// The background copy is as tall as anything a view may draw below the grid's top.
TEST_F(HistoryWindow, TheBackgroundCopyReachesTheWindowsFoot) {
  ASSERT_EQ(Open(), 1);
  int32_t w = 0, h = 0;
  m_pWindow->GetSize(w, h);
  ASSERT_NE(m_pWindow->GetBackgroundCopy(), nullptr);
  EXPECT_EQ(m_pWindow->GetBackgroundCopy()->m_Height, std::max(20 * 15 + 3, h - m_pWindow->GetGridY()));
  EXPECT_GT(h - m_pWindow->GetGridY(), 20 * 15 + 3) << "the shipped window is taller than 15 rows";
  EXPECT_EQ(m_pWindow->GetBackgroundCopy()->m_Width, 590 + 3);
}

TEST_F(HistoryWindow, AScriptWithoutARowHeightFailsCreate) {
  EditScript("GRID_DIM = 20, 44, 590, 0, 0, 20", "GRID_DIM = 20, 44, 590, 0, 0, 0");
  EXPECT_EQ(Open(), 0);
}

}  // namespace
