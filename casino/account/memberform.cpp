// The form of the member details: its making, the options and icons it reads, the country combo,
// the icon preview, the control states and the filling from a "UserInfo" reply or the local
// database.
#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "casino/account/memberids.h"
#include "casino/account/memberinfo.h"
#include "casino/account/memberreplies.h"
#include "casino/localuser/userdatabase.h"
#include "casino/mainclient/controltext.h"
#include "casino/startup/clientgraphics.h"
#include "casino/startup/clientresources.h"
#include "common/info/countrylist.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/globals.h"

namespace {
// The text controls of the "UserInfo" values 0 to 14 (10, the country, is the combo's).
constexpr int32_t kTextControls[MEMBER_USER_INFO_TEXTS] = {
    IDC_MEMBER_FIRSTNAME,  IDC_MEMBER_MIDDLENAME, IDC_MEMBER_LASTNAME, IDC_MEMBER_ADDRESS1, IDC_MEMBER_ADDRESS2,
    IDC_MEMBER_ADDRESS3,   IDC_MEMBER_ADDRESS4,   IDC_MEMBER_POSTALCODE, IDC_MEMBER_CITY,   IDC_MEMBER_STATE,
    IDC_MEMBER_COUNTRY,    IDC_MEMBER_CONTACT1,   IDC_MEMBER_CONTACT2, IDC_MEMBER_NICKNAME, IDC_MEMBER_FREETEXT};
// The index of the country among kTextControls and the reply's texts; FillFromReply sends this one
// to SelectCountry, which matches the code to a name, instead of setting it as text.
constexpr int32_t kCountryValue = 10;

// A yes/no item of the data chunk, written as a bool or a number; 0 when missing.
int32_t ReadFlag(CResData& res, const char* name, int32_t& value) {
  // The bool form is tried first and the number form only if it fails, so either spelling in the
  // script counts; the result is nonzero only when one of them was found.
  return res.GetItem(name, KBOOL, &value, KEND) || res.GetItem(name, KLONG, &value, KEND);
}

// Reads the icon cell size and the three counts; the && chain stops at the first absent item, so
// an incomplete entry yields 0 and leaves the later fields as they were.
int32_t ReadIconSheet(CResData& res, SIconSheet& sheet) {
  if (!res.EnterDataChunk()) return 0;
  const int32_t ok = res.GetItem("PLAYERICONS_WIDTH", KLONG, &sheet.m_Width, KEND) &&
                     res.GetItem("PLAYERICONS_HEIGHT", KLONG, &sheet.m_Height, KEND) &&
                     res.GetItem("PLAYERICONS_MALE", KLONG, &sheet.m_Male, KEND) &&
                     res.GetItem("PLAYERICONS_FEMALE", KLONG, &sheet.m_Female, KEND) &&
                     res.GetItem("PLAYERICONS_OTHER", KLONG, &sheet.m_Other, KEND);
  // The chunk is left on success and on failure alike, so the reader is never left inside it.
  res.ExitDataChunk();
  return ok;
}

// Copies at most width characters, so a field that fills its array without a terminator is not
// read past its end; a full 8-byte birth date gives 8 characters.
std::string Cut(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }
}  // namespace

int32_t CMemberInfo::Create(TWinCallback callback) {
  CResData* res = GetMainResources();
  // Icons are read before the dialog exists, so no resources, an incomplete icon entry or an
  // unloadable sheet fail Create without a half-built dialog.
  if (!res || !ReadIconSheet(*res, m_Icons) || !LoadIcons()) {
    xprintf("CMemberInfo::Create : Failed to read the player icons.");
    return 0;
  }
  m_pDialog = std::make_unique<CDialog>();
  if (!m_pDialog->Create(res, IDD_MEMBERINFO, callback, 0, this)) {
    xprintf("CMemberInfo::Create : Failed to create dialog (id: %d).", IDD_MEMBERINFO);
    // Clearing the pointer lets every later test of m_pDialog see that no dialog exists.
    m_pDialog.reset();
    return 0;
  }
  // The countries need the dialog's combo, so they come after creation; the tick and states here
  // use the default flags until Run sets the states again after ReadOptions.
  FillCountries();
  Tick(IDC_MEMBER_CHOICE, m_Choice == 1);
  SetControlStates(0, 0);
  m_Step = STEP_EDIT;
  return 1;
}

// The player types at once: into the first name, or the nickname where the names may not change.
void CMemberInfo::FocusFirstField() {
  // Tries the first name, then the nickname; when both are disabled or hidden no control gets the
  // focus.
  for (int32_t id : {IDC_MEMBER_FIRSTNAME, IDC_MEMBER_NICKNAME}) {
    CControlBase* field = m_pDialog->GetCtrl(id);
    if (field && field->GetState() != XGUI_DISABLED && field->GetState() != XGUI_HIDDEN) {
      m_pDialog->SetFocus(field);
      return;
    }
  }
}

int32_t CMemberInfo::LoadIcons() {
  const char* file = GetMainResources()->GetResString(STR_MEMBER_ICON_SHEET);
  // An absent or empty sheet name fails at once.
  if (!file || !*file) return 0;
  // The cell size must be at least 1 and the counts not negative before any bitmap is made, since
  // the preview is created with the cell size.
  if (m_Icons.m_Width < 1 || m_Icons.m_Height < 1 || m_Icons.m_Male < 0 || m_Icons.m_Female < 0 ||
      m_Icons.m_Other < 0)
    return 0;
  // Allocating without exceptions lets an out-of-memory case fail through the same null test as a
  // failed load.
  m_pIconSheet.reset(new (std::nothrow) CBitmap);
  m_pPreview.reset(new (std::nothrow) CBitmap);
  // The preview is one cell of the sheet, m_Width by m_Height, into which DrawIcon copies the
  // chosen icon.
  if (!m_pIconSheet || !m_pPreview || !m_pIconSheet->Load(file, 0) ||
      !m_pPreview->CreateRGB(m_Icons.m_Width, m_Icons.m_Height, 24, 8, 8, 8, 16, 8, 0, 0))
    return 0;
  RegisterWithScreen(*m_pIconSheet);
  RegisterWithScreen(*m_pPreview);
  return 1;
}

int32_t CMemberInfo::ReadOptions() {
  CResData* res = GetMainResources();
  if (!res || !res->EnterDataChunk()) return 0;
  // Both flags must be present; a missing one makes ReadOptions fail and Run close the form.
  int32_t ok = ReadFlag(*res, "NICKMAYNOTBENNUMERIC", m_NickMayNotBeNumeric) &&
               ReadFlag(*res, "RANDOMNEWUSERICON", m_RandomNewUserIcon);
  // Only a new member reads GETUSERINFOFROMFILE, and its absence means no filling from file rather
  // than a failure; for an existing member m_FromFile keeps its value.
  if (ok && m_NewMember && !ReadFlag(*res, "GETUSERINFOFROMFILE", m_FromFile)) m_FromFile = 0;
  res->ExitDataChunk();
  return ok;
}

void CMemberInfo::FillCountries() {
  auto* combo = dynamic_cast<CCombobox*>(m_pDialog->GetCtrl(IDC_MEMBER_COUNTRY));
  if (!combo) return;
  // The combo borrows its entries' texts: the list is complete before the first is added.
  m_Countries = xMemberCountryEntries(m_NewMember, GetMainResources()->GetResString(STR_MEMBER_SELECT_COUNTRY));
  // m_Countries owns the strings whose texts the combo keeps, so it must not change while the
  // combo holds these entries.
  for (const std::string& name : m_Countries) combo->Add(name.c_str());
  // The callback removes the prompt only while this flag is set, so it is removed at most once.
  m_SelectEntryShown = m_NewMember;
}

void CMemberInfo::RemoveSelectEntry() {
  auto* combo = dynamic_cast<CCombobox*>(m_pDialog->GetCtrl(IDC_MEMBER_COUNTRY));
  // Choosing the prompt itself chooses no country.
  if (!combo || combo->GetSelected() <= 1) return;
  // Once the prompt is gone, m_CountryChosen lets SetControlStates recompute the controls that
  // wait for a country.
  combo->DeleteFirst();
  m_SelectEntryShown = 0;
  m_CountryChosen = 1;
  SetControlStates(0, 0);
}

void CMemberInfo::SelectCountry(const std::string& iso) {
  char name[COUNTRY_NAME_SIZE] = {};
  auto* combo = dynamic_cast<CCombobox*>(m_pDialog->GetCtrl(IDC_MEMBER_COUNTRY));
  // Matching is by the country's name, because the combo's entries carry names; an unknown code or
  // no matching entry leaves the selection as it was.
  if (!combo || CCountryList::GetCountryName(iso.c_str(), name) != COUNTRY_FOUND) return;
  // The combo's entries are numbered from 1 to GetNumEntries.
  for (int32_t n = 1; n <= combo->GetNumEntries(); ++n) {
    CControlBase* entry = combo->GetEntry(n);
    const char* text = entry ? entry->GetTextBuffer(0) : nullptr;
    if (text && std::string(text) == name) {
      combo->SetSelected(n);
      return;
    }
  }
}

void CMemberInfo::DrawIcon() {
  if (!m_pIconSheet || !m_pPreview || !m_pDialog) return;
  // Clamping first keeps an index from a reply, the file or the other gender within this gender's
  // cells.
  m_IconIndex = xClampIconIndex(m_Icons, m_Gender, m_IconIndex);
  int32_t x = 0, y = 0;
  xIconCell(m_Icons, m_Gender, m_IconIndex, x, y);
  // Copies one cell from the sheet at (x, y) to the preview's origin.
  m_pPreview->Blt(m_pIconSheet.get(), x, y, 0, 0, m_Icons.m_Width, m_Icons.m_Height, BLT_MODE_COPY, 0, 0);
  if (CControlBase* control = m_pDialog->GetCtrl(IDC_MEMBER_ICON)) {
    // One preview serves all four bitmaps of the control, so the icon looks the same in every
    // state.
    control->SetBitmap(m_pPreview.get(), m_pPreview.get(), m_pPreview.get(), m_pPreview.get());
    control->Validate();
  }
  // At either end of the icons the arrow that would go past it stands greyed, not dead.
  const int32_t last = xClampIconIndex(m_Icons, m_Gender, INT32_MAX);
  for (const auto& [id, live] : {std::pair{IDC_MEMBER_ICONPREV, m_IconIndex > 0}, std::pair{IDC_MEMBER_ICONNEXT, m_IconIndex < last}}) {
    CControlBase* arrow = m_pDialog->GetCtrl(id);
    if (!arrow) continue;
    // An arrow is revived only from the disabled state, so a pressed or other live state is not
    // reset.
    if (!live) arrow->SetState(XGUI_DISABLED);
    else if (arrow->GetState() == XGUI_DISABLED) arrow->SetState(XGUI_RELEASED);
  }
}

void CMemberInfo::ShowBirthDate(int32_t year, int32_t month, int32_t day) {
  // Year 0 means no stored date: the field is blanked and made editable, and the kept birth fields
  // stay as they were (1900-01-01 unless set before); month and day are selected in both cases.
  if (year == 0) {
    SetField(IDC_MEMBER_BIRTHYEAR, "");
    m_BirthEditable = 1;
  } else {
    SetField(IDC_MEMBER_BIRTHYEAR, std::to_string(year));
    m_BirthYear = year;
    m_BirthMonth = month;
    m_BirthDay = day;
  }
  if (CControlBase* control = m_pDialog->GetCtrl(IDC_MEMBER_BIRTHMONTH)) control->SetSelected(month);
  if (CControlBase* control = m_pDialog->GetCtrl(IDC_MEMBER_BIRTHDAY)) control->SetSelected(day);
}

void CMemberInfo::FillFromReply(const SUserInfoReply& reply) {
  // Every part of the reply is optional; only present parts overwrite, so a partial reply leaves
  // the rest of the form as it was.
  if (reply.m_ExtraDetails) m_ExtraDetails = *reply.m_ExtraDetails;
  // Kept in the order of kTextControls, so index i fills both the kept value and its control;
  // index 10 is the loaded country.
  std::string* loaded[MEMBER_USER_INFO_TEXTS] = {
      &m_Loaded.m_Address.m_FirstName, &m_Loaded.m_Address.m_MiddleName, &m_Loaded.m_Address.m_LastName,
      &m_Loaded.m_Address.m_Lines[0], &m_Loaded.m_Address.m_Lines[1],    &m_Loaded.m_Address.m_Lines[2],
      &m_Loaded.m_Address.m_Lines[3], &m_Loaded.m_Address.m_PostalCode, &m_Loaded.m_Address.m_City,
      &m_Loaded.m_Address.m_State,    &m_Loaded.m_Country,               &m_Contact1,
      &m_Contact2,                    &m_Loaded.m_Nickname,              &m_FreeText};
  for (int32_t i = 0; i < MEMBER_USER_INFO_TEXTS; ++i) {
    if (!reply.m_Texts[i]) continue;
    *loaded[i] = *reply.m_Texts[i];
    if (i == kCountryValue) SelectCountry(*reply.m_Texts[i]);
    else SetField(kTextControls[i], *reply.m_Texts[i]);
  }
  if (reply.m_BirthYear) ShowBirthDate(*reply.m_BirthYear, reply.m_BirthMonth, reply.m_BirthDay);
  if (reply.m_MemberNumber) {
    m_MemberNumberText = xMemberNumberText(GetMainResources()->GetResString(STR_MEMBER_NUMBER_PREFIX),
                                           *reply.m_MemberNumber, m_pLink != nullptr);
    SetField(IDC_MEMBER_NUMBER, m_MemberNumberText);
  }
  if (reply.m_Gender) {
    // A gender of 1 selects the female radio and any other value the male one, while m_Gender
    // keeps the value as sent.
    if (CControlBase* group = m_pDialog->GetCtrl(IDC_MEMBER_GENDER))
      group->SetSelected(*reply.m_Gender == 1 ? IDC_MEMBER_FEMALE : IDC_MEMBER_MALE);
    m_Gender = *reply.m_Gender;
  }
  if (reply.m_AgeShown) {
    m_AgeShown = *reply.m_AgeShown;
    SetField(IDC_MEMBER_AGE, xShownAgeText(m_AgeShown));
  }
  // His own form shows his age from his birth date, as the first form did, whether or not others
  // are shown it.
  if (m_AgeShown == 0 && reply.m_BirthYear) ShowTypedAge();
  // DrawIcon clamps this index to the sheet before drawing.
  if (reply.m_Icon) m_IconIndex = *reply.m_Icon;
  DrawIcon();
  // The choice is only stored here; RefreshChecks puts it on the check box.
  if (reply.m_Choice) m_Choice = *reply.m_Choice;
}

void CMemberInfo::FillFromFile() {
  auto database = std::make_unique<CUserDatabase>();
  // When Init fails the form stays as it was and Exit is not called.
  if (!database->Init()) return;
  uint32_t id = 0;
  int32_t found = 0;
  c2stovaUser* user = &m_LocalUser;
  // Both lookups must succeed and find a record: the local login's id, then its details read into
  // m_LocalUser.
  if (database->GetUserId(MEMBER_LOCAL_LOGIN, id, found) && found && database->GetUserInfo(id, user, found) &&
      found) {
    const c2stovaUser& u = m_LocalUser;
    SUserInfoReply reply;
    // These pointers point into m_LocalUser, a member, so they stay valid through FillFromReply.
    const char* texts[MEMBER_USER_INFO_TEXTS] = {u.m_FirstName, u.m_MiddleName, u.m_LastName, u.m_Address1,
                                                 u.m_Address2,  u.m_Address3,   u.m_Address4, u.m_PostalCode,
                                                 u.m_City,      u.m_State,      u.m_Country,  u.m_Contact1,
                                                 u.m_Contact2,  u.m_Nickname,   u.m_FreeText};
    // The player's own database keeps what he typed: no text of it stands for an empty one.
    for (int32_t i = 0; i < MEMBER_USER_INFO_TEXTS; ++i) reply.m_Texts[i] = texts[i];
    int32_t year = 0, month = 0, day = 0;
    const std::string birth = Cut(u.m_BirthDate, sizeof u.m_BirthDate);
    // Only an 8-character date that scans as three numbers is used: "19850317" gives 1985, 3 and
    // 17; anything else leaves the birth date out of the reply.
    if (birth.size() == 8 && std::sscanf(birth.c_str(), "%4d%2d%2d", &year, &month, &day) == 3) {
      reply.m_BirthYear = year;
      reply.m_BirthMonth = month;
      reply.m_BirthDay = day;
    }
    // Any gender other than 1 is taken as 0.
    reply.m_Gender = u.m_Gender == 1 ? 1 : 0;
    reply.m_AgeShown = u.m_AgeShown;
    reply.m_Icon = u.m_IconIndex;
    m_Cash = u.m_Cash;
    FillFromReply(reply);
    // The local record gives no member number: without a link the form reads as offline.
    if (!m_pLink) SetField(IDC_MEMBER_NUMBER, "OFFLINE");
    RefreshChecks();
  }
  // The database is closed whether or not the record was found.
  database->Exit();
}

void CMemberInfo::RefreshChecks() {
  if (!m_pDialog) return;
  CControlBase* choice = m_pDialog->GetCtrl(IDC_MEMBER_CHOICE);
  if (choice && choice->GetState() != XGUI_DISABLED) Tick(IDC_MEMBER_CHOICE, m_Choice == 1);
  // Unlike the choice, the show-age box is ticked from m_AgeShown without first reading its state.
  Tick(IDC_MEMBER_SHOWAGE, m_AgeShown != 0);
  m_pDialog->Validate();
}

// Both parameters are ignored; the states come from the new-member, online, from-file,
// country-chosen and birth-editable flags and are applied to the fixed list below.
void CMemberInfo::SetControlStates(int32_t, int32_t) {
  if (!m_pDialog) return;
  const SMemberStates states =
      xMemberControlStates(m_NewMember, m_pLink != nullptr, m_FromFile, m_CountryChosen, m_BirthEditable);
  // The OK button, the name, address, postal code, city, state, country and contact fields, the
  // name-and-password button, the birth fields, the show-age box and the protection button; the
  // nickname and the choice box are not governed here.
  static constexpr int32_t kGoverned[] = {101, 161, 162, 163, 164, 166, 167, 168, 169, 170, 171,
                                          186, 300, 301, 302, 303, 304, 305, 307, 313};
  for (int32_t id : kGoverned) {
    CControlBase* control = m_pDialog->GetCtrl(id);
    if (!control) continue;
    const bool off = std::find(states.m_Disabled.begin(), states.m_Disabled.end(), id) != states.m_Disabled.end();
    if (off) {
      control->SetState(XGUI_DISABLED);
    } else if (control->GetState() == XGUI_DISABLED) {
      const bool ticked = id == IDC_MEMBER_SHOWAGE && m_AgeShown != 0;
      control->SetState(id == IDC_MEMBER_SHOWAGE ? (ticked ? XGUI_CHECKED : XGUI_UNCHECKED) : XGUI_RELEASED);
    }
  }
  if (CControlBase* choice = m_pDialog->GetCtrl(IDC_MEMBER_CHOICE)) {
    // A box that takes no click keeps its mark as the record holds it: a player who chose the news
    // sees that he did.
    if (states.m_ChoiceReadOnly) {
      choice->SetFlag(CNTRL_READONLY);
      choice->SetState(m_Choice == 1 ? XGUI_CHECKED : XGUI_UNCHECKED);
    } else {
      choice->RemoveFlag(CNTRL_READONLY);
      if (choice->GetState() == XGUI_DISABLED) choice->SetState(m_Choice == 1 ? XGUI_CHECKED : XGUI_UNCHECKED);
    }
  }
}

int32_t CMemberInfo::ControlMissing(const char* where, const char* name, int32_t id) const {
  // Logs where and what was not found, and returns 0 so a caller can return its result directly.
  xprintf("CMemberInfo::%s : Failed to find %s (id: %d).", where, name, id);
  return 0;
}
