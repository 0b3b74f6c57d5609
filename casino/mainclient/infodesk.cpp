// The info desk's rows: cloned from the template row of dialog 3100 and filled from the user list
// a page at a time.
#include <algorithm>
#include <cstring>
#include <string>

#include "casino/login/loginsession.h"
#include "casino/mainclient/controltext.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "common/info/countrylist.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/sysservices.h"

namespace {
// Each row vector of m_InfoDeskRows, and the models array, holds the parts in this order.
enum : int32_t { kPartName = 0, kPartText = 1, kPartPlace = 2, kPartButton = 3, kParts = 4 };
// The templates each part is cloned from; the button's is the first row's button id, which
// TemplateControl parks aside.
constexpr int32_t kTemplateIds[kParts] = {IDC_DESK_ROW_NAME, IDC_DESK_ROW_TEXT, IDC_DESK_ROW_PLACE,
                                          IDC_INFODESK_FIRSTROW};
// Row k's texts get ids of their own, its button 3120 + k; a script asking for more rows than
// these ids hold gets this many.
constexpr int32_t kRowTextIds[kParts - 1] = {3200, 3300, 3400};
constexpr int32_t kMaxRows = 100;
constexpr size_t kLimits[kParts - 1] = {INFODESK_NAME_LIMIT, INFODESK_TEXT_LIMIT, INFODESK_PLACE_LIMIT};

// part must be 0 to 3. For row 5 the place part gets 3400 + 5 = 3405 and the button
// IDC_INFODESK_FIRSTROW + 5.
int32_t RowId(int32_t part, int32_t row) {
  return part == kPartButton ? IDC_INFODESK_FIRSTROW + row : kRowTextIds[part] + row;
}

// A null text counts as empty, and the text is cut to limit bytes.
void SetCut(CControlBase* control, const char* text, size_t limit) {
  xSetControlText(control, std::string(text ? text : "").substr(0, limit).c_str());
}

// The template's button bears the first row's id; it steps aside so that id is the first row's.
constexpr int32_t kParkedTemplateButton = IDC_INFODESK_FIRSTROW - 1;

// The button template is looked up under the parked id first, so a second fill finds it already
// moved. On the first fill it is found under the first row's id and renumbered, record and control
// both, which frees that id for row 0's clone.
CControlBase* TemplateControl(CDialog& desk, int32_t part) {
  if (part != kPartButton) return desk.GetCtrl(kTemplateIds[part]);
  TGuiCtrl* record = desk.GetGuiCtrl(kParkedTemplateButton);
  if (!record) record = desk.GetGuiCtrl(IDC_INFODESK_FIRSTROW);
  if (!record || !record->m_pCntrl) return nullptr;
  record->m_Id = kParkedTemplateButton;
  record->m_pCntrl->SetID(kParkedTemplateButton);
  return record->m_pCntrl;
}

// The chunk's item "{ = <kind>, name", whatever the kind; the cursor on it.
bool FindControlItem(CResData& res, const char* name) {
  for (int32_t more = res.FirstItem(); more; more = res.NextItem(0)) {
    const char* keyword = res.GetKeyword();
    // Items with fewer than two strings carry no name and are passed over.
    const char* itemName = res.GetNumStrings() >= 2 ? res.GetString(1) : nullptr;
    if (keyword && itemName && std::strcmp(keyword, "{") == 0 && xStricmp(itemName, name) == 0) return true;
  }
  return false;
}

// The template control's item of the desk's section, made again as a control of the desk.
TGuiCtrl* CloneTemplate(CDialog& desk, CResData& res, int32_t templateId) {
  const char* section = res.GetResName(IDD_INFODESK);
  const char* name = res.GetResName(templateId);
  if (!section || !name) return nullptr;
  // The old restart mode comes back from RestartMode and is restored on the way out, and the
  // cursor is left at the main chunk.
  const int32_t restart = res.RestartMode(1);
  res.MainChunk();
  TGuiCtrl* record = nullptr;
  if (res.FindItem("{", "Window", section) && res.EnterChunk()) {
    // Each call adds a new control to the desk, made from the item under the cursor.
    if (FindControlItem(res, name)) record = desk.CreateGuiCtrl(&res);
    res.ExitChunk();
  }
  res.MainChunk();
  res.RestartMode(restart);
  return record;
}
}  // namespace

// Old clones and the user list go first. Each template found is blanked and hidden. Each row then
// gets a clone of it, placed at the template's position moved down by row times
// m_InfoDeskLineSpace: with a space of 18, row 3 sits 54 below.
void CMainClient::FillInfoDesk() {
  CResData* res = GetMainResData();
  if (!m_pInfoDesk || !res) return;
  ClearInfoDesk();
  // A negative line count gives no rows.
  const int32_t rows = std::clamp(m_Settings.m_InfoDeskLines, 0, kMaxRows);
  CControlBase* models[kParts] = {};
  for (int32_t part = 0; part < kParts; ++part) {
    CControlBase* control = TemplateControl(*m_pInfoDesk, part);
    if (!control) continue;
    if (part < kPartButton) SetCut(control, "", kLimits[part]);
    // The template only lends its look: the clones are the rows.
    control->SetState(XGUI_HIDDEN);
    models[part] = control;
  }
  for (int32_t row = 0; row < rows; ++row) {
    std::vector<TGuiCtrl*> controls(kParts, nullptr);
    for (int32_t part = 0; part < kParts; ++part) {
      CControlBase* model = models[part];
      // A part whose template is missing or whose clone fails stays null in the row;
      // GetInfoDeskRowControl then returns null for it.
      TGuiCtrl* record = model ? CloneTemplate(*m_pInfoDesk, *res, kTemplateIds[part]) : nullptr;
      if (!record || !record->m_pCntrl) continue;
      int32_t x = 0, y = 0;
      model->GetPos(x, y);
      record->m_Id = RowId(part, row);
      record->m_pCntrl->SetID(record->m_Id);
      record->m_pCntrl->SetPos(x, y + row * m_Settings.m_InfoDeskLineSpace);
      // Buttons start hidden; DrawInfoDeskRows shows those whose row has a user.
      record->m_pCntrl->SetState(part == kPartButton ? XGUI_HIDDEN : XGUI_RELEASED);
      controls[static_cast<size_t>(part)] = record;
    }
    m_InfoDeskRows.push_back(std::move(controls));
  }
  // The next InfoDeskTicker call redraws the rows.
  m_bInfoDeskChanged = 1;
}

// Also empties the user list and puts the first shown entry back at 1.
void CMainClient::ClearInfoDesk() {
  for (const std::vector<TGuiCtrl*>& row : m_InfoDeskRows)
    for (TGuiCtrl* record : row)
      if (record && m_pInfoDesk) m_pInfoDesk->DeleteGuiCtrl(record);
  m_InfoDeskRows.clear();
  m_InfoDeskUsers.clear();
  m_nInfoDeskFirst = 1;
}

// Null for a row or part out of range, and for a part that was never built.
CControlBase* CMainClient::GetInfoDeskRowControl(int32_t row, int32_t part) const {
  if (row < 0 || row >= GetInfoDeskRowCount() || part < 0 || part >= kParts) return nullptr;
  TGuiCtrl* record = m_InfoDeskRows[static_cast<size_t>(row)][static_cast<size_t>(part)];
  return record ? record->m_pCntrl : nullptr;
}

void CMainClient::InfoDeskTicker() {
  if (m_bInfoDeskChanged) {
    m_bInfoDeskChanged = 0;
    DrawInfoDeskRows();
  }
  if (xDoUserWantToQuit()) SetState(MC_INFODESKCLOSE);
}

void CMainClient::DrawInfoDeskRows() {
  for (int32_t row = 0; row < GetInfoDeskRowCount(); ++row) {
    // m_nInfoDeskFirst is 1-based: with first 4, row 0 shows entry 3 of the list.
    const int64_t index = static_cast<int64_t>(m_nInfoDeskFirst) - 1 + row;
    const SInfoDeskUser* user = index >= 0 && index < static_cast<int64_t>(m_InfoDeskUsers.size())
                                    ? &m_InfoDeskUsers[static_cast<size_t>(index)]
                                    : nullptr;
    char country[COUNTRY_NAME_SIZE] = {};
    // Rows past the end of the list get empty texts and a hidden button. A user's text is a
    // country code, shown as its country name.
    if (user) CCountryList::GetCountryName(user->m_Text, country);
    SetCut(GetInfoDeskRowControl(row, kPartName), user ? user->m_Name : "", INFODESK_NAME_LIMIT);
    SetCut(GetInfoDeskRowControl(row, kPartText), country, INFODESK_TEXT_LIMIT);
    SetCut(GetInfoDeskRowControl(row, kPartPlace), user ? GetPlaceName(user->m_Values[USER_NUMBER_PLACE]) : "",
           INFODESK_PLACE_LIMIT);
    if (CControlBase* button = GetInfoDeskRowControl(row, kPartButton)) {
      button->SetState(user ? XGUI_RELEASED : XGUI_HIDDEN);
      button->Validate();
    }
  }
}
