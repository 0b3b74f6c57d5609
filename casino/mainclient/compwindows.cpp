// The comp program's windows: a program's info window, the points window and the two histories,
// whose rows are statics laid out like the window's row template, their fields in columns.
#include <memory>

#include "casino/mainclient/compids.h"
#include "casino/mainclient/controltext.h"
#include "casino/mainclient/mainclient.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/font.h"
#include "ostrel/system/debug.h"

namespace {
constexpr const char* kCompWindowFailed = "Error creating \"Comp Program\" window";

// Rows are measured with the toolkit's default font, the font the row templates use.
int32_t DefaultFontWidth(const std::string& text) {
  CFont* font = xWinCtrl() ? xWinCtrl()->GetDefaultFont() : nullptr;
  return font ? font->GetTextWidth(text.c_str(), -1, -1, TEXT_SINGLELINE) : 0;
}

// A row control: the template's look, flags and size, at the top left of its list row, with its
// own copy of the text.
CControlBase* MakeRow(CControlBase& pattern, const std::string& text) {
  int32_t width = 0, height = 0;
  pattern.GetSize(width, height);
  auto row = std::make_unique<CStatic>();
  row->Create("", 0, 0, width, height, pattern.GetFlags());
  row->CopyLook(&pattern);
  if (!xSetControlText(row.get(), text.c_str())) return nullptr;
  return row.release();
}
}  // namespace

void CMainClient::ShowCompInfoWindow(int32_t section) {
  m_pCompWait.reset();
  if (!MakeCompWindow(m_pCompDialog, section, kCompWindowFailed)) return;
  CControlBase* info = m_pCompDialog->GetCtrl(IDC_COMP_INFO_TEXT);
  const int32_t room = info ? info->GetTextBufferSize() : 0;
  // A control made with a buffer of its own keeps to it; one without takes the whole text.
  const std::string text = room > 0 && info->IsBufferOwned() ? m_CompInfoText.substr(0, room - 1) : m_CompInfoText;
  xSetControlText(info, text.c_str());
}

void CMainClient::DisplayCompWindow(CKCBL& record) {
  m_pCompWait.reset();
  if (!MakeCompWindow(m_pCompDialog, IDD_COMP_POINTS, kCompWindowFailed)) return;
  FillCompRows(*m_pCompDialog, record, COMP_GET_POINTS, COMP_POINTS_ROW, "CMainClient::DisplayCompWindow");
}

void CMainClient::DisplayCompHistoryWindow(CKCBL& record) {
  if (m_pCompHistory)
    FillCompRows(*m_pCompHistory, record, COMP_GET_HISTORY, COMP_HISTORY_ROW, "CMainClient::DisplayCompHistoryWindow");
}

void CMainClient::DisplayCompCashBackHistoryWindow(CKCBL& record) {
  if (m_pCompHistory)
    FillCompRows(*m_pCompHistory, record, COMP_GET_CASHBACK_HISTORY, COMP_CASHBACK_ROW,
                 "CMainClient::DisplayCompCashBackHistoryWindow");
}

void CMainClient::FillCompRows(CDialog& dialog, CKCBL& record, const char* keyword, const SCompRowLayout& layout,
                               const char* caller) {
  m_CompRows = xReadCompRows(record, keyword, layout);
  CControlBase* pattern = dialog.GetCtrl(IDC_COMP_ROW_TEMPLATE);
  if (pattern) {
    if (CFont* font = pattern->GetLook().m_pFont) font->SetBasic(static_cast<uint8_t>(COMP_PAD), FONT_RIGHT, 1);
    // The template lends its look to the rows; it is not one of them.
    pattern->SetState(XGUI_HIDDEN);
  }
  xSetControlText(&dialog, IDC_COMP_INFO_TEXT, m_CompInfoText.c_str());
  auto* list = dynamic_cast<CListbox*>(dialog.GetCtrl(IDC_COMP_LIST));
  if (!list) {
    xprintf("%s: Unable to get listbox control, aborting", caller);
    return;
  }
  if (!pattern) {
    xprintf("%s: Unable to get the row template, aborting", caller);
    return;
  }
  list->RemoveAll();
  for (const SCompRow& row : m_CompRows) {
    CControlBase* control = MakeRow(*pattern, xCompRowText(row, layout, DefaultFontWidth));
    if (control && !list->Add(control)) delete control;
  }
}

void CMainClient::ClearCompWindows() {
  m_CompRows.clear();
  // The rows go with their list boxes.
  m_pCompDialog.reset();
  m_pCompHistory.reset();
}
