// Saving the member details: the confirmation of a changed address, the "SetUserInfo" request,
// and the machine's for-fun player kept in step with a real-money member's details.
#include <cstring>

#include "casino/account/memberids.h"
#include "casino/account/memberinfo.h"
#include "casino/localuser/requestvalues.h"
#include "casino/localuser/userdatabase.h"
#include "casino/mainclient/controltext.h"
#include "casino/startup/campaignfile.h"
#include "casino/startup/cinregistry.h"
#include "casino/startup/clientresources.h"
#include "common/info/countrylist.h"
#include "ostrel/base/xstring.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"

void CMemberInfo::SetCampaignCode(const char* code) {
  // A null code gives empty text; otherwise at most MEMBER_CAMPAIGN_TEXT_MAX characters are kept.
  m_CampaignCode = code ? std::string(code, strnlen(code, MEMBER_CAMPAIGN_TEXT_MAX)) : "";
}

int32_t CMemberInfo::ShowConfirmation() {
  m_pConfirm = std::make_unique<CDialog>();
  // When Create fails, the dialog is dropped and 0 is returned, and m_ConfirmAnswer is left as it
  // was.
  if (!m_pConfirm->Create(GetMainResources(), IDD_MEMBERCONFIRM, Callback, 0, this)) {
    m_pConfirm.reset();
    return 0;
  }
  char country[COUNTRY_NAME_SIZE] = {};
  // The buffer starts empty, so the country line stays empty unless the look-up writes a name.
  CCountryList::GetCountryName(m_Window.m_Country.c_str(), country);
  const std::string summary = xMemberSummary(m_Window.m_Address, country);
  xSetControlText(m_pConfirm.get(), IDC_MEMBERCONFIRM_TEXT, summary.c_str());
  xSetControlText(m_pConfirm.get(), IDC_MEMBERCONFIRM_COPY, summary.c_str());
  // Reset so that only an answer given to this confirmation counts.
  m_ConfirmAnswer = 0;
  return 1;
}

// The nickname is left out: a new nickname alone needs no confirmation.
int32_t CMemberInfo::AddressChanged() const {
  const SMemberAddress& w = m_Window.m_Address;
  const SMemberAddress& l = m_Loaded.m_Address;
  // The country is compared without case, every other field exactly.
  bool same = w.m_FirstName == l.m_FirstName && w.m_MiddleName == l.m_MiddleName && w.m_LastName == l.m_LastName &&
              w.m_PostalCode == l.m_PostalCode && w.m_City == l.m_City && w.m_State == l.m_State &&
              xStricmp(m_Window.m_Country.c_str(), m_Loaded.m_Country.c_str()) == 0;
  for (int32_t i = 0; i < 4; ++i) same = same && w.m_Lines[i] == l.m_Lines[i];
  return same ? 0 : 1;
}

SMemberDetails CMemberInfo::Details() const {
  // The address, country and nickname come from what the form holds (m_Window); the other values
  // come from the members.
  SMemberDetails d;
  d.m_UserName = m_UserName;
  d.m_Password = m_Password;
  d.m_Address = m_Window.m_Address;
  d.m_Country = m_Window.m_Country;
  d.m_Contact1 = m_Contact1;
  d.m_Contact2 = m_Contact2;
  d.m_Nickname = m_Window.m_Nickname;
  d.m_FreeText = m_FreeText;
  d.m_BirthDate = m_BirthDate;
  d.m_Gender = m_Gender;
  d.m_AgeShown = m_AgeShown;
  d.m_Icon = m_IconIndex;
  d.m_Choice = m_Choice;
  d.m_ExtraDetails = m_ExtraDetails;
  return d;
}

int32_t CMemberInfo::SendUserInfo() {
  const SMemberDetails details = Details();
  if (!m_NewMember) {
    // For an existing member, the local for-fun player is updated first, then the request is sent
    // without extras.
    SaveLocalUser(details, nullptr);
    return xSendSetUserInfo(m_pInfoNode, details, nullptr);
  }
  SNewMemberExtras extras;
  // The customer number is 0 when the registry holds no CIN.
  extras.m_CustomerNumber = ReadCinFromRegistry() ? static_cast<uint32_t>(xGetCin()) : 0;
  char campaign[CAMPAIGN_CODE_MAX + 1] = {};
  // A campaign file replaces any code set earlier, with the same length cut.
  if (ReadCampaignFile(campaign)) SetCampaignCode(campaign);
  extras.m_CampaignCode = m_CampaignCode;
  extras.m_IdType = m_IdRecord.nGetTypeOfVerification();
  extras.m_IdExpiry = m_IdRecord.sGetExpireDate();
  extras.m_IdNumber = m_IdRecord.sGetNumber();
  extras.m_IdPlace = m_IdRecord.sGetPlaceOfIssue();
  extras.m_Language = GetMainResources()->GetResString("STR_LANGUAGE_ISO", "EN");
  // The local player is written before the request in both branches, and the outcome of that write
  // does not affect the send.
  SaveLocalUser(details, &extras);
  return xSendSetUserInfo(m_pInfoNode, details, &extras);
}

// With a link and GETUSERINFOFROMFILE the real-money details go into the machine's for-fun
// player as well: updated when he exists, made (with his opening practice money) for a new
// member.
void CMemberInfo::SaveLocalUser(const SMemberDetails& d, const SNewMemberExtras* extras) {
  // Does nothing without a link or without the from-file setting.
  if (!m_pLink || !m_FromFile) return;
  c2stovaUser& user = m_LocalUser;
  user.Clear();
  const SMemberAddress& a = d.m_Address;
  // The array is indexed by the same k that UserTextField takes. Slots 0 and 1 are null because
  // the local login and password constants are written there instead of the member's own.
  const std::string* texts[USER_TEXT_FIELDS] = {
      nullptr,          nullptr,     &a.m_FirstName, &a.m_MiddleName, &a.m_LastName, &a.m_Lines[0],
      &a.m_Lines[1],    &a.m_Lines[2], &a.m_Lines[3], &a.m_PostalCode, &a.m_City,     &a.m_State,
      &d.m_Country,     &d.m_Contact1, &d.m_Contact2, &d.m_Nickname,   &d.m_FreeText,  &d.m_BirthDate};
  for (int32_t k = 0; k < USER_TEXT_FIELDS; ++k) {
    size_t width = 0;
    char* field = UserTextField(user, k, width);
    const char* text = k == 0 ? MEMBER_LOCAL_LOGIN : k == 1 ? MEMBER_LOCAL_PASSWORD : texts[k]->c_str();
    // Each text is cut to the width its field reports.
    CopyCut(field, width, text);
  }
  user.m_Gender = d.m_Gender;
  user.m_AgeShown = d.m_AgeShown;
  user.m_IconIndex = d.m_Icon;
  user.m_YesNo = d.m_Choice ? 1 : 0;
  CUserDatabase database;
  // When the database cannot start, the function returns and Exit is not called.
  if (!database.Init()) return;
  uint32_t id = 0;
  int32_t found = 0, ok = 0;
  if (!extras) {
    TStovaMoney cash;
    // An existing member's player is updated only when the local login is found and his cash can
    // be read.
    if (database.GetUserId(MEMBER_LOCAL_LOGIN, id, found) && found && database.GetUserCash(id, cash, ok))
      database.UpdateUserInfo(id, &user, "", "", "", ok);
  } else {
    uint32_t customer = extras->m_CustomerNumber;
    // Each step needs the one before it: the player is created, then his id is looked up, then his
    // opening money is set.
    if (database.CreateUser(&user, customer, "", "", "", "", "", extras->m_Language.c_str(), "", ok) && ok &&
        database.GetUserId(MEMBER_LOCAL_LOGIN, id, found) && found)
      database.SetUserCash(id, TStovaMoney(MEMBER_LOCAL_START_CASH), ok);
  }
  // Reached on every path once Init has succeeded.
  database.Exit();
}
