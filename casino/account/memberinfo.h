// The member details (dialog 160): the player's names, address, country, contact fields,
// nickname, birth date, gender, icon and choices. It asks the info node for the stored details,
// checks and saves them (with a confirmation of a changed address, and for a new member the
// identity document), checks the age, and hosts the player-protection dialog. For play for fun
// the local user process answers the same requests, and a new member's form is filled from and
// saved into the machine's player database.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "casino/account/memberrequests.h"
#include "casino/account/memberrules.h"
#include "casino/account/playerprotection.h"
#include "ostrel/controls/guitypes.h"
#include "stova/idverification.h"
#include "stova/stovarecords.h"

class CBitmap;
class CCommNode;
class CCommRemoteClient;
class CDialog;
class CKCBL;
class CMilesSample;
class CUserProcessNode;
struct SUserInfoReply;

// The loaded or the window set of the postal details.
struct SMemberPostal {
  SMemberAddress m_Address;
  std::string m_Country;  // ISO code
  std::string m_Nickname;
};

// What the account texts keep: user name and password 99 characters, the campaign code 100.
inline constexpr size_t MEMBER_ACCOUNT_TEXT_MAX = 99;
inline constexpr size_t MEMBER_CAMPAIGN_TEXT_MAX = 100;

class CMemberInfo : public IPlayerProtectionObserver {
 public:
  enum EStep : int32_t {
    STEP_EDIT = 0,
    STEP_ASK = 1,
    STEP_CONFIRM = 2,
    STEP_NAMEPASS = 3,
    STEP_APPLY = 4,
    STEP_SEND = 5,
    STEP_WAIT = 6,
    STEP_SAVED = 7,
    STEP_FAILED = 8,
    STEP_CANCELLED = 9,
    STEP_FROM_FILE = 10,
    STEP_AGE = 12,
    STEP_AGE_WAIT = 13,
    STEP_PROTECTION = 14,
    STEP_PROTECTION_RUN = 15,
    STEP_PROTECTION_END = 16,
  };

  CMemberInfo();
  ~CMemberInfo() override;
  CMemberInfo(const CMemberInfo&) = delete;
  CMemberInfo& operator=(const CMemberInfo&) = delete;

  // Modal. 1 when the details were saved (and, online, the age check answered); 0 without an
  // info node, on cancel, failure, time-out or when the program is asked to quit. link is absent
  // when playing for fun, local present only then; click and extra may be null.
  int32_t Run(CCommRemoteClient* link, CCommNode* infoNode, CUserProcessNode* local, CMilesSample* click,
              const char* userName, const char* password, int32_t newMember, const char* extraDetails);

  // ---- the virtual operations ----
  virtual int32_t GetWindowData();
  virtual int32_t ShowConfirmation();
  virtual int32_t SendUserInfo();
  void SetControlStates(int32_t, int32_t) override;
  virtual int32_t Create(TWinCallback callback);
  virtual int32_t CheckNickname();
  virtual int32_t CheckSeven() { return 1; }
  virtual int32_t CheckFirstName();
  virtual int32_t CheckLastName();
  virtual int32_t CheckAddress();
  virtual int32_t CheckEleven() { return 1; }
  virtual int32_t CheckPostalCode();
  virtual int32_t CheckCity();
  virtual int32_t CheckFourteen() { return 1; }
  virtual int32_t CheckCountry();
  virtual int32_t CheckContact1();
  virtual int32_t CheckContact2();
  virtual int32_t CheckEighteen() { return 1; }
  virtual int32_t CheckBirthDate();
  virtual int32_t CheckTwenty() { return 1; }

  // ---- what the callers read after Run ----
  const std::string& GetUserName() const { return m_UserName; }
  const std::string& GetPassword() const { return m_Password; }
  const SMemberPostal& GetWindowSet() const { return m_Window; }
  const SMemberPostal& GetLoadedSet() const { return m_Loaded; }
  const std::string& GetExtraDetails() const { return m_ExtraDetails; }
  int32_t GetGender() const { return m_Gender; }
  int32_t GetIconIndex() const { return m_IconIndex; }
  int32_t GetAgeShown() const { return m_AgeShown; }
  int32_t GetChoice() const { return m_Choice; }
  const std::string& GetBirthDateText() const { return m_BirthDate; }
  int32_t IsNewMember() const { return m_NewMember; }
  int32_t AgeChecked() const { return m_AgeChecked; }
  int32_t AgeAccepted() const { return m_AgeAccepted; }
  int32_t CountryChanged() const { return m_CountryChanged; }
  int32_t NicknameChanged() const { return m_NicknameChanged; }
  // Before Run: an existing member's birth date is shown but not editable (the lobby's call).
  void SetBirthDateEditable(int32_t editable) { m_BirthEditable = editable; }
  // Before a new member is saved: the campaign code that goes with the account.
  void SetCampaignCode(const char* code);

  // ---- for the tests ----
  int32_t GetStep() const { return m_Step; }
  CDialog* Dialog() const { return m_pDialog.get(); }
  CPlayerProtectionDialog* Protection() const { return m_pProtection.get(); }
  const CBitmap* IconPreview() const { return m_pPreview.get(); }
  // Takes one received record as the loop does.
  void TakeRecord(CKCBL& record);

 protected:
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  void Command(int32_t controlId);
  void Step();
  void Apply();
  // Waits (running the program) until the client's notice is closed.
  void ShowAndWait(const char* caption, const char* text, int32_t dialogId);
  int32_t Refuse(int32_t messageId);
  // The age of the birth date the player has typed and chosen, once it is a whole date.
  void ShowTypedAge();
  std::string Field(int32_t controlId) const;
  void SetField(int32_t controlId, const std::string& text);
  int32_t Selected(int32_t controlId) const;
  int32_t IsTicked(int32_t controlId) const;
  void Tick(int32_t controlId, int32_t on);

  // memberform.cpp
  int32_t ReadOptions();
  int32_t LoadIcons();
  void FocusFirstField();
  void FillCountries();
  void SelectCountry(const std::string& iso);
  void DrawIcon();
  void ShowBirthDate(int32_t year, int32_t month, int32_t day);
  void FillFromReply(const SUserInfoReply& reply);
  void FillFromFile();
  void RefreshChecks();
  void RemoveSelectEntry();
  int32_t ControlMissing(const char* where, const char* name, int32_t id) const;

  // memberinforeplies.cpp
  void HandleReplies();
  void TakeAgeVerification(CKCBL& record);
  void TakeSetUserInfo(CKCBL& record);

  // membersave.cpp
  SMemberDetails Details() const;
  void SaveLocalUser(const SMemberDetails& details, const SNewMemberExtras* extras);
  int32_t AddressChanged() const;
  int32_t Wait(const char* text, const char* caption);

  // Links given to Run.
  CCommRemoteClient* m_pLink = nullptr;
  CCommNode* m_pInfoNode = nullptr;
  CUserProcessNode* m_pLocal = nullptr;
  CMilesSample* m_pClick = nullptr;

  std::string m_UserName, m_Password;
  std::string m_ExtraDetails;
  SMemberPostal m_Loaded, m_Window;
  std::string m_Contact1, m_Contact2, m_FreeText, m_MemberNumberText;
  int32_t m_Gender = 0;
  int32_t m_IconIndex = 0;
  int32_t m_AgeShown = 0;
  TStovaMoney m_Cash;
  int32_t m_BirthYear = 1900, m_BirthMonth = 1, m_BirthDay = 1;
  std::string m_BirthDate;
  int32_t m_Choice = 1;
  std::string m_CampaignCode;
  int32_t m_BirthEditable = 1;
  int32_t m_CountryChosen = 0;
  int32_t m_SelectEntryShown = 0;

  int32_t m_NickMayNotBeNumeric = 0;
  int32_t m_RandomNewUserIcon = 0;
  int32_t m_FromFile = 0;

  SIconSheet m_Icons;
  std::unique_ptr<CBitmap> m_pIconSheet;
  std::unique_ptr<CBitmap> m_pPreview;
  std::vector<std::string> m_Countries;

  BTable_cust_id_verification m_IdRecord;
  c2stovaUser m_LocalUser;

  int32_t m_Step = STEP_EDIT;
  uint32_t m_Passes = 0;
  int32_t m_ConfirmAnswer = 0;
  int32_t m_NewMember = 0;
  int32_t m_AgeChecked = 0, m_AgeAccepted = 0;
  int32_t m_CountryChanged = 0, m_NicknameChanged = 0;

  std::unique_ptr<CDialog> m_pDialog;
  std::unique_ptr<CDialog> m_pConfirm;
  std::unique_ptr<CPlayerProtectionDialog> m_pProtection;
};
