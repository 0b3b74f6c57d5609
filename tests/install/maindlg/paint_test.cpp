// What the player sees of the installer's window once a dialog has gone and while the missing
// games' packages come down behind the list: nothing of the dialog stays painted behind the
// windows, the list's rows take clicks where they are drawn, and the background download shows
// its progress. The first start, no game installed yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "maindialogfixture.h"
#include "ostrel/input/keycodes.h"
#include "platform/display/headless.h"
#include "platform/display/translator.h"
#include "support/controlreaders.h"
#include "install/engine/installsource.h"
#include "support/httppeers.h"
#include "support/listenaddress.h"

namespace fs = std::filesystem;

namespace {
// A point of the main window's margin that no control or dialog ever covers.
constexpr int32_t kBackgroundX = 2, kBackgroundY = 45;
constexpr int32_t kTitleBarHeight = 18;
constexpr int32_t kFrame = 2;
constexpr int32_t kRowHeight = 22;

// A point that a visible control of a shown window covers, its frame (drawn around it) included.
bool UnderAControl(int32_t x, int32_t y) {
  for (const int32_t section : ShownSections()) {
    CDialog* window = ShownSection(section);
    for (int32_t id = 0; window && id < 2000; ++id) {
      CControlBase* c = window->GetCtrl(id);
      if (!c || c->GetState() == XGUI_HIDDEN) continue;
      const CRect r = c->ScreenRect();
      if (x >= r.left - kFrame && x <= r.right + kFrame && y >= r.top - kFrame && y <= r.bottom + kFrame) return true;
    }
  }
  return false;
}

class FirstStart : public MainDialog {
 protected:
  void SetUp() override {
    StartSite();
    SetUpFolder(true, {});
  }
  virtual void StartSite() {
    // A site that takes connections and never answers: the packages of the missing games are
    // being fetched for as long as the test looks.
    m_Port = FreeLoopbackPort();
    ASSERT_TRUE(m_Silent.Start({"python3", "-c",
                                "import socket\ns=socket.socket();s.bind(('127.0.0.1'," + std::to_string(m_Port) +
                                    "));s.listen(8)\nc=[]\nwhile True: c.append(s.accept())"},
                               "/dev/null"));
    ASSERT_TRUE(WaitForPort(m_Port, m_Silent));
  }
  void EditFolder() override {
    const std::string path = m_Home + "/srvmap.lst";
    std::string list = ReadWholeFile(path);
    const size_t at = list.find("{ = FileFtps\n");
    ASSERT_NE(at, std::string::npos);
    list.insert(at + 13, "    ftp = \"http://127.0.0.1:" + std::to_string(m_Port) + "\", \"\", \"\", \"" + m_SitePath +
                             "\", -1, -1\n");
    WriteWholeFile(path, list);
  }
  // The welcome answered by a click on its OK, the list waiting for the player.
  void PastTheWelcome() {
    Make();
    Autopilot()
        .Do(210, [&](CDialog& d) { m_Dialog = d.GetRect(); }, "measure")
        .Click(210, MAIN_OK);
    RunToWaiting();
    ASSERT_TRUE(Autopilot().ScriptDone());
    Run([&] { return Autopilot().Passes() > 150; });
  }

  // A click as a hand gives it: the pointer comes, the button goes down and up, a few frames
  // apart.
  void ClickAt(int32_t x, int32_t y) {
    int32_t frame = 0;
    const auto frames = [&](int32_t n) { Run([&] { return ++frame % (n + 1) == 0; }); };
    Display().QueueMouseMove(x - 5, y);
    frames(2);
    Display().QueueMouseMove(x, y);
    frames(2);
    Display().QueueMouseButton(XMOUSE_LEFT, true, x, y);
    frames(3);
    Display().QueueMouseButton(XMOUSE_LEFT, false, x, y);
    frames(3);
  }

  CPeerProcess m_Silent;
  uint16_t m_Port = 0;
  std::string m_SitePath = "/";
  CRect m_Dialog;
};

// A site that sends the first bytes of each package at a steady pace, then nothing. Its pace
// and its silence are real time, and so must the installer's be: on the test clock a pass takes
// far less than the server's 100 ms between pieces, so every gap looked like a stall of seconds
// and no rate was ever shown.
class StalledStart : public FirstStart {
 protected:
  bool UsesRealClock() const override { return true; }
  void StartSite() override {
    ASSERT_TRUE(m_Faults.Start());
    fs::create_directories(m_Faults.Files() + "/modules");
    for (const auto& e : fs::directory_iterator(std::string(VorrinDistDir()) + "/modules"))
      fs::copy_file(e.path(), m_Faults.Files() + "/modules/" + e.path().filename().string());
    m_Port = m_Faults.Port();
    m_SitePath = "/pacedstall/";
  }

  CFaultServer m_Faults;
};

// Where the welcome's title bar stood, every pixel that no control of the installer's windows
// covers now shows the background again.
TEST_F(FirstStart, NothingOfAClosedDialogStaysPaintedBehindTheWindows) {
  PastTheWelcome();
  const uint32_t background = Display().Pixel(kBackgroundX, kBackgroundY);
  int32_t looked = 0, painted = 0;
  for (int32_t y = m_Dialog.top; y < m_Dialog.top + kTitleBarHeight && y < Display().SurfaceHeight(); ++y) {
    for (int32_t x = m_Dialog.left; x <= m_Dialog.right && x < Display().SurfaceWidth(); ++x) {
      if (UnderAControl(x, y)) continue;
      ++looked;
      painted += Display().Pixel(x, y) != background;
    }
  }
  EXPECT_GT(looked, 100);
  EXPECT_EQ(painted, 0) << "pixels of the welcome's title bar are still there";
}

TEST_F(FirstStart, TheListTakesClicksAndTheBackgroundDownloadShowsItsProgress) {
  PastTheWelcome();
  ASSERT_EQ(m_pDialog->GetState(), MAIN_STATE_WAIT);
  // The fourth row: a game not ticked by default. Its box, clicked where it is drawn.
  CCheckbox* box = m_pDialog->GetGameList()->GetBox(3);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->GetState(), XGUI_UNCHECKED);
  // The list draws its rows 22 pixels apart from its top, each with its box at the left.
  CControlBase* list = SectionControl(GAMELIST_WINDOW, GAMELIST_LIST);
  ASSERT_NE(list, nullptr);
  const CRect r = list->ScreenRect();
  ClickAt(r.left + 8, r.top + 3 * kRowHeight + kRowHeight / 2);
  Run([&] { return box->GetState() == XGUI_CHECKED; });
  EXPECT_EQ(box->GetState(), XGUI_CHECKED) << "the click reached the box";
  EXPECT_EQ(m_pDialog->GetValidating(), nullptr);
  EXPECT_NE(ControlState(PROGRESS_WINDOW, PROGRESS_BAR), XGUI_HIDDEN) << "the background download shows";
  EXPECT_EQ(ControlText(MAIN_WINDOW, MAIN_TEXT_3), "0 %");
  // The server says nothing: after a while the player reads that the installer waits for it.
  Run([&] { return Autopilot().Passes() > 400; });
  EXPECT_EQ(ControlText(MAIN_WINDOW, MAIN_TEXT_1).rfind("Waiting for the server", 0), 0u)
      << ControlText(MAIN_WINDOW, MAIN_TEXT_1);
}
// Esc closes a message as its OK does: the welcome goes and the list waits for the player.
TEST_F(FirstStart, EscClosesAMessage) {
  Make();
  Autopilot().Do(210, [this](CDialog&) { Autopilot().QueueKey(XKEY_ESC); }, "Esc");
  RunToWaiting();
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_EQ(m_pDialog->GetState(), MAIN_STATE_WAIT);
}

// A question over the window while the packages still come down: the window stands greyed behind
// it, and nothing of the progress bar is drawn live (in its colours) around it; the bar is back
// once it is answered.
TEST_F(FirstStart, TheProgressBarDoesNotShowAroundAQuestion) {
  PastTheWelcome();
  ASSERT_NE(ControlState(PROGRESS_WINDOW, PROGRESS_BAR), XGUI_HIDDEN);
  CControlBase* bar = SectionControl(PROGRESS_WINDOW, PROGRESS_BAR);
  ASSERT_NE(bar, nullptr);
  const CRect barRect = bar->ScreenRect();
  int32_t looked = 0, painted = 0;
  const auto grey = [](uint32_t p) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return std::max({r, g, b}) - std::min({r, g, b}) <= 8;
  };
  const auto look = [&](CDialog& question) {
    const CRect q = question.GetRect();
    for (int32_t y = barRect.top - kFrame; y <= barRect.bottom + kFrame; ++y)
      for (int32_t x = barRect.left - kFrame; x <= barRect.right + kFrame; ++x) {
        if (x >= q.left && x <= q.right && y >= q.top && y <= q.bottom) continue;
        ++looked;
        painted += !grey(Display().Pixel(x, y));
      }
  };
  // Looked at a few passes after the question came, once it has been drawn.
  Autopilot()
      .Press(MAIN_WINDOW, MAIN_CANCEL)
      .Do(QUIT_IDLE_DIALOG, [](CDialog&) {}, "drawn")
      .Do(QUIT_IDLE_DIALOG, [](CDialog&) {}, "drawn again")
      .Do(QUIT_IDLE_DIALOG, look, "look")
      .Press(QUIT_IDLE_DIALOG, MAIN_CANCEL);
  Run([&] { return Autopilot().ScriptDone(); });
  ASSERT_TRUE(Autopilot().ScriptDone());
  EXPECT_GT(looked, 20);
  EXPECT_EQ(painted, 0) << "pixels of the progress bar around the question";
  Run([&] { return ControlState(PROGRESS_WINDOW, PROGRESS_BAR) != XGUI_HIDDEN; });
  EXPECT_NE(ControlState(PROGRESS_WINDOW, PROGRESS_BAR), XGUI_HIDDEN) << "the bar is back";
}

// The status line and the progress line are one: "Ready" gives way to the background download.
// Once the server falls silent, the player reads that the installer waits, and no rate stands
// beside it (the last one is not what comes now). Looked at from the welcome on: the rate is
// shown from half a second into the bytes until three seconds after the last one.
TEST_F(StalledStart, TheStatusGivesWayToTheProgressAndAWaitShowsNoRate) {
  Make();
  Autopilot().Click(210, MAIN_OK);
  Run([&] { return !ControlText(MAIN_WINDOW, MAIN_TEXT_2).empty(); });
  ASSERT_TRUE(Autopilot().ScriptDone());
  EXPECT_TRUE(std::regex_search(ControlText(MAIN_WINDOW, MAIN_TEXT_2), std::regex("[1-9][0-9.]* KB/s")))
      << "a rate while bytes come: " << ControlText(MAIN_WINDOW, MAIN_TEXT_2);
  EXPECT_EQ(ControlText(MAIN_WINDOW, MAIN_TEXT_1).rfind("Waiting for the server", 0), std::string::npos);
  EXPECT_EQ(ControlText(MAIN_WINDOW, MAIN_STATUS), "") << "drawn under the progress line";
  Run([&] { return ControlText(MAIN_WINDOW, MAIN_TEXT_1).rfind("Waiting for the server", 0) == 0; });
  ASSERT_EQ(ControlText(MAIN_WINDOW, MAIN_TEXT_1).rfind("Waiting for the server", 0), 0u)
      << ControlText(MAIN_WINDOW, MAIN_TEXT_1);
  EXPECT_EQ(ControlText(MAIN_WINDOW, MAIN_TEXT_2), "") << "the old rate beside the wait";
  EXPECT_EQ(ControlText(MAIN_WINDOW, MAIN_STATUS), "");
}

// The player installs while the server has fallen silent and answers the wait with Stop (the
// Cancel button, then the question's OK, each clicked where it is drawn): the waiting ends as the
// question goes, the connection to the server is let go, and the installer is ready again, long
// before the minute after which a silent server is given up.
TEST_F(StalledStart, StopEndsTheWaitForASilentServerAtOnce) {
  // The medium is out of the drive: the games come from the server.
  const std::string log = m_Home + "/" + INSTALL_LOG_FILE;
  std::string text = ReadWholeFile(log);
  const size_t source = text.find(INSTALL_LOG_SOURCE);
  ASSERT_NE(source, std::string::npos) << text;
  const size_t end = text.find('\n', source);
  text.replace(source, end - source, std::string(INSTALL_LOG_SOURCE) + m_Home + "/no medium/setup");
  WriteWholeFile(log, text);
  Make();
  Autopilot().Click(210, MAIN_OK);
  RunToWaiting();
  // One game, fetched from the server.
  for (int32_t i = 0; i < m_pDialog->GetGameList()->GetNumBoxes(); ++i) {
    const char* game = m_pDialog->GetGames().Get(i)->GetModName();
    if (Status(game) != MODSTATUS_INSTALLED) Mark(game, false);
  }
  Tick("BlackjackSuperSeven");
  Run([&] { return m_pDialog->GetDownloadList().GetNumNodes() == 1; });
  ASSERT_EQ(m_pDialog->GetDownloadList().GetNumNodes(), 1);
  Run([&] { return ControlState(MAIN_WINDOW, MAIN_APPLY) == XGUI_RELEASED; });
  ASSERT_EQ(ControlState(MAIN_WINDOW, MAIN_APPLY), XGUI_RELEASED) << "Install can be clicked";
  // The work runs in a loop of its own: the player's view is read by the script's steps.
  const auto waiting = [] { return ControlText(MAIN_WINDOW, MAIN_TEXT_1).rfind("Waiting for the server", 0) == 0; };
  int32_t connectedWhileWaiting = -1, connectedOnceAnswered = -1;
  int32_t workOnceAnswered = -1, stateOnceAnswered = -1;
  bool asked = false;
  Autopilot()
      .Click(MAIN_WINDOW, MAIN_APPLY)
      .When([&] { return m_pDialog->GetState() == MAIN_STATE_PLAYER_WORK && waiting(); },
            [&] { connectedWhileWaiting = OpenConnectionsTo(m_Port); }, "the wait shown")
      .Click(MAIN_WINDOW, MAIN_CANCEL)
      .Do(QUIT_WORK_DIALOG, [&](CDialog&) { asked = true; }, "asked")
      .Click(QUIT_WORK_DIALOG, MAIN_OK)
      .When([&] { return !IsSectionShown(QUIT_WORK_DIALOG); },
            [&] {
              connectedOnceAnswered = OpenConnectionsTo(m_Port);
              workOnceAnswered = m_pDialog->GetInstaller().GetState();
              stateOnceAnswered = m_pDialog->GetState();
            },
            "the question gone");
  Run([&] { return Autopilot().ScriptDone() && m_pDialog->GetState() == MAIN_STATE_WAIT; });
  ASSERT_TRUE(Autopilot().ScriptDone());
  EXPECT_EQ(connectedWhileWaiting, 1) << "the transfer waits on its connection";
  EXPECT_TRUE(asked) << "the Cancel click asked to stop";
  EXPECT_EQ(connectedOnceAnswered, 0) << "the transfer still waits on the server";
  ASSERT_EQ(m_pDialog->GetState(), MAIN_STATE_WAIT);
  // At once: by the pass the question went, the work was given up (nothing left to fetch or to
  // wait for) and the window had left the work; what remains is local, however long it takes.
  EXPECT_LE(workOnceAnswered, BINSTALLER_SORT) << "the installer's work once the question went";
  EXPECT_NE(stateOnceAnswered, MAIN_STATE_PLAYER_WORK) << "still at the work once the question went";
  Run([&] { return ControlText(MAIN_WINDOW, MAIN_STATUS) == "Ready"; });
  EXPECT_EQ(ControlText(MAIN_WINDOW, MAIN_STATUS), "Ready");
  EXPECT_EQ(ControlText(MAIN_WINDOW, MAIN_TEXT_1), "");
  EXPECT_EQ(OpenConnectionsTo(m_Port), 0);
}
}  // namespace
