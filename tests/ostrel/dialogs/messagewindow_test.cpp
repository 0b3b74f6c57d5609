// The player's message in the program's own window, on a display a person looks at (the headless
// display told so): before the runtime's window exists, with a screen whose window showed nothing,
// over a program window that shows, and the fall-backs where no window of ours can be had.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ostrel/dialogs/messagebox.h"
#include "ostrel/dialogs/messagewindow.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/screens/dibscreen.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/sysservices.h"
#include "ostrel/system/timers.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "platform/display/keys.h"
#include "support/runtimefixture.h"
#include "support/tempdir.h"
#include "support/testclock.h"
#include "support/testpaths.h"

namespace {
constexpr char kCaption[] = "Vorrin Casino";
constexpr char kText[] = "The casino cannot go on: some of its files are missing or damaged.";

// What the display showed while the box waited for its answer.
struct SSeen {
  bool m_Open = false, m_Visible = false;
  int32_t m_X = 0, m_Y = 0, m_Width = 0, m_Height = 0;
  std::string m_Title;
  size_t m_Colours = 0;  // different colours in the window
  int32_t m_Raised = 0;
  int32_t m_BoxWidth = 0, m_BoxHeight = 0;  // the box's size for the program's fonts
};

SSeen Look() {
  CHeadlessDisplay& d = *PlatformHeadless();
  SSeen s;
  s.m_Open = d.IsWindowOpen();
  s.m_Visible = d.IsWindowVisible();
  d.GetWindowRect(s.m_X, s.m_Y, s.m_Width, s.m_Height);
  s.m_Title = d.Title();
  s.m_Raised = d.RaiseCount();
  std::set<uint32_t> colours;
  for (int32_t y = 0; y < d.SurfaceHeight(); ++y)
    for (int32_t x = 0; x < d.SurfaceWidth(); ++x) colours.insert(d.Pixel(x, y));
  s.m_Colours = colours.size();
  xMessageBoxSize(kCaption, kText, &s.m_BoxWidth, &s.m_BoxHeight);
  return s;
}

// Looks at the display once the box has had a few frames, then presses Return.
class CReader : public CTimer {
 public:
  CReader() { AddTimer(5); }
  void TimerHandler(uint32_t) override {
    ++m_Ticks;
    if (m_Ticks == 4) m_Seen = Look();
    if (m_Ticks == 4) PlatformHeadless()->QueueKey(XVK_RETURN, true);
    if (m_Ticks == 5) PlatformHeadless()->QueueKey(XVK_RETURN, false);
  }
  int32_t m_Ticks = 0;
  SSeen m_Seen;
};

// The process's globals, the headless display seen by a person, the install folder as the
// working folder (its base pack holds the program's fonts). The runtime is left to each test.
class MessageWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Old = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(VORRIN_DIST_DIR), 0);
    PlatformHeadless()->Reset();
    PlatformHeadless()->SetSeen(true);
    PlatformSetDisplay(PlatformHeadlessDisplay());
    ASSERT_TRUE(StartTestGlobals());
  }
  void TearDown() override {
    EndTestGlobals();
    PlatformSetDisplay(nullptr);
    if (m_Old) {
      EXPECT_EQ(chdir(m_Old), 0);
      free(m_Old);
    }
  }
  static CHeadlessDisplay& Display() { return *PlatformHeadless(); }

  CTestClock m_Clock{1000};
  char* m_Old = nullptr;
};

TEST_F(MessageWindow, BeforeTheRuntimesWindowASmallWindowOfItsOwnShowsTheBoxAndGoesAgain) {
  CReader reader;
  PlatformShowMessage(kCaption, kText);
  const SSeen& s = reader.m_Seen;
  const int32_t width = s.m_BoxWidth, height = s.m_BoxHeight;
  EXPECT_TRUE(s.m_Open);
  EXPECT_TRUE(s.m_Visible);
  // The box's size from the program's fonts: wider than the toolkit's least.
  EXPECT_GT(width, 300);
  EXPECT_EQ(s.m_Width, width);
  EXPECT_EQ(s.m_Height, height);
  // In the middle of the 1280 x 1024 desktop, in front, titled with the caption.
  EXPECT_EQ(s.m_X, (1280 - width) / 2);
  EXPECT_EQ(s.m_Y, (1024 - height) / 2);
  EXPECT_GE(s.m_Raised, 1);
  EXPECT_EQ(s.m_Title, kCaption);
  // Drawn: frame, title bar, text and button, not one flat colour.
  EXPECT_GT(s.m_Colours, 8u);
  EXPECT_TRUE(Display().SystemMessages().empty());
  // What the message made is gone: the runtime's window, the base pack's font.
  EXPECT_FALSE(Display().IsWindowOpen());
  EXPECT_EQ(sglb->m_hMainWnd, nullptr);
  EXPECT_EQ(xWinCtrl()->GetDefaultFont(), nullptr);
}

// The client's start with its 800 x 600 screen running in a window of one pixel (a start that
// ended before the window was shaped): the screen gives way to the message's own window.
TEST_F(MessageWindow, AScreenWhoseWindowShowsNothingGivesWayToTheMessagesWindow) {
  ASSERT_EQ(xInit(), 1);
  CDibScreen* screen = sglb->m_pDibScreen;
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->InitModeRez(800, 600, 24, VMODE_WINDOW), 1);
  glb->m_pCurrentScreen = screen;
  CReader reader;
  PlatformShowMessage(kCaption, kText);
  EXPECT_GT(reader.m_Seen.m_BoxWidth, 300);
  EXPECT_EQ(reader.m_Seen.m_Width, reader.m_Seen.m_BoxWidth);
  EXPECT_EQ(reader.m_Seen.m_Height, reader.m_Seen.m_BoxHeight);
  EXPECT_GT(reader.m_Seen.m_Colours, 8u);
  EXPECT_TRUE(Display().SystemMessages().empty());
  // The runtime stays, its window hidden again; no screen runs, and the program's screen opens
  // again as it did.
  EXPECT_TRUE(Display().IsWindowOpen());
  EXPECT_FALSE(Display().IsWindowVisible());
  EXPECT_EQ(glb->m_pCurrentScreen, nullptr);
  EXPECT_EQ(screen->InitModeRez(800, 600, 24, VMODE_WINDOW), 1);
}

// A start that tells the player something before its screen opens (settings that cannot be
// saved) goes on: its screen opens as it would have.
TEST_F(MessageWindow, AStartGoesOnToItsScreenAfterTheMessage) {
  ASSERT_EQ(xInit(), 1);
  CReader reader;
  PlatformShowMessage(kCaption, kText);
  EXPECT_GT(reader.m_Seen.m_Colours, 8u);
  ASSERT_NE(sglb->m_pDibScreen, nullptr);
  EXPECT_EQ(sglb->m_pDibScreen->InitModeRez(800, 600, 24, VMODE_WINDOW), 1);
}

// A program window that shows its picture takes the box over it, and stays as it was.
TEST_F(MessageWindow, OverAProgramWindowThatShowsTheBoxComesInIt) {
  ASSERT_EQ(xInit(), 1);
  CDibScreen* screen = sglb->m_pDibScreen;
  ASSERT_EQ(screen->InitModeRez(800, 600, 24, VMODE_WINDOW), 1);
  glb->m_pCurrentScreen = screen;
  ASSERT_EQ(screen->SetScreenWindowProperties(0, -1, -1), 1);
  ASSERT_EQ(screen->SetPersistentMode(1), 1);
  CReader reader;
  PlatformShowMessage(kCaption, kText);
  EXPECT_EQ(reader.m_Seen.m_Width, 800);
  EXPECT_EQ(reader.m_Seen.m_Height, 600);
  EXPECT_GT(reader.m_Seen.m_Colours, 8u);
  EXPECT_TRUE(Display().SystemMessages().empty());
  EXPECT_EQ(glb->m_pCurrentScreen, screen);
  EXPECT_NE(screen->GetActiveMode(), nullptr);
  EXPECT_TRUE(Display().IsWindowVisible());
}

// Where no window of the program's own can be had, the display's own message takes it.
struct SFallBack {
  const char* m_Name;
  std::function<void()> m_Arrange;
};

class MessageWindowFallBack : public MessageWindow, public ::testing::WithParamInterface<SFallBack> {};

TEST_P(MessageWindowFallBack, TheDisplaysOwnMessageTakesIt) {
  GetParam().m_Arrange();
  PlatformShowMessage(kCaption, kText);
  EXPECT_EQ(Display().SystemMessages(), std::vector<std::string>{std::string(kCaption) + "|" + kText});
  EXPECT_FALSE(Display().IsWindowVisible());
}

INSTANTIATE_TEST_SUITE_P(
    MessageWindow, MessageWindowFallBack,
    ::testing::Values(SFallBack{"NobodyLooks", [] { PlatformHeadless()->SetSeen(false); }},
                      SFallBack{"ADesktopSmallerThanTheBox", [] { PlatformHeadless()->SetDesktop(60, 40, 32); }},
                      SFallBack{"NoGlobals", EndTestGlobals}),
    [](const ::testing::TestParamInfo<SFallBack>& info) { return std::string(info.param.m_Name); });

// Each way a player answers a notice closes the box in the message's own window; closing that
// window answers the box only (a start that goes on after its notice does not end for it).
struct SAnswer {
  const char* m_Name;
  std::function<void(CHeadlessDisplay&, bool down)> m_Give;
};

class CAnswerer : public CTimer {
 public:
  explicit CAnswerer(const SAnswer& answer) : m_Answer(answer) { AddTimer(5); }
  void TimerHandler(uint32_t) override {
    ++m_Ticks;
    if (m_Ticks == 4) m_Answer.m_Give(*PlatformHeadless(), true);
    if (m_Ticks == 5) m_Answer.m_Give(*PlatformHeadless(), false);
    // A box the answer did not close is closed after a while, so the test tells it.
    if (m_Ticks == kRescue) PlatformHeadless()->QueueKey(XVK_RETURN, true);
    if (m_Ticks == kRescue + 1) PlatformHeadless()->QueueKey(XVK_RETURN, false);
  }
  static constexpr int32_t kRescue = 400;
  int32_t m_Ticks = 0;

 private:
  SAnswer m_Answer;
};

class MessageWindowAnswer : public MessageWindow, public ::testing::WithParamInterface<SAnswer> {};

TEST_P(MessageWindowAnswer, ClosesTheBoxAndOnlyTheBox) {
  CAnswerer answerer(GetParam());
  PlatformShowMessage(kCaption, kText);
  EXPECT_LT(answerer.m_Ticks, CAnswerer::kRescue) << "the box stayed after the answer";
  EXPECT_TRUE(Display().SystemMessages().empty());
  EXPECT_EQ(xDoUserWantToQuit(), 0) << "the answer was taken for a quit of the program";
}

void Key(CHeadlessDisplay& d, uint32_t key, bool down) { d.QueueKey(key, down); }

const SAnswer kAnswers[] = {
    SAnswer{"Return", [](CHeadlessDisplay& d, bool down) { Key(d, XVK_RETURN, down); }},
    SAnswer{"Space", [](CHeadlessDisplay& d, bool down) { Key(d, XVK_SPACE, down); }},
    SAnswer{"Esc", [](CHeadlessDisplay& d, bool down) { Key(d, XVK_ESCAPE, down); }},
    SAnswer{"CloseBox",
            [](CHeadlessDisplay& d, bool down) {
              if (down) d.QueueClose();
            }},
};

std::string AnswerName(const ::testing::TestParamInfo<SAnswer>& info) { return info.param.m_Name; }

INSTANTIATE_TEST_SUITE_P(MessageWindow, MessageWindowAnswer, ::testing::ValuesIn(kAnswers), AnswerName);

// The player answers the moment the message's window shows, before the box in it is made or
// drawn (the window opening handles the display's first messages): the answer is taken all the
// same, and it answers the box only.
class CAnsweredAsShown : public CHeadlessDisplay {
 public:
  explicit CAnsweredAsShown(std::function<void(CHeadlessDisplay&)> give) : m_Give(std::move(give)) { SetSeen(true); }
  void ShowWindow(bool visible) override {
    const bool appears = visible && !IsWindowVisible();
    CHeadlessDisplay::ShowWindow(visible);
    if (!appears || !m_Give) return;
    m_Give(*this);
    m_Give = nullptr;
  }

 private:
  std::function<void(CHeadlessDisplay&)> m_Give;
};

// Counts the box's frames; a box the answer left open is closed after a while, so the test tells it.
class CRescue : public CTimer {
 public:
  explicit CRescue(CHeadlessDisplay& display) : m_Display(display) { AddTimer(5); }
  void TimerHandler(uint32_t) override {
    ++m_Ticks;
    if (m_Ticks == kRescue) m_Display.QueueKey(XVK_RETURN, true);
    if (m_Ticks == kRescue + 1) m_Display.QueueKey(XVK_RETURN, false);
  }
  static constexpr int32_t kRescue = 400;
  int32_t m_Ticks = 0;

 private:
  CHeadlessDisplay& m_Display;
};

class MessageWindowAnsweredAsShown : public MessageWindow, public ::testing::WithParamInterface<SAnswer> {};

TEST_P(MessageWindowAnsweredAsShown, TheAnswerIsTakenAndClosesOnlyTheBox) {
  CAnsweredAsShown display([](CHeadlessDisplay& d) {
    GetParam().m_Give(d, true);
    GetParam().m_Give(d, false);
  });
  PlatformSetDisplay(&display);
  CRescue rescue(display);
  PlatformShowMessage(kCaption, kText);
  EXPECT_LT(rescue.m_Ticks, CRescue::kRescue) << "the box stayed after the answer";
  EXPECT_TRUE(display.SystemMessages().empty());
  EXPECT_EQ(xDoUserWantToQuit(), 0) << "the answer was taken for a quit of the program";
  EXPECT_FALSE(display.IsWindowOpen());
  PlatformSetDisplay(PlatformHeadlessDisplay());
}

INSTANTIATE_TEST_SUITE_P(MessageWindow, MessageWindowAnsweredAsShown, ::testing::ValuesIn(kAnswers), AnswerName);

// The box is as tall as its text wrapped into it; a text taller than the desktop scrolls (End
// shows its last line).
std::string Words(int32_t count, const char* ending) {
  std::string text;
  for (int32_t n = 0; n < count; ++n) text += "word" + std::to_string(n) + " ";
  return text + ending;
}

std::string Lines(int32_t count) {
  std::string text;
  for (int32_t n = 0; n < count; ++n) text += "Line " + std::to_string(n) + " of a long message\n";
  return text + "the last line";
}

struct SLongText {
  const char* m_Name;
  std::string m_Text;
  const char* m_Tail;  // the end of the text, shown once End was pressed
};

// The label's text as shown and the height it needs wrapped into the label's width.
struct SLabelSeen {
  std::string m_Text;
  int32_t m_Needed = 0, m_Height = 0;
};

SLabelSeen LookAtLabel() {
  SLabelSeen seen;
  CStatic* label = glb->m_pStockStatic;
  const char* text = label->GetTextBuffer(0);
  seen.m_Text = text ? text : "";
  int32_t width = 0;
  label->GetSize(width, seen.m_Height);
  seen.m_Needed = (xGuiTextSize(xWinCtrl()->GetDefaultFont(), seen.m_Text.c_str(), width, 65535, 0) >> 16) & 0xFFFF;
  return seen;
}

class CLabelReader : public CTimer {
 public:
  CLabelReader() { AddTimer(5); }
  void TimerHandler(uint32_t) override {
    ++m_Ticks;
    if (m_Ticks == 4) {
      m_First = LookAtLabel();
      xMessageBoxSize(kCaption, m_First.m_Text.c_str(), &m_BoxWidth, &m_BoxHeight);
      PlatformHeadless()->QueueKey(XVK_END, true);
    }
    if (m_Ticks == 5) PlatformHeadless()->QueueKey(XVK_END, false);
    if (m_Ticks == 8) {
      m_Ended = LookAtLabel();
      PlatformHeadless()->QueueKey(XVK_RETURN, true);
    }
    if (m_Ticks == 9) PlatformHeadless()->QueueKey(XVK_RETURN, false);
  }
  int32_t m_Ticks = 0;
  SLabelSeen m_First, m_Ended;
  int32_t m_BoxWidth = 0, m_BoxHeight = 0;
};

class MessageWindowLongText : public MessageWindow, public ::testing::WithParamInterface<SLongText> {};

TEST_P(MessageWindowLongText, ShowsWhole) {
  const SLongText& t = GetParam();
  CLabelReader reader;
  PlatformShowMessage(kCaption, t.m_Text.c_str());
  EXPECT_TRUE(Display().SystemMessages().empty());
  const SLabelSeen& ended = reader.m_Ended;
  EXPECT_LE(reader.m_BoxHeight, 1024) << "no taller than the desktop";
  EXPECT_LE(ended.m_Needed, ended.m_Height) << "the text wrapped is cut at the label's foot";
  const std::string tail = t.m_Tail;
  ASSERT_GE(ended.m_Text.size(), tail.size());
  EXPECT_EQ(ended.m_Text.substr(ended.m_Text.size() - tail.size()), tail);
}

INSTANTIATE_TEST_SUITE_P(
    MessageWindow, MessageWindowLongText,
    ::testing::Values(SLongText{"OneLineOf400Characters", Words(56, "the end."), "the end."},
                      SLongText{"ThreeLongLines",
                                "The casino cannot start: its file \"xrs/mc_main.xrs\" is damaged or missing.\n"
                                "A repair is being fetched: the installer has started and brings the casino's files "
                                "back. Start the casino again when it has finished.\nthird line",
                                "third line"},
                      SLongText{"TallerThanTheDesktop", Lines(150), "the last line"}),
    [](const ::testing::TestParamInfo<SLongText>& info) { return std::string(info.param.m_Name); });

// The program's fonts cannot be had (its default font damaged, or no base pack in the folder):
// the message is drawn all the same, with the font the library keeps, in the message's own window
// (not left to the desktop's box, which may fail).
class MessageWindowWithoutFonts : public MessageWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(MessageWindowWithoutFonts, StillGivesAReadableBox) {
  namespace fs = std::filesystem;
  CTempDir dir;
  if (std::string(GetParam()) == "DamagedDefaultFont") {
    for (const auto& entry : fs::directory_iterator(VORRIN_DIST_DIR))
      if (entry.path().filename() != "fonts")
        fs::create_symlink(entry.path(), dir.Path() + "/" + entry.path().filename().string());
    fs::copy(std::string(VORRIN_DIST_DIR) + "/fonts", dir.Path() + "/fonts");
    fs::resize_file(dir.Path() + "/fonts/sans13.xbf", 300);
  }
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  CReader reader;
  PlatformShowMessage(kCaption, kText);
  EXPECT_TRUE(Display().SystemMessages().empty());
  EXPECT_TRUE(reader.m_Seen.m_Open);
  EXPECT_GT(reader.m_Seen.m_BoxWidth, 300) << "the text measured in a font";
  EXPECT_GT(reader.m_Seen.m_Colours, 8u);
  EXPECT_EQ(xWinCtrl()->GetDefaultFont(), nullptr) << "the library's font given back";
}

INSTANTIATE_TEST_SUITE_P(MessageWindow, MessageWindowWithoutFonts, ::testing::Values("DamagedDefaultFont", "NoBasePack"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
