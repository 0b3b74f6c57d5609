// The client's notice: dialog 16 (or the section asked for), its texts and icon cell, and the
// close on its OK that IsOpen reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "common/tables/iconcell.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/font.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "support/casinotest.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"

namespace {

class ClientMessage : public CCasinoTest {
 protected:
  void SetUp() override {
    CCasinoTest::SetUp();
    ASSERT_EQ(StartClient(), 1);
  }
  ClientMessageWindow m_Window;
};

TEST_F(ClientMessage, ShowsCaptionTextAndStaysUntilOK) {
  ASSERT_EQ(m_Window.Show(GetMainResources(), "Welcome back", "Your table is waiting.", 3), 1);
  EXPECT_EQ(m_Window.IsOpen(), 1);
  for (int pass = 0; pass < 3; ++pass) xHandler();
  EXPECT_TRUE(SaveShot("clientnotice.png"));
  EXPECT_TRUE(IsSectionShown(IDD_CLIENTMSG));
  EXPECT_EQ(ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_CAPTION), "Welcome back");
  EXPECT_EQ(ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT), "Your table is waiting.");
  // The open window takes new texts rather than a second one opening.
  ASSERT_EQ(m_Window.Show(GetMainResources(), "Second", "Again", 0), 1);
  EXPECT_EQ(ShownSections().size(), 1u);
  EXPECT_EQ(ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_CAPTION), "Second");

  Autopilot().Press(IDD_CLIENTMSG, IDC_CLIENTMSG_OK);
  for (int pass = 0; pass < 50 && m_Window.IsOpen(); ++pass) xHandler();
  EXPECT_EQ(m_Window.IsOpen(), 0);
  EXPECT_FALSE(IsSectionShown(IDD_CLIENTMSG));
  // And it opens again.
  ASSERT_EQ(m_Window.Show(GetMainResources(), "Third", "", 0), 1);
  EXPECT_TRUE(IsSectionShown(IDD_CLIENTMSG));
}

// A notice shown again each frame with the same words (the restart countdown between its
// seconds) is one line of the diagnostics; each new text is a line of its own, and a notice
// closed and shown again is told again.
TEST_F(ClientMessage, TheDiagnosticsTellEachTextOnce) {
  xSetDiagnostics(1);
  testing::internal::CaptureStderr();
  for (int frame = 0; frame < 50; ++frame) m_Window.Show(GetMainResources(), "You were disconnected", "In 10 s.", 1);
  for (int frame = 0; frame < 50; ++frame) m_Window.Show(GetMainResources(), "You were disconnected", "In 9 s.", 1);
  m_Window.Close();
  m_Window.Show(GetMainResources(), "You were disconnected", "In 9 s.", 1);
  const std::string printed = testing::internal::GetCapturedStderr();
  xSetDiagnostics(0);
  EXPECT_EQ(printed,
            "notice: You were disconnected: In 10 s.\nnotice: You were disconnected: In 9 s.\n"
            "notice: You were disconnected: In 9 s.\n");
}

TEST_F(ClientMessage, AnotherSectionFallsBackToSixteenAndNoScriptShowsNothing) {
  ASSERT_EQ(m_Window.Show(GetMainResources(), "Caption", "Text", 0, 9999), 1);
  EXPECT_TRUE(IsSectionShown(IDD_CLIENTMSG));
  m_Window.Close();
  EXPECT_FALSE(IsSectionShown(IDD_CLIENTMSG));
  // Any section the script has is used as it is.
  ASSERT_EQ(m_Window.Show(GetMainResources(), "Caption", "Text", 0, 4080), 1);
  EXPECT_TRUE(IsSectionShown(4080));
  m_Window.Close();
  EXPECT_EQ(m_Window.Show(nullptr, "Caption", "Text", 0), 0);
  EXPECT_EQ(m_Window.IsOpen(), 0);
}

// The block of the shown picture around a point, as RGB bytes.
std::vector<uint8_t> ShownBlock(int32_t cx, int32_t cy) {
  const TRgbImage shot = ShownPicture();
  std::vector<uint8_t> block;
  for (int32_t y = cy - 12; y < cy + 12; ++y)
    for (int32_t x = cx - 12; x < cx + 12; ++x)
      for (int32_t c = 0; c < 3; ++c) block.push_back(shot.rgb[(static_cast<size_t>(y) * shot.width + x) * 3 + c]);
  return block;
}

// The window kept open for a second notice shows the second notice's icon on the screen.
TEST_F(ClientMessage, AReusedWindowShowsItsNewIcon) {
  ASSERT_EQ(m_Window.Show(GetMainResources(), "First", "One", 3), 1);
  for (int pass = 0; pass < 3; ++pass) xHandler();
  CControlBase* icon = SectionControl(IDD_CLIENTMSG, IDC_CLIENTMSG_ICON);
  ASSERT_NE(icon, nullptr);
  const CRect r = icon->ScreenRect();  // in the picture's own coordinates
  const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  const std::vector<uint8_t> first = ShownBlock(x, y);
  ASSERT_EQ(m_Window.Show(GetMainResources(), "Second", "Two", 5), 1);
  for (int pass = 0; pass < 3; ++pass) xHandler();
  EXPECT_NE(ShownBlock(x, y), first);
  // And back: the picture is the first icon's again.
  ASSERT_EQ(m_Window.Show(GetMainResources(), "Third", "Three", 3), 1);
  for (int pass = 0; pass < 3; ++pass) xHandler();
  EXPECT_EQ(ShownBlock(x, y), first);
}

TEST_F(ClientMessage, TheIconIsTheStripsCellAndOutsideTheStripTheFirst) {
  CResData* res = GetMainResources();
  int32_t width = 0, height = 0;
  CBitmap* strip = res->GetBm("iconBm", &width, &height);
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(width, 480);
  for (int32_t index : {0, 3, 9, 10, -1, 255}) {
    SCOPED_TRACE(index);
    std::unique_ptr<CBitmap> cell(xMakeIconCell(res, index));
    ASSERT_NE(cell, nullptr);
    const int32_t shown = index >= 0 && index <= 9 ? index : 0;
    int differing = 0;
    for (int32_t y = 0; y < 48; y += 3)
      for (int32_t x = 0; x < 48; x += 3) {
        TRGBA a, b;
        ASSERT_TRUE(cell->GetPixel(x, y, &a));
        ASSERT_TRUE(strip->GetPixel(shown * 48 + x, y, &b));
        differing += a.r != b.r || a.g != b.g || a.b != b.b;
      }
    EXPECT_EQ(differing, 0);
  }
  EXPECT_EQ(xMakeIconCell(nullptr, 0), nullptr);
}

}  // namespace

namespace {

TEST_F(ClientMessage, TheShortcutsNeedTheMainClientAndFollowItsNotice) {
  EXPECT_EQ(ShowClientMessage("Caption", "Text", 1), 0);
  EXPECT_EQ(IsClientMessageOpen(), 0);
  std::unique_ptr<CMainClient> client(CreateMainClient());
  ASSERT_NE(client, nullptr);
  ASSERT_EQ(ShowClientMessage("You were disconnected", "Casino will be restarted in 10 seconds.", 1), 1);
  EXPECT_EQ(IsClientMessageOpen(), 1);
  EXPECT_EQ(ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT), "Casino will be restarted in 10 seconds.");
  ASSERT_EQ(ShowClientMessageEx("Again", "Same window", 2, 9999), 1);
  EXPECT_EQ(ShownSections().size(), 1u);
  Autopilot().Press(IDD_CLIENTMSG, IDC_CLIENTMSG_OK);
  for (int pass = 0; pass < 50 && IsClientMessageOpen(); ++pass) xHandler();
  EXPECT_EQ(IsClientMessageOpen(), 0);
  client.reset();
  EXPECT_EQ(IsClientMessageOpen(), 0);
}

}  // namespace

namespace {
// A broker's refusal of 1,080 characters is wrapped within the text's width and shown whole, the
// window grown for it; an unbroken run of characters is broken at the text's right edge into lines
// that are all shown (not cut where the place ends); a text taller than the screen lets the window
// be scrolls in a field of its own.
TEST_F(ClientMessage, ALongTextIsWrappedWithinItsWidthAndShownWholeOrScrolled) {
  struct SCase {
    const char* m_What;
    std::string m_Text;
    bool m_Scrolls;
  };
  std::string refusal;
  while (refusal.size() < 1080) refusal += "Your account is held for review by the casino's office. ";
  refusal.resize(1080);
  const SCase cases[] = {
      {"a refusal of 1,080 characters", refusal, false},
      {"an unbroken run", std::string(300, 'W'), false},
      {"a text the screen cannot hold", std::string(2000, 'M'), true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    ASSERT_EQ(m_Window.Show(GetMainResources(), "Connection failed", c.m_Text.c_str(), 2), 1);
    for (int pass = 0; pass < 3; ++pass) xHandler();
    CControlBase* text = SectionControl(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT);
    ASSERT_NE(text, nullptr);
    int32_t width = 0, height = 0;
    text->GetSize(width, height);
    CFont* font = text->GetLook().m_pFont;
    ASSERT_NE(font, nullptr);
    const int32_t size = xGuiTextSize(font, c.m_Text.c_str(), width - 4, 65535, 0);
    const int32_t needed = (size >> 16) & 0xFFFF, widest = size & 0xFFFF;
    EXPECT_EQ(ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT), c.m_Text);
    EXPECT_LE(widest, width - 4) << "every line inside the text's width";
    // Every character has a line of its own within the width: as many lines as the text's whole
    // run needs at that width, at least.
    const int32_t run = xGuiTextSize(font, c.m_Text.c_str(), 65535, 65535, TEXT_SINGLELINE) & 0xFFFF;
    EXPECT_GE(needed, font->GetLineAdvance() * (run / (width - 4))) << "the text was cut rather than broken";
    if (c.m_Scrolls) {
      ASSERT_NE(m_Window.Fit().Field(), nullptr) << "a field that scrolls";
      EXPECT_GT(m_Window.Fit().Field()->GetNumRows(), m_Window.Fit().Field()->GetVisibleLines());
      EXPECT_NE(m_Window.Fit().Field()->GetVerticalBar(), nullptr);
    } else {
      EXPECT_EQ(m_Window.Fit().Field(), nullptr);
      EXPECT_LE(needed, height - 4) << "the whole text has its place";
    }
    m_Window.Close();
  }
}
}  // namespace
