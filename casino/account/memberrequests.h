// The member dialog's "SetUserInfo" record: one item whose values are the member's details in
// the order the user process reads them, for an existing member or, with the new member's
// extras, for a new account.
#pragma once

#include <cstdint>
#include <string>

#include "casino/account/memberrules.h"

class CCommNode;
class CKCBL;

inline constexpr const char MEMBER_SET_USER_INFO[] = "SetUserInfo";

struct SMemberDetails {
  std::string m_UserName, m_Password;
  SMemberAddress m_Address;
  std::string m_Country;  // ISO code
  std::string m_Contact1, m_Contact2, m_Nickname, m_FreeText;
  std::string m_BirthDate;  // "%4d%02d%02d"
  int32_t m_Gender = 0;     // 0 male, 1 female
  int32_t m_AgeShown = 0;   // 0 hidden
  int32_t m_Icon = 0;
  int32_t m_Choice = 1;     // the yes/no choice
  std::string m_ExtraDetails;
};

// What only a new account sends.
struct SNewMemberExtras {
  std::string m_CampaignCode;
  uint32_t m_CustomerNumber = 0;
  int32_t m_IdType = -1;
  std::string m_IdExpiry, m_IdNumber, m_IdPlace;
  std::string m_Language = "EN";
};

// Adds the item to the record being built; newMember null for an existing member. 1, or 0 when
// the item cannot be added.
int32_t xAddSetUserInfo(CKCBL& record, const SMemberDetails& details, const SNewMemberExtras* newMember);
// SendInit, the item, SendKCBLPacket; 0 without a node or when the record cannot be built or sent.
int32_t xSendSetUserInfo(CCommNode* node, const SMemberDetails& details, const SNewMemberExtras* newMember);
