// Where the table writes the hands' values, read from the pixels drawn at each of the three
// tables in each of its five views (the view of each seat a player may hold): every seat's hand,
// its two split hands and the dealer's hand. A value stands on the bare felt: never on the shoe,
// the discard tray, the chip rack or the rail, where its letters could not be read. The dealer's
// value ends next to his cards, on their side of its box, wherever the view puts the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "common/widgets/panel.h"
#include "client/clienttable.h"
#include "fennic/pocket.h"
#include "kavoroad.h"
#include "ostrel/containers/rect.h"
#include "ostrel/controls/controlbase.h"
#include "quickstart.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"

namespace {

constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002;
constexpr int32_t kViews = 5;
// The value texts: 159 + seat, 164 the dealer's, 165 + seat and 170 + seat a split seat's hands.
constexpr int32_t kValueFirst = 159, kValueCount = 16;
// Passes a view takes to be drawn whole.
constexpr int32_t kDrawPasses = 3;
// The dealer's value text and the pocket of his cards.
constexpr int32_t kDealerValue = 164, kDealerPocket = 5;
// What lies between the end of a value's letters and its box's edge: the font's advance after
// the last letter.
constexpr int32_t kTextEndRoom = 3;

// The felt is green over red and blue however it is lit; the wood, the shoe, the tray, the chips
// and the gold printing are not.
bool Felt(const TRgbImage& picture, int32_t x, int32_t y) {
  const uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
  return p[1] > p[0] + 8 && p[1] >= p[2];
}

// The value boxes of the view shown that hold a pixel other than felt, one line each.
std::vector<std::string> ValuesOffTheFelt(int32_t view) {
  const TRgbImage shown = ShownPicture();
  std::vector<std::string> off;
  for (int32_t control = kValueFirst; control < kValueFirst + kValueCount; ++control) {
    const SRoadRect r = KavoRoadControlRect(KAVOROAD_TABLE, control);
    int64_t other = r.Empty() ? -1 : 0;
    for (int32_t y = r.m_Top; y < r.m_Bottom; ++y)
      for (int32_t x = r.m_Left; x < r.m_Right; ++x)
        if (x < 0 || y < 0 || x >= shown.width || y >= shown.height || !Felt(shown, x, y)) ++other;
    if (other != 0)
      off.push_back("view " + std::to_string(view) + ", value " + std::to_string(control) + " at " +
                    std::to_string(r.m_Left) + "," + std::to_string(r.m_Top) + ": " + std::to_string(other) +
                    " pixels not felt");
  }
  RoadKeepShot("values_view" + std::to_string(view) + ".png", shown);
  return off;
}

class TableValues : public CRoadTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    CRoadTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(SetQuickStart(m_Folder, GetParam()));
  }
  // Each view in turn, as the table turns to a seat's view when his last seat changes, read once
  // it is drawn whole.
  void InEachView(const std::function<void(int32_t)>& read) {
    for (int32_t view = 0; view < kViews; ++view) {
      auto until = std::make_shared<int32_t>(0);
      Pilot().When([] { return true; },
                   [this, view, until] {
                     ASSERT_TRUE(KavoRoadClient()->SetCameraView(view));
                     *until = Pilot().Passes() + kDrawPasses;
                   },
                   "view " + std::to_string(view));
      Pilot().When([this, until] { return Pilot().Passes() >= *until; }, [view, read] { read(view); },
                   "view " + std::to_string(view) + " read");
    }
  }
};

TEST_P(TableValues, EveryHandsValueStandsOnTheFeltInEveryView) {
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot().Press(IDD_MEMBERINFO, IDC_MEMBER_OK).When(KavoRoadBettingOpen, [] {}, "seated at the table");
  std::vector<std::string> off;
  int32_t viewsRead = 0;
  InEachView([&off, &viewsRead](int32_t view) {
    for (const std::string& line : ValuesOffTheFelt(view)) off.push_back(line);
    ++viewsRead;
  });
  Pilot().When([] { return true; }, [this] { Pilot().QuitAfter(Pilot().Passes() + 1); }, "every view read");
  Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  RunMain();
  EXPECT_EQ(viewsRead, kViews);
  EXPECT_EQ(off, std::vector<std::string>{});
}

// Where the dealer's value ends, read from the pixels of a view: his first card's left edge, his
// box's right edge and the last column of its letters (-1 where nothing is there to read).
struct SDealerValueRead {
  int32_t m_View = -1, m_CardsLeft = -1, m_BoxRight = -1, m_LastInk = -1;
  std::string m_Text;
};

SDealerValueRead ReadDealerValue(int32_t view) {
  SDealerValueRead read;
  read.m_View = view;
  CBlackJackClientTable* table = KavoRoadClient();
  CControlBase* value = SectionControl(KAVOROAD_TABLE, kDealerValue);
  CPocket* pocket = table ? table->GetCardTable().GetPocket(kDealerPocket) : nullptr;
  CRect cards;
  if (!value || !pocket || !pocket->GetTotalClip(&cards)) return read;
  read.m_Text = ControlText(KAVOROAD_TABLE, kDealerValue);
  read.m_CardsLeft = cards.left;
  const CRect box = value->ScreenRect();
  read.m_BoxRight = box.right;
  const TRgbImage shown = ShownPicture();
  for (int32_t y = std::max(0, box.top); y < box.bottom && y < shown.height; ++y)
    for (int32_t x = std::max(0, box.left); x < box.right && x < shown.width; ++x)
      if (!Felt(shown, x, y)) read.m_LastInk = std::max(read.m_LastInk, x);
  RoadKeepShot("dealervalue_view" + std::to_string(view) + ".png", shown);
  return read;
}

TEST_P(TableValues, TheDealersValueEndsNextToHisCardsInEveryView) {
  // 16 against his ten: his value "10" stands while the player decides.
  constexpr int32_t T = 9, C6 = 5, C9 = 8;
  Pilot().Click(kStartScreen, kPlayForFun);
  FillMemberForm(Pilot());
  Pilot().Press(IDD_MEMBERINFO, IDC_MEMBER_OK).When(KavoRoadBettingOpen, [] { ASSERT_TRUE(KavoRoadDeal({T, C6, T, C9})); },
                                                    "seated, the shoe set");
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_CHIPS, KAVOROAD_CHIP25);
  KavoRoadClickSpot(Pilot(), GetParam(), false);
  KavoRoadClickEnabled(Pilot(), PANEL_SECTION_BETAREA, PANEL_CTRL_BET1);
  Pilot().When(KavoRoadHisTurn, [] {}, "his turn, the dealer's value shown");
  std::vector<SDealerValueRead> reads;
  InEachView([&reads](int32_t view) { reads.push_back(ReadDealerValue(view)); });
  KavoRoadClickEnabled(Pilot(), KAVOROAD_ACTIONS, KAVOROAD_STAND);
  Pilot().When([] { return KavoRoadBettingOpen() && KavoRoadTotalBet() == 0; }, [] {}, "the round over");
  Pilot().Click(PANEL_SECTION_BUTTONS, PANEL_CTRL_EXIT).When(KavoRoadAtLobby, [] {}, "the lobby");
  Pilot().Click(IDD_LOBBY, KAVOROAD_CLOSE_BOX).Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
  EXPECT_EQ(RunMain(), 1);
  ASSERT_EQ(reads.size(), static_cast<size_t>(kViews));
  for (const SDealerValueRead& read : reads) {
    SCOPED_TRACE("view " + std::to_string(read.m_View));
    EXPECT_EQ(read.m_Text, "10");
    EXPECT_GE(read.m_LastInk, 0) << "his value is drawn";
    EXPECT_LE(read.m_BoxRight, read.m_CardsLeft) << "its box lies left of his cards";
    EXPECT_GE(read.m_LastInk, read.m_BoxRight - kTextEndRoom) << "its letters end at the box's side nearest his cards";
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, TableValues, ::testing::Values(1020, 1021, 1022),
                         [](const ::testing::TestParamInfo<int32_t>& info) { return std::to_string(info.param); });

}  // namespace
