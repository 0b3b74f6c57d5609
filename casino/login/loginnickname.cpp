// The nickname the other players will see: the member details come up when it is not acceptable.
#include <cctype>
#include <cstring>

#include "casino/account/accountdialogs.h"
#include "casino/account/memberinfo.h"
#include "casino/login/loginsession.h"
#include "casino/login/logintext.h"
#include "ostrel/resources/resdata.h"

namespace {
bool AllDigits(const char* text) {
  for (; *text; ++text)
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  return true;
}

}  // namespace

// With notNumeric set, "12345" and "a" both need details and "ab" does not; without it, only a
// name shorter than two characters does, and only when realMoney is set.
int32_t xNicknameNeedsDetails(const char* nickname, int32_t notNumeric, int32_t realMoney) {
  const bool tooShort = std::strlen(nickname) < 2;
  return (notNumeric ? AllDigits(nickname) || tooShort : tooShort && realMoney) ? 1 : 0;
}

namespace {
int32_t NickMayNotBeNumeric(CResData* res) {
  int32_t rule = 0;
  // Returns 0 when there are no resources, when the data chunk cannot be entered, or when the item
  // is absent.
  if (!res || !res->EnterDataChunk()) return 0;
  if (!res->GetItem("NICKMAYNOTBENNUMERIC", KBOOL, &rule, KEND)) rule = 0;
  res->ExitDataChunk();
  return rule;
}
}  // namespace

void LoginSession::CheckNickname() {
  // Done is set first, so an acceptable nickname ends the login; only a failed or cancelled member
  // dialog changes the step again.
  m_Step = LOGIN_DONE;
  // A remote link counts as real money, which makes a one-character nickname need details.
  if (!xNicknameNeedsDetails(m_Nickname, NickMayNotBeNumeric(m_pResources), m_pLink != nullptr)) return;
  std::unique_ptr<CMemberInfo> member = xMakeMemberDialog(m_MemberType);
  if (!member || !member->Run(m_pLink, m_pInfoNode, m_pLocal, m_pClick, m_UserName, m_Password, 0, nullptr)) {
    m_Step = LOGIN_CANCELLED;
    return;
  }
  if (member->NicknameChanged()) xCopyLoginText(m_Nickname, member->GetWindowSet().m_Nickname.c_str());
}
