// The layout keys against fennic's projection, view by view: the bet spots fall on their seat's
// spot-map pixels, the seat spots hold them, the hands land on the picture off other seats'
// spots, the seat controls, sized as the table's dialogs make them, lie on the screen without
// two that show together overlapping, the cards and their values lie on clear felt beside the
// printing (where the painter says it printed), and the chips keep off the cards, the turn arrows
// and the insurance windows, a split seat's two stacks apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fennic/fennic.h"
#include "kavotest.h"
#include "ostrel/graphics/bitmap.h"
#include "support/tempdir.h"

namespace {
struct SBox {
  int32_t x, y, w, h;
  std::string Name;
  bool Overlaps(const SBox& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  bool OnScreen() const { return x >= 0 && y >= 0 && x + w <= 800 && y + h <= 600; }
  bool Holds(int32_t px, int32_t py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// A ring sector of the felt's printing, in table metres and degrees from +z towards +x.
struct SPrint {
  double Inner, Outer, From, To;
  std::string What;
};

// Every table's printing as the painter lays it out, read once.
const std::map<std::string, std::vector<SPrint>>& Prints() {
  static const std::map<std::string, std::vector<SPrint>> prints = [] {
    std::map<std::string, std::vector<SPrint>> out;
    CTempDir dir;
    const std::string command = std::string(VORRIN_PYTHON) + " " + VORRIN_KAVO_TOOLS + "/makekavo.py --views " +
                                VORRIN_KAVO_VIEWS + " --prints > " + dir.File("prints");
    if (std::system(command.c_str()) != 0) return out;
    std::istringstream in(ReadWholeFile(dir.File("prints")));
    std::string table;
    SPrint p;
    while (in >> table >> p.Inner >> p.Outer >> p.From >> p.To && std::getline(in, p.What)) out[table].push_back(p);
    return out;
  }();
  return prints;
}

// A convex quadrilateral on the screen, corners in order.
struct SQuad {
  std::array<double, 8> P;
  bool Holds(double x, double y) const {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
      const double ax = P[2 * i], ay = P[2 * i + 1], bx = P[(2 * i + 2) % 8], by = P[(2 * i + 3) % 8];
      const double cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
      const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
      if (s && sign && s != sign) return false;
      if (s) sign = s;
    }
    return true;
  }
  // Whether a pixel of the rectangle lies inside.
  bool Overlaps(const SBox& b) const {
    for (int32_t y = b.y; y < b.y + b.h; ++y)
      for (int32_t x = b.x; x < b.x + b.w; ++x)
        if (Holds(x + 0.5, y + 0.5)) return true;
    return false;
  }
};

class Layout : public CKavoTest, public ::testing::WithParamInterface<SKavoTable> {
 protected:
  void SetUp() override {
    CKavoTest::SetUp();
    ASSERT_EQ(m_Script.Load((std::string("xrs/") + GetParam().Script).c_str()), 1);
    ASSERT_EQ(m_Script.EnterDataChunk(), 1);
    m_TableY = Double(m_Script, "TABLEY");
    ASSERT_EQ(m_Scene.SetCameraFOV(Double(m_Script, "HFOV"), Double(m_Script, "VFOV")), 1);
  }
  void TearDown() override {
    m_Dialogs.clear();
    m_Script.Free();
    CKavoTest::TearDown();
  }
  // The camera of a view, from its keys, as the client sets it.
  void View(int32_t v) {
    const std::string n = std::to_string(v);
    CCamera* c = m_Scene.GetActiveCamera();
    ASSERT_EQ(c->SetPosition(Double(m_Script, ("CAMERAX" + n).c_str()), Double(m_Script, ("CAMERAY" + n).c_str()),
                             Double(m_Script, ("CAMERAZ" + n).c_str())), 1);
    ASSERT_EQ(c->SetRotate(Double(m_Script, ("CAMERAROTX" + n).c_str()), Double(m_Script, ("CAMERAROTY" + n).c_str()),
                           Double(m_Script, ("CAMERAROTZ" + n).c_str())), 1);
    const std::string map = "pictures/kavo/" + std::string(GetParam().Name) + "_spots" + n + ".bmp";
    ASSERT_EQ(m_Map.Load(map.c_str(), 0), 1) << map;
    ASSERT_EQ(m_Map.m_BitsPerPixel, 8);
    ASSERT_EQ(m_Map.m_Width, 400);
    ASSERT_EQ(m_Map.m_Height, 300);
  }
  // A table point in screen pixels, as the client has it (the half pixels halved).
  void Project(double x, double z, int32_t* px, int32_t* py) {
    int32_t sx = 0, sy = 0;
    ASSERT_EQ(m_Scene.ProjectPoint2Screen(x, m_TableY, z, sx, sy), 1);
    *px = sx / 2;
    *py = sy / 2;
  }
  // The spot map's value under a screen pixel, as the bet click reads it.
  int32_t MapAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x / 2 >= m_Map.m_Width || y / 2 >= m_Map.m_Height) return -1;
    return m_Map.m_pData[static_cast<int64_t>(y / 2) * m_Map.m_Pitch + x / 2];
  }

  // A point at a height over the table, in screen pixels.
  void ProjectUp(double x, double y, double z, double* px, double* py) {
    int32_t sx = 0, sy = 0;
    ASSERT_EQ(m_Scene.ProjectPoint2Screen(x, m_TableY + y, z, sx, sy), 1);
    *px = sx / 2.0;
    *py = sy / 2.0;
  }
  // The printing's points on the screen of the current view: each print's sector sampled finely.
  struct SInk {
    double first, second;
    const SPrint* Print;
  };
  std::vector<SInk> PrintPoints() {
    std::vector<SInk> out;
    const auto found = Prints().find(GetParam().Name);
    if (found == Prints().end()) return out;
    for (const SPrint& p : found->second)
      for (double a = p.From; a <= p.To; a += 0.25)
        for (int32_t k = 0; k <= 6; ++k) {
          const double r = p.Inner + (p.Outer - p.Inner) * k / 6, rad = a * 3.14159265358979323846 / 180;
          double x = 0, y = 0;
          ProjectUp(r * std::sin(rad), 0, r * std::cos(rad), &x, &y);
          out.push_back({x, y, &p});
        }
    return out;
  }
  // Card i of a hand position as it lies on the screen, turned as "DECKROTZ" turns it: a
  // player's card along its seat's radius, the dealer's square to the table.
  SQuad Card(int32_t hand, int32_t i) {
    // The dealer's hole card lies two of his steps from the up card, every later card one further.
    const int32_t steps = hand == 5 && i > 0 ? i + 1 : i;
    const double cx = m_Deck[2 * hand] + steps * m_DeckStep[2 * hand], cz = m_Deck[2 * hand + 1] + steps * m_DeckStep[2 * hand + 1];
    const double turn = -m_DeckRot[hand] * 3.14159265358979323846 / 180;
    const double rx = std::sin(turn), rz = std::cos(turn);
    SQuad q{};
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int32_t c = 0; c < 4; ++c) {
      const double u = corners[c][0] * m_CardW / 2, w = corners[c][1] * m_CardH / 2;
      ProjectUp(cx + u * rz + w * rx, 0, cz - u * rx + w * rz, &q.P[2 * c], &q.P[2 * c + 1]);
    }
    return q;
  }
  // A stack of chips stamped at a table point, as the table's chip statics stand.
  SBox Stack(double x, double z, int32_t chips, const char* name) {
    int32_t px = 0, py = 0;
    Project(x, z, &px, &py);
    const int32_t height = 3 * (chips - 1) + m_ChipH;
    return {px - m_ChipW / 2, py + m_ChipH / 2 - height, m_ChipW, height, name};
  }
  // The tallest stake a table takes at a table point: a pile of ten chips where one pile stands,
  // a second half a chip before it and a little to the right, a third a chip before it and a
  // little to the left, as the table stands a stake taller than a pile.
  std::vector<SBox> TallestStake(double x, double z, const std::string& name) {
    const SBox back = Stack(x, z, 10, "");
    const int32_t shift = m_ChipW / 3, step = m_ChipH / 2;
    return {{back.x, back.y, m_ChipW, back.h, name + " (pile behind)"},
            {back.x + shift, back.y + step, m_ChipW, back.h, name + " (second pile)"},
            {back.x - shift, back.y + 2 * step, m_ChipW, back.h, name + " (pile in front)"}};
  }
  // The arrow of a seat's hand as it stands on the felt at both ends of its slide.
  SBox Arrow(int32_t arrow) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    const double* a = &m_Arrows[static_cast<size_t>(4 * arrow)];
    const double len = std::hypot(a[0], a[1]), rx = a[0] / len, rz = a[1] / len;
    for (int32_t end = 0; end < 2; ++end)
      for (double side : {-0.5, 0.5})
        for (double up : {0.0, m_ArrowH}) {
          double x = 0, y = 0;
          ProjectUp(a[2 * end] + side * m_ArrowW * rz, up, a[2 * end + 1] - side * m_ArrowW * rx, &x, &y);
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0) + 1,
            static_cast<int32_t>(y1 - y0) + 1, "arrow " + std::to_string(arrow)};
  }
  // The keys of what lies on the table.
  void ReadTableKeys() {
    int32_t n = 0;
    m_Deck = Values(m_Script, "DECKPOS", &n);
    m_DeckStep = Values(m_Script, "DECKOFFSET", &n);
    m_DeckRot = Values(m_Script, "DECKROTZ", &n);
    m_Chips = Values(m_Script, "CHIP3DCOORDS", &n);
    m_Arrows = Values(m_Script, "ARROWCOORDS", &n);
    m_CardW = Double(m_Script, "CARDX");
    m_CardH = Double(m_Script, "CARDY");
    m_ArrowW = Double(m_Script, "ARROWXSIZE");
    m_ArrowH = Double(m_Script, "ARROWYSIZE");
    m_ChipW = static_cast<int32_t>(Double(m_Script, "CHIPXSIZE"));
    m_ChipH = static_cast<int32_t>(Double(m_Script, "CHIPYSIZE"));
    ASSERT_EQ(m_Deck.size(), 32u);
    ASSERT_EQ(m_DeckStep.size(), 32u);
    ASSERT_EQ(m_DeckRot.size(), 16u);
    ASSERT_EQ(m_Arrows.size(), 60u);
  }
  // The insurance windows' places and the window's size, as the table's dialog makes it.
  void ReadInsuranceWindows() {
    CDialog* insurance = Dialog(&m_Script, 203);
    ASSERT_NE(insurance, nullptr);
    insurance->GetSize(m_InsW, m_InsH);
    // Creating the dialog walked the script: back into its data chunk for the keys.
    ASSERT_EQ(m_Script.EnterDataChunk(), 1);
    m_Windows = Longs(m_Script, "INSURANCEWINDOWS_COORDS");
    ASSERT_EQ(m_Windows.size(), 50u);
  }
  SBox InsuranceWindow(int32_t v, int32_t seat) const {
    return {m_Windows[(v * 5 + seat) * 2], m_Windows[(v * 5 + seat) * 2 + 1], m_InsW, m_InsH,
            "insurance window " + std::to_string(seat + 1)};
  }
  // Chip place k of a seat (three rows of three, then the side bet's).
  std::pair<double, double> ChipPlace(int32_t seat, int32_t k) const {
    const size_t perSeat = m_Chips.size() / 10, at = 2 * (seat * perSeat + k);
    return {m_Chips[at], m_Chips[at + 1]};
  }

  std::vector<double> m_Deck, m_DeckStep, m_DeckRot, m_Chips, m_Arrows;
  std::vector<int32_t> m_Windows;
  int32_t m_InsW = 0, m_InsH = 0;
  double m_CardW = 0, m_CardH = 0, m_ArrowW = 0, m_ArrowH = 0;
  int32_t m_ChipW = 0, m_ChipH = 0;
  CResData m_Script;
  CSceneHandler m_Scene;
  CBitmap m_Map;
  double m_TableY = 0;
};

TEST_P(Layout, EveryBetSpotFallsOnItsSeatsSpotMapPixelsAndInsideItsSpotRectangle) {
  const int32_t perSeat = GetParam().SideBet ? 10 : 9;
  const std::vector<double> chips = [&] {
    int32_t n = 0;
    return Values(m_Script, "CHIP3DCOORDS", &n);
  }();
  ASSERT_EQ(chips.size(), static_cast<size_t>(perSeat * 2 * 5));
  const std::vector<int32_t> spots = Longs(m_Script, "SPOTCOORDS");
  ASSERT_EQ(spots.size(), 100u);
  for (int32_t v = 0; v < 5; ++v) {
    View(v);
    for (int32_t seat = 0; seat < 5; ++seat) {
      const int32_t* r = &spots[static_cast<size_t>((v * 5 + seat) * 4)];
      const SBox spot{r[0], r[1], r[2], r[3], "spot"};
      EXPECT_TRUE(spot.OnScreen()) << "view " << v << " seat " << seat;
      for (int32_t k = 0; k < perSeat; ++k) {
        SCOPED_TRACE("view " + std::to_string(v) + " seat " + std::to_string(seat) + " spot " + std::to_string(k));
        int32_t x = 0, y = 0;
        Project(chips[static_cast<size_t>((seat * perSeat + k) * 2)], chips[static_cast<size_t>((seat * perSeat + k) * 2 + 1)], &x, &y);
        // The tenth place of the side-bet table is the side-bet spot, numbered 6 to 10.
        EXPECT_EQ(MapAt(x, y), k == 9 ? seat + 6 : seat + 1);
        EXPECT_TRUE(spot.Holds(x, y)) << x << "," << y;
      }
      // Every map pixel of the seat lies inside the rectangle that lights it.
      for (int32_t my = 0; my < 300; ++my)
        for (int32_t mx = 0; mx < 400; ++mx) {
          const int32_t value = m_Map.m_pData[static_cast<int64_t>(my) * m_Map.m_Pitch + mx];
          if (value == seat + 1 || value == seat + 6) {
            ASSERT_TRUE(spot.Holds(2 * mx, 2 * my) && spot.Holds(2 * mx + 1, 2 * my + 1))
                << "view " << v << " seat " << seat << " map " << mx << "," << my;
          }
        }
    }
    // Nothing but seats and their side-bet spots on the map.
    for (int32_t my = 0; my < 300; ++my)
      for (int32_t mx = 0; mx < 400; ++mx) {
        const int32_t value = m_Map.m_pData[static_cast<int64_t>(my) * m_Map.m_Pitch + mx];
        ASSERT_TRUE(value <= (GetParam().SideBet ? 10 : 5)) << value;
      }
  }
}

TEST_P(Layout, EveryHandLandsOnThePictureOffOtherSeatsSpots) {
  int32_t n = 0;
  const std::vector<double> deck = Values(m_Script, "DECKPOS", &n);
  ASSERT_EQ(deck.size(), 32u);
  for (int32_t v = 0; v < 5; ++v) {
    View(v);
    for (int32_t hand = 0; hand < 16; ++hand) {
      int32_t x = 0, y = 0;
      Project(deck[static_cast<size_t>(2 * hand)], deck[static_cast<size_t>(2 * hand + 1)], &x, &y);
      EXPECT_TRUE(x >= 0 && y >= 0 && x < 800 && y < 600) << "view " << v << " hand " << hand;
      const int32_t seat = hand == 5 ? -1 : hand < 5 ? hand : hand < 11 ? hand - 6 : hand - 11;
      const int32_t value = MapAt(x, y);
      EXPECT_TRUE(value == 0 || value == seat + 1 || value == seat + 6) << "view " << v << " hand " << hand << " on " << value;
    }
  }
}

TEST_P(Layout, SeatControlsLieOnTheScreenAndThoseShownTogetherDoNotOverlap) {
  CDialog* table = Dialog(&m_Script, 110);
  ASSERT_NE(table, nullptr);
  CDialog* insurance = Dialog(&m_Script, 203);
  ASSERT_NE(insurance, nullptr);
  auto size = [&](int32_t id, int32_t* w, int32_t* h) {
    int32_t b[4];
    ASSERT_TRUE(ControlBox(table, id, b)) << id;
    *w = b[2];
    *h = b[3];
  };
  int32_t insW = 0, insH = 0;
  insurance->GetSize(insW, insH);
  // Creating the dialogs walked the script: back into its data chunk for the keys.
  ASSERT_EQ(m_Script.EnterDataChunk(), 1);
  const std::vector<int32_t> icons = Longs(m_Script, "PLAYERICON_COORDS"), bubbles = Longs(m_Script, "THINKBUBBLE_COORDS"),
                             values = Longs(m_Script, "CARDVALUE_COORDS"), windows = Longs(m_Script, "INSURANCEWINDOWS_COORDS"),
                             meters = Longs(m_Script, "TIMEOUTMETER_POS"), info = Longs(m_Script, "TableInfoBtn"),
                             spots = Longs(m_Script, "SPOTCOORDS");
  std::vector<int32_t> tag = Longs(m_Script, "TAG_OFFSET"), name = Longs(m_Script, "NAMETAG_OFFSET"),
                       cash = Longs(m_Script, "CASHTAG_OFFSET");
  // As the table reads them: the tag offset is added to the name and cash offsets.
  for (int32_t i = 0; i < 2; ++i) {
    name[i] += tag[i];
    cash[i] += tag[i];
  }
  // The hand values in the order of the key: per seat its hand, first and second split hand.
  const int32_t valueIds[16] = {159, 165, 170, 160, 166, 171, 161, 167, 172, 162, 168, 173, 163, 169, 174, 164};
  int32_t w = 0, h = 0;
  for (int32_t v = 0; v < 5; ++v) {
    std::vector<SBox> groups, texts, others, insure;
    for (int32_t seat = 0; seat < 5; ++seat) {
      const int32_t x = icons[(v * 5 + seat) * 2], y = icons[(v * 5 + seat) * 2 + 1];
      std::vector<SBox> parts;
      size(140 + seat, &w, &h);
      parts.push_back({x, y, w, h, "icon"});
      size(145 + seat, &w, &h);
      parts.push_back({bubbles[(v * 5 + seat) * 2], bubbles[(v * 5 + seat) * 2 + 1], w, h, "bubble"});
      size(180 + seat, &w, &h);
      parts.push_back({x + tag[0], y + tag[1], w, h, "tag"});
      size(122 + seat, &w, &h);
      parts.push_back({x + tag[0], y + tag[1], w, h, "sit-down button"});
      size(127 + seat, &w, &h);
      parts.push_back({x + name[0], y + name[1], w, h, "name"});
      size(175 + seat, &w, &h);
      parts.push_back({x + cash[0], y + cash[1], w, h, "cash"});
      SBox group = parts[0];
      for (const SBox& p : parts) {
        EXPECT_TRUE(p.OnScreen()) << "view " << v << " seat " << seat << " " << p.Name;
        const int32_t x0 = std::min(group.x, p.x), y0 = std::min(group.y, p.y);
        group = {x0, y0, std::max(group.x + group.w, p.x + p.w) - x0, std::max(group.y + group.h, p.y + p.h) - y0,
                 "seat " + std::to_string(seat + 1)};
      }
      groups.push_back(group);
      insure.push_back({windows[(v * 5 + seat) * 2], windows[(v * 5 + seat) * 2 + 1], insW, insH,
                        "insurance window " + std::to_string(seat + 1)});
    }
    for (int32_t i = 0; i < 16; ++i) {
      size(valueIds[i], &w, &h);
      texts.push_back({values[(v * 16 + i) * 2], values[(v * 16 + i) * 2 + 1], w, h, "value " + std::to_string(valueIds[i])});
    }
    size(132, &w, &h);
    others.push_back({meters[v * 2], meters[v * 2 + 1], w, h, "time-out meter"});
    others.push_back({info[v * 4], info[v * 4 + 1], info[v * 4 + 2], info[v * 4 + 3], "table information"});
    int32_t close[4];
    ASSERT_TRUE(ControlBox(table, 1002, close));
    others.push_back({close[0], close[1], close[2], close[3], "close box"});

    std::vector<SBox> all;
    for (const auto* list : {&groups, &texts, &others, &insure}) all.insert(all.end(), list->begin(), list->end());
    for (const SBox& b : all) EXPECT_TRUE(b.OnScreen()) << "view " << v << " " << b.Name;
    for (size_t i = 0; i < all.size(); ++i)
      for (size_t j = i + 1; j < all.size(); ++j) {
        const SBox &a = all[i], &b = all[j];
        // A split seat empties its hand's value: that text never shows beside its split ones.
        const bool ai = a.Name.rfind("value ", 0) == 0, bi = b.Name.rfind("value ", 0) == 0;
        if (ai && bi) {
          const int32_t ia = std::stoi(a.Name.substr(6)), ib = std::stoi(b.Name.substr(6));
          auto seatOf = [](int32_t id) { return id == 164 ? -1 : id < 164 ? id - 159 : id < 170 ? id - 165 : id - 170; };
          auto unsplit = [](int32_t id) { return id < 164; };
          if (seatOf(ia) == seatOf(ib) && seatOf(ia) >= 0 && unsplit(ia) != unsplit(ib)) continue;
        }
        EXPECT_FALSE(a.Overlaps(b)) << "view " << v << ": " << a.Name << " and " << b.Name;
      }
    // No bet spot hides under a control that shows while bets are placed.
    for (int32_t seat = 0; seat < 5; ++seat) {
      const int32_t* r = &spots[static_cast<size_t>((v * 5 + seat) * 4)];
      const SBox spot{r[0], r[1], r[2], r[3], "spot"};
      for (const auto* list : {&groups, &texts, &others})
        for (const SBox& b : *list) EXPECT_FALSE(spot.Overlaps(b)) << "view " << v << " seat " << seat << " under " << b.Name;
    }
  }
}

// How many cards a hand shows at most where the test looks: the dealer's longest hand at six
// decks standing on 17 (six aces, a six, four aces and a last card), a player's five.
int32_t CardsOf(int32_t hand) { return hand == 5 ? 12 : 5; }

// Every card of every hand and every hand's value, the dealer's too, lie off the printing in
// every view: a player reads the other seats' values from his own seat as well.
TEST_P(Layout, CardsAndHandValuesLieOnClearFeltOffThePrinting) {
  ASSERT_FALSE(Prints().empty()) << "the painter told no printing";
  ReadTableKeys();
  const std::vector<int32_t> values = Longs(m_Script, "CARDVALUE_COORDS");
  ASSERT_EQ(values.size(), 160u);
  const int32_t valueW = 64, valueH = 16;
  for (int32_t v = 0; v < 5; ++v) {
    View(v);
    const auto ink = PrintPoints();
    ASSERT_FALSE(ink.empty());
    for (int32_t i = 0; i < 16; ++i) {
      const SBox box{values[(v * 16 + i) * 2], values[(v * 16 + i) * 2 + 1], valueW, valueH, "value"};
      const auto on = std::find_if(ink.begin(), ink.end(), [&](const auto& p) {
        return box.Holds(static_cast<int32_t>(std::floor(p.first)), static_cast<int32_t>(std::floor(p.second)));
      });
      EXPECT_TRUE(on == ink.end()) << "view " << v << ": value " << i << " (" << (i == 15 ? "dealer" : "seat " + std::to_string(i / 3 + 1))
                                   << ") at " << box.x << "," << box.y << " on " << on->Print->What << " at "
                                   << on->first << "," << on->second;
    }
    for (int32_t hand = 0; hand < 16; ++hand)
      for (int32_t c = 0; c < CardsOf(hand); ++c) {
        const SQuad card = Card(hand, c);
        const auto on = std::find_if(ink.begin(), ink.end(), [&](const auto& p) { return card.Holds(p.first, p.second); });
        EXPECT_TRUE(on == ink.end()) << "view " << v << ": card " << c + 1 << " of hand " << hand << " on " << on->Print->What
                                     << " at " << on->first << "," << on->second;
      }
  }
}

// The hand position whose value "CARDVALUE_COORDS" names at an index, and the seat it belongs
// to (-1 the dealer).
int32_t ValueHand(int32_t index) { return index == 15 ? 5 : index % 3 == 0 ? index / 3 : index % 3 == 1 ? 6 + index / 3 : 11 + index / 3; }
int32_t SeatOf(int32_t hand) { return hand < 5 ? hand : hand == 5 ? -1 : hand < 11 ? hand - 6 : hand - 11; }

// Every hand's value lies off its own hand's cards, however many it holds, off the dealer's
// cards and off the first two cards of its seat's other split hand: a split value no longer
// stands on its first card's edge.
TEST_P(Layout, HandValuesLieOffTheirOwnCardsAndTheDealers) {
  ReadTableKeys();
  const std::vector<int32_t> values = Longs(m_Script, "CARDVALUE_COORDS");
  const int32_t valueW = 64, valueH = 16;
  for (int32_t v = 0; v < 5; ++v) {
    View(v);
    for (int32_t i = 0; i < 16; ++i) {
      const SBox box{values[(v * 16 + i) * 2], values[(v * 16 + i) * 2 + 1], valueW, valueH, "value"};
      const int32_t own = ValueHand(i);
      std::vector<std::pair<int32_t, int32_t>> hands{{own, CardsOf(own)}, {5, CardsOf(5)}};
      if (own >= 6) hands.push_back({own < 11 ? own + 5 : own - 5, 2});
      for (const auto& [hand, cards] : hands)
        for (int32_t c = 0; c < cards; ++c)
          EXPECT_FALSE(Card(hand, c).Overlaps(box)) << "view " << v << ": value " << i << " (seat " << SeatOf(own) + 1
                                                    << ") at " << box.x << "," << box.y << " on card " << c + 1
                                                    << " of hand " << hand;
    }
  }
}

TEST_P(Layout, ChipsKeepOffTheCardsTheArrowsAndTheInsuranceWindows) {
  ReadTableKeys();
  ReadInsuranceWindows();
  if (HasFatalFailure()) return;
  for (int32_t v = 0; v < 5; ++v) {
    View(v);
    std::vector<SQuad> cards;
    for (int32_t hand = 0; hand < 16; ++hand)
      for (int32_t c = 0; c < 3; ++c) cards.push_back(Card(hand, c));
    std::vector<SBox> arrows, boxes;
    for (int32_t a = 0; a < 15; ++a) arrows.push_back(Arrow(a));
    for (int32_t seat = 0; seat < 5; ++seat) boxes.push_back(InsuranceWindow(v, seat));
    for (int32_t seat = 0; seat < 5; ++seat) {
      // The bet, each split hand's and the side bet's unit, each bet the tallest stake a table
      // takes (4,999 is 24 chips), as the insurance windows keep clear of them.
      std::vector<SBox> stacks;
      for (int32_t k : {1, 4, 7}) {
        const auto [x, z] = ChipPlace(seat, k);
        for (const SBox& pile : TallestStake(x, z, k == 4 ? "bet" : k == 1 ? "first split bet" : "second split bet"))
          stacks.push_back(pile);
      }
      if (GetParam().SideBet) {
        const auto [x, z] = ChipPlace(seat, 9);
        stacks.push_back(Stack(x, z, 1, "side bet"));
      }
      for (const SBox& stack : stacks) {
        const std::string where = "view " + std::to_string(v) + " seat " + std::to_string(seat + 1) + " " + stack.Name;
        for (size_t c = 0; c < cards.size(); ++c)
          EXPECT_FALSE(cards[c].Overlaps(stack)) << where << " on card " << c % 3 + 1 << " of hand " << c / 3;
        for (const SBox& a : arrows) EXPECT_FALSE(a.Overlaps(stack)) << where << " on " << a.Name;
        for (const SBox& w : boxes) EXPECT_FALSE(w.Overlaps(stack)) << where << " under " << w.Name;
      }
    }
  }
}

// The insurance question comes once the cards are dealt: no window hides a hand's two cards or
// the dealer's, which the player reads as he answers.
TEST_P(Layout, InsuranceWindowsKeepOffTheDealtCards) {
  ReadTableKeys();
  ReadInsuranceWindows();
  if (HasFatalFailure()) return;
  for (int32_t v = 0; v < 5; ++v) {
    View(v);
    for (int32_t seat = 0; seat < 5; ++seat) {
      const SBox box = InsuranceWindow(v, seat);
      for (int32_t hand = 0; hand < 16; ++hand)
        for (int32_t c = 0; c < 2; ++c)
          EXPECT_FALSE(Card(hand, c).Overlaps(box))
              << "view " << v << ": " << box.Name << " on card " << c + 1 << " of hand " << hand;
    }
  }
}

// A split seat shows each hand's stack and value on its own hand's side, apart from the other's.
TEST_P(Layout, ASplitSeatsStacksAndValuesStandApartEachByItsHand) {
  ReadTableKeys();
  const std::vector<int32_t> values = Longs(m_Script, "CARDVALUE_COORDS");
  for (int32_t v = 0; v < 5; ++v) {
    View(v);
    for (int32_t seat = 0; seat < 5; ++seat) {
      const std::string where = "view " + std::to_string(v) + " seat " + std::to_string(seat + 1);
      const auto [x1, z1] = ChipPlace(seat, 1);
      const auto [x2, z2] = ChipPlace(seat, 7);
      const SBox first = Stack(x1, z1, 3, "first"), second = Stack(x2, z2, 3, "second");
      EXPECT_FALSE(first.Overlaps(second)) << where << " stacks";
      int32_t h1x = 0, h1y = 0, h2x = 0, h2y = 0;
      Project(m_Deck[2 * (6 + seat)], m_Deck[2 * (6 + seat) + 1], &h1x, &h1y);
      Project(m_Deck[2 * (11 + seat)], m_Deck[2 * (11 + seat) + 1], &h2x, &h2y);
      // Each stack and each value on the side of its own hand.
      EXPECT_EQ(first.x < second.x, h1x < h2x) << where << " stacks";
      const int32_t v1 = values[(v * 16 + seat * 3 + 1) * 2], v2 = values[(v * 16 + seat * 3 + 2) * 2];
      EXPECT_NE(v1, v2) << where << " values at one place";
      EXPECT_EQ(v1 < v2, h1x < h2x) << where << " values";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, Layout, ::testing::ValuesIn(kKavoTables), KavoTableName);
}  // namespace
