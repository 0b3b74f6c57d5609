/*
 * Prepares the poker fixture and drives the poker tests. The free helpers copy the poker data into
 * a program folder and splice its status dialogs into the main script. CPokerTest starts the
 * client and a comm node that faces either the fake user process in this process or a hosted
 * process over loopback. Hosted(), which is true while m_Hosted runs, chooses that path in each
 * method that reaches the peer. Frame runs one pass: the handler, the fake's ticker, the hosted
 * link, the test's work, then at most one record kept in m_Owned.
 */
#include "pokerfixture.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/frameloop.h"
#include "support/comm/faketables.h"
#include "support/tables.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kNodeId = 4715;
constexpr const char* kDefinesOpen = "{ = Defines";

std::string PokerData(const std::string& name) {
  return ReadWholeFile(std::string(VorrinTestDataDir()) + "/poker/" + name);
}

// The body of a script's first Defines chunk (the lines between its opening and closing line) and
// the rest of the script after it.
std::pair<std::string, std::string> SplitDefines(const std::string& script) {
  const size_t open = script.find(kDefinesOpen);
  // The body starts just past the newline that ends the "{ = Defines" line.
  const size_t body = script.find('\n', open) + 1;
  const size_t close = script.find("\n}", body);
  // close is the newline before "}", so the body keeps its last newline and close + 3 skips
  // "\n}\n". For "{ = Defines\nA\n}\nW": body 12, close 13, giving "A\n" and "W".
  return {script.substr(body, close + 1 - body), script.substr(close + 3)};
}
}  // namespace

void StagePokerFixture(const CProgramFolder& folder) {
  folder.Put("poker/poker.xrs", "xrs/poker.xrs");
  folder.Put("poker/games.xrs", "games.xrs");
  folder.Put("poker/modstatus.lst", "modstatus.lst");
  const fs::path pictures = fs::path(VorrinTestBuiltDataDir()) / "poker" / "pictures";
  for (const fs::directory_entry& e : fs::directory_iterator(pictures))
    folder.Write("pictures/poker/" + e.path().filename().string(), ReadWholeFile(e.path().string()));
}

void MergeStatusDialogs(const CProgramFolder& folder) {
  const auto [defines, windows] = SplitDefines(PokerData("statusdialogs.xrs"));
  std::string script = ReadWholeFile(folder.File("xrs/mc_main.xrs"));
  const size_t open = script.find(kDefinesOpen);
  // The dialog defines go directly after the main script's Defines opening line, ahead of its own
  // defines.
  script.insert(script.find('\n', open) + 1, defines);
  folder.Write("xrs/mc_main.xrs", script + "\n" + windows);
}

void FillPokerGame(GamestxtCFVModule& game) {
  game.SetModName("Poker");
  game.SetShowName("Texas Hold'em");
  game.SetDllmodule("pokerstub");
  game.SetRespath("xrs/poker.xrs");
  game.SetGameid(kPokerBase);
}

std::string PlainRecord(const std::string& keyword) {
  CKCBL record;
  record.NewItem(keyword.c_str(), KEND);
  return RecordText(record);
}

void CPokerTest::SetUp() {
  CCasinoTest::SetUp();
  StagePokerFixture(m_Folder);
  FillPokerGame(m_Game);
}

void CPokerTest::TearDown() {
  m_Work = nullptr;
  m_Fake.StopNode();
  m_pNode.reset();
  m_Hosted.Stop();
  CCasinoTest::TearDown();
}

bool CPokerTest::StartPeer(EPokerPeer peer) {
  if (StartClient() != 1) return false;
  if (peer == EPokerPeer::OverLoopback) {
    m_Hosted.Start();
    // Connect runs only if Start raised no fatal failure, because a helper's ASSERT does not stop
    // its caller.
    if (!testing::Test::HasFatalFailure()) m_Hosted.Connect();
    if (testing::Test::HasFatalFailure()) return false;
    m_pNode = m_Hosted.MakeClientNode();
    return m_pNode && Poker("demo");
  }
  // The fake and the node use the same id, kNodeId, so the fake serves this node.
  if (!m_Fake.StartNode(kNodeId)) return false;
  m_pNode = std::make_unique<CCommNode>();
  if (!m_pNode->SetId(kNodeId) || !m_pNode->SetName("InfoNode") || !m_pNode->SetObjName("ClientInfoNode") ||
      !m_pNode->InitCommNode(CNODE_CLIENT))
    return false;
  return Poker("demo");
}

bool CPokerTest::Poker(const std::string& order) {
  if (Hosted()) return m_Hosted.Order("poker " + order);
  std::istringstream in(order);
  std::vector<std::string> words;
  // Beside, the order is split on whitespace into words for the fake poker service; hosted, the
  // whole text goes after "poker ".
  for (std::string word; in >> word;) words.push_back(word);
  return m_Poker.Order(m_Fake, words);
}

bool CPokerTest::Push(const std::string& record) {
  return Hosted() ? m_Hosted.Order("push " + Hex(record)) : m_Fake.Push(record);
}

std::vector<std::string> CPokerTest::Received(const std::string& keyword) {
  if (Hosted()) return m_Hosted.Records(keyword);
  std::vector<std::string> records;
  for (const std::string& record : m_Fake.Received())
    if (record.rfind(keyword, 0) == 0) records.push_back(record);
  return records;
}

bool CPokerTest::SyncFake() {
  if (!Hosted()) {
    m_Fake.Ticker();
    return true;
  }
  // The probe's answer is read by the owner: the link's snooping readers are left out of it.
  m_pNode->SnoopSetSnooping(0);
  const bool back = m_Hosted.Sync(*m_pNode, [this](CKCBL& record) {
    const char* keyword = record.GetKeyword();
    m_Owned.push_back(keyword ? keyword : "");
  });
  m_pNode->SnoopSetSnooping(1);
  return back;
}

void CPokerTest::Frame() {
  xHandler();
  m_Fake.Ticker();
  if (Hosted()) {
    m_Hosted.Link()->NonBlockedHandler();
    // The 1 ms pause gives the real-time link traffic time to arrive between passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (m_Work) m_Work();
  TakeOwnersRecord();
}

void CPokerTest::TakeOwnersRecord() {
  // A null keyword is kept as an empty string, and the record is freed once its keyword is copied.
  if (!m_pNode || !m_pNode->IsDataAvailable() || !m_pNode->RecvKCBLPacket()) return;
  const char* keyword = m_pNode->m_RecvKCBL.GetKeyword();
  m_Owned.push_back(keyword ? keyword : "");
  m_pNode->RecvKCBLFree();
}

bool CPokerTest::RunUntil(const std::function<bool()>& done, int32_t passes) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Hosted, the loop is bounded by 30 seconds of wall time and passes is ignored. done() is
  // checked once more after the loop so the last frame's effect counts.
  for (int32_t pass = 0; Hosted() ? std::chrono::steady_clock::now() < end : pass < passes; ++pass) {
    if (done()) return true;
    Frame();
  }
  return done();
}

