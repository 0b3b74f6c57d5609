// The player's reversible orders: the list the server sends, shown in the reversal window, and
// the commands that ask for the list and reverse one order or all of them.
#include <string>

#include "cashierlists.h"
#include "cashiermessagebox.h"
#include "cashierwindow.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "windowboxes.h"

namespace {
// Field widths passed to CutToField, in the order of each reversal's texts.
constexpr size_t kTextFields[CASHIER_REVERSAL_TEXTS] = {20, 80, 20, 20};
constexpr const char* kReversals = "IDLB_REVERSALS";
}  // namespace

int32_t CCashierWindow::ReadReversalList(CKCBL& record) {
  record.FirstItem();
  if (!record.FindSubChunk("ReversalList")) return 1;
  // The list is cleared only when a "ReversalList" chunk came, so an empty chunk empties the
  // window's list.
  m_Reversals.clear();
  record.PushChunk();
  if (record.EnterChunk()) {
    for (record.FirstItem(); record.ItemExists(); record.NextItem(0)) {
      // Comments are skipped, and entries past CASHIER_LIST_MAX are dropped while the walk goes on
      // to the chunk's end.
      if (record.IsComment() || m_Reversals.size() >= CASHIER_LIST_MAX) continue;
      TReversal reversal;
      for (size_t i = 0; i < CASHIER_REVERSAL_TEXTS; ++i) {
        const char* text = record.GetString(static_cast<int32_t>(i));
        // A missing string is reported, and the entry is still stored.
        if (!text) CashierMessageBox(CASHIER_CAPTION_ERROR, "Unable to get reversallist.");
        reversal.m_Texts[i] = CutToField(text, kTextFields[i]);
      }
      m_Reversals.push_back(std::move(reversal));
    }
  }
  record.PopChunk();
  // The cursor is rewound so the readers after this one start from the first item.
  record.FirstItem();
  RunScript("ReversalListReceived", nullptr);
  FillReversalList();
  return 1;
}

int32_t CCashierWindow::FillReversalList() {
  int32_t id = 0;
  CDialog* window = FindWindow("IDW_DREVERSE");
  CControlBase* list = window && ResolveId(kReversals, &id) ? window->GetCtrl(id) : nullptr;
  if (!list) return 0;
  EmptyBox(window, list);
  for (const TReversal& reversal : m_Reversals) {
    std::string line;
    // Each text is followed by two tabs, one line per stored reversal, in the order of
    // m_Reversals.
    for (const std::string& text : reversal.m_Texts) line += text + "\t\t";
    AddTextEntry(list, line.c_str(), BOX_TEXT_ENTRY_FLAGS, 0);
  }
  ClearBoxSelection(list);
  return 1;
}

int32_t CCashierWindow::CmdReverseOrder(const TArguments&, bool) {
  // Set so ReadRecord refills the combo boxes after the next record's scripts have run.
  m_ComboRefill = 1;
  int32_t id = 0;
  if (!ResolveId(kReversals, &id)) return Stop("Unknow resource id in the ReverseOrder command");
  CControlBase* list = nullptr;
  if (!FindControl(id, &list, nullptr))
    return Stop("Can not get the reversalsListbox control in the GetSelectedWirebank command");
  const int32_t line = BoxEntryCount(list) ? list->GetSelected() : 0;
  if (line < 1) return 1;
  // A selection past the stored list stops the script.
  if (static_cast<size_t>(line) > m_Reversals.size())
    return Stop("Reversalorder not found in the GetSelectedWirebank command");
  // Copied into a local that the request's callback reads by reference during SendListRequest.
  const std::string order = m_Reversals[static_cast<size_t>(line) - 1].m_Texts[CASHIER_REVERSAL_ORDER];
  return SendListRequest([&](CKCBL& r) { return r.NewItem("ReqReverseOrder", KSTRING, order.c_str(), KEND); },
                         false);
}

int32_t CCashierWindow::CmdReverseAllOrders(const TArguments&, bool) {
  m_ComboRefill = 1;
  return SendListRequest([](CKCBL& r) { return r.NewItem("ReqReverseAllOrders", KEND); }, false);
}

int32_t CCashierWindow::CmdReqReversalList(const TArguments&, bool) {
  return SendListRequest([](CKCBL& r) { return r.NewItem("ReqReversalList", KEND); }, false);
}
