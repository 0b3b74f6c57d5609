// A notice over the start screen, closed each way a player closes it (Return, Esc, Space, its close
// box, its OK): where it stood the start screen shows again as it was, its marquee's bulbs going on
// and off, and none of the notice's pixels is left behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "casino/mainclient/clientmessage.h"
#include "casino/startup/clientnotice.h"
#include "ostrel/controls/button.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/titlebar.h"
#include "platform/display/keys.h"
#include "road/kit/roadpicture.h"
#include "roadfixture.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"

namespace {

constexpr int32_t kStartScreen = 4000;
constexpr int32_t kCloseBox = 1002;
// Pictures of the start screen alone, a few passes apart: its bulbs light in turn, and the pixels
// seen changing among them are not judged.
constexpr int32_t kStartPictures = 8;
constexpr int32_t kPassesApart = 7;
// Passes the program has after the close to put back what the notice covered.
constexpr int32_t kPassesToRedraw = 12;

enum class EClose { Return, Esc, Space, CloseBox, Ok };

struct SWay {
  const char* m_Name;
  EClose m_Close;
};

std::string WayName(const testing::TestParamInfo<SWay>& info) { return info.param.m_Name; }

// The notice's window rectangle, as the picture shows it (right and bottom outside).
bool NoticePlace(SRoadRect& place) {
  CDialog* notice = ShownSection(IDD_CLIENTMSG);
  if (!notice) return false;
  const CRect r = notice->GetRect();
  place = {r.left, r.top, r.right + 1, r.bottom + 1};
  return true;
}

// Where the notice's close box takes a click, in the picture.
bool CloseBoxCentre(int32_t& x, int32_t& y) {
  CDialog* notice = ShownSection(IDD_CLIENTMSG);
  CTitlebar* bar = notice ? notice->GetTitlebar() : nullptr;
  CButton* box = bar ? bar->GetCloseBox() : nullptr;
  if (!box) return false;
  const CRect r = box->ScreenRect();
  x = (r.left + r.right) / 2;
  y = (r.top + r.bottom) / 2;
  return true;
}

// The start screen's controls light, dim and highlight on their own (its bulbs at random): only its
// ground is judged pixel for pixel. The mask must have learned the picture's size.
void CoverControls(int32_t section, CRoadMask& mask) {
  CWindowBase* window = ShownSection(section);
  for (int32_t more = window ? window->CntrlFirst() : 0; more; more = window->CntrlNext()) {
    const CRect r = window->GetCntrl()->ScreenRect();
    mask.Cover({r.left - 1, r.top - 1, r.right + 2, r.bottom + 2});
  }
}

// The pixels of the rectangle that still show the notice: as the notice drew them, where the
// start screen alone never showed them, leaving out those that change on their own.
int64_t NoticePixelsLeft(const TRgbImage& startScreen, const TRgbImage& notice, const TRgbImage& after,
                         const SRoadRect& place, const CRoadMask& moving) {
  int64_t left = 0;
  for (int32_t y = place.m_Top; y < place.m_Bottom; ++y)
    for (int32_t x = place.m_Left; x < place.m_Right; ++x) {
      if (moving.Masked(x, y)) continue;
      const SRoadRect pixel{x, y, x + 1, y + 1};
      if (RoadDifference(notice, startScreen, pixel) && !RoadDifference(notice, after, pixel)) ++left;
    }
  return left;
}

class StartScreenNotice : public CRoadTest, public testing::WithParamInterface<SWay> {
 protected:
  // Steps taken `passes` passes after the last step that marked its pass.
  std::function<bool()> PassesOn(int32_t passes) {
    return [this, passes] { return m_Pass >= m_Mark + passes; };
  }
  void Mark() { m_Mark = m_Pass; }

  void CloseTheNotice(EClose way) {
    auto key = [this](uint32_t virtualKey) {
      Pilot().When(PassesOn(0), [this, virtualKey] { Pilot().QueueKey(virtualKey); }, "the key");
    };
    switch (way) {
      case EClose::Return: key(XVK_RETURN); break;
      case EClose::Esc: key(XVK_ESCAPE); break;
      case EClose::Space: key(XVK_SPACE); break;
      case EClose::CloseBox: Pilot().ClickWhere(IDD_CLIENTMSG, CloseBoxCentre, "the notice's close box"); break;
      case EClose::Ok: Pilot().Click(IDD_CLIENTMSG, IDC_CLIENTMSG_OK); break;
    }
  }

  int32_t m_Pass = 0;
  int32_t m_Mark = 0;
};

TEST_P(StartScreenNotice, ClosedLeavesNothingOfItsPictureBehind) {
  std::vector<TRgbImage> startScreen;
  TRgbImage notice, after;
  SRoadRect place;
  // Pixels that change on their own, and those of the start screen's controls besides.
  CRoadMask moving(1), controls(1);
  Pilot().EachPass([this](int32_t pass) { m_Pass = pass; });
  // The pointer rests in the corner, off the notice and off every button of the start screen.
  Pilot().When([] { return IsSectionShown(kStartScreen); },
               [this] {
                 int32_t x = 0, y = 0;
                 RoadWindowPoint(3, 3, x, y);
                 Pilot().QueueMove(x, y);
                 Mark();
               },
               "the start screen");
  for (int32_t n = 0; n < kStartPictures; ++n)
    Pilot().When(PassesOn(kPassesApart), [&] { startScreen.push_back(ShownPicture()), Mark(); }, "the start screen's picture");
  Pilot().When(PassesOn(0),
               [&] {
                 for (size_t n = 1; n < startScreen.size(); ++n) moving.Learn(startScreen[n - 1], startScreen[n]);
                 controls = moving;
                 CoverControls(kStartScreen, controls);
                 EXPECT_EQ(ShowClientMessage("Vorrin Casino", "A notice over the start screen.", 0), 1);
               },
               "show the notice");
  Pilot().When([] { return IsSectionShown(IDD_CLIENTMSG); }, [this] { Mark(); }, "the notice shown");
  Pilot().When(PassesOn(kPassesApart), [&] { notice = ShownPicture(), NoticePlace(place); }, "the notice's picture");
  CloseTheNotice(GetParam().m_Close);
  Pilot().When([] { return !IsClientMessageOpen(); }, [this] { Mark(); }, "the notice closed");
  Pilot().When(PassesOn(kPassesToRedraw), [&] { after = ShownPicture(); }, "the start screen again");
  Pilot().Click(kStartScreen, kCloseBox);
  EXPECT_EQ(RunMain(), 1);

  ASSERT_EQ(startScreen.size(), static_cast<size_t>(kStartPictures));
  ASSERT_FALSE(place.Empty());
  ASSERT_FALSE(after.rgb.empty());
  const TRgbImage& before = startScreen.back();
  ASSERT_GT(RoadDifference(notice, before, place, &moving), 0) << "the notice was never drawn";
  EXPECT_EQ(NoticePixelsLeft(before, notice, after, place, moving), 0)
      << "closed by " << GetParam().m_Name << ", the notice's picture stays at " << place.m_Left << "," << place.m_Top;
  EXPECT_EQ(RoadDifference(before, after, place, &controls), 0) << "the start screen's ground differs where the notice stood";
}

INSTANTIATE_TEST_SUITE_P(EachWay, StartScreenNotice,
                         testing::Values(SWay{"Return", EClose::Return}, SWay{"Esc", EClose::Esc},
                                         SWay{"Space", EClose::Space}, SWay{"CloseBox", EClose::CloseBox},
                                         SWay{"Ok", EClose::Ok}),
                         WayName);

}  // namespace
