// The requests before a login: a name's check, the login itself and a new account.
#include <string>

#include "casino/localuser/requestvalues.h"
#include "casino/localuser/userdatabase.h"
#include "casino/localuser/userprocessnode.h"
#include "ostrel/base/xstring.h"
#include "ostrelcomm/commnode.h"

namespace {
constexpr const char* kPreLogin = "NodeProcessingPreLogin";

// Letters and digits of ASCII only: the local database's names never depend on a locale.
bool IsAlphanumeric(const char* name) {
  // The scan stops at the terminator, so an empty text has no byte to reject and counts as
  // alphanumeric.
  for (const char* c = name; *c; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    // Bytes of 128 and above fall outside all three ranges and are rejected, so accented letters
    // fail the test whatever the locale.
    if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))) return false;
  }
  return true;
}

// Account values after the texts: 17 must stand and is not kept, 18 the birth date.
constexpr int32_t kCreateSkipped = 17;
constexpr int32_t kCreateBirthDate = 18;
constexpr int32_t kCreateGender = 19;
constexpr int32_t kCreateAgeShown = 20;
constexpr int32_t kCreateIcon = 21;
constexpr int32_t kCreateId = 22;
constexpr int32_t kCreateYesNo = 23;
// Values 19 to 23 must each stand and be of their kind for the next to be read; values 24 to 27
// are not read at all.
constexpr int32_t kCreateLanguage = 28;
}  // namespace

// All three handlers read the same received record, so one packet may carry a check, a login and a
// new account, each answered in a packet of its own; PreSetUserInfo still runs on this packet
// after a login succeeds.
void CUserProcessNode::HandlePreLogin() {
  if (!m_pNode->IsDataAvailable() || !m_pNode->RecvKCBLPacket()) return;
  PreUsernameCheck();
  PreLogin();
  PreSetUserInfo();
  // Freed only after the last handler, since each one searches m_RecvKCBL for its own item.
  m_pNode->RecvKCBLFree();
}

void CUserProcessNode::PreUsernameCheck() {
  if (!FindRequest("UsernameCheck")) return;
  // No separate answer exists here for a missing name: whatever xTextOrEmpty gives is tested as it
  // stands.
  const std::string name = xTextOrEmpty(RequestText(m_pNode->m_RecvKCBL, 0));
  if (!BeginAnswer()) return;
  m_pNode->NewItem("UsernameCheck", KEND);
  // A name that fails the test gets its message without any database lookup.
  if (!IsAlphanumeric(name.c_str())) m_pNode->NewItem("Message", KSTRING, USERPROC_TEXT_NOT_ALNUM, KEND);
  else AnswerNameCheck(name.c_str());
  SendAnswer();
}

void CUserProcessNode::PreLogin() {
  if (!FindRequest("Login")) return;
  CKCBL& request = m_pNode->m_RecvKCBL;
  const std::string name = xTextOrEmpty(RequestText(request, 0));
  const std::string password = xTextOrEmpty(RequestText(request, 1));
  // Value 2 is skipped: the client's SendLogin puts the CIN there, with currency and language at 3
  // and 4.
  const std::string currency = xTextOrEmpty(RequestText(request, 3));
  const std::string language = xTextOrEmpty(RequestText(request, 4));
  if (!BeginAnswer()) return;
  m_pNode->NewItem("Login", KEND);
  uint32_t id = 0, customerNumber = 0;
  int32_t result = 0;
  // A failed call and a refused login get the same wrong-login text; the database's error records
  // go to the diagnostics, not to the player.
  if (!m_pDatabase->UserLogin(name.c_str(), password.c_str(), "", "", "", "", 0, id, customerNumber, "", "", "",
                              currency.c_str(), language.c_str(), result) ||
      !result) {
    DrainDbErrors();
    m_pNode->NewItem("Message", KSTRING, USERPROC_TEXT_WRONG_LOGIN, KEND);
    m_nMode = USERPROC_PRELOGIN;
    SendAnswer();
    return;
  }
  // The id is kept from here on even if the read below fails and the mode falls back to pre-login.
  m_nUserId = id;
  int32_t found = 0;
  int32_t read = m_pDatabase->GetUserInfo(id, m_pUser, found);
  // The record is read again after a refill so that the Success item carries the balance as the
  // database now holds it.
  if (read && found && RefillDue()) {
    Refill();
    read = m_pDatabase->GetUserInfo(id, m_pUser, found);
  }
  m_nModuleStatus = 0;
  if (read && found) {
    // The values are in the order the client's ESuccessValue reads them: player, balance,
    // nickname, country, gender, icon, module status, news.
    m_pNode->NewItem("Success", KLONG, static_cast<int32_t>(m_nUserId), KMONEY, &m_pUser->m_Cash, KSTRING,
                     m_pUser->m_Nickname, KSTRING, m_pUser->m_Country, KLONG, m_pUser->m_Gender, KLONG,
                     m_pUser->m_IconIndex, KLONG, m_nModuleStatus, KSTRING, USERPROC_NEWS, KEND);
    m_nMode = USERPROC_LOGGEDIN;
  } else {
    ReportDbError(kPreLogin);
    m_nMode = USERPROC_PRELOGIN;
  }
  SendAnswer();
}

// Only a database made by this start refills: a player's later balance is his own.
bool CUserProcessNode::RefillDue() const {
  // With a threshold of 1000, a balance of 1000 still refills and 1001 does not.
  return !m_bDatabaseExisted && !m_MinForFunCash.GetError() && m_MinForFunCash >= m_pUser->m_Cash;
}

void CUserProcessNode::Refill() {
  // With a refill amount of 5000, a balance of 500 becomes 5500.
  const TStovaMoney cash = m_pUser->m_Cash + m_nForFunCash;
  int32_t ok = 0;
  c2stovaError error;
  // A failed write only sends its error to the diagnostics, and a completed call's ok is not
  // checked; the login goes on, and the second read shows whatever balance the database kept.
  if (!m_pDatabase->SetUserCash(m_nUserId, cash, ok)) TakeDbError(kPreLogin, error);
}

void CUserProcessNode::PreSetUserInfo() {
  if (!FindRequest("SetUserInfo")) return;
  CKCBL& request = m_pNode->m_RecvKCBL;
  // The held record is reused for the new account, so whatever it held is cleared first.
  c2stovaUser& user = *m_pUser;
  user.Clear();
  uint32_t id = 0;
  std::string language;
  // Copied in order until the first value that is missing or of the wrong type.
  [&] {
    // Values 0 to 16 fill the text fields in UserTextField's order; the first missing one stops
    // the copy and leaves the later fields cleared.
    for (int32_t n = 0; n < kCreateSkipped; ++n) {
      const char* text = RequestText(request, n);
      if (!text) return;
      size_t width = 0;
      char* field = UserTextField(user, n, width);
      CopyCut(field, width, text);
    }
    if (!RequestText(request, kCreateSkipped)) return;
    const char* birth = RequestText(request, kCreateBirthDate);
    if (!birth) return;
    CopyCut(user.m_BirthDate, sizeof user.m_BirthDate, birth);
    // A failure at any of these leaves id at 0 and the language empty.
    if (!RequestLong(request, kCreateGender, user.m_Gender) || !RequestLong(request, kCreateAgeShown, user.m_AgeShown) ||
        !RequestLong(request, kCreateIcon, user.m_IconIndex) || !RequestULong(request, kCreateId, id) ||
        !RequestBool(request, kCreateYesNo, user.m_YesNo))
      return;
    language = xTextOrEmpty(RequestText(request, kCreateLanguage));
  }();
  if (!BeginAnswer()) return;
  m_pNode->NewItem("SetUserInfo", KEND);
  int32_t ok = 0;
  // CreateUser runs even for a short request, with whatever was copied; its outcome alone chooses
  // the answer.
  if (m_pDatabase->CreateUser(&user, id, "", "", "", "", "", language.c_str(), "", ok) && ok) {
    m_pNode->NewItem("Success", KEND);
  } else {
    DrainDbErrors();
    m_pNode->NewItem("Message", KSTRING, USERPROC_TEXT_CREATE_FAILED, KEND);
  }
  SendAnswer();
}
