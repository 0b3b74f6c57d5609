/*
 * Sets up the cashier window on the fixture script with real communication nodes. SetUp starts the
 * communication library, then builds the node pair and passes its cashier node to SetUpWithPrefix
 * under "VOR". TearDown undoes this in reverse order: the window, then the nodes, then
 * xCommClosedown. Receive wraps a body in a PrivatePlayerData packet and steps into its cashier
 * chunk, so the window reads it as a received record. The box helpers reach controls through
 * Control, and Sent takes the cashier's next packet from the nodes.
 */
#include "listsfixture.h"

#include "cashierpacket.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/listbox.h"
#include "ostrelcomm/commlib.h"
#include "ostrel/system/globals.h"

void CCashierListsTest::SetUp() {
  CCashierContentsTest::SetUp();
  // The nodes are built only after the library has started, so a failed start stops the test
  // before they exist.
  ASSERT_EQ(xCommStartup(glb, sglb), 1);
  m_pNodes = std::make_unique<SNodes>();
  SetUpWithPrefix("VOR", &m_pNodes->m_Cashier);
}

void CCashierListsTest::TearDown() {
  m_pWindow.reset();
  m_pNodes.reset();
  xCommClosedown();
  CCashierContentsTest::TearDown();
}

void CCashierListsTest::Receive(const std::string& body) {
  const std::string text = "{ = PrivatePlayerData, Cashier, 4711, 0\n" + body + "\n}\n";
  CKCBL record;
  ASSERT_EQ(record.Import(text.c_str(), static_cast<int32_t>(text.size())), 1) << text;
  record.MainChunk();
  record.FirstItem();
  // MainChunk and FirstItem put the reader at the packet's start; the record reaches ReadRecord
  // only once the cashier chunk is found and entered.
  ASSERT_EQ(record.FindSubChunk(CASHIER_CHUNK_NAME, CASHIER_CHUNK_KIND), 1);
  ASSERT_EQ(record.EnterChunk(), 1);
  Window().ReadRecord(record);
}

std::vector<std::string> BoxLines(CControlBase* control) {
  std::vector<std::string> texts;
  auto* combo = dynamic_cast<CCombobox*>(control);
  auto* list = dynamic_cast<CListbox*>(control);
  // Any other control counts 0, so the loop never dereferences the null list pointer.
  const int32_t count = combo ? combo->GetNumEntries() : list ? list->GetNumRows() : 0;
  for (int32_t n = 1; n <= count; ++n) {
    CControlBase* entry = combo ? combo->GetEntry(n) : list->GetRow(n);
    const char* text = entry->GetTextBuffer(0);
    texts.push_back(text ? text : "");
  }
  return texts;
}

std::vector<std::string> CCashierListsTest::Entries(const char* window, const char* box) {
  return BoxLines(Control(window, box));
}

int32_t CCashierListsTest::SelectedLine(const char* window, const char* box) {
  CControlBase* control = Control(window, box);
  // -1 means the control is missing, which differs from 0 for a box with nothing selected.
  return control ? control->GetSelected() : -1;
}

void CCashierListsTest::Choose(const char* window, const char* box, int32_t n) {
  CControlBase* control = Control(window, box);
  ASSERT_NE(control, nullptr) << box;
  // List boxes take the two-argument SetSelected and every other control the one-argument form;
  // both must return 1.
  if (auto* list = dynamic_cast<CListbox*>(control))
    ASSERT_EQ(list->SetSelected(n, 1), 1);
  else
    ASSERT_EQ(control->SetSelected(n), 1);
}

std::string CCashierListsTest::Sent() { return m_pNodes->Take(); }

std::string CashierPacketText(const std::vector<std::string>& items) {
  std::string text = "{ = PrivatePlayerData, Cashier, 4711, 0\n";
  for (const std::string& item : items) text += "    " + item + "\n";
  return text + "}\n";
}
