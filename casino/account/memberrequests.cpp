/*
 * Writes the member details as one "SetUserInfo" item, and xSendSetUserInfo wraps that item in a
 * packet on the info node. The existing-member layout has 23 values: 18 strings, three longs, the
 * choice as a bool and the extra details. The new-member layout adds seven: the campaign code
 * after the free text, the customer number after the icon, and the id type, id expiry, id number,
 * id place and language after the choice. The extra details come last in both layouts.
 */
#include "casino/account/memberrequests.h"

#include "ostrel/kcbl/kcbl.h"
#include "ostrelcomm/commnode.h"

int32_t xAddSetUserInfo(CKCBL& record, const SMemberDetails& d, const SNewMemberExtras* n) {
  const SMemberAddress& a = d.m_Address;
  // The choice is always sent as 0 or 1.
  const int32_t choice = d.m_Choice ? 1 : 0;
  if (!n)
    return record.NewItem(MEMBER_SET_USER_INFO, KSTRING, d.m_UserName.c_str(), KSTRING, d.m_Password.c_str(), KSTRING,
                          a.m_FirstName.c_str(), KSTRING, a.m_MiddleName.c_str(), KSTRING, a.m_LastName.c_str(),
                          KSTRING, a.m_Lines[0].c_str(), KSTRING, a.m_Lines[1].c_str(), KSTRING, a.m_Lines[2].c_str(),
                          KSTRING, a.m_Lines[3].c_str(), KSTRING, a.m_PostalCode.c_str(), KSTRING, a.m_City.c_str(),
                          KSTRING, a.m_State.c_str(), KSTRING, d.m_Country.c_str(), KSTRING, d.m_Contact1.c_str(),
                          KSTRING, d.m_Contact2.c_str(), KSTRING, d.m_Nickname.c_str(), KSTRING, d.m_FreeText.c_str(),
                          KSTRING, d.m_BirthDate.c_str(), KLONG, d.m_Gender, KLONG, d.m_AgeShown, KLONG, d.m_Icon,
                          KBOOL, choice, KSTRING, d.m_ExtraDetails.c_str(), KEND);
  // The new member's extras go in the positions given above, so the order of these arguments is
  // the order the receiver reads.
  return record.NewItem(MEMBER_SET_USER_INFO, KSTRING, d.m_UserName.c_str(), KSTRING, d.m_Password.c_str(), KSTRING,
                        a.m_FirstName.c_str(), KSTRING, a.m_MiddleName.c_str(), KSTRING, a.m_LastName.c_str(), KSTRING,
                        a.m_Lines[0].c_str(), KSTRING, a.m_Lines[1].c_str(), KSTRING, a.m_Lines[2].c_str(), KSTRING,
                        a.m_Lines[3].c_str(), KSTRING, a.m_PostalCode.c_str(), KSTRING, a.m_City.c_str(), KSTRING,
                        a.m_State.c_str(), KSTRING, d.m_Country.c_str(), KSTRING, d.m_Contact1.c_str(), KSTRING,
                        d.m_Contact2.c_str(), KSTRING, d.m_Nickname.c_str(), KSTRING, d.m_FreeText.c_str(), KSTRING,
                        n->m_CampaignCode.c_str(), KSTRING, d.m_BirthDate.c_str(), KLONG, d.m_Gender, KLONG,
                        d.m_AgeShown, KLONG, d.m_Icon, KULONG, n->m_CustomerNumber, KBOOL, choice, KLONG, n->m_IdType,
                        KSTRING, n->m_IdExpiry.c_str(), KSTRING, n->m_IdNumber.c_str(), KSTRING, n->m_IdPlace.c_str(),
                        KSTRING, n->m_Language.c_str(), KSTRING, d.m_ExtraDetails.c_str(), KEND);
}

int32_t xSendSetUserInfo(CCommNode* node, const SMemberDetails& details, const SNewMemberExtras* newMember) {
  // The node itself is the record the item is added to; SendInit starts that record.
  if (!node || !node->SendInit()) return 0;
  const int32_t built = xAddSetUserInfo(*node, details, newMember);
  // The result is 1 only when the item was added and the packet was sent.
  const int32_t sent = node->SendKCBLPacket();
  return built && sent ? 1 : 0;
}
