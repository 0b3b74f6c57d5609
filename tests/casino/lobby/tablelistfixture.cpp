/*
 * Builds record texts for the table list tests and runs a fixture in which a client node and an
 * optional server node of the same id pass records within one process. SetUp starts comm on fresh
 * globals, then makes both nodes and the list. TearDown destroys the list, then the nodes, before
 * comm closes down and the globals are freed. Records pushed from the server node reach the
 * client, where Frame runs the list's ticker and then reads every waiting record into m_OwnerGot.
 * SentTexts and SentByList read back what the list sent to the server node.
 */
#include "tablelistfixture.h"

#include <algorithm>

#include "ostrel/base/types.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "support/comm/faketables.h"

namespace {

std::unique_ptr<CCommNode> StartNode(uint32_t id, uint32_t type, const char* objName) {
  auto node = std::make_unique<CCommNode>();
  // Failed setters are only recorded as test failures; the node is returned either way.
  EXPECT_EQ(node->SetId(id), 1);
  EXPECT_EQ(node->SetName("InfoNode"), 1);
  EXPECT_EQ(node->SetObjName(objName), 1);
  EXPECT_EQ(node->InitCommNode(type), 1);
  return node;
}

}  // namespace

std::string TableListStart(int32_t count, int32_t kind) {
  CKCBL record;
  record.NewItem("TblLst", KLONG, count, KLONG, kind, KEND);
  return RecordText(record);
}

std::string TableRecord(int32_t id, int32_t state, int32_t kind, const std::vector<int32_t>& settings,
                        const std::vector<SFakeSeat>& seats) {
  SFakeTable table;
  table.m_Id = id;
  table.m_State = state;
  table.m_Kind = kind;
  // Settings beyond the table's fixed settings array are dropped, and missing ones keep their
  // defaults.
  std::copy_n(settings.begin(), std::min<size_t>(settings.size(), table.m_Settings.size()), table.m_Settings.begin());
  table.m_Seats = seats;
  return CFakeTables::TableRecord(table);
}

std::string TableOf(int32_t id, int32_t value, int32_t taken, int32_t state) {
  std::vector<SFakeSeat> seats;
  for (int32_t i = 0; i < kSeats; ++i)
    seats.push_back(i < taken ? SFakeSeat{1, 100 + i, "Player " + std::to_string(i)} : SFakeSeat{0, 0, ""});
  return TableRecord(id, state, TABLE_KIND_PUBLIC, {value}, seats);
}

std::string SeatsRecord(int32_t id, const std::vector<SFakeSeat>& seats) {
  SFakeTable table;
  table.m_Id = id;
  table.m_Seats = seats;
  return CFakeTables::SeatsRecord(table);
}

std::string DefinedTables(int32_t gameBaseId, uint32_t count) {
  CKCBL record;
  record.NewItem("NumDefinedTables", KLONG, gameBaseId, KULONG, count, KEND);
  return RecordText(record);
}

void CTableListTest::SetUp() {
  glb = new SGlobals(0);
  sglb = new SSysGlobals;
  ASSERT_EQ(xCommStartup(glb, sglb), 1);
  UseNodes(kNodeId, true);
  m_pList = std::make_unique<TableList>();
}

void CTableListTest::TearDown() {
  // The list goes before the nodes it uses, and all nodes go before xCommClosedown.
  m_pList.reset();
  m_pClient.reset();
  m_pServer.reset();
  xCommClosedown();
  delete glb->m_pNodeList;
  delete glb;
  delete sglb;
  glb = nullptr;
  sglb = nullptr;
}

void CTableListTest::UseNodes(uint32_t id, bool withServer) {
  // Old nodes are destroyed before new ones of possibly the same id start. Without a server,
  // m_pServer stays null, which SentTexts allows.
  m_pClient.reset();
  m_pServer.reset();
  m_pClient = StartNode(id, CNODE_CLIENT, "ClientInfoNode");
  if (withServer) m_pServer = StartNode(id, CNODE_SERVER, "UserProcessNode");
}

void CTableListTest::InitList(int32_t seatCount, int32_t listKind) {
  ASSERT_EQ(m_pList->Init(m_pClient.get(), kGameBase, seatCount, 1, 2, 7, listKind, 0), 1);
  // Discards the records Init sent, so later reads see only what follows.
  SentTexts();
}

void CTableListTest::Push(const std::string& record) {
  ASSERT_EQ(m_pServer->SendInit(), 1);
  ASSERT_EQ(m_pServer->SendPacket(record.data(), static_cast<uint32_t>(record.size())), 1);
}

void CTableListTest::Frame() {
  m_pList->Ticker();
  // Every record is freed, including one that failed to read as KCBL, so the loop moves on to the
  // next.
  while (m_pClient->IsDataAvailable()) {
    if (m_pClient->RecvKCBLPacket()) {
      const char* keyword = m_pClient->m_RecvKCBL.GetKeyword();
      m_OwnerGot.push_back(keyword ? keyword : "");
    } else {
      m_OwnerGot.push_back("<none>");
    }
    m_pClient->RecvKCBLFree();
  }
}

void CTableListTest::Drain() {
  // The cap keeps a record that never drains from hanging the test; the expectation then reports
  // it.
  for (int i = 0; i < 1000 && m_pClient->NumWaitingPackets(); ++i) Frame();
  EXPECT_EQ(m_pClient->NumWaitingPackets(), 0);
}

void CTableListTest::Deliver(const std::vector<std::string>& records) {
  for (const std::string& r : records) Push(r);
  Drain();
}

std::vector<std::string> CTableListTest::SentTexts() {
  std::vector<std::string> texts;
  while (m_pServer && m_pServer->IsDataAvailable()) {
    void* data = nullptr;
    uint32_t size = 0;
    // A failed read ends the loop and keeps the texts gathered so far.
    if (!m_pServer->RecvPacket(data, size)) break;
    texts.emplace_back(static_cast<const char*>(data), size);
    // The text is copied before the packet's buffer is freed.
    xFree(data);
    m_pServer->RecvFree();
  }
  return texts;
}

std::vector<std::string> CTableListTest::SentByList() {
  std::vector<std::string> keywords;
  for (const std::string& text : SentTexts()) {
    CKCBL record;
    record.Import(text.c_str(), static_cast<int32_t>(text.size()));
    record.MainChunk();
    record.FirstItem();
    const char* keyword = record.GetKeyword();
    keywords.push_back(keyword ? keyword : "");
  }
  return keywords;
}

std::vector<int32_t> CTableListTest::IdsOf(TableListOrder& list) const {
  std::vector<int32_t> ids;
  for (const auto& entry : list) ids.push_back(entry->m_TableId);
  return ids;
}
