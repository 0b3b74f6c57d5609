/*
 * Helpers for the local user suites turn a built KCBL record into the text a peer would send, and
 * read a received record back as keyword and value lists. LocalUserTest keeps an in-memory
 * temporary folder as the working folder and starts a CUserProcessNode on kNodeId with a client
 * info node on the same id. Requests are built straight onto the client's node, one process tick
 * answers them, and the waiting packets are read back as items. The database is checked separately
 * through Python tools. StartProcess must come before Send, Tick, Ask or LogIn.
 */
#include "localuserkit.h"

#include "casino/connection/clientinfonode.h"
#include "ostrelcomm/commnode.h"
#include "support/pyoracle.h"
#include "support/stovausers.h"
#include "support/tables.h"

std::vector<std::string> Keywords(const TReply& reply) {
  std::vector<std::string> keywords;
  for (const SReplyItem& item : reply) keywords.push_back(item.m_Keyword);
  return keywords;
}

// MainChunk is called before the items are walked. An empty record gives an empty list. A null
// keyword or value becomes empty text, and every value is read with GetString, so the tests
// compare longs as decimal text such as "1020001".
TReply ReadItems(CKCBL& record) {
  TReply items;
  record.MainChunk();
  if (!record.FirstItem()) return items;
  do {
    SReplyItem item;
    const char* keyword = record.GetKeyword();
    item.m_Keyword = keyword ? keyword : "";
    for (int32_t n = 0; n < record.GetNumStrings(); ++n) {
      const char* value = record.GetString(n);
      item.m_Values.emplace_back(value ? value : "");
    }
    items.push_back(item);
  } while (record.NextItem(0));
  return items;
}

std::string RecordText(const std::function<void(CKCBL&)>& build) {
  CKCBL record;
  build(record);
  int32_t length = 0;
  EXPECT_EQ(record.ExportSize(&length), 1);
  // The buffer gets one extra byte for Export's terminator, and is then trimmed to the length
  // Export writes back.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  EXPECT_EQ(record.Export(text.data(), length + 1, &length, 0), 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// m_Dir is declared before m_Cwd, so the folder exists before the working folder is switched to
// its path.
LocalUserTest::LocalUserTest() : m_Dir(ETempPlace::Memory), m_Cwd(m_Dir.Path()) {}

LocalUserTest::~LocalUserTest() { StopProcess(); }

bool LocalUserTest::StartProcess(int32_t forFunCash, const char* minimum) {
  // Stopping first lets a second call replace both nodes rather than keep the old ones.
  StopProcess();
  m_pProcess = std::make_unique<CUserProcessNode>();
  m_pProcess->SetForFunCash(forFunCash);
  m_pProcess->SetMinForFunCash(TStovaMoney(minimum));
  if (!m_pProcess->Init(111111, kNodeId)) return false;
  m_pClient.reset(MakeClientInfoNode(kNodeId, 0));
  return m_pClient != nullptr;
}

void LocalUserTest::StopProcess() {
  // The client's node is released before the process exits.
  m_pClient.reset();
  if (m_pProcess) m_pProcess->Exit();
  m_pProcess.reset();
}

void LocalUserTest::Send(const std::function<void(CKCBL&)>& build) {
  ASSERT_TRUE(m_pClient && m_pClient->SendInit());
  // The client node itself receives the items between SendInit and SendKCBLPacket.
  build(*m_pClient);
  ASSERT_EQ(m_pClient->SendKCBLPacket(), 1);
}

std::vector<TReply> LocalUserTest::Tick() {
  EXPECT_EQ(m_pProcess->Ticker(), 1);
  return TakeReplies();
}

std::vector<TReply> LocalUserTest::TakeReplies() {
  std::vector<TReply> replies;
  while (m_pClient->IsDataAvailable()) {
    if (!m_pClient->RecvKCBLPacket()) {
      // A packet that cannot be received is still counted, as a single "<unreadable>" item, so the
      // reply count stays true.
      replies.push_back({{"<unreadable>", {}}});
      continue;
    }
    replies.push_back(ReadItems(m_pClient->m_RecvKCBL));
    m_pClient->RecvKCBLFree();
  }
  return replies;
}

uint32_t LocalUserTest::AddMember(const char* name, const char* nickname, const char* cash) {
  CStovaConn db;
  if (!db.Init()) return 0;
  c2stovaUser user = MakeUser(name, nickname);
  user.m_Cash = TStovaMoney(cash);
  uint32_t id = 0;
  int32_t ok = 0;
  // Success needs both the call and the ok flag. Otherwise the id reported is 0.
  const bool made = db.CreateUser(&user, id, "", "", "", "", "", "EN", "", ok) && ok;
  db.Exit();
  return made ? id : 0;
}

bool LocalUserTest::LogIn(const char* name) {
  const std::string password = std::string("pw-") + name;
  const auto replies = Ask([&](CKCBL& r) {
    r.NewItem("Login", KSTRING, name, KSTRING, password.c_str(), KSTRING, "", KSTRING, "EUR", KSTRING, "EN", KEND);
  });
  // Success means exactly one reply packet whose second item is Success.
  return replies.size() == 1 && replies[0].size() >= 2 && replies[0][1].m_Keyword == "Success";
}

std::vector<std::string> LocalUserTest::Rows(const std::string& query) {
  // The tool reads the database path on its first line and the query after it.
  return RunPythonTool("stova_rows.py", DbPath() + "\n" + query);
}

std::string LocalUserTest::Balance(const char* name) {
  const auto lines = RunPythonTool("stova_balance.py", DbPath() + "\n" + name + "\n");
  return lines.empty() ? "<none>" : lines[0];
}
