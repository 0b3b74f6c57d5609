/*
 * Turns the member form's fields into autopilot steps, in table order. Text fields become SetText
 * steps, the country combo is picked by its entry's text, and the birth month and day are picked
 * by entry number.
 */
#include "support/casino/memberformfill.h"

#include <utility>

#include "casino/account/memberids.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/dialogs/dialog.h"
#include "support/autopilot.h"

void PickEntry(CDialog& dialog, int32_t control, int32_t entry) {
  if (CControlBase* c = dialog.GetCtrl(control)) c->SetSelected(entry);
}

void PickCountryNamed(CDialog& dialog, const std::string& name) {
  auto* combo = dynamic_cast<CCombobox*>(dialog.GetCtrl(IDC_MEMBER_COUNTRY));
  // Entries are counted from 1 up to GetNumEntries. With no combo or no matching name, the
  // selection is left as it was.
  for (int32_t n = 1; combo && n <= combo->GetNumEntries(); ++n)
    if (combo->GetEntry(n)->GetTextBuffer(0) == name) {
      combo->SetSelected(n);
      return;
    }
}

void FillMemberForm(CAutopilot& pilot, size_t count) {
  static const std::pair<int32_t, const char*> texts[] = {
      {IDC_MEMBER_NICKNAME, "Ace"},     {IDC_MEMBER_FIRSTNAME, "Ann"},  {IDC_MEMBER_LASTNAME, "Berg"},
      {IDC_MEMBER_ADDRESS1, "Storgata 1"}, {IDC_MEMBER_POSTALCODE, "0155"}, {IDC_MEMBER_CITY, "Oslo"},
      {IDC_MEMBER_COUNTRY, nullptr},    {IDC_MEMBER_CONTACT1, "+47 1234"}, {IDC_MEMBER_CONTACT2, "ann@example.no"},
      {IDC_MEMBER_BIRTHYEAR, "1980"},   {IDC_MEMBER_BIRTHMONTH, nullptr}, {IDC_MEMBER_BIRTHDAY, nullptr}};
  // The count is capped at MEMBER_WHOLE_FORM, which equals the table's twelve rows, so a larger
  // count never reads past the table.
  for (size_t i = 0; i < count && i < MEMBER_WHOLE_FORM; ++i) {
    const auto [control, text] = texts[i];
    if (text) pilot.SetText(IDD_MEMBERINFO, control, text);
    else if (control == IDC_MEMBER_COUNTRY) pilot.Do(IDD_MEMBERINFO, [](CDialog& d) { PickCountryNamed(d, "Norway"); });
    else pilot.Do(IDD_MEMBERINFO, [control](CDialog& d) { PickEntry(d, control, control == IDC_MEMBER_BIRTHMONTH ? 5 : 17); });
  }
}
