/*
 * Checks that loading the base resource pack from the staged install folder fills a CResData with
 * fonts, bitmaps and colour sets and makes them the defaults handed out by the window control. The
 * BasePack fixture, built on the GUI harness, loads the pack into m_Res and looks up colour sets
 * and bitmaps by name. The tests cover the working folder staying unchanged and loads that fail,
 * each default matching its named pack entry, the shape of the 12-by-12 glyphs, and the pixels
 * drawn by a dialog created from a separate script after the pack is loaded.
 */
#include <gtest/gtest.h>

#include <string>

#include "ostrel/base/types.h"
#include "ostrel/controls/button.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/basepack.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/folders.h"
#include "support/guiharness.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

namespace {
// The install folder the build staged, with the pack, its pictures and the fonts.
const char* const kDist = VORRIN_DIST_DIR;

// Returns the working folder, or an empty string when none is returned; the returned buffer is
// released with xFree.
std::string Here() {
  char* here = xGetWorkingDirectory();
  std::string out = here ? here : "";
  xFree(here);
  return out;
}

// Packs red, green and blue into 0xRRGGBB and drops alpha, so pure magenta gives 0xFF00FF for
// comparison with hex constants and ScreenPixel values.
uint32_t Rgb(const TRGBA& c) { return static_cast<uint32_t>(c.r) << 16 | c.g << 8 | c.b; }

class BasePack : public CGuiTest {
 protected:
  void Load() { ASSERT_EQ(xLoadBaseResData(&m_Res, kDist), 1); }
  // Uses EXPECT rather than ASSERT, so a missing name is reported and the caller goes on with a
  // null pointer.
  TCntrlColor* Set(const char* name) {
    TCntrlColor* set = m_Res.GetCntrlColorByName(name);
    EXPECT_NE(set, nullptr) << name;
    return set;
  }
  CBitmap* Bm(const char* name) {
    CBitmap* b = m_Res.GetBm(name, nullptr, nullptr);
    EXPECT_NE(b, nullptr) << name;
    return b;
  }
  CResData m_Res;
};
}  // namespace

// A folder without the pack, a folder that does not exist and a null target all return 0, and no
// call, failing or not, leaves the working folder changed.
TEST_F(BasePack, LoadsFromTheInstallFolderAndKeepsTheWorkingFolder) {
  const std::string before = Here();
  Load();
  EXPECT_EQ(Here(), before);
  CResData other;
  CTempDir empty;
  EXPECT_EQ(xLoadBaseResData(&other, empty.Path().c_str()), 0);
  EXPECT_EQ(xLoadBaseResData(&other, (empty.Path() + "/missing").c_str()), 0);
  EXPECT_EQ(xLoadBaseResData(nullptr, kDist), 0);
  EXPECT_EQ(Here(), before);
}

TEST_F(BasePack, EveryDefaultOfTheWindowManagerComesFromThePack) {
  Load();
  const CWinCtrl& wc = WC();
  for (const char* font : {"Sans11", "Sans13", "SansBold13", "Sans16", "SansBold16", "SansBold20"})
    EXPECT_NE(m_Res.GetFont(font), nullptr) << font;
  EXPECT_EQ(wc.GetDefaultFont(), m_Res.GetFont("Sans13"));
  EXPECT_EQ(wc.GetDefaultCaret(), Bm("Caret"));
  EXPECT_EQ(wc.GetDefaultCheck(), Bm("CheckMark"));
  // The default state arrays are indexed in this order, so index 3 is always the disabled look.
  const char* const states[4] = {"Normal", "Pressed", "Highlight", "Disabled"};
  struct SGroup {
    CBitmap* const* m_Got;
    const char* m_Prefix;
  };
  for (const SGroup& g : {SGroup{wc.GetDefaultClose(), "Close"}, SGroup{wc.GetDefaultDrop(), "Drop"},
                          SGroup{wc.GetDefaultArrowUp(), "Up"}, SGroup{wc.GetDefaultArrowDown(), "Down"}})
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g.m_Got[i], Bm((std::string(g.m_Prefix) + states[i]).c_str())) << g.m_Prefix << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(wc.GetDefaultButton()[i], Set((std::string("Button") + states[i]).c_str()));
  // Pressed and highlight title bars both use TitleActive, and frames differ from FrameNormal only
  // when disabled.
  TCntrlColor* const title[4] = {Set("TitleInactive"), Set("TitleActive"), Set("TitleActive"), Set("TitleDisabled")};
  TCntrlColor* const frame[4] = {Set("FrameNormal"), Set("FrameNormal"), Set("FrameNormal"), Set("FrameDisabled")};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(wc.GetDefaultTitlebar()[i], title[i]) << i;
    EXPECT_EQ(wc.GetDefaultFrame()[i], frame[i]) << i;
  }
}

TEST_F(BasePack, GlyphsLieOnTheColourKeyAndDifferByState) {
  Load();
  for (const char* name : {"CloseNormal", "DropNormal", "UpNormal", "DownNormal", "CheckMark"}) {
    CBitmap* b = Bm(name);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->m_Width, 12);
    ASSERT_EQ(b->m_Height, 12);
    TRGBA key, c;
    ASSERT_EQ(b->GetPixel(0, 0, &key), 1);
    EXPECT_EQ(Rgb(key), 0xFF00FFu) << name;
    // Counts the pixels that are not the key colour; of the 144 in a glyph, between 11 and 99 must
    // be drawn.
    int ink = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 12; ++x)
        if (b->GetPixel(x, y, &c) && Rgb(c) != 0xFF00FFu) ++ink;
    EXPECT_GT(ink, 10) << name;  // a glyph, and
    EXPECT_LT(ink, 100) << name;  // mostly see-through
  }
  TRGBA normal, disabled;
  // The centre pixel at 6, 6 must differ between the normal and disabled close glyphs.
  ASSERT_EQ(Bm("CloseNormal")->GetPixel(6, 6, &normal), 1);
  ASSERT_EQ(Bm("CloseDisabled")->GetPixel(6, 6, &disabled), 1);
  EXPECT_NE(Rgb(normal), Rgb(disabled));
}

// The screen is started before the pack loads, and the dialog is created afterwards from a script
// with only Defines and a Window, so its button must take ButtonNormal and Sans13 from the pack.
TEST_F(BasePack, DialogsBuiltAfterwardsDrawInThePacksLook) {
  StartScreen(320, 240);
  Load();
  // A program's own script without a "Defaults" section leaves the pack's defaults in place.
  CResData script;
  ASSERT_EQ(script.Import("{ = Defines\n  DLG = 500\n  IDC_OK = 101\n}\n"
                          "{ = Window, DLG\n  Create = \"Table\", 20, 20, 200, 120, XWIN_TITLEBAR|XWIN_FRAME|XWIN_CLOSE\n"
                          "  { = Button, IDC_OK\n    Create = \"OK\", 60, 60, 80, 24, XKEY_ENTER, CNTRL_EXTRUDED\n  }\n}\n"),
            1);
  CDialog dialog;
  ASSERT_EQ(dialog.Create(&script, 500, Record, 0, nullptr), 1);
  Frame();
  auto* ok = static_cast<CButton*>(dialog.GetCtrl(101));
  ASSERT_NE(ok, nullptr);
  TCntrlColor* button = Set("ButtonNormal");
  EXPECT_EQ(ok->GetLook().m_pColors[0], button);
  EXPECT_EQ(ok->GetLook().m_pFont, m_Res.GetFont("Sans13"));
  // Frame face, title bar face of the active window, then the button (client 60, 60 below the
  // 16-pixel title bar of the window at 20, 20): its gold top edge and its face.
  EXPECT_EQ(ScreenPixel(30, 120), Rgb(Set("FrameNormal")->m_Col[2]));
  EXPECT_EQ(ScreenPixel(100, 29), Rgb(Set("TitleActive")->m_Col[2]));
  // The button's top-left corner on screen is 20 + 60 = 80 across and 20 + 16 + 60 = 96 down, so
  // (100, 96) lies on its top edge and (82, 98) inside its face.
  const int32_t left = 20 + 60, top = 20 + 16 + 60;
  EXPECT_EQ(ScreenPixel(left + 20, top), Rgb(button->m_Col[1]));
  EXPECT_EQ(ScreenPixel(left + 2, top + 2), Rgb(button->m_Col[2]));
  dialog.Destroy();
}
