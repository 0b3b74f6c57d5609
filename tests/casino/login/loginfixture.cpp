/*
 * Builds and tears down the login tests' surroundings on top of the member fixture. SetUp loads
 * the player's options from the main resources, and Open makes a fresh LoginSession with fixed
 * machine facts over them. Answers reach the session either from the fake user process, through
 * Reply, or from a local CUserProcessNode that shares kLocalNode with the client's node. TearDown
 * frees the objects in dependency order: autopilot and session first, then the country list's
 * node, the local process, the registry key and the options.
 */
#include "loginfixture.h"

#include <cstdio>
#include <cstring>

#include "casino/connection/clientinfonode.h"
#include "casino/startup/clientresources.h"
#include "common/info/countrylist.h"
#include "common/info/registrypath.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/frameloop.h"
#include "stova/stovaconn.h"
#include "support/testpaths.h"

namespace {
// Both the local process's Init and the client info node use this number, which is how the two
// meet.
constexpr uint32_t kLocalNode = 1111;
// Bounds Reply's wait: at most 200 passes of the frame loop and the fake's ticker before the reply
// counts as not arrived.
constexpr int32_t kArrivalPasses = 200;
}  // namespace

void CLoginTest::SetUp() {
  CMemberTest::SetUp();
  m_pOptions = std::make_unique<COptions>(GetMainResources());
  ASSERT_EQ(m_pOptions->Load(nullptr, nullptr), 1);
}

void CLoginTest::TearDown() {
  m_pPilot.reset();
  m_pSession.reset();
  // The real-money login told the country list about the node that goes now.
  CCountryList::Request(nullptr);
  if (m_pLocal) m_pLocal->Exit();
  m_pLocal.reset();
  m_pKey.reset();
  if (m_pOptions) m_pOptions->Exit();
  m_pOptions.reset();
  CMemberTest::TearDown();
}

// The session and options were made on the old script, so both are dropped before RestartWith and
// the options are loaded again afterwards.
void CLoginTest::Restart(const std::string& from, const std::string& to) {
  m_pSession.reset();
  m_pOptions->Exit();
  m_pOptions.reset();
  RestartWith(from, to);
  m_pOptions = std::make_unique<COptions>(GetMainResources());
  ASSERT_EQ(m_pOptions->Load(nullptr, nullptr), 1);
}

std::vector<std::string> CLoginTest::Records(const std::string& keyword) {
  if (m_Online) return m_Hosted.Records(keyword);
  std::vector<std::string> found;
  // rfind(keyword, 0) == 0 is a prefix test: only records that begin with the keyword are
  // returned.
  for (const std::string& record : m_Fake.Received())
    if (record.rfind(keyword, 0) == 0) found.push_back(record);
  return found;
}

void CLoginTest::LogInBeforeRun(const char* name, const char* password) {
  m_pSession->LoginDialog()->SetText(IDC_LOGIN_NAME, name);
  m_pSession->LoginDialog()->SetText(IDC_LOGIN_PASSWORD, password);
  LoginSession::DialogCallback(GUIMSG_COMMAND, IDD_LOGIN, IDC_LOGIN_OK, 0, m_pSession.get());
}

// The hosted link is passed only when online; the autopilot is dropped once the run returns.
int32_t CLoginTest::RunLogin(CUserProcessNode* local) {
  const int32_t result = m_pSession->Run(m_Online ? m_Hosted.Link() : nullptr, m_pNode.get(), local);
  m_pPilot.reset();
  return result;
}

SSystemFacts CLoginTest::FixedFacts() {
  SSystemFacts facts;
  facts.m_HaveVersion = 1;
  facts.m_Platform = SYSPLATFORM_NT;
  std::strcpy(facts.m_GraphicsVersion, "3.0");
  facts.m_Arch = SYSARCH_INTEL;
  facts.m_Level = 6;
  facts.m_HasCpuid = 1;
  facts.m_CpuidFeatures = (1u << 23) | (1u << 25);
  facts.m_DisplayWidth = 1024;
  facts.m_DisplayHeight = 768;
  facts.m_DisplayBits = 16;
  facts.m_TotalMemory = 512'000'000;
  facts.m_AvailableMemory = 256'500'000;
  return facts;
}

// The old session is dropped first, so only one session exists at a time; true only when
// ShowDialog returns 1.
bool CLoginTest::Open(int32_t forFun) {
  m_pSession.reset();
  m_pSession = std::make_unique<LoginSession>();
  m_pSession->UseSystemFacts(FixedFacts());
  return m_pSession->ShowDialog(m_pOptions.get(), Click(), GetMainResources(), forFun) == 1;
}

// Made once on first use and kept until TearDown. EXPECT is used rather than ASSERT, because the
// method must return a reference.
CRegKey& CLoginTest::CasinoKey() {
  if (!m_pKey) {
    char path[512];
    EXPECT_EQ(xGetCasinoRegistryPath(path, sizeof path), 1);
    m_pKey = std::make_unique<CRegKey>();
    EXPECT_EQ(m_pKey->Create(XREG_CURRENT_USER, path), 1);
  }
  return *m_pKey;
}

// The box's state is set first and the callback runs after it, the same order a click produces.
void CLoginTest::TickSave(bool on) {
  CDialog* dialog = m_pSession->LoginDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->GetCtrl(IDC_LOGIN_SAVE)->SetState(on ? XGUI_CHECKED : XGUI_UNCHECKED);
  LoginSession::DialogCallback(on ? GUIMSG_CHECKED : GUIMSG_UNCHECKED, IDD_LOGIN, IDC_LOGIN_SAVE, 0, m_pSession.get());
}

// False when the push fails, when no data arrives within kArrivalPasses, or when the packet cannot
// be received. On success, the received KCBL is freed after the session has taken it.
bool CLoginTest::Reply(const std::string& record) {
  if (!m_Fake.Push(record)) return false;
  for (int32_t pass = 0; pass < kArrivalPasses && !m_pNode->IsDataAvailable(); ++pass) {
    xHandler();
    m_Fake.Ticker();
  }
  if (!m_pNode->IsDataAvailable() || !m_pNode->RecvKCBLPacket()) return false;
  m_pSession->TakeLoginReply(m_pNode->m_RecvKCBL);
  m_pNode->RecvKCBLFree();
  return true;
}

// The fixture's database object is dropped before the file is removed, so the local process
// creates a new file; a missing file is not an error here.
void CLoginTest::StartLocalOnNewDatabase() {
  m_pDb.reset();
  std::remove(m_Folder.File(STOVA_FILE_NAME).c_str());
  StartLocalAgain();
}

void CLoginTest::StartLocalAgain() {
  m_pLocal = std::make_unique<CUserProcessNode>();
  ASSERT_EQ(m_pLocal->Init(111111, kLocalNode), 1);
  m_pNode.reset(MakeClientInfoNode(kLocalNode, 0));
  ASSERT_NE(m_pNode, nullptr);
}

// Runs the script through the shell with the paths in single quotes; returns "" when the pipe
// cannot be opened, and strips the output's trailing newlines.
std::string CLoginTest::PythonCash(int32_t member, const std::string& expected) {
  const std::string command = "python3 '" + std::string(VorrinTestToolsDir()) + "/stova_read_cash.py' '" +
                              m_Folder.File(STOVA_FILE_NAME) + "' " + std::to_string(member) + " " + expected;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  pclose(pipe);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}
