// A hostile cashier server: the fuzz corpora of the cashier's raw messages, server replies and
// server scripts played as traffic at a running cashier (the one the test host opens), on the
// entry server's link before its answer and on the process link and node while the windows stand,
// for a bounded number of frames. The cashier must take it all without a crash, show no window but
// its own, open no page but a web address and write no file outside help/; the last inputs (a
// record that is no KCBL text, a script that quits) end it, as they must, through its leave window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cashierclientapp.h"
#include "cashierwindow.h"
#include "connection.h"
#include "hostedfixture.h"
#include "ostrelcomm/commtcp.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/system/globals.h"
#include "platform/shell/launchrecorder.h"
#include "scriptfixture.h"
#include "support/tables.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;

std::string Corpus(const std::string& name) { return std::string(VorrinTestDataDir()) + "/../../fuzz/corpus/" + name; }

std::vector<std::string> CorpusFiles(const std::vector<std::string>& names) {
  std::vector<std::string> files;
  for (const std::string& name : names)
    for (const auto& entry : fs::directory_iterator(Corpus(name)))
      if (entry.is_regular_file()) files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// Every file under the folder with its size and time, help/ left out.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> FilesOutsideHelp(const std::string& folder) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).generic_string();
    if (!entry.is_regular_file() || name.rfind("help/", 0) == 0) continue;
    files[name] = {entry.file_size(), entry.last_write_time()};
  }
  return files;
}

class CashierHostileServer : public CCashierHostedTest {
 protected:
  // The windows on the screen that are not the cashier's: its window slots, its status, login and
  // leave windows, its two message windows, and the message box.
  std::vector<int32_t> ForeignWindows() {
    std::vector<int32_t> foreign;
    CWinCtrl* wc = xWinCtrl();
    CCashierClientApp* app = App();
    CCashierWindow* cashier = app ? app->GetCashierWindow() : nullptr;
    const std::set<int32_t> own = {CASHIER_LEAVE_WINDOW, 410, 420, 10, 16};
    for (int32_t i = 0; wc && i < wc->NumWindows(); ++i) {
      CWindowBase* w = wc->GetWindowAt(i);
      bool ours = w == glb->m_pDefaultWindow || own.count(w->GetID());
      for (int32_t slot = 0; cashier && slot < CASHIER_WINDOW_SLOTS && !ours; ++slot)
        ours = cashier->GetWindow(slot) == w;
      if (!ours) foreign.push_back(w->GetID());
    }
    return foreign;
  }
};

TEST_F(CashierHostileServer, TheCorporaMeetARunningCashierThatKeepsToItsOwnWindowsAndFiles) {
  CLaunchRecorder browser;  // a page the traffic opens is not opened for real
  const std::vector<std::string> raw = CorpusFiles({"cashier_raw"});
  std::vector<std::string> all = CorpusFiles({"cashier_raw", "cashier_replies", "cashier_script"});
  // A script that closes the cashier comes last, so that the rest meets an open cashier.
  std::stable_partition(all.begin(), all.end(),
                        [](const std::string& file) { return ReadWholeFile(file).find("Quit") == std::string::npos; });
  // The entry link: every raw input before the true answer, its well-formed redirections left out
  // (they would only send the cashier elsewhere).
  std::string steps;
  size_t packets = 1;
  for (const std::string& file : raw) {
    const std::string bytes = ReadWholeFile(file);
    if (bytes.rfind("CashierServer", 0) == 0) continue;
    steps += " " + (bytes.empty() ? std::string("-") : Hex(bytes));
    ++packets;
  }
  const std::string answer = "CashierServer = 127.0.0.1:" + std::to_string(m_Process.Port());
  ASSERT_TRUE(m_Broker.Set("on cashierserver" + steps + " " + Hex(answer + std::string(1, '\0'))));

  // Each unusable reply on the entry link costs a call of the wait for the usable one.
  StageMainScript();
  SetTimeout(100);
  const auto before = FilesOutsideHelp(m_Folder.Path());
  m_AnswersAreSure = false;
  StartHosted(0);
  std::string order = "hostile " + std::to_string(kLogin);
  for (const std::string& file : all) order += " " + file;
  bool played = false;
  std::vector<int32_t> foreign;
  int32_t windowCalls = 0, leaveWindows = 0;
  m_pPilot->EachPass([&](int32_t) {
    for (int32_t id : ForeignWindows())
      if (std::find(foreign.begin(), foreign.end(), id) == foreign.end()) foreign.push_back(id);
  });
  const auto hold = m_BeforeCall;
  size_t rawBefore = 0;
  m_BeforeCall = [&] {
    CCashierClientApp* app = App();
    // The entry server's whole answer is in before the cashier reads its first packet: each
    // unusable one costs a call of the wait, however busy the machine.
    if (CConnection* c = app ? app->GetConnection() : nullptr; c && app->GetRunState() == CASHIER_RUN_CONNECTING) {
      if (c->GetState() == CONNECTION_REQUEST_SERVER) rawBefore = RawPacketsArrived();
      if (c->GetState() == CONNECTION_SERVER_ANSWER && c->GetCounter() == 0 && c->GetLink()) {
        EXPECT_TRUE(RunUntil([&] { return RawPacketsArrived() >= rawBefore + packets; },
                             [c] { c->GetLink()->NonBlockedHandler(); }));
      }
    }
    if (app && app->GetRunState() == CASHIER_RUN_WINDOW && ++windowCalls == 20) {
      // The whole traffic is in the cashier's link before its next call, however busy the machine.
      CCommRemoteClient* link = app->GetLink();
      played = m_Process.Order(order) && m_Process.WaitFor("hostile done", 1, [link] { link->NonBlockedHandler(); });
    }
    // The last input's script closes the cashier: the player leaves.
    if (app && app->GetRunState() == CASHIER_RUN_LEAVEWAIT && leaveWindows++ == 0)
      m_pPilot->Press(CASHIER_LEAVE_WINDOW, CASHIER_LEAVE_BUTTON);
    hold();
  };
  // The traffic comes a piece a pass; the cashier runs until the last input closes it, within a
  // bounded number of calls.
  const bool ended = RunToTheEnd(6000);
  ASSERT_TRUE(played) << Describe();
  EXPECT_TRUE(ended) << "the cashier ended after the traffic's last script closed it";
  EXPECT_GT(windowCalls, 20) << "the cashier reached its windows through the entry link's traffic";
  EXPECT_EQ(leaveWindows > 0, true) << "the closing script came last";
  EXPECT_EQ(foreign, std::vector<int32_t>{}) << "windows that are not the cashier's";
  EXPECT_EQ(FilesOutsideHelp(m_Folder.Path()), before) << "a file outside help/ was written";
  // The pages the traffic asked for were only the http and https ones.
  for (const auto& argv : browser.m_Started)
    for (const std::string& word : argv) EXPECT_EQ(word.find("file:"), std::string::npos) << word;
  std::cout << "[ hostile  ] " << all.size() << " inputs, " << windowCalls << " calls with the windows, "
            << RecordedBoxes().size() << " boxes" << std::endl;
}

}  // namespace
