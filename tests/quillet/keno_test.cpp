// Keno's round view on generated fixtures: the number map's areas, the two boards composed from
// the display, lit and hit pictures (pixel probes), and maps that would lead the scan astray.
#include <gtest/gtest.h>

#include "historyrow.h"
#include "kenohistory.h"
#include "ostrel/controls/controlbase.h"
#include "viewfixtures.h"

namespace {
class KenoView : public CViewFixtureTest {
 protected:
  // An 8-bit map of w x h whose pixels are the values of fill(x, y).
  template <class F>
  static std::unique_ptr<CBitmap> Map(int32_t w, int32_t h, F fill) {
    auto map = std::make_unique<CBitmap>();
    EXPECT_EQ(map->CreateIndex(w, h, 8, nullptr, 0), 1);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) map->m_pData[y * map->m_Pitch + x] = static_cast<uint8_t>(fill(x, y));
    return map;
  }
  static void ExpectArea(const SKenoArea& a, int32_t x, int32_t y, int32_t w, int32_t h) {
    EXPECT_EQ(a.m_X, x);
    EXPECT_EQ(a.m_Y, y);
    EXPECT_EQ(a.m_Width, w);
    EXPECT_EQ(a.m_Height, h);
  }
};

TEST_F(KenoView, TheMapsAreasAreFoundRowByRow) {
  auto view = Make<CKenoHistory>("views/keno.xrs", 1090000);
  ASSERT_TRUE(view);
  ExpectArea(view->GetArea(1), 0, 0, 20, 15);
  ExpectArea(view->GetArea(17), 6 * 22, 17, 20, 15);
  ExpectArea(view->GetArea(80), 9 * 22, 7 * 17, 20, 15);
  // The later patch of 5 is passed over.
  ExpectArea(view->GetArea(5), 4 * 22, 0, 20, 15);
  ExpectArea(view->GetArea(0), 0, 0, 0, 0);
  ExpectArea(view->GetArea(81), 0, 0, 0, 0);

  SKenoArea areas[KENO_NUMBERS + 1];
  // An L of 3: the run right from its first pixel and the run down from it.
  auto l = Map(6, 5, [](int32_t x, int32_t y) { return (y == 1 && x >= 1) || (x == 1 && y >= 1) ? 3 : (x == 0 ? 90 : 0); });
  xScanKenoMap(*l, 0, 0, 6, 5, areas);
  ExpectArea(areas[3], 1, 1, 5, 4);
  // The part asked for is cut to the map wherever it lies: nothing is read outside.
  auto full = Map(4, 3, [](int32_t x, int32_t y) { return 1 + x + 4 * y; });
  const struct {
    int32_t x0, y0, w, h;
    int32_t m_Number, m_X, m_Y, m_W, m_H;
  } cases[] = {
      {0, 0, 4, 3, 6, 1, 1, 1, 1},
      {-5, -7, 100, 100, 12, 8, 9, 1, 1},       // the area stays relative to the part's origin
      {2, 1, INT32_MAX, INT32_MAX, 7, 0, 0, 1, 1},
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1, 0, 0, 0, 0},
      {3, 2, -4, 9, 12, 0, 0, 0, 0},
      {10, 10, 5, 5, 1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0));
    xScanKenoMap(*full, c.x0, c.y0, c.w, c.h, areas);
    ExpectArea(areas[c.m_Number], c.m_X, c.m_Y, c.m_W, c.m_H);
  }
  auto one = Map(1, 1, [](int32_t, int32_t) { return 80; });
  xScanKenoMap(*one, 0, 0, 20, 15, areas);
  ExpectArea(areas[80], 0, 0, 1, 1);
}

TEST_F(KenoView, RowsAndBothBoards) {
  auto view = Make<CKenoHistory>("views/keno.xrs", 1090000);
  ASSERT_TRUE(view);
  CRecords records;
  records.Add(1090001, 5, 0, "fi", "DEN=1;ROUND=77;HITS=1;WIN=2;NEWBAL=30;PLYNUM=5+17;WINNUM=17+30;");
  records.Add(1090001, 6, 0, "fi", "ROUND=78;");
  Read(*view, records);
  ASSERT_EQ(view->GetNumRows(), 2);
  EXPECT_EQ(Cells(view->GetRow(1)), (std::vector<std::string>{"1", "fi", "$1", "77", "1", "$2", "$30"}));

  CControlBase* picks = view->FindControl(IDC_KENOHIST_PICKS);
  CControlBase* draw = view->FindControl(IDC_KENOHIST_DRAW);
  EXPECT_EQ(picks->GetState(), XGUI_HIDDEN);
  view->ShowRound(nullptr, 0, 0, view->GetRow(1)->GetRecords());
  EXPECT_EQ(picks->GetState(), XGUI_RELEASED);
  auto at = [](CControlBase* board, int32_t n) { return Face(board, KenoPlace(n).x + 1, KenoPlace(n).y + 1); };
  EXPECT_TRUE(SameRgb(at(picks, 5), kKenoOn));
  EXPECT_TRUE(SameRgb(at(picks, 17), kKenoHit));
  EXPECT_TRUE(SameRgb(at(picks, 30), kKenoDisplay));
  EXPECT_TRUE(SameRgb(at(picks, 1), kKenoDisplay));
  EXPECT_TRUE(SameRgb(at(draw, 17), kKenoOn));
  EXPECT_TRUE(SameRgb(at(draw, 30), kKenoOn));
  EXPECT_TRUE(SameRgb(at(draw, 5), kKenoDisplay));

  // Numbers off the board, and a text without picks, draw the display alone.
  CRecords other;
  other.Add(1090001, 5, 0, "fi", "PLYNUM=0+81+-3+99999999999;WINNUM=;");
  view->ShowRound(nullptr, 0, 0, other.List());
  for (int32_t n : {1, 5, 17, 30, 80}) {
    EXPECT_TRUE(SameRgb(at(picks, n), kKenoDisplay)) << n;
    EXPECT_TRUE(SameRgb(at(draw, n), kKenoDisplay)) << n;
  }
}

TEST_F(KenoView, MapsThatAreNotNumberMapsOrMissingFail) {
  struct SCase {
    const char* m_From;
    const char* m_To;
    bool m_Made;
  } cases[] = {
      {"kenomap.bmp", "kenomap_rgb.bmp", false},  // three bytes a pixel
      {"kenomap.bmp", "absent.bmp", false},
      {"bmKeMap", "otherMap", false},
      {"IDC_KENO_DRAW = 2002", "IDC_KENO_DRAW = 2999", false},
      {"kenomap.bmp\", 4, 3, 220, 136", "kenomap_tiny.bmp\", 0, 0, 20, 15", true},
      {"kenomap.bmp\", 4, 3, 220, 136", "kenomap.bmp\", -100, -100, 99999, 99999", true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_To);
    EditScript("keno.xrs", c.m_From, c.m_To, "edited.xrs");
    auto view = Make<CKenoHistory>("views/edited.xrs", 1090000);
    EXPECT_EQ(view != nullptr, c.m_Made);
    if (!view) continue;
    CRecords round;
    round.Add(1090001, 5, 0, "fi", "PLYNUM=7+1;WINNUM=7;");
    view->ShowRound(nullptr, 0, 0, round.List());
  }
}
}  // namespace
