// The checks of the member details and the reading of the form into the window set.
#include <cstdio>
#include <cstdlib>

#include "casino/account/memberids.h"
#include "casino/account/memberinfo.h"
#include "common/info/countrylist.h"
#include "ostrel/base/dates.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/system/debug.h"

namespace {
// Text of a combo box's selected entry. It is null when the control is missing, is not a combo
// box, or has nothing selected.
const char* SelectedText(CDialog& dialog, int32_t controlId) {
  auto* combo = dynamic_cast<CCombobox*>(dialog.GetCtrl(controlId));
  CControlBase* entry = combo ? combo->GetSelectedControl() : nullptr;
  return entry ? entry->GetTextBuffer(0) : nullptr;
}
}  // namespace

int32_t CMemberInfo::GetWindowData() {
  // The checks stop at the first refusal, so only one reason is shown. Nothing is written into
  // m_Window or the members until every check has passed.
  if (!CheckNickname() || !CheckFirstName() || !CheckSeven() || !CheckLastName() || !CheckAddress() ||
      !CheckEleven() || !CheckPostalCode() || !CheckCity() || !CheckFourteen() || !CheckCountry() ||
      !CheckContact1() || !CheckContact2() || !CheckEighteen() || !CheckBirthDate() || !CheckTwenty())
    return 0;
  SMemberAddress& a = m_Window.m_Address;
  a.m_FirstName = Field(IDC_MEMBER_FIRSTNAME);
  a.m_MiddleName = Field(IDC_MEMBER_MIDDLENAME);
  a.m_LastName = Field(IDC_MEMBER_LASTNAME);
  const int32_t lines[4] = {IDC_MEMBER_ADDRESS1, IDC_MEMBER_ADDRESS2, IDC_MEMBER_ADDRESS3, IDC_MEMBER_ADDRESS4};
  // The four address lines go into m_Lines[0] to m_Lines[3] in form order.
  for (int32_t i = 0; i < 4; ++i) a.m_Lines[i] = Field(lines[i]);
  a.m_PostalCode = Field(IDC_MEMBER_POSTALCODE);
  a.m_City = Field(IDC_MEMBER_CITY);
  a.m_State = Field(IDC_MEMBER_STATE);
  m_Window.m_Nickname = Field(IDC_MEMBER_NICKNAME);
  m_Contact1 = Field(IDC_MEMBER_CONTACT1);
  m_Contact2 = Field(IDC_MEMBER_CONTACT2);
  m_FreeText = Field(IDC_MEMBER_FREETEXT);

  CControlBase* year = m_pDialog->GetCtrl(IDC_MEMBER_BIRTHYEAR);
  if (!year) return ControlMissing("GetWindowData", "IDE_BIRTHYEAR", IDC_MEMBER_BIRTHYEAR);
  if (!m_pDialog->GetCtrl(IDC_MEMBER_BIRTHMONTH))
    return ControlMissing("GetWindowData", "IDC_BIRTHMONTH", IDC_MEMBER_BIRTHMONTH);
  if (!m_pDialog->GetCtrl(IDC_MEMBER_BIRTHDAY))
    return ControlMissing("GetWindowData", "IDC_BIRTHDAY", IDC_MEMBER_BIRTHDAY);
  CControlBase* showAge = m_pDialog->GetCtrl(IDC_MEMBER_SHOWAGE);
  if (!showAge) return ControlMissing("GetWindowData", "IDB_SHOWAGE", IDC_MEMBER_SHOWAGE);
  // atoi gives 0 for empty or non-numeric text, which is refused here. A text such as "19x" yields
  // 19.
  const int32_t birthYear = std::atoi(Field(IDC_MEMBER_BIRTHYEAR).c_str());
  if (birthYear == 0) return Refuse(STR_MEMBER_BIRTHDATE);
  m_BirthYear = birthYear;
  // Month and day are stored as the raw selected entries, not shifted by one.
  m_BirthMonth = Selected(IDC_MEMBER_BIRTHMONTH);
  m_BirthDay = Selected(IDC_MEMBER_BIRTHDAY);
  char birth[32];
  // %02d writes entry 3 as "03"; %4d pads a year below 1000 with spaces, not zeros.
  std::snprintf(birth, sizeof birth, "%4d%02d%02d", m_BirthYear, m_BirthMonth, m_BirthDay);
  m_BirthDate = birth;
  // A birth date that is not editable leaves the box disabled: the choice stays as it came.
  const bool ageTicked =
      showAge->GetState() == XGUI_DISABLED ? m_AgeShown != 0 : showAge->GetState() == XGUI_CHECKED;
  TDate today{};
  GetCurrentDate(&today);
  m_AgeShown = ageTicked ? xAgeOnDate(m_BirthYear, m_BirthMonth, m_BirthDay, today) : 0;

  CControlBase* country = m_pDialog->GetCtrl(IDC_MEMBER_COUNTRY);
  if (!country) return ControlMissing("GetWindowData", "countrycombo", IDC_MEMBER_COUNTRY);
  const char* countryName = SelectedText(*m_pDialog, IDC_MEMBER_COUNTRY);
  char iso[COUNTRY_CODE_SIZE] = {};
  // An unknown country name fails with only a diagnostic: no notice reaches the player.
  if (!countryName || CCountryList::GetISOCode(countryName, iso) != COUNTRY_FOUND) {
    xprintf("CMemberInfo::GetWindowData : Failed to get country.");
    return 0;
  }
  m_Window.m_Country = iso;
  // A form without this box sets the choice to 1; an enabled box gives its tick.
  CControlBase* choice = m_pDialog->GetCtrl(IDC_MEMBER_CHOICE);
  // A disabled box shows no tick: the choice stays the record's.
  if (!choice) m_Choice = 1;
  else if (choice->GetState() != XGUI_DISABLED) m_Choice = IsTicked(IDC_MEMBER_CHOICE);
  if (!m_pDialog->GetCtrl(IDC_MEMBER_GENDER)) {
    xprintf("CMemberInfo::GetWindowData : Failed to get gender groupbox (id: %d).", IDC_MEMBER_GENDER);
    return 0;
  }
  // Only the male box is read, so any other state, including neither box ticked, gives 1.
  m_Gender = IsTicked(IDC_MEMBER_MALE) ? 0 : 1;
  return 1;
}

int32_t CMemberInfo::CheckNickname() {
  // xCheckNickname returns 0 to accept or else the number of the message to show.
  const int32_t message = xCheckNickname(Field(IDC_MEMBER_NICKNAME).c_str(), m_NickMayNotBeNumeric);
  return message ? Refuse(message) : 1;
}

// Only emptiness is tested here and in the checks below; the text itself is not judged.
int32_t CMemberInfo::CheckFirstName() {
  return Field(IDC_MEMBER_FIRSTNAME).empty() ? Refuse(STR_MEMBER_NO_FIRSTNAME) : 1;
}
int32_t CMemberInfo::CheckLastName() {
  return Field(IDC_MEMBER_LASTNAME).empty() ? Refuse(STR_MEMBER_NO_LASTNAME) : 1;
}
int32_t CMemberInfo::CheckAddress() {
  return Field(IDC_MEMBER_ADDRESS1).empty() ? Refuse(STR_MEMBER_NO_ADDRESS) : 1;
}
int32_t CMemberInfo::CheckPostalCode() {
  return Field(IDC_MEMBER_POSTALCODE).empty() ? Refuse(STR_MEMBER_NO_POSTALCODE) : 1;
}
int32_t CMemberInfo::CheckCity() { return Field(IDC_MEMBER_CITY).empty() ? Refuse(STR_MEMBER_NO_CITY) : 1; }
int32_t CMemberInfo::CheckContact1() {
  return Field(IDC_MEMBER_CONTACT1).empty() ? Refuse(STR_MEMBER_NO_CONTACT1) : 1;
}
int32_t CMemberInfo::CheckContact2() {
  return Field(IDC_MEMBER_CONTACT2).empty() ? Refuse(STR_MEMBER_NO_CONTACT2) : 1;
}

// The prompt "<Select country>" is a selection with text too, but names no country.
int32_t CMemberInfo::CheckCountry() {
  const char* text = SelectedText(*m_pDialog, IDC_MEMBER_COUNTRY);
  // With the prompt shown, entries up to 1 mean no country was picked. Without it, any selected
  // entry with text passes.
  const bool prompt = m_SelectEntryShown && Selected(IDC_MEMBER_COUNTRY) <= 1;
  return !text || !*text || prompt ? Refuse(STR_MEMBER_NO_COUNTRY) : 1;
}

int32_t CMemberInfo::CheckBirthDate() {
  // Missing controls are reported before any date is judged; GetWindowData checks them again
  // later.
  if (!m_pDialog->GetCtrl(IDC_MEMBER_BIRTHYEAR))
    return ControlMissing("ValidBirthYear", "IDE_BIRTHYEAR", IDC_MEMBER_BIRTHYEAR);
  if (!m_pDialog->GetCtrl(IDC_MEMBER_BIRTHMONTH))
    return ControlMissing("ValidBirthYear", "IDC_BIRTHMONTH", IDC_MEMBER_BIRTHMONTH);
  if (!m_pDialog->GetCtrl(IDC_MEMBER_BIRTHDAY))
    return ControlMissing("ValidBirthDay", "IDC_BIRTHDAY", IDC_MEMBER_BIRTHDAY);
  TDate today{};
  GetCurrentDate(&today);
  // Month and day go in as raw entries, and today is passed so the date is judged against the
  // current date.
  const int32_t message = xCheckBirthDate(Field(IDC_MEMBER_BIRTHYEAR).c_str(), Selected(IDC_MEMBER_BIRTHMONTH),
                                          Selected(IDC_MEMBER_BIRTHDAY), today);
  return message ? Refuse(message) : 1;
}
