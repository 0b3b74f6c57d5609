// Start-up with validation on against the info tests' fake server when something outside goes
// wrong: a server that refuses, hangs up, stays silent or announces a file map too big to take,
// and a parameter-site list that is missing, broken or names no site. The installer shows the
// connection's own text and ends, leaving the lists and statuses as they were; a site list it
// cannot use ends the run alike, one without sites leaves the local description.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/info/infofixture.h"
#include "install/maindlg/maindlg.h"
#include "install/startup/installersetup.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "installfolder.h"
#include "support/spawnedchild.h"

namespace {
constexpr char kEnding[] = "The setup cannot go on and ends now.";
constexpr char kInfoAnswer[] = "Casino = 127.0.0.1,7000;Chat = 127.0.0.1,7001;Cashier = 127.0.0.1,7002";

struct SStartUpFault {
  const char* m_Name;
  bool m_ClosedPort;                               // the script names a port nobody listens on
  std::vector<std::pair<std::string, std::vector<std::string>>> m_Answers;
  const char* m_ParameterSites;                    // "install_ftp.lst" written anew; null keeps it
  bool m_RemoveParameterSites;
  const char* m_Error;                             // the first dialog's text; null: no error
  const char* m_ShortTimeout = nullptr;            // the time-out of the request left unanswered
};
void PrintTo(const SStartUpFault& f, std::ostream* os) { *os << f.m_Name; }

const std::vector<std::pair<std::string, std::vector<std::string>>> kAllAnswered = {
    {"connection", {Wire("Connection = Accepted")}}, {"info", {Wire(kInfoAnswer)}}, {"filemap", {"map"}}};

class StartUpFaults : public CInstallFolderTest, public ::testing::WithParamInterface<SStartUpFault> {
 protected:
  void SetUp() override {
    SetUpFolder(false);
    ASSERT_TRUE(m_Server.Start());
    CInfoScript script;
    // Counted passes, few enough for the silence to be given up on soon; the answered requests
    // keep the generous ones, however busy the machine.
    if (GetParam().m_ShortTimeout) script.Timeout(GetParam().m_ShortTimeout, 50);
    script.FirstServer("127.0.0.1", GetParam().m_ClosedPort ? m_Closed.Port() : m_Server.Port());
    script.Write(m_Home + "/xrs/filemap.xrs");
    ASSERT_TRUE(m_Server.Map(m_Home + "/srvmap.lst"));
    for (const auto& [kind, steps] : GetParam().m_Answers) ASSERT_TRUE(m_Server.On(kind, steps));
    if (GetParam().m_ParameterSites) m_Folder.Write("home/install_ftp.lst", GetParam().m_ParameterSites);
    if (GetParam().m_RemoveParameterSites) m_Folder.Remove("home/install_ftp.lst");
    // The client holds the validation lock: the run's own update is skipped, its lists stay.
    ASSERT_TRUE(m_Holder.Start({"mutex-hold", MAIN_VALIDATE_MUTEX}));
    ASSERT_EQ(m_Holder.ReadLine().rfind("held", 0), 0u);
    for (const char* f : kLists) m_Before.push_back(ReadWholeFile(m_Home + "/" + f));
  }
  void TearDown() override {
    m_pDialog.reset();
    BShutdown();
    CClientTest::TearDown();
  }

  static constexpr const char* kLists[] = {"filemap.lst", "srvmap.lst", "modstatus.lst"};
  CFakeInfoServer m_Server;
  CClosedPort m_Closed;
  CSpawnedChild m_Holder;
  std::vector<std::string> m_Before;
  std::unique_ptr<BInstallerMainDlg> m_pDialog;
};

TEST_P(StartUpFaults, TheTextIsShownAndTheRunEndsWithTheListsKept) {
  m_pDialog = std::make_unique<BInstallerMainDlg>();
  std::vector<std::string> texts;
  auto read = [&](CDialog& d) {
    const char* text = d.GetTextBuffer(MODAL_TEXT, 0);
    texts.push_back(text ? text : "");
  };
  // Every box read and answered, as many as come.
  Autopilot().Do(210, read).Press(210, MAIN_OK).Do(210, read).Press(210, MAIN_OK);
  bool ended = false;
  CAutopilot& pilot = Autopilot();
  while (!ended && m_pDialog->GetState() != MAIN_STATE_WAIT && pilot.Passes() < CAutopilot::kDefaultBudget) {
    xHandler();
    ended = !m_pDialog->Ticker();
  }
  if (GetParam().m_Error) {
    EXPECT_TRUE(ended) << "state " << m_pDialog->GetState();
    // One box: the cause, and under it that the setup ends; a second box would tell it twice.
    EXPECT_EQ(texts, (std::vector<std::string>{std::string(GetParam().m_Error) + "\n" + kEnding}));
  } else {
    EXPECT_EQ(m_pDialog->GetState(), MAIN_STATE_WAIT);
    EXPECT_TRUE(texts.empty()) << texts.front();
  }
  for (size_t i = 0; i < m_Before.size(); ++i)
    EXPECT_EQ(ReadWholeFile(m_Home + "/" + kLists[i]), m_Before[i]) << kLists[i];
}

INSTANTIATE_TEST_SUITE_P(
    Outside, StartUpFaults,
    ::testing::Values(
        SStartUpFault{"Refused", true, {}, nullptr, false, "Unable to connect (test)"},
        SStartUpFault{"HangsUp", false, {{"connection", {"close"}}}, nullptr, false, "No connection answer (test)"},
        SStartUpFault{"Silent", false, {}, nullptr, false, "No connection answer (test)", "RCC_TIMEOUT"},
        SStartUpFault{"SilentAfterTheConnection", false, {{"connection", {Wire("Connection = Accepted")}}}, nullptr,
                      false, "No info (test)", "RCI_TIMEOUT"},
        SStartUpFault{"HugeFileMap", false,
                      {{"connection", {Wire("Connection = Accepted")}}, {"info", {Wire(kInfoAnswer)}},
                       {"filemap", {Wire("Filesize = 4294967296")}}},
                      nullptr, false, "No file map (test)", "RCFS_TIMEOUT"},
        SStartUpFault{"NoParameterSites", false, kAllAnswered, "{ = FileFtps\n}\n", false, nullptr},
        SStartUpFault{"ParameterSitesMissing", false, kAllAnswered, nullptr, true, "Unable to load INSTALLER_PARAM_FTP"},
        SStartUpFault{"ParameterSitesBroken", false, kAllAnswered, "{ = FileFtps\n    ftp = \"ftp://x\", 5\n{\n", false,
                      "Unable to load INSTALLER_PARAM_FTP"}),
    [](const auto& info) { return std::string(info.param.m_Name); });
}  // namespace
