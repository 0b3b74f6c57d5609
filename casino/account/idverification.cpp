/*
 * Shows the identity document dialog for a record that is not yet valid and fills its controls
 * from that record. It keeps OK enabled only while the controls would make a valid record, and on
 * OK writes the controls back into the same record. RunIdVerification builds the dialog and then
 * turns the frame loop until the callback sets a result or the program is asked to quit. Fill sets
 * m_Filled, and ReadControls and the OK command do nothing before it. Combo entries map to record
 * values as entry = value + 1, and entry 1 of the year list is "----".
 */
#include "casino/account/idverification.h"

#include <cstdio>
#include <memory>

#include "casino/account/accountids.h"
#include "casino/mainclient/controltext.h"
#include "ostrel/base/dates.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "stova/idverification.h"

namespace {
// Fill checks that each of these is a combo box before later code static_casts it.
constexpr int32_t kCombos[] = {IDC_IDVER_TYPE, IDC_IDVER_YEAR, IDC_IDVER_MONTH, IDC_IDVER_DAY};
constexpr int32_t kEdits[] = {IDC_IDVER_NUMBER, IDC_IDVER_PLACE};

// An expiry of eight digits that names a real day.
bool ReadExpiry(const char* text, TDate& date) {
  // The null test is inside the loop so a null text fails before any index is read. A shorter
  // string stops at its terminator, which is below '0', so text[8] is reached only after eight
  // digits.
  for (int i = 0; i < 8; ++i)
    if (!text || text[i] < '0' || text[i] > '9') return false;
  // Nine or more characters are refused.
  if (text[8] != '\0') return false;
  BDate read(text);
  date = read.m_Date;
  // A year of 0, as "00000000" gives, is refused whatever VerifyDate says.
  return date.year > 0 && VerifyDate(&date) == 1;
}
}  // namespace

CIdVerificationDialog::CIdVerificationDialog(CResData* res, BTable_cust_id_verification* record)
    : m_pRes(res), m_pRecord(record) {}

CIdVerificationDialog::~CIdVerificationDialog() = default;

int32_t CIdVerificationDialog::Open() {
  // The dialog passes itself as the user value, which Callback casts back.
  if (!m_pRes || !m_pRecord || !Create(m_pRes, IDD_IDVERIFICATION, Callback, 0, this)) {
    xprintf("CIdVerificationDialog: section %d cannot be built", IDD_IDVERIFICATION);
    return 0;
  }
  if (!Fill()) {
    xprintf("CIdVerificationDialog: section %d lacks a control of the document", IDD_IDVERIFICATION);
    return 0;
  }
  return 1;
}

int32_t CIdVerificationDialog::Fill() {
  // Every control is checked before any is touched, so an incomplete section leaves m_Filled at 0.
  for (int32_t id : kCombos)
    if (!dynamic_cast<CCombobox*>(GetCtrl(id))) return 0;
  for (int32_t id : kEdits)
    if (!GetCtrl(id)) return 0;
  if (!GetCtrl(IDC_IDVER_OK)) return 0;
  auto* type = static_cast<CCombobox*>(GetCtrl(IDC_IDVER_TYPE));
  auto* year = static_cast<CCombobox*>(GetCtrl(IDC_IDVER_YEAR));
  auto* month = static_cast<CCombobox*>(GetCtrl(IDC_IDVER_MONTH));
  auto* day = static_cast<CCombobox*>(GetCtrl(IDC_IDVER_DAY));

  // A type the list does not hold shows its first entry: a new member's record has none yet.
  type->SetSelected(m_pRecord->nGetTypeOfVerification() + 1);
  xSetControlText(this, IDC_IDVER_NUMBER, m_pRecord->sGetNumber());
  xSetControlText(this, IDC_IDVER_PLACE, m_pRecord->sGetPlaceOfIssue());

  // ReadControls maps year entries back with this same m_ThisYear, so the list and the reading
  // agree even across a new year.
  m_ThisYear = BDate().m_Date.year;
  year->RemoveAll();
  year->Add("----");
  for (int32_t i = 0; i < IDVER_YEARS; ++i) {
    std::snprintf(m_YearTexts[i], sizeof m_YearTexts[i], "%4d", m_ThisYear + i);
    year->Add(m_YearTexts[i]);
  }
  TDate expiry{};
  if (ReadExpiry(m_pRecord->sGetExpireDate(), expiry)) {
    // A year before this one or past the list shows "----".
    year->SetSelected(expiry.year - m_ThisYear + 2);
    month->SetSelected(expiry.month + 1);
    day->SetSelected(expiry.day + 1);
  } else {
    // Entry 1 is "----", so an absent or malformed expiry shows no year.
    year->SetSelected(1);
  }
  m_Filled = 1;
  // Sets OK's first state now, since no change event has arrived yet.
  UpdateOk();
  return 1;
}

int32_t CIdVerificationDialog::Selected(int32_t controlId) const {
  CControlBase* control = const_cast<CIdVerificationDialog*>(this)->GetCtrl(controlId);
  return control ? control->GetSelected() : 0;
}

int32_t CIdVerificationDialog::ReadControls(BTable_cust_id_verification& into) const {
  if (!m_Filled) return 0;
  auto* self = const_cast<CIdVerificationDialog*>(this);
  // A missing control reads as entry 0 and so gives -1.
  into.SetTypeOfVerification(Selected(IDC_IDVER_TYPE) - 1);
  into.SetNumber(self->GetTextBuffer(IDC_IDVER_NUMBER, 0));
  into.SetPlaceOfIssue(self->GetTextBuffer(IDC_IDVER_PLACE, 0));
  const int32_t yearEntry = Selected(IDC_IDVER_YEAR);
  // Starts from an all-zero date, so only the three fields set below reach the text.
  BDate date("00000000");
  // Entries 0 and 1 give year 0. Otherwise entry 2 is m_ThisYear, so entry 5 gives m_ThisYear + 3.
  date.m_Date.year = static_cast<int16_t>(yearEntry <= 1 ? 0 : yearEntry + m_ThisYear - 2);
  date.m_Date.month = static_cast<int16_t>(Selected(IDC_IDVER_MONTH) - 1);
  date.m_Date.day = static_cast<int16_t>(Selected(IDC_IDVER_DAY) - 1);
  char text[BDATE_TEXT_SIZE];
  date.GetDate(text);
  into.SetExpireDate(text);
  return 1;
}

void CIdVerificationDialog::UpdateOk() {
  CControlBase* ok = GetCtrl(IDC_IDVER_OK);
  if (!ok || !m_Filled) return;
  BTable_cust_id_verification probe;
  // The probe carries the record's server date, so its bIsValid is judged as the record's would
  // be. The real record is left unchanged until OK.
  probe.SetServerDate(m_pRecord->sGetServerDate());
  ReadControls(probe);
  const int32_t state = probe.bIsValid() ? XGUI_RELEASED : XGUI_DISABLED;
  // Set and redrawn only on a change, so an unchanged verdict does not repaint the button.
  if (ok->GetState() == state) return;
  ok->SetState(state);
  ok->Validate();
}

void CIdVerificationDialog::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* self = static_cast<CIdVerificationDialog*>(user);
  if (!self) return;
  if (event == GUIMSG_SELCHANGE || event == GUIMSG_TEXTCHANGED) {
    self->UpdateOk();
    return;
  }
  if (event != GUIMSG_COMMAND) return;
  // OK before Fill is ignored and leaves the result open.
  if (controlId == IDC_IDVER_OK && self->m_Filled) {
    self->ReadControls(*self->m_pRecord);
    self->m_Result = RESULT_OK;
  } else if (controlId == IDC_IDVER_CANCEL) {
    self->m_Result = RESULT_CANCEL;
  }
}

int32_t RunIdVerification(CResData* res, BTable_cust_id_verification* record) {
  if (!res || !record || !res->HasWindow(IDD_IDVERIFICATION)) return IDVER_NOTHING_ASKED;
  if (record->bIsValid()) return IDVER_ALREADY_VALID;
  auto dialog = std::make_unique<CIdVerificationDialog>(res, record);
  if (!dialog->Open()) return IDVER_NOTHING_ASKED;
  // One frame per pass; the loop ends once the callback has set OK or cancel.
  while (dialog->Result() == CIdVerificationDialog::RESULT_OPEN) {
    // A program asked to quit leaves the document unconfirmed, as a cancel does.
    if (xHandler() != 0 || xDoUserWantToQuit()) break;
  }
  // Anything but OK, a quit included, reports cancelled.
  return dialog->Result() == CIdVerificationDialog::RESULT_OK ? IDVER_CONFIRMED : IDVER_CANCELLED;
}
