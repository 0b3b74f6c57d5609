// What every round view of the generated fixtures shares: the factory makes it for its types, a
// round row comes only from a kind-5 record, and a script without its columns fails the header.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "caribbeanhistory.h"
#include "crapshistory.h"
#include "fivereelhistory.h"
#include "fourreelhistory.h"
#include "historyrow.h"
#include "jbshistory.h"
#include "kenohistory.h"
#include "minibaccarathistory.h"
#include "moneywheelhistory.h"
#include "paigowhistory.h"
#include "roulettehistory.h"
#include "slotcorehistory.h"
#include "slothistory.h"
#include "tqhistory.h"
#include "viewfactory.h"
#include "videopokerhistory.h"
#include "viewfixtures.h"
#include "warhistory.h"

namespace {
// One view under test: its script, its game type, and a maker that builds it through the fixture.
// The records it reads use type * 1000 + 1 as their table id.
struct SView {
  const char* m_Script;
  int32_t m_Type;
  std::function<std::unique_ptr<CGameHistoryDisplay>(CViewFixtureTest&, const char*)> m_Make;
};

class ViewShape : public CViewFixtureTest {
 protected:
  template <class TView>
  static SView Of(const char* script, int32_t type) {
    // The fixture is cast to ViewShape because Make is protected in CViewFixtureTest and can be
    // reached here only through the derived class; the game id is 0 for every view.
    return {script, type, [](CViewFixtureTest& t, const char* s) -> std::unique_ptr<CGameHistoryDisplay> {
              return static_cast<ViewShape&>(t).Make<TView>(s, 0);
            }};
  }
  const std::vector<SView>& Views() {
    // Built once and kept for every test; each entry's type also appears among the factory cases
    // below.
    static const std::vector<SView> views = {
        Of<C4rdHistory>("views/fourreel.xrs", 2130),         Of<C5dHistory>("views/fivereel.xrs", 2150),
        Of<CCarribbeanHistory>("views/caribbean.xrs", 1070), Of<CCrapsHistory>("views/craps.xrs", 2040),
        Of<CRouletteHistory>("views/roulette.xrs", 1010),    Of<CMoneyWheelHistory>("views/moneywheel.xrs", 2200),
        Of<CKenoHistory>("views/keno.xrs", 1090),
        Of<CMiniBaccaratHistory>("views/minibaccarat.xrs", 2050), Of<CPaigowPokerHistory>("views/paigow.xrs", 2030),
        Of<CTqHistory>("views/tq.xrs", 2290),                Of<CVideoPokerHistory>("views/videopoker.xrs", 1060),
        Of<CWarHistory>("views/war.xrs", 1110),              Of<CSlotHistory>("views/slot.xrs", 1080),
        Of<CGp2History>("views/gp2.xrs", 1040),              Of<CJbsHistory>("views/jbs.xrs", 2230),
        Of<CSlotCoreHistory>("views/slotcore.xrs", 2250),
    };
    return views;
  }
};

TEST_F(ViewShape, OnlyARoundRecordMakesARow) {
  for (const SView& v : Views()) {
    SCOPED_TRACE(v.m_Script);
    auto view = v.m_Make(*this, v.m_Script);
    ASSERT_TRUE(view);
    CRecords records;
    // Records of every kind except 5, including 200 and -1, each carrying text that some view
    // could read. For craps the table id is 2040 * 1000 + 1 = 2040001.
    for (int32_t kind : {0, 1, 2, 3, 4, 6, 7, 200, -1})
      records.Add(v.m_Type * 1000 + 1, kind, 1, "gil", "BET=1;WIN=2;R0=1;BETS=1+1+1+1+1+1+1;");
    Read(*view, records);
    EXPECT_EQ(view->GetNumRows(), 1) << "the header alone";
    CRecords round;
    round.Add(v.m_Type * 1000 + 1, HISTORY_KIND_ROUND, 1, "gil", "BET=1;");
    Read(*view, round);
    // The single kind-5 record adds one row, which must have a cell for each column and the
    // player's name in cell 1.
    ASSERT_EQ(view->GetNumRows(), 2);
    EXPECT_EQ(view->GetRow(1)->NumCells(), view->GetColumnCount()) << "a cell in every column";
    EXPECT_EQ(Cells(view->GetRow(1))[1], "gil");
    // Nothing picked: nothing to show, nothing fails.
    CLList none;
    // An empty selection shows nothing, and the call must not fail.
    view->ShowRound(nullptr, 0, 0, none);
  }
}

TEST_F(ViewShape, TheFactoryMakesEachViewForItsTypes) {
  const struct {
    int32_t m_Type;
    const char* m_Class;
  } cases[] = {{2130, "C4rdHistory"},       {2150, "C5dHistory"},   {1070, "CCarribbeanHistory"},
               {2040, "CCrapsHistory"},     {1010, "CRouletteHistory"}, {1100, "CRouletteHistory"},
               {2010, "CRouletteHistory"},  {2200, "CMoneyWheelHistory"}, {1090, "CKenoHistory"},
               {1040, "CGp2History"},       {1060, "CVideoPokerHistory"}, {1061, "CVideoPokerHistory"},
               {2060, "CVideoPokerHistory"}, {1080, "CSlotHistory"},   {1110, "CWarHistory"},
               {2030, "CPaigowPokerHistory"}, {2050, "CMiniBaccaratHistory"}, {2080, "CMiniBaccaratHistory"},
               {2230, "CJbsHistory"},       {2260, "CJbsHistory"},  {2270, "CJbsHistory"},
               {2250, "CSlotCoreHistory"},  {2290, "CTqHistory"}};
  // The suite puts its test view in the four-reel view's place; the real one is restored here.
  THistoryViewMaker testMaker = xSetHistoryViewMaker("C4rdHistory", xMakeHistoryView<C4rdHistory>);
  for (const auto& c : cases) {
    // The factory gets only the type and the window, no game. Several types map to one class; for
    // example, 1010, 1100 and 2010 all map to the roulette view.
    std::unique_ptr<CGameHistoryDisplay> view(xCreateHistoryView(c.m_Type, &m_Window, nullptr));
    ASSERT_TRUE(view) << c.m_Type;
    // The check only needs the class name to appear somewhere within the type's name.
    const std::string name = typeid(*view).name();
    EXPECT_NE(name.find(c.m_Class), std::string::npos) << c.m_Type << ": " << name;
  }
  xSetHistoryViewMaker("C4rdHistory", testMaker);
}

TEST_F(ViewShape, AScriptWithoutColumnsFailsTheHeader) {
  for (const SView& v : Views()) {
    SCOPED_TRACE(v.m_Script);
    // substr(6) drops the "views/" prefix, because EditScript adds it back.
    const std::string script = std::string(v.m_Script).substr(6);
    EditScript(script.c_str(), "COLUMNDATA", "NOCOLUMNDATA", "nocolumns.xrs");
    // Both the renamed key and a script that does not exist must fail.
    EXPECT_EQ(v.m_Make(*this, "views/nocolumns.xrs"), nullptr);
    EXPECT_EQ(v.m_Make(*this, "views/absent.xrs"), nullptr);
  }
}
}  // namespace
