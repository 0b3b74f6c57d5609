/*
 * Runs the whole client in the test's folder and records what each pass of it does. SetUp
 * completes the installation and then publishes the test through a file-level pointer, so the
 * static pass observer and send callback can reach it. RunMain builds a null-terminated argv,
 * installs Record for the length of ClientMain, and then drops the autopilot and the watched node.
 * Record folds repeated states, logs the start-up steps and hooks RecordSend onto each new info
 * node; RecordSend keeps the first keyword of each packet sent. The other helpers read the
 * folder's player database through Python tools.
 */
#include "roadfixture.h"

#include <cstring>
#include <filesystem>

#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientmain.h"
#include "ostrel/system/sysservices.h"
#include "common/updater/fversiondefaults.h"
#include "common/updater/fvmodulehandler.h"
#include "ostrelcomm/commnode.h"
#include "common/tables/clienttablebase.h"
#include "common/widgets/forfundlg.h"
#include "support/controlreaders.h"
#include "support/httppeers.h"
#include "support/pythonprogram.h"
#include "support/pyoracle.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;
CRoadTest* g_pRoad = nullptr;
}  // namespace

void CRoadTest::SetUp() {
  CClientTest::SetUp();
  // When this fails, SetUp returns here and g_pRoad stays null, so Record and RecordSend do
  // nothing for this test.
  ASSERT_NO_FATAL_FAILURE(CompleteInstallation());
  g_pRoad = this;
}

// The program folder holds the scripts, pictures, sounds, fonts and libraries; the rest of what
// the installation's list names is linked in beside them (the updater in place of the folder's
// stand-in: the launch recorder starts nothing), and the lists are copies the client may write.
void CRoadTest::CompleteInstallation() {
  const fs::path dist(VORRIN_DIST_DIR);
  FVersion_SetDefaultCallbacks();
  CFVModuleHandler list;
  ASSERT_EQ(list.ReadModuleList((dist / "filemap.lst").c_str(), 1, 1), 1);
  std::vector<std::string> files;
  // Appends the name of each normal file in the module just fetched.
  const auto take = [&] {
    for (list.NormalFile_First(); list.NormalFile_Exists(); list.NormalFile_Next()) {
      list.NormalFile_Fetch();
      files.emplace_back(list.CurrNormalFile()->GetNormName());
    }
  };
  // Both normal and indirect modules are walked; a module that cannot be fetched adds no files.
  for (list.FirstNormalModule(); list.ExistsNormalModule(); list.NextNormalModule())
    if (list.FetchNormalModule()) take();
  for (list.FirstIndirectModule(); list.ExistsIndirectModule(); list.NextIndirectModule())
    if (list.FetchIndirectModule()) take();
  ASSERT_FALSE(files.empty());
  m_Folder.Remove("update");
  for (const std::string& name : files) {
    const fs::path here = fs::path(m_Folder.Path()) / name;
    // Files already there are kept, including dangling links, so the folder's own copies take
    // precedence over the distribution.
    if (fs::exists(here) || fs::is_symlink(here)) continue;
    fs::create_directories(here.parent_path());
    fs::create_symlink(dist / name, here);
  }
  // These are copied rather than linked, so the client's writes never reach the distribution.
  for (const char* name : {"filemap.lst", "srvmap.lst", "modstatus.lst"}) fs::copy_file(dist / name, m_Folder.File(name));
}

void CRoadTest::TearDown() {
  // Cleared first so that a late callback finds no test.
  g_pRoad = nullptr;
  xSetUserWantToQuit(0);
  CClientTest::TearDown();
}

CAutopilot& CRoadTest::Pilot() { return Autopilot(m_PassBudget); }

int32_t CRoadTest::RunMain(const std::vector<std::string>& words) {
  // Ensures an autopilot exists even when the test scripted nothing.
  Pilot();
  SetClientPassObserver(Record);
  // argv needs mutable char pointers, and words is const.
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (std::string& w : copies) argv.push_back(w.data());
  argv.push_back(nullptr);
  // argc leaves out the trailing null; with no words it is 0 and argv holds only the null.
  const int32_t result = ClientMain(static_cast<int32_t>(words.size()), argv.data());
  SetClientPassObserver(nullptr);
  // The next Pilot() builds a fresh autopilot, and the next run's node is hooked even if it sits
  // at the same address.
  m_pPilot.reset();
  m_pWatchedNode = nullptr;
  return result;
}

void CRoadTest::NextStart() {
  RenewGlobals();
  m_States.clear();
  m_Steps.clear();
  m_Sent.clear();
}

void CRoadTest::Record(const CMainClient& client) {
  CRoadTest* test = g_pRoad;
  if (!test) return;
  std::vector<int32_t>& states = test->m_States;
  std::vector<int32_t>& steps = test->m_Steps;
  // Consecutive repeats are folded: passes in states 1, 1, 5, 5, 1 record {1, 5, 1}.
  if (states.empty() || states.back() != client.m_nState) states.push_back(client.m_nState);
  if (client.m_nState == MC_STARTUP && (steps.empty() || steps.back() != client.m_nStartupStep))
    steps.push_back(client.m_nStartupStep);
  CCommNode* node = client.GetInfoNode();
  // Each new node is hooked once.
  if (node && node != test->m_pWatchedNode) {
    node->SetPacketCallbackSend(RecordSend);
    test->m_pWatchedNode = node;
  }
}

int32_t CRoadTest::RecordSend(CCommNode*, const void*& data, uint32_t& size, int32_t&) {
  // Returns 1 in every case, including null data.
  if (!g_pRoad || !data) return 1;
  const std::string text(static_cast<const char*>(data), size);
  // The keyword runs up to the first space, '=' or newline, so "Login = vera" gives "Login"; a
  // packet with none of these is kept whole.
  g_pRoad->m_Sent.push_back(text.substr(0, text.find_first_of(" =\n")));
  return 1;
}

void CPracticeMoneyWatch::TimerHandler(uint32_t) {
  // m_Offered latches: nothing here sets it back to false.
  if (SectionControl(TABLEDLG_FORFUN_REQUEST, FORFUN_PROGRESS)) m_Offered = true;
  for (int32_t window : {TABLEDLG_FORFUN_CHOSEN, TABLEDLG_FORFUN_ANSWER})
    if (SectionControl(window, FORFUN_CLOSE)) m_Offered = true;
}

std::string CRoadTest::TableRow(int32_t tableId) {
  const auto rows = RunPythonTool("stova_rows.py", m_Folder.File("c2user.stova") +
                                                       "\nSELECT owner, table_type, record FROM tables WHERE id = " +
                                                       std::to_string(tableId));
  return rows.size() == 1 ? rows[0] : "";
}

int32_t CRoadTest::LongOfBlob(const std::string& hex, int32_t n) {
  uint32_t v = 0;
  // Byte b of long n sits at hex offset (4n+b)*2, and the loop runs from b=3 down to b=0, so
  // "01000000" gives 1 for n=0.
  for (int32_t b = 3; b >= 0; --b) v = (v << 8) | std::stoul(hex.substr(static_cast<size_t>((4 * n + b) * 2), 2), nullptr, 16);
  return static_cast<int32_t>(v);
}

std::vector<std::string> CRoadTest::VorrinCash() {
  const auto ids = RunPythonTool("stova_rows.py", m_Folder.File("c2user.stova") + "\nSELECT id FROM users WHERE name = 'vorrin'");
  // Empty unless exactly one user is named vorrin.
  if (ids.size() != 1) return {};
  const std::string out = RunForOutput(
      {PythonProgram(), std::string(VorrinTestToolsDir()) + "/stova_read_cash.py", m_Folder.File("c2user.stova"), ids[0]});
  std::vector<std::string> words;
  size_t at = 0;
  // Splits on spaces and newlines: "a b\n" gives {"a", "b"}, and two separators in a row give an
  // empty word.
  while (at < out.size()) {
    const size_t end = out.find_first_of(" \n", at);
    words.push_back(out.substr(at, end - at));
    at = end == std::string::npos ? out.size() : end + 1;
  }
  return words;
}
