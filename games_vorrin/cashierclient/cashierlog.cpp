// The cashier log: the columns the server names, the log lines it sends, the overview line of
// each in the log list box as the resource script lays it out, and the chosen line's texts in the
// controls of its columns.
#include <string>

#include "cashierlists.h"
#include "cashiermessagebox.h"
#include "cashierwindow.h"
#include "controltext.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resdata.h"
#include "windowboxes.h"

namespace {
// The value count of the current item, capped at CASHIER_LOG_COLUMNS so that a longer item cannot
// index past m_LogColumns or an entry's texts; an item of 12 strings gives 10.
int32_t ValueCount(CKCBL& record) {
  const int32_t count = record.GetNumStrings();
  return count < static_cast<int32_t>(CASHIER_LOG_COLUMNS) ? count : static_cast<int32_t>(CASHIER_LOG_COLUMNS);
}
}  // namespace

// Reads the column ids from "CashierLogIds", then each plain item of the "CashierLog" sub-chunk as
// one log line, then maps the resource script's overview layout onto those columns and refills the
// list box. A missing ids item or sub-chunk returns 1 and leaves the rest unread; only a missing
// overview layout gives 0.
int32_t CCashierWindow::ReadCashierLog(CKCBL& record) {
  record.FirstItem();
  if (!record.FindItem("CashierLogIds")) return 1;
  for (int32_t i = 0; i < ValueCount(record); ++i) {
    int32_t id = 0;
    const char* name = record.GetString(i);
    // A null name or one the script does not resolve leaves 0 in that column, and ShowLogEntryIn
    // passes 0 over.
    m_LogColumns[i] = name && ResolveId(name, &id) ? id : 0;
  }
  record.FirstItem();
  if (!record.FindSubChunk("CashierLog")) return 1;
  m_LogEntries.clear();
  // Pushing before entering lets PopChunk bring the record back to the level where the sub-chunk
  // was found, whether or not EnterChunk succeeded.
  record.PushChunk();
  if (record.EnterChunk()) {
    for (record.FirstItem(); record.ItemExists(); record.NextItem(0)) {
      // Comments, items of other types and every line past CASHIER_LIST_MAX are skipped, but the
      // loop still walks to the chunk's end.
      if (record.IsComment() || record.ItemType() != 1 || m_LogEntries.size() >= CASHIER_LIST_MAX) continue;
      TLogEntry entry;
      for (int32_t i = 0; i < ValueCount(record); ++i)
        if (const char* text = record.GetString(i)) entry.m_Texts[i] = CutToField(text, CASHIER_LOG_TEXT_MAX);
      m_LogEntries.push_back(std::move(entry));
    }
  }
  record.PopChunk();
  // Back to the record's first item, so later readers of the same record start from its top.
  record.FirstItem();
  if (!ReadLogOverview()) return 0;
  FillLogOverview();
  return 1;
}

// For each overview place, resolves the name that the resource script's "logOverview" item gives
// and stores the log column with that id, or -1. When "logOverview" names an id held in
// m_LogColumns[3], that place gets 3; if several columns hold the id, the last one wins.
int32_t CCashierWindow::ReadLogOverview() {
  CResData& res = *m_pResData;
  res.PushChunk();
  // The comma operator rewinds to the first item before the search, and only once the data chunk
  // was entered.
  const bool found = res.EnterDataChunk() && (res.FirstItem(), res.FindItem("logOverview"));
  for (size_t i = 0; found && i < CASHIER_LOG_COLUMNS; ++i) {
    int32_t id = 0;
    const char* name = static_cast<int32_t>(i) < res.GetNumStrings() ? res.GetString(static_cast<int32_t>(i)) : nullptr;
    m_LogOverview[i] = -1;
    if (!name || !ResolveId(name, &id)) continue;
    for (size_t column = 0; column < CASHIER_LOG_COLUMNS; ++column)
      if (m_LogColumns[column] == id) m_LogOverview[i] = static_cast<int32_t>(column);
  }
  res.PopChunk();
  if (!found) CashierMessageBox(CASHIER_CAPTION_SETUP, "Unable to get the log overview indexes");
  return found ? 1 : 0;
}

int32_t CCashierWindow::FillLogOverview() { return FillLogList(WindowOf(m_pLogListBox)); }

// Lines grow to hold their texts: no line is cut. The window may be one still being made, which
// no slot holds yet.
int32_t CCashierWindow::FillLogList(CDialog* window) {
  if (!window || !m_pLogListBox) return 0;
  EmptyBox(window, m_pLogListBox);
  for (const TLogEntry& entry : m_LogEntries) {
    std::string line;
    // Texts go in overview order, each followed by two spaces; places of -1 and absent texts add
    // nothing. With the overview {2, 0, -1, ...}, "Deposit" in column 2 and "12.00" in column 0
    // give "Deposit  12.00  ".
    for (const int32_t column : m_LogOverview)
      if (column >= 0 && column < static_cast<int32_t>(CASHIER_LOG_COLUMNS) && entry.m_Texts[column])
        line += *entry.m_Texts[column] + "  ";
    AddTextEntry(m_pLogListBox, line.c_str(), BOX_TEXT_ENTRY_FLAGS, 0);
  }
  SelectBoxEntry(m_pLogListBox, 1);
  ShowLogEntryIn(window);
  return 1;
}

// Without a window being made, only controls of open windows are written.
int32_t CCashierWindow::ShowLogEntry() { return ShowLogEntryIn(nullptr); }

// Writes the selected line's text of each column into that column's control, using the window
// being made where no open window has the control. An absent text writes an empty string, so an
// earlier entry's text does not stay.
int32_t CCashierWindow::ShowLogEntryIn(CDialog* making) {
  if (!m_pLogListBox) return 0;
  const int32_t line = SelectedLine(m_pLogListBox);
  if (line < 1 || static_cast<size_t>(line) > m_LogEntries.size()) return 0;
  const TLogEntry entry = m_LogEntries[static_cast<size_t>(line) - 1];
  for (size_t column = 0; column < CASHIER_LOG_COLUMNS; ++column) {
    const int32_t id = m_LogColumns[column];
    CControlBase* control = nullptr;
    if (id && !FindControl(id, &control, nullptr) && making) control = making->GetCtrl(id);
    if (control) WriteControlText(control, entry.m_Texts[column] ? entry.m_Texts[column]->c_str() : "");
  }
  return 1;
}

// Walks the control records of each open slot window for the one holding the control; a window
// still being made is in no slot, so it gives null.
CDialog* CCashierWindow::WindowOf(CControlBase* control) const {
  if (!control) return nullptr;
  for (CDialog* window : m_pWindows) {
    if (!window) continue;
    for (window->First(); window->Exists(); window->Next())
      if (TGuiCtrl* record = window->CurrentGuiCtrl(); record && record->m_pCntrl == control) return window;
  }
  return nullptr;
}
