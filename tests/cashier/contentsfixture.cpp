/*
 * Helpers for the cashier-window tests. SetUp builds a CReadingCashierWindow over the fixture
 * script with prefix "VOR". The reply readers wrap KCBL text in a reply chunk, import it and hand
 * the record to the window's own readers. Open goes through a server "Windows" command, then looks
 * the window up by name. StoredLines and RequestLines both flatten items into lines through
 * ItemLines.
 */
#include "contentsfixture.h"

#include "cashiertransfer.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"

void CCashierContentsTest::SetUp() {
  CCashierScriptTest::SetUp();
  SetUpWithPrefix("VOR");
}

void CCashierContentsTest::SetUpWithPrefix(const char* prefix, CCommNode* node) {
  m_pWindow = std::make_unique<CReadingCashierWindow>();
  // Setup must return 1. Boxes recorded while setting up are cleared, so a test sees only its own.
  ASSERT_EQ(m_pWindow->Setup(CASHIER_WINDOW_SCRIPT, node, 4711, prefix), 1);
  RecordedBoxes().clear();
}

namespace {
// The record's chunk of that name entered; false when the text does not read.
bool EnterReply(CKCBL& record, const std::string& text, const char* chunk) {
  if (!record.Import(text.c_str(), static_cast<int32_t>(text.size()))) return false;
  record.MainChunk();
  record.FirstItem();
  return record.FindSubChunk(chunk) != 0;
}
}  // namespace

int32_t CCashierContentsTest::ReadTextCodes(const std::string& items) {
  CKCBL record;
  // -1 stands for text that did not import or has no TextCodes chunk; any other result is the
  // window reader's own.
  if (!EnterReply(record, "{ = TextCodes\n" + items + "\n}\n", "TextCodes")) return -1;
  return Window().ReadTextCodes(record);
}

int32_t CCashierContentsTest::ReadTransferInfo(const std::string& chunks) {
  CKCBL record;
  const std::string text = "{ = TransferInfo\n" + chunks + "\n}\n";
  if (!record.Import(text.c_str(), static_cast<int32_t>(text.size()))) return -1;
  record.MainChunk();
  // Unlike ReadTextCodes, the reader gets the record at its main chunk, not entered into the
  // TransferInfo chunk.
  return Window().ReadTransferInfo(record);
}

CDialog* CCashierContentsTest::Open(const char* name) {
  if (RunServer(std::string("Windows = ") + name) != 1) return nullptr;
  return m_pWindow->FindWindow(name);
}

CControlBase* CCashierContentsTest::Control(const char* window, const char* control) {
  return m_pWindow->FindWindowControl(window, control);
}

std::string CCashierContentsTest::Text(const char* window, const char* control) {
  CControlBase* c = Control(window, control);
  const char* text = c ? c->GetUnHashedBuffer(0) : nullptr;
  return text ? text : "<none>";
}

std::vector<std::string> ItemLines(CKCBL& data) {
  std::vector<std::string> lines;
  for (bool more = data.FirstItem(); more; more = data.NextItem(0)) {
    const char* keyword = data.GetKeyword();
    const char* value = data.GetString(0);
    // Only the first value of each item is kept; a null keyword or value becomes an empty string.
    lines.push_back(std::string(keyword ? keyword : "") + " = " + (value ? value : ""));
  }
  return lines;
}

std::vector<std::string> CCashierContentsTest::StoredLines(CDialog* window) {
  CKCBL data;
  // A fresh record with a "Values" chunk is made for StoreWindowValues to write into; its items
  // are then read back as lines.
  data.RestartMode(1);
  data.NewChunk(KSTRING, "Values", KEND);
  EXPECT_EQ(m_pWindow->StoreWindowValues(&data, window), 1);
  return ItemLines(data);
}

std::vector<std::string> CCashierContentsTest::RequestLines() {
  TTransferRecord* transfer = m_pWindow->GetCurrentTransfer();
  if (!transfer) return {};
  return ItemLines(*transfer->m_pRequest);
}
