// The installer's main dialog in the test process on the headless display, over an install
// folder laid out by the medium's setup program with one game installed, validation off (no info
// server, no update of its own files, no parameter file). A stub client (sysservices_child's
// window under the casino's name) reports every message 32769 it gets; the autopilot answers the
// modal dialogs within its frame budget.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "install/engine/bexception.h"
#include "install/engine/installer.h"
#include "install/engine/installerstate.h"
#include "install/gamelist/gamelistdlg.h"
#include "install/maindlg/maindlg.h"
#include "install/maindlg/statusread.h"
#include "install/startup/installersetup.h"
#include "ostrel/controls/checkbox.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "platform/display/messages.h"
#include "installfolder.h"
#include "support/spawnedchild.h"
#include "support/patience.h"

inline constexpr char kClientName[] = "Vorrin Casino";
inline constexpr int32_t kSuperSeven = 1021000;
inline constexpr int32_t kOneDeck = 1022000;

class MainDialog : public CInstallFolderTest {
 protected:
  void SetUp() override { SetUpFolder(true); }
  void TearDown() override {
    m_pDialog.reset();
    if (m_StubRunning) m_Stub.Kill(9);
    xSetUserWantToQuit(0);
    BShutdown();
    CClientTest::TearDown();
  }
  void Make() { m_pDialog = std::make_unique<BInstallerMainDlg>(); }
  void StartStub() {
    ASSERT_TRUE(m_Stub.StartProgram("sysservices_child", {"window", kClientName}));
    ASSERT_TRUE(m_Stub.WaitFor("ready"));
    m_StubRunning = true;
  }
  // The next n messages the stub reports, as "command value".
  std::vector<std::string> StubGot(size_t n) {
    std::vector<std::string> got;
    std::string line;
    while (got.size() < n && m_Stub.TryReadLine(line, kTestPatienceMs))
      if (line.rfind("got 32769 ", 0) == 0) got.push_back(line.substr(10));
    return got;
  }
  // A message the stub reports within a generous bound, or none.
  bool StubSilent() {
    std::string line;
    while (m_Stub.TryReadLine(line, 300))
      if (line.rfind("got ", 0) == 0) return false;
    return true;
  }
  intptr_t Send(uintptr_t command, intptr_t value) {
    return m_pDialog->WinMsgHandler(nullptr, XMSG_CASINO_INSTALLER, command, value);
  }
  // Steps and frames until cond holds or the installer ends (then m_Ended); bounded by the
  // autopilot's budget.
  void Run(const std::function<bool()>& cond) {
    CAutopilot& pilot = Autopilot();
    while (!cond() && !m_Ended && pilot.Passes() < CAutopilot::kDefaultBudget) {
      xHandler();
      if (!m_pDialog->Ticker()) m_Ended = true;
    }
  }
  void RunToWaiting() {
    Run([&] { return m_pDialog->GetState() == MAIN_STATE_WAIT; });
    ASSERT_EQ(m_pDialog->GetState(), MAIN_STATE_WAIT);
  }
  void RunToEnd() {
    Run([] { return false; });
    EXPECT_TRUE(m_Ended) << "state " << m_pDialog->GetState();
  }
  static int32_t Status(const char* module) {
    CKCBLModStatus status;
    if (!status.LoadFile()) return -2;
    return BListedStatus(status, module);
  }
  // The game's box ticked or unticked as the player's click does it.
  void Mark(const char* module, bool ticked) {
    BGameListDlg* list = m_pDialog->GetGameList();
    ASSERT_NE(list, nullptr);
    for (int32_t i = 0; i < list->GetNumBoxes(); ++i) {
      const GamestxtCFVModule* game = m_pDialog->GetGames().Get(i);
      if (!game || std::string(game->GetModName()) != module) continue;
      list->GetBox(i)->SetState(ticked ? XGUI_CHECKED : XGUI_UNCHECKED);
      xWinCtrl()->SendMessage(ticked ? GUIMSG_CHECKED : GUIMSG_UNCHECKED, GAMELIST_WINDOW, GAMELIST_FIRST_GAME + i, 0,
                              nullptr);
      return;
    }
    ADD_FAILURE() << module << " has no box";
  }
  void Tick(const char* module) { Mark(module, true); }
  // The dialog made and waiting, the module ticked and taken into the download list.
  void WaitingWithOneTicked(const char* module) {
    Make();
    RunToWaiting();
    Tick(module);
    Run([&] { return m_pDialog->GetDownloadList().GetNumNodes() == 1; });
    ASSERT_EQ(m_pDialog->GetDownloadList().GetNumNodes(), 1);
  }
  // Runs until the autopilot's script is through and the installer waits again; the states seen.
  std::vector<int32_t> RunScriptToWaiting() {
    std::vector<int32_t> states;
    Run([&] {
      if (states.empty() || states.back() != m_pDialog->GetState()) states.push_back(m_pDialog->GetState());
      return Autopilot().ScriptDone() && m_pDialog->GetState() == MAIN_STATE_WAIT;
    });
    EXPECT_TRUE(Autopilot().ScriptDone());
    return states;
  }

  std::unique_ptr<BInstallerMainDlg> m_pDialog;
  CSpawnedChild m_Stub;
  bool m_StubRunning = false;
  bool m_Ended = false;
};
