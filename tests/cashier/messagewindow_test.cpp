// The cashier's two message windows of "xrs/message.xrs": title, text and the icon's cell as the
// screen shows them, indices outside the strip, texts cut to their controls, the close by each
// window's own button at the next timer tick, and a missing script.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "messagewindows.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/rgba.h"
#include "ostrel/resources/basepack.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/frameloop.h"
#include "scriptfixture.h"
#include "support/controlreaders.h"
#include "support/guiharness.h"
#include "support/screenshot.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

namespace {

// Stages the cashier's files in a temporary folder and makes that folder the working directory. It
// then opens an 800×600 screen and loads the client's base resources and the icon strip, which
// serves as the reference image for the icon checks.
class CashierMessageWindow : public CGuiTest {
 protected:
  void SetUp() override {
    CGuiTest::SetUp();
    StageCashierFiles(m_Folder.Path());
    m_pWorking = std::make_unique<CWorkingDir>(m_Folder.Path());
    StartScreen(800, 600);
    // The client's look, as it stands when the client opens the cashier.
    m_pBase = std::make_unique<CResData>();
    ASSERT_EQ(xLoadBaseResData(m_pBase.get(), VorrinDistDir()), 1);
    // The strip is loaded from the staged pictures folder, so the expected pixels come from the
    // same file the window uses.
    ASSERT_EQ(m_Strip.Load((m_Folder.Path() + "/pictures/servermsgicons.bmp").c_str(), 0), 1);
  }
  void TearDown() override {
    // Teardown runs in reverse order of SetUp, and the message windows go first.
    ReleaseMessageWindows();
    m_pBase.reset();
    m_pWorking.reset();
    CGuiTest::TearDown();
  }
  // Gives an empty string both for a missing window and for a null text buffer.
  static std::string Text(CDialog* window, int32_t id) {
    const char* text = window ? window->GetTextBuffer(id, 0) : nullptr;
    return text ? text : "";
  }
  // Pixels of the icon control on the screen that differ from the strip's cell.
  int32_t IconDifferences(CDialog* window, int32_t cell) {
    // Three frames pass before the screen is read, so the window has been drawn.
    for (int pass = 0; pass < 3; ++pass) Frame();
    CControlBase* icon = window->GetCtrl(MESSAGE_WINDOW_ICON);
    // -1 marks a missing icon control, so the comparison fails without dereferencing null.
    if (!icon) return -1;
    const CRect r = icon->ScreenRect();
    int32_t differing = 0;
    // Every fifth pixel is sampled in both directions; an icon size of s gives ceil(s/5)² samples.
    for (int32_t y = 0; y < MESSAGE_ICON_SIZE; y += 5)
      for (int32_t x = 0; x < MESSAGE_ICON_SIZE; x += 5) {
        TRGBA want{};
        // Cell c starts at x = c × MESSAGE_ICON_SIZE in the strip, so cell 3 begins three icon
        // widths in.
        m_Strip.GetPixel(cell * MESSAGE_ICON_SIZE + x, y, &want);
        // The pixel is packed as 0xRRGGBB with alpha dropped, so it compares with ScreenPixel's
        // value.
        const uint32_t rgb = (uint32_t{want.r} << 16) | (uint32_t{want.g} << 8) | want.b;
        differing += ScreenPixel(r.left + x, r.top + y) != rgb;
      }
    return differing;
  }

  CTempDir m_Folder;
  std::unique_ptr<CWorkingDir> m_pWorking;
  CBitmap m_Strip;
  std::unique_ptr<CResData> m_pBase;
};

TEST_F(CashierMessageWindow, BothWindowsShowTitleTextAndTheIconsCell) {
  struct SCase {
    const char* m_What;
    int32_t (*m_Show)(const char*, const char*, int32_t);
    CDialog* (*m_Window)();
    int32_t m_Section;
  };
  const SCase cases[] = {
      {"the cashier's", ShowMessageWindow, MessageWindow, MESSAGE_WINDOW_SECTION},
      {"the server's", ShowServerMessageWindow, ServerMessageWindow, SERVER_MESSAGE_WINDOW_SECTION},
  };
  ASSERT_EQ(ShowMessageWindow("Deposit received", "Your deposit of 25.00 is on your account.", 5), 1);
  for (int pass = 0; pass < 3; ++pass) Frame();
  EXPECT_TRUE(SaveShot("cashiermessage.png"));
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    // Icons 3 and 9 lie inside the strip. Icons 12 and -1 lie outside it, and the check on the
    // expected cell requires cell 0 for them.
    for (const int32_t icon : {3, 9, 12, -1, 0}) {
      SCOPED_TRACE(icon);
      ASSERT_EQ(c.m_Show("Deposit received", "Your balance is 25.00.", icon), 1);
      CDialog* window = c.m_Window();
      ASSERT_NE(window, nullptr);
      EXPECT_TRUE(IsSectionShown(c.m_Section));
      EXPECT_EQ(Text(window, MESSAGE_WINDOW_TITLE), "Deposit received");
      EXPECT_EQ(Text(window, MESSAGE_WINDOW_TEXT), "Your balance is 25.00.");
      // Only 0 through 9 map to themselves, so for example icon 12 is compared against cell 0.
      EXPECT_EQ(IconDifferences(window, icon >= 0 && icon <= 9 ? icon : 0), 0);
    }
  }
  // Each window is shown five times in the loop, yet only two sections stand at the end, so a
  // repeated show reuses its window.
  EXPECT_EQ(ShownSections().size(), 2u) << "one of each";
}

TEST_F(CashierMessageWindow, TextsAreCutToTheirControls) {
  const std::string longTitle(5000, 't'), longText(9000, 'x');
  ASSERT_EQ(ShowMessageWindow(longTitle.c_str(), longText.c_str(), 0), 1);
  CDialog* window = MessageWindow();
  const int32_t titleSize = window->GetTextBufferSize(MESSAGE_WINDOW_TITLE);
  const int32_t textSize = window->GetTextBufferSize(MESSAGE_WINDOW_TEXT);
  ASSERT_GT(titleSize, 1);
  // The buffer size counts the terminator, so titleSize - 1 characters are expected.
  EXPECT_EQ(Text(window, MESSAGE_WINDOW_TITLE), longTitle.substr(0, static_cast<size_t>(titleSize - 1)));
  EXPECT_EQ(Text(window, MESSAGE_WINDOW_TEXT), longText.substr(0, static_cast<size_t>(textSize - 1)));
  // Null texts are accepted and give an empty title.
  ASSERT_EQ(ShowMessageWindow(nullptr, nullptr, 0), 1);
  EXPECT_EQ(Text(window, MESSAGE_WINDOW_TITLE), "");
}

TEST_F(CashierMessageWindow, EachButtonClosesItsOwnWindowAtTheNextTick) {
  ASSERT_EQ(ShowMessageWindow("Cashier", "One", 1), 1);
  ASSERT_EQ(ShowServerMessageWindow("Server", "Two", 2), 1);
  EXPECT_EQ(IsMessageWindowOpen(), 1);
  CWinCtrl& wc = WC();
  // Each close command goes to the other window's section.
  wc.SendMessage(GUIMSG_COMMAND, MESSAGE_WINDOW_SECTION, SERVER_MESSAGE_WINDOW_CLOSE, 0, nullptr);
  wc.SendMessage(GUIMSG_COMMAND, SERVER_MESSAGE_WINDOW_SECTION, MESSAGE_WINDOW_CLOSE, 0, nullptr);
  // The windows close only after a frame has passed and CloseAnsweredMessageWindows has run.
  Frame();
  CloseAnsweredMessageWindows();
  // The controls' numbers, not the windows, say which window closes.
  EXPECT_EQ(MessageWindow(), nullptr);
  EXPECT_EQ(ServerMessageWindow(), nullptr);
  EXPECT_EQ(IsMessageWindowOpen(), 0);
  ASSERT_EQ(ShowServerMessageWindow("Server", "Again", 2), 1);
  // The text control's number is no close button, so this command must not close the window.
  wc.SendMessage(GUIMSG_COMMAND, SERVER_MESSAGE_WINDOW_SECTION, MESSAGE_WINDOW_TEXT, 0, nullptr);
  Frame();
  CloseAnsweredMessageWindows();
  EXPECT_NE(ServerMessageWindow(), nullptr) << "another control leaves it open";
}

TEST_F(CashierMessageWindow, WithoutItsScriptNoWindowShows) {
  // With the script removed, both show calls return 0.
  std::filesystem::remove(m_Folder.File("xrs/message.xrs"));
  EXPECT_EQ(ShowMessageWindow("Title", "Text", 0), 0);
  EXPECT_EQ(ShowServerMessageWindow("Title", "Text", 0), 0);
  EXPECT_EQ(IsMessageWindowOpen(), 0);
}

}  // namespace
