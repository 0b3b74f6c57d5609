/*
 * Adds the "KXV" terms and age rules to the member details dialog. Create reads the file option,
 * builds the base dialog and checks that both tick boxes exist. SetControlStates then either locks
 * both boxes ticked (no link and no file option) or gates OK on the two ticks and applies the
 * country rule. TermsCallback keeps the two flags and OK in step with the player's clicks.
 * GetWindowData finally turns the chosen state entry into its number. The flags start at 1, so
 * only a new member has them cleared in Create.
 */
#include "casino/account/accepttermsdialog.h"

#include <cstdio>

#include "casino/account/memberids.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "common/info/countrylist.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"

namespace {
// Reads GETUSERINFOFROMFILE from the main script's data chunk, first as a boolean and then as a
// long. It gives 0 when there are no resources, the chunk can't be entered, or neither read
// succeeds. ExitDataChunk is reached only after a successful enter.
int32_t ReadFileOption() {
  CResData* res = GetMainResources();
  int32_t value = 0;
  if (!res || !res->EnterDataChunk()) return 0;
  if (!res->GetItem("GETUSERINFOFROMFILE", KBOOL, &value, KEND) && !res->GetItem("GETUSERINFOFROMFILE", KLONG, &value, KEND))
    value = 0;
  res->ExitDataChunk();
  return value;
}
}  // namespace

// Only plain digits are taken: no sign and no blanks, though leading zeros are accepted ("007" is
// 7). The count is checked after each digit, so a long text stops at once instead of overflowing:
// "53" gives 0, and "5" gives 5, which SetControlStates shows as combo entry 6.
int32_t xMemberStateNumber(const char* text) {
  if (!text || !*text) return 0;
  int32_t n = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    n = n * 10 + (*p - '0');
    if (n > MEMBER_STATE_COUNT) return 0;
  }
  return n;
}

int32_t CAcceptTermsDialog::Create(TWinCallback) {
  // Read before anything else, so the SetControlStates call below and any later one see the
  // option.
  m_FileOption = ReadFileOption();
  if (!CMemberInfo::Create(TermsCallback)) return 0;
  if (!m_pDialog->GetCtrl(IDC_MEMBER_ACCEPTTERMS)) {
    ShowClientMessage("FATAL ERROR!", "IDC_ACCEPTTERMS is missing!", NOTICE_ICON_INFORMATION);
    return 0;
  }
  if (!m_pDialog->GetCtrl(IDC_MEMBER_CONFIRMAGE)) {
    ShowClientMessage("FATAL ERROR!", "IDC_CONFIRMAGE is missing!", NOTICE_ICON_INFORMATION);
    return 0;
  }
  // An existing member keeps the default flags of 1. A new member starts with both cleared, and
  // the states are applied again so OK is held back until both boxes are ticked.
  if (m_NewMember) {
    m_TermsAccepted = 0;
    m_AgeConfirmed = 0;
    SetControlStates(0, 0);
  }
  return 1;
}

// Turning off always disables OK. Turning on only lifts a disabled button to released, so any
// other state the button is in is left alone.
void CAcceptTermsDialog::EnableOk(int32_t on) {
  CControlBase* ok = m_pDialog ? m_pDialog->GetCtrl(IDC_MEMBER_OK) : nullptr;
  if (!ok) return;
  if (!on) ok->SetState(XGUI_DISABLED);
  else if (ok->GetState() == XGUI_DISABLED) ok->SetState(XGUI_RELEASED);
}

void CAcceptTermsDialog::SetControlStates(int32_t a, int32_t b) {
  CMemberInfo::SetControlStates(a, b);
  if (!m_pDialog) return;
  CControlBase* stateField = m_pDialog->GetCtrl(IDC_MEMBER_STATE);
  CControlBase* states = m_pDialog->GetCtrl(IDC_MEMBER_STATECOMBO);
  if (stateField) {
    stateField->SetState(XGUI_DISABLED);
    // The stored text is mapped to its combo entry, n + 1. A bad or out-of-range text gives 0 and
    // leaves the selection as it is.
    const int32_t n = xMemberStateNumber(stateField->GetTextBuffer(0));
    if (n > 0 && states) {
      states->SetSelected(n + 1);
      states->Validate();
    }
  }
  // Without a link and without the file option, the terms and age can't be given here. Both boxes
  // are ticked and made read-only, the state combo is locked, and the OK gating and country rule
  // are skipped.
  if (!m_pLink && !m_FileOption) {
    if (states) states->SetState(XGUI_DISABLED);
    for (int32_t id : {IDC_MEMBER_ACCEPTTERMS, IDC_MEMBER_CONFIRMAGE}) {
      Tick(id, 1);
      if (CControlBase* box = m_pDialog->GetCtrl(id)) box->SetFlag(CNTRL_READONLY);
    }
    return;
  }
  if (!BothGiven()) EnableOk(0);
  Tick(IDC_MEMBER_ACCEPTTERMS, m_TermsAccepted == 1);
  Tick(IDC_MEMBER_CONFIRMAGE, m_AgeConfirmed == 1);
  ApplyCountryRule();
}

// Only a player in the United States has a state to choose.
void CAcceptTermsDialog::ApplyCountryRule() {
  // A missing country combo or an empty selection counts as not the United States. The selected
  // name's ISO code is compared with "US" ignoring case.
  auto* country = dynamic_cast<CCombobox*>(m_pDialog->GetCtrl(IDC_MEMBER_COUNTRY));
  CControlBase* chosen = country ? country->GetSelectedControl() : nullptr;
  const char* name = chosen ? chosen->GetTextBuffer(0) : nullptr;
  char iso[COUNTRY_CODE_SIZE] = {};
  const bool us = name && CCountryList::GetISOCode(name, iso) == COUNTRY_FOUND && xStricmp(iso, "US") == 0;
  CControlBase* states = m_pDialog->GetCtrl(IDC_MEMBER_STATECOMBO);
  if (us) {
    // The current selection is kept; the combo is only unlocked.
    if (states && states->GetState() == XGUI_DISABLED) states->SetState(XGUI_RELEASED);
    return;
  }
  if (states) {
    // Entry 1 is the no-state entry, because states start at entry 2. GetWindowData accepts it
    // because the combo is disabled.
    states->SetSelected(1);
    states->SetState(XGUI_DISABLED);
  }
  SetField(IDC_MEMBER_STATE, "");
}

void CAcceptTermsDialog::TermsCallback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user) {
  // The base callback handles every event first; only the tick boxes and the country change get
  // extra handling here.
  Callback(event, windowId, controlId, value, user);
  auto* self = static_cast<CAcceptTermsDialog*>(user);
  if (!self || !self->m_pDialog) return;
  if ((controlId == IDC_MEMBER_ACCEPTTERMS || controlId == IDC_MEMBER_CONFIRMAGE) &&
      (event == GUIMSG_CHECKED || event == GUIMSG_UNCHECKED)) {
    // The flag follows the click, and OK follows the flag.
    self->TakeTick(controlId, event == GUIMSG_CHECKED);
    return;
  }
  // An existing member who moves abroad loses his state as well.
  if (controlId == IDC_MEMBER_COUNTRY && event == GUIMSG_SELCHANGE) {
    if (self->m_NewMember && !self->BothGiven()) self->EnableOk(0);
    self->ApplyCountryRule();
  }
}

void CAcceptTermsDialog::TakeTick(int32_t controlId, int32_t ticked) {
  // The reference picks the member flag matching the clicked box.
  int32_t& flag = controlId == IDC_MEMBER_ACCEPTTERMS ? m_TermsAccepted : m_AgeConfirmed;
  flag = ticked ? 1 : 0;
  // Ticking enables OK only once both flags are 1 and the base member has a country chosen;
  // otherwise OK stays as it was. Unticking always disables it.
  if (ticked && BothGiven() && m_CountryChosen) EnableOk(1);
  if (!ticked) EnableOk(0);
}

int32_t CAcceptTermsDialog::GetWindowData() {
  if (!CMemberInfo::GetWindowData()) return 0;
  CControlBase* states = m_pDialog->GetCtrl(IDC_MEMBER_STATECOMBO);
  if (!states) return 1;
  const int32_t entry = states->GetSelected();
  // An entry below 2 means no state. This is accepted when the combo is disabled (outside the
  // United States) but refused with the STR_KXV_ERR_NOSTATE message while the player still has to
  // choose.
  if (entry < 2) {
    if (states->GetState() == XGUI_DISABLED) return 1;
    CResData* res = GetMainResources();
    ShowClientMessage(GetMainString(STR_MEMBER_TITLE, ""), res ? res->GetResString("STR_KXV_ERR_NOSTATE", "") : "",
                      NOTICE_ICON_INFORMATION);
    return 0;
  }
  char number[16];
  // The entry is stored as its state number: entry 6 is kept as "5".
  std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(entry - 1));
  m_Window.m_Address.m_State = number;
  return 1;
}
