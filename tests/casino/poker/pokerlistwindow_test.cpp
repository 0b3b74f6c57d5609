// The poker table list against the fake user process's poker service: what its filter keeps,
// duplicates and counts, the rows' texts, its buttons and header buttons pressed through the
// autopilot, the list box clicked on the test clock, a script without its font or bitmaps, and
// the partial rebuild against a full one over a random run of messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "casino/poker/pokerlistwindow.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/controls/slider.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/clock.h"
#include "pokerwindowfixture.h"
#include "support/tables.h"
#include "support/tempdir.h"

namespace {

constexpr int32_t kTable(int32_t number) { return kPokerBase + number; }
const std::vector<int32_t> kDemoByName = {kTable(1), kTable(2), kTable(3), kTable(4),
                                          kTable(5), kTable(6), kTable(7), kTable(8)};

class PokerListWindow : public CPokerWindowTest {
 protected:
  void TearDown() override {
    m_Work = nullptr;
    m_pWindow.reset();
    CPokerWindowTest::TearDown();
  }
  // A new window on the link with that filter (the link started on first use); Create's result.
  int32_t Open(int32_t filter, const std::vector<int32_t>& forFunGames = {}) {
    if (!m_pLink && !StartLink(filter)) return -1;
    m_Work = nullptr;
    m_pWindow.reset();
    m_pLink->SetListQueue(0);
    m_Links.m_GameFilter = filter;
    m_pWindow = std::make_unique<CPokerListWindow>(m_Links);
    m_pLink->SetListQueue(1);
    const int32_t made = m_pWindow->Create(&m_Game);
    for (int32_t game : forFunGames) m_pWindow->AddForFunGame(game);
    m_pWindow->Show(made);
    m_Work = [this] {
      m_pLink->Parse();
      m_pWindow->Handler();
    };
    return made;
  }
  CListbox& List() { return *m_pWindow->GetList(); }
  // A real click of the list box on the row of that number (among those shown).
  void ClickRow(int32_t row) {
    int32_t x = 0, y = 0, rowHeight = 1;
    List().GetPos(x, y);
    List().GetFieldHeight(rowHeight);
    const int32_t px = x + 20, py = y + (row - List().GetIndex()) * rowHeight + rowHeight / 2;
    List().GuiMsgHandler(GUIMSG_MOUSE, px, py, 0, nullptr);
    List().GuiMsgHandler(GUIMSG_MOUSE, px, py, 1, nullptr);
    List().GuiMsgHandler(GUIMSG_MOUSE, px, py, 0, nullptr);
  }
  int32_t RowTable(int32_t row) { return static_cast<CPokerListRow*>(List().GetRow(row))->GetTableId(); }

  std::unique_ptr<CPokerListWindow> m_pWindow;
};

// A game filter lists that game's real-money tables only; 9999 the for-fun tables of the games
// added, and nothing without them. "PokerList" carries the filter.
TEST_F(PokerListWindow, TheFilterKeepsOnlyItsTables) {
  struct SCase {
    int32_t m_Filter;
    std::vector<int32_t> m_ForFun;
    std::vector<int32_t> m_Listed;
  } const cases[] = {
      {kPokerGame, {}, kDemoByName},
      {kPokerGame, {kPokerBase}, kDemoByName},
      {POKER_FORFUN_FILTER, {kPokerBase}, {kTable(901), kTable(902)}},
      {POKER_FORFUN_FILTER, {}, {}},
      {POKER_FORFUN_FILTER, {1060000}, {}},
      {1060, {}, {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Filter);
    ASSERT_EQ(Open(c.m_Filter, c.m_ForFun), 1);
    EXPECT_EQ(m_pWindow->GetSelectedId(), 0);
    EXPECT_EQ(m_pWindow->GetDialog()->GetCtrl(POKERLIST_PLAY)->GetState(), XGUI_DISABLED);
    EXPECT_EQ(m_pWindow->GetDialog()->GetCtrl(POKERLIST_JOINWAITLIST)->GetState(), XGUI_DISABLED);
    Settle();
    EXPECT_EQ(Sent("PokerList", "TableType").back(), c.m_Filter);
    EXPECT_EQ(m_pWindow->TableIds(), c.m_Listed);
    EXPECT_EQ(List().GetNumRows(), static_cast<int32_t>(c.m_Listed.size()));
    // The first table kept is selected, and the buttons that need one are on.
    EXPECT_EQ(m_pWindow->GetSelectedId(), c.m_Listed.empty() ? 0 : c.m_Listed.front());
    if (!c.m_Listed.empty()) {
      EXPECT_NE(m_pWindow->GetDialog()->GetCtrl(POKERLIST_PLAY)->GetState(), XGUI_DISABLED);
    }
  }
}

// A kind-0 record of a listed table is dropped: the listed values stay until a kind-1 message
// brings new counts. A kind-1 message of a table not listed asks for it once with "PokerTable";
// one the filter refuses is asked for again at its next count and never listed.
TEST_F(PokerListWindow, ListedValuesChangeOnlyByCountsAndUnknownTablesAreAskedFor) {
  ASSERT_EQ(Open(kPokerGame), 1);
  Settle();
  ASSERT_EQ(m_pWindow->GetCount(), 8);
  ASSERT_TRUE(Poker("table " + std::to_string(kTable(1)) + " 1 50 100 10 0 " + Hex("Renamed")));
  m_pLink->SendPokerCommand("PokerTable", kTable(1));
  Settle();
  const TPokerTable* aurora = m_pWindow->FindTable(kTable(1));
  ASSERT_NE(aurora, nullptr);
  EXPECT_STREQ(aurora->m_Name, "Aurora");
  EXPECT_EQ(aurora->m_LowLimit, 2);
  EXPECT_EQ(aurora->m_Seated, 7);
  EXPECT_EQ(m_pWindow->GetCount(), 8);

  ASSERT_TRUE(Poker("seat " + std::to_string(kTable(1)) + " 3 1 " + Hex("Newcomer")));
  m_pLink->SendPokerCommand("PokerUpdate", kTable(1));
  Settle();
  EXPECT_EQ(aurora->m_Seated, 1);
  EXPECT_STREQ(aurora->m_Name, "Aurora");
  EXPECT_EQ(aurora->m_LowLimit, 2);
  EXPECT_EQ(static_cast<CPokerListRow*>(List().GetRow(1))->Texts()[POKERCOL_SEATED], "1");
  EXPECT_TRUE(Sent("PokerTable", "TableId") == std::vector<int32_t>{kTable(1)});

  ASSERT_TRUE(Poker("table " + std::to_string(kTable(50)) + " 0 1 2 10 0 " + Hex("Zenith")));
  m_pLink->SendPokerCommand("PokerUpdate", kTable(50));
  Settle();
  EXPECT_EQ(Sent("PokerTable", "TableId"), (std::vector<int32_t>{kTable(1), kTable(50)}));
  EXPECT_NE(m_pWindow->FindTable(kTable(50)), nullptr);

  for (int32_t round = 0; round < 2; ++round) {
    m_pLink->SendPokerCommand("PokerUpdate", kTable(901));
    Settle();
  }
  EXPECT_EQ(Sent("PokerTable", "TableId"), (std::vector<int32_t>{kTable(1), kTable(50), kTable(901), kTable(901)}));
  EXPECT_EQ(m_pWindow->FindTable(kTable(901)), nullptr);
  EXPECT_EQ(m_pWindow->GetCount(), 9);
}

// The view's current record takes the list's first table only when it names none; a table the
// view was told of stays until the player picks another.
TEST_F(PokerListWindow, TheViewsTableIsReplacedOnlyByAPick) {
  struct SCase {
    int32_t m_Before, m_After;
  } const cases[] = {{0, kTable(1)}, {kPokerBase, kTable(1)}, {kTable(4), kTable(4)}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Before);
    m_Current = TPokerTable{};
    SetPokerTableId(m_Current, c.m_Before);
    ASSERT_EQ(Open(kPokerGame), 1);
    Settle();
    EXPECT_EQ(m_Current.m_TableId, c.m_After);
    ASSERT_TRUE(m_pWindow->SelectTable(kTable(6)));
    EXPECT_EQ(m_Current.m_TableId, kTable(6));
    EXPECT_STREQ(m_Current.m_Name, "Fjord");
    EXPECT_EQ(m_Current.m_pNext, nullptr);
  }
}

// The cells of the demo tables as the row writes them (the client's currency is "$").
TEST_F(PokerListWindow, RowsWriteTheirCellsInTheirFormats) {
  ASSERT_EQ(Open(kPokerGame), 1);
  Settle();
  struct SCase {
    int32_t m_Table;
    std::vector<std::string> m_Texts;  // name, limit, seated, waiting, pot, hands, flop, rake
  } const cases[] = {
      {kTable(1), {"Aurora", "Limit $2 / $4", "7", "0", "$17.75", "47.50", "21.25", "$3.00"}},
      {kTable(3), {"Copper Canyon", "No limit $8 / $16", "4", "0", "$67.75", "62.50", "27.75", "$3.00"}},
      {kTable(8), {"High Noon", "Limit $1 / $2", "10", "1", "$16.75", "100", "44", "$3.00"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Table);
    const CPokerListRow* row = nullptr;
    for (int32_t n = 1; n <= List().GetNumRows(); ++n)
      if (RowTable(n) == c.m_Table) row = static_cast<CPokerListRow*>(List().GetRow(n));
    ASSERT_NE(row, nullptr);
    for (size_t column = 0; column < c.m_Texts.size(); ++column)
      EXPECT_EQ(row->Texts()[column], c.m_Texts[column]) << "column " << column;
  }
}

// Bad records draw without harm: a long name is cut, negative counts and odd seat counts are
// written as they are, figures that are no numbers sort as the least and write as text.
TEST_F(PokerListWindow, BadRecordsAreWrittenAndDrawnWithoutHarm) {
  SPokerRowLook look;
  TPokerTable table;
  SetPokerTableId(table, kTable(1));
  std::memset(table.m_Name, 'W', sizeof table.m_Name - 1);
  table.m_Seated = -5;
  table.m_Waiting = -1;
  table.m_SeatsAtTable = 50;
  table.m_HandsPerHour = std::numeric_limits<double>::quiet_NaN();
  table.m_PlayersFlop = std::numeric_limits<double>::infinity();
  TPokerRowTexts texts;
  PokerRowTexts(table, look, texts);
  EXPECT_EQ(texts[POKERCOL_NAME].size(), static_cast<size_t>(POKER_TABLE_NAME_LENGTH));
  EXPECT_EQ(texts[POKERCOL_SEATED], "-5");
  EXPECT_EQ(texts[POKERCOL_HANDSHR], "nan");
  EXPECT_EQ(texts[POKERCOL_FLOP], "inf");

  // Drawn in the real window: the client's screen takes the rows.
  ASSERT_EQ(Open(kPokerGame), 1);
  Settle();
  auto* row = static_cast<CPokerListRow*>(List().GetRow(1));
  row->Fill(table);
  for (int32_t pass = 0; pass < 3; ++pass) Frame();
  EXPECT_EQ(row->Texts()[POKERCOL_HANDSHR], "nan");
}

// A script without MainFont or one of the row bitmaps: Create fails and nothing is asked for.
TEST_F(PokerListWindow, AScriptWithoutItsFontOrBitmapsFailsCreate) {
  const std::string script = ReadWholeFile(m_Folder.File("xrs/poker.xrs"));
  struct SCase {
    const char* m_From;
    const char* m_To;
  } const cases[] = {
      {"    MainFont = fonts/sans13.xbf", "    OtherFont = fonts/sans13.xbf"},
      {"    IDB_POKERROW = pictures/poker/pokerrow.bmp, 0, 0, -1, -1\n", ""},
      {"    IDB_POKERROWSELECTED = pictures/poker/pokerrowselected.bmp, 0, 0, -1, -1\n", ""},
      {"    IDB_POKERFORFUN = pictures/poker/pokerforfun.bmp, 0, 0, -1, -1\n", ""},
      {"{ = Window, IDD_POKERLIST", "{ = Window, IDD_POKERWAIT2"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_From);
    std::string edited = script;
    const size_t at = edited.find(c.m_From);
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, std::string(c.m_From).size(), c.m_To);
    m_Folder.Write("xrs/poker.xrs", edited);
    EXPECT_EQ(Open(kPokerGame), 0);
    EXPECT_TRUE(Sent("PokerList", "TableType").empty());
  }
}

// A column the script lacks (or holds short) is hidden; option columns show by their third long.
TEST_F(PokerListWindow, AMissingOrShortColumnIsHidden) {
  StartRuntime();
  struct SCase {
    const char* m_Data;
    EPokerColumn m_Column;
    bool m_Shown;
  } const cases[] = {
      {"POKERJOIN_NAME = { 6, 150 }", POKERCOL_NAME, true},
      {"POKERJOIN_LIMIT = { 6 }", POKERCOL_LIMIT, false},
      {"POKERJOIN_SEATED = { 6, 0 }", POKERCOL_SEATED, false},
      {"POKERJOIN_OPT1 = { 6, 40, 1 }", POKERCOL_OPT1, true},
      {"POKERJOIN_OPT2 = { 6, 40, 0 }", POKERCOL_OPT2, false},
      {"POKERJOIN_OPT3 = { 6, 40 }", POKERCOL_OPT3, false},
      {"", POKERCOL_FLOP, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Data);
    CResData script;
    const std::string text = std::string("{ = Data\n    ") + c.m_Data + "\n}\n";
    ASSERT_EQ(script.Import(text.c_str()), 1);
    std::array<SPokerColumn, POKERCOL_COUNT> columns;
    ReadPokerColumns(script, columns);
    EXPECT_EQ(columns[c.m_Column].m_Shown, c.m_Shown);
  }
}

// The buttons through the autopilot: play, the picture, leave, and the waiting list with its two
// requests for the selected table; the picture only with tables listed.
TEST_F(PokerListWindow, ButtonsWriteTheirCommands) {
  struct SCase {
    int32_t m_Filter;
    int32_t m_Button;
    int32_t m_Command;
    bool m_Joins;
  } const cases[] = {
      {kPokerGame, POKERLIST_PLAY, POKERCMD_PLAY, false},
      {kPokerGame, POKERLIST_TABLEVIEW, POKERCMD_OPEN_TABLE, false},
      {kPokerGame, POKERLIST_CLOSE, POKERCMD_CLOSE, false},
      {kPokerGame, POKERLIST_JOINWAITLIST, POKERCMD_OPEN_TABLE, true},
      {1060, POKERLIST_TABLEVIEW, POKERCMD_NONE, false},
      {1060, POKERLIST_JOINWAITLIST, POKERCMD_NONE, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Button);
    ASSERT_EQ(Open(c.m_Filter), 1);
    Settle();
    const size_t joinsBefore = Sent("PokerJoinWaitList", "TableId").size();
    m_Command = POKERCMD_NONE;
    Autopilot().Press(POKERLIST_WINDOW, c.m_Button);
    RunPilot();
    EXPECT_EQ(m_Command, c.m_Command);
    const std::vector<int32_t> joins = Sent("PokerJoinWaitList", "TableId");
    const std::vector<int32_t> updates = Sent("PokerUpdate", "TableId");
    EXPECT_EQ(joins.size() - joinsBefore, c.m_Joins ? 1u : 0u);
    if (c.m_Joins) {
      EXPECT_EQ(joins.back(), kTable(1));
      EXPECT_EQ(updates.back(), kTable(1));
    }
  }
}

// The header buttons sort the rows: seated and waiting busiest first, ties in the order before.
TEST_F(PokerListWindow, HeaderButtonsSortTheRows) {
  ASSERT_EQ(Open(kPokerGame), 1);
  Settle();
  const std::vector<std::pair<int32_t, std::vector<int32_t>>> steps = {
      {904, {2, 8, 6, 1, 4, 3, 7, 5}},
      {900, {1, 2, 3, 4, 5, 6, 7, 8}},
      {905, {2, 4, 8, 1, 3, 5, 6, 7}},
      {903, {8, 7, 6, 5, 4, 3, 2, 1}},
  };
  for (const auto& [button, numbers] : steps) {
    SCOPED_TRACE(button);
    Autopilot().Press(POKERLIST_WINDOW, button);
    RunPilot();
    std::vector<int32_t> expected, rows;
    for (int32_t n : numbers) expected.push_back(kTable(n));
    for (int32_t n = 1; n <= List().GetNumRows(); ++n) rows.push_back(RowTable(n));
    EXPECT_EQ(m_pWindow->TableIds(), expected);
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(RowTable(List().GetSelected()), kTable(1)) << "the selection follows its table";
  }
}

// Clicks on the list box on the test clock: a new row opens the picture at most every 300 ms; a
// second click on the selected row within 500 ms plays.
TEST_F(PokerListWindow, ClicksFollowThe300And500MillisecondRules) {
  ASSERT_EQ(Open(kPokerGame), 1);
  Settle();
  struct SCase {
    int32_t m_FirstRow;
    int32_t m_SecondRow;
    uint32_t m_Gap;
    int32_t m_Command;
    int32_t m_SelectedRow;
  } const cases[] = {
      {2, 3, 280, POKERCMD_NONE, 2},        // too soon: the first pick stays
      {3, 4, 300, POKERCMD_OPEN_TABLE, 4},  // a new pick
      {5, 5, 480, POKERCMD_PLAY, 5},        // a second click on it: play
      {6, 6, 500, POKERCMD_NONE, 6},        // too late for a double click
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Gap);
    uint32_t first = 0;
    // Well apart from the case before.
    m_pClock->Advance(1000);
    Autopilot()
        .Do(POKERLIST_WINDOW, [&](CDialog&) {
          ClickRow(c.m_FirstRow);
          first = xGetTime();
        }, "first click")
        .When([&] { return m_Command == POKERCMD_OPEN_TABLE; }, [&] { m_Command = POKERCMD_NONE; }, "picture asked")
        .When([&] { return xGetTime() - first >= c.m_Gap; }, [&] { ClickRow(c.m_SecondRow); }, "second click");
    RunPilot();
    EXPECT_EQ(m_Command, c.m_Command);
    EXPECT_EQ(List().GetSelected(), c.m_SelectedRow);
    EXPECT_EQ(m_pWindow->GetSelectedId(), RowTable(c.m_SelectedRow));
    EXPECT_EQ(m_Current.m_TableId, RowTable(c.m_SelectedRow));
    m_Command = POKERCMD_NONE;
  }
}

// The list's state as the player sees it.
struct SListState {
  std::vector<TPokerRowTexts> m_Rows;
  std::vector<int32_t> m_Ids;
  int32_t m_Selected = 0, m_Slider = 0, m_Top = 0;
  bool operator==(const SListState&) const = default;
};

// A random run of new tables, repeated tables and new counts: after each batch the rows, their
// order, the selection, the slider and the first row shown are those of a full rebuild, and only
// new tables made rows; after each frame the list stands as a stable sort of the list before it.
TEST_F(PokerListWindow, APartialRebuildEndsAsAFullRebuild) {
  ASSERT_EQ(Open(kPokerGame), 1);
  Settle();
  auto state = [&] {
    SListState s;
    for (int32_t n = 1; n <= List().GetNumRows(); ++n) {
      auto* row = static_cast<CPokerListRow*>(List().GetRow(n));
      s.m_Rows.push_back(row->Texts());
      s.m_Ids.push_back(row->GetTableId());
    }
    s.m_Selected = List().GetSelected();
    s.m_Slider = List().GetScrollBar()->GetValue();
    s.m_Top = List().GetIndex();
    return s;
  };
  std::mt19937 random(20261212);
  int32_t next = 100;
  for (int32_t batch = 0; batch < 8; ++batch) {
    SCOPED_TRACE(batch);
    m_pWindow->SortBy(POKER_SORT_FIRST_BUTTON + static_cast<int32_t>(random() % 7));
    m_pWindow->SelectTable(m_pWindow->TableIds()[random() % m_pWindow->GetCount()]);
    List().GetScrollBar()->SetValue(1 + static_cast<int32_t>(random() % 6));
    List().SetIndex(1 + static_cast<int32_t>(random() % 6));
    const int64_t madeBefore = m_pWindow->RowsMade();
    const int32_t countBefore = m_pWindow->GetCount();
    for (int32_t step = 0; step < 12; ++step) {
      const int32_t ids = m_pWindow->GetCount();
      switch (random() % 3) {
        case 0: {
          const int32_t id = kTable(next++);
          ASSERT_TRUE(Poker("table " + std::to_string(id) + " " + std::to_string(random() % 2) + " " +
                            std::to_string(1 + random() % 9) + " 20 10 0 " + Hex("T" + std::to_string(random() % 50))));
          m_pLink->SendPokerCommand("PokerTable", id);
          break;
        }
        case 1:
          m_pLink->SendPokerCommand("PokerTable", m_pWindow->TableIds()[random() % ids]);
          break;
        default: {
          const int32_t id = m_pWindow->TableIds()[random() % ids];
          ASSERT_TRUE(Poker("seat " + std::to_string(id) + " " + std::to_string(random() % 5) + " 1 " +
                            Hex("Player" + std::to_string(step))));
          m_pLink->SendPokerCommand("PokerUpdate", id);
          break;
        }
      }
      const std::vector<int32_t> before = m_pWindow->TableIds();
      Frame();
      // Where the changed tables were placed: as a stable sort of the list as it stood, with the
      // new tables behind it.
      std::vector<int32_t> expected = before;
      for (int32_t id : m_pWindow->TableIds())
        if (std::find(before.begin(), before.end(), id) == before.end()) expected.push_back(id);
      const CPokerTableOrder order(m_pWindow->GetSort(), false);
      std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
        return order.Compare(*m_pWindow->FindTable(a), *m_pWindow->FindTable(b)) < 0;
      });
      ASSERT_EQ(m_pWindow->TableIds(), expected) << "step " << step;
    }
    Settle();
    EXPECT_EQ(m_pWindow->RowsMade() - madeBefore, m_pWindow->GetCount() - countBefore);
    const SListState partial = state();
    m_pWindow->RebuildAll();
    EXPECT_TRUE(partial == state());
    EXPECT_EQ(partial.m_Ids, m_pWindow->TableIds());
  }
  EXPECT_GT(m_pWindow->GetCount(), 20);
}

}  // namespace
