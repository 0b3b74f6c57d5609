// The requests of a logged-in player.
#include <string>

#include "casino/localuser/requestvalues.h"
#include "casino/localuser/userdatabase.h"
#include "casino/localuser/userprocessnode.h"
#include "ostrelcomm/commnode.h"

namespace {
constexpr const char* kPostLogin = "NodeProcessingPostLogin";

// Values of a member's details after the texts.
constexpr int32_t kDetailsGender = 18;
constexpr int32_t kDetailsAgeShown = 19;
constexpr int32_t kDetailsIcon = 20;
constexpr int32_t kDetailsYesNo = 21;
}  // namespace

void CUserProcessNode::HandlePostLogin() {
  if (!m_pNode->IsDataAvailable() || !m_pNode->RecvKCBLPacket()) return;
  PostGetPlayerInfo();
  PostGetUserInfo();
  PostNamePassChange();
  PostUsernameCheck();
  PostSetUserInfo();
  PostBalanceInfo();
  PostJoinTable();
  PostCreateTable();
  PostNavigator();
  // "UserQuit" needs no answer, and the items no handler names are not answered.
  m_pNode->RecvKCBLFree();
}

// Another player's details are read into a record of their own: the held record stays the
// logged-in player's.
void CUserProcessNode::PostGetPlayerInfo() {
  if (!FindRequest("GetPlayerInfo")) return;
  const char* nickname = RequestText(m_pNode->m_RecvKCBL, 0);
  if (!nickname) return;
  c2stovaUser player;
  c2stovaUser* into = &player;
  uint32_t id = 0;
  int32_t found = 0;
  if (!m_pDatabase->GetUserIdNick(nickname, id, found) || !found || !m_pDatabase->GetUserInfo(id, into, found) ||
      !found) {
    SendDbErrorOnly(kPostLogin);
    return;
  }
  if (!BeginAnswer()) return;
  m_pNode->NewItem("PlayerInfo", KLONG, player.m_Gender, KLONG, player.m_IconIndex, KSTRING, player.m_Nickname,
                   KLONG, player.m_AgeShown, KSTRING, player.m_Country, KSTRING, player.m_FreeText, KEND);
  SendAnswer();
}

void CUserProcessNode::PostGetUserInfo() {
  if (!FindRequest("GetUserInfo")) return;
  int32_t found = 0;
  if (!m_pDatabase->GetUserInfo(m_nUserId, m_pUser, found) || !found) {
    SendDbErrorOnly(kPostLogin);
    return;
  }
  if (!BeginAnswer()) return;
  const c2stovaUser& u = *m_pUser;
  m_pNode->NewItem("UserInfo", KSTRING, u.m_FirstName, KSTRING, u.m_MiddleName, KSTRING, u.m_LastName, KSTRING,
                   u.m_Address1, KSTRING, u.m_Address2, KSTRING, u.m_Address3, KSTRING, u.m_Address4, KSTRING,
                   u.m_PostalCode, KSTRING, u.m_City, KSTRING, u.m_State, KSTRING, u.m_Country, KSTRING,
                   u.m_Contact1, KSTRING, u.m_Contact2, KSTRING, u.m_Nickname, KSTRING, u.m_FreeText, KSTRING,
                   u.m_BirthDate, KLONG, static_cast<int32_t>(u.m_MemberNumber), KLONG, u.m_Gender, KLONG,
                   u.m_AgeShown, KLONG, u.m_IconIndex, KLONG, u.m_YesNo, KEND);
  SendAnswer();
}

// Where the player goes is where the info desk lists him: for fun he is the one player on line,
// by his nickname, as a casino's user list names its players.
void CUserProcessNode::PostNavigator() {
  if (!FindRequest("Navigator")) return;
  int32_t place = 0;
  RequestLong(m_pNode->m_RecvKCBL, 0, place);
  int32_t found = 0;
  if (!m_pDatabase->GetUserInfo(m_nUserId, m_pUser, found) || !found) {
    DrainDbErrors();
    return;
  }
  if (!BeginAnswer()) return;
  m_pNode->NewItem("UserList", KEND);
  m_pNode->NewItem("User", KLONG, place, KLONG, 0, KLONG, 0, KSTRING, m_pUser->m_Nickname, KSTRING, m_pUser->m_Country,
                   KEND);
  SendAnswer();
}

void CUserProcessNode::PostNamePassChange() {
  if (!FindRequest("NamePassChange")) return;
  CKCBL& request = m_pNode->m_RecvKCBL;
  const char* name = RequestText(request, 0);
  const char* password = RequestText(request, 1);
  if (!BeginAnswer()) return;
  m_pNode->NewItem("NamePassChange", KEND);
  AddOutcome(ChangeNamePass(name, password));
  SendAnswer();
}

// Null for success.
const char* CUserProcessNode::ChangeNamePass(const char* name, const char* password) {
  int32_t found = 0;
  if (!m_pDatabase->GetUserInfo(m_nUserId, m_pUser, found)) {
    DrainDbErrors();
    return USERPROC_TEXT_OLD_NAME_PASS;
  }
  // A request without both values names nothing to set.
  if (!found || !name || !password) return USERPROC_TEXT_SET_NAME_PASS;
  CopyCut(m_pUser->m_UserName, sizeof m_pUser->m_UserName, name);
  CopyCut(m_pUser->m_Password, sizeof m_pUser->m_Password, password);
  int32_t ok = 0;
  if (!m_pDatabase->UpdateUserInfo(m_nUserId, m_pUser, "", "", "", ok)) {
    DrainDbErrors();
    return USERPROC_TEXT_UPDATE_NAME_PASS;
  }
  return ok ? nullptr : USERPROC_TEXT_SET_NAME_PASS;
}

void CUserProcessNode::PostUsernameCheck() {
  if (!FindRequest("UsernameCheck")) return;
  const char* name = RequestText(m_pNode->m_RecvKCBL, 0);
  if (!BeginAnswer()) return;
  m_pNode->NewItem("UsernameCheck", KEND);
  if (!name) m_pNode->NewItem("Message", KSTRING, USERPROC_TEXT_NO_NAME, KEND);
  else AnswerNameCheck(name);
  SendAnswer();
}

void CUserProcessNode::PostSetUserInfo() {
  if (!FindRequest("SetUserInfo")) return;
  if (!BeginAnswer()) return;
  m_pNode->NewItem("SetUserInfo", KEND);
  AddOutcome(UpdateDetails());
  SendAnswer();
}

// The logged-in player's own record, read just before, takes the details; null for success.
const char* CUserProcessNode::UpdateDetails() {
  CKCBL& request = m_pNode->m_RecvKCBL;
  int32_t found = 0;
  if (!m_pDatabase->GetUserInfo(m_nUserId, m_pUser, found) || !found) {
    DrainDbErrors();
    return USERPROC_TEXT_DB_ERROR;
  }
  c2stovaUser& user = *m_pUser;
  for (int32_t n = 0; n < USER_TEXT_FIELDS; ++n) {
    size_t width = 0;
    char* field = UserTextField(user, n, width);
    CopyCut(field, width, RequestText(request, n));
  }
  RequestLong(request, kDetailsGender, user.m_Gender);
  RequestLong(request, kDetailsAgeShown, user.m_AgeShown);
  RequestLong(request, kDetailsIcon, user.m_IconIndex);
  RequestBool(request, kDetailsYesNo, user.m_YesNo);
  int32_t ok = 0;
  if (!m_pDatabase->UpdateUserInfo(m_nUserId, &user, "", "", "", ok)) {
    DrainDbErrors();
    return USERPROC_TEXT_DB_ERROR;
  }
  return ok ? nullptr : USERPROC_TEXT_UPDATE_FAILED;
}

void CUserProcessNode::PostBalanceInfo() {
  if (!FindRequest("BalanceInfo")) return;
  if (!BeginAnswer()) return;
  m_pNode->NewItem("BalanceCheck", KEND);
  TStovaMoney cash;
  int32_t ok = 0;
  if (m_pDatabase->GetUserCash(m_nUserId, cash, ok) && ok) m_pNode->NewItem("Success", KMONEY, &cash, KEND);
  else ReportDbError(kPostLogin);
  SendAnswer();
}

void CUserProcessNode::PostJoinTable() {
  if (!FindRequest("JoinTable")) return;
  if (!BeginAnswer()) return;
  m_pNode->NewItem("RequestAnswer", KEND);
  m_pNode->NewItem("Answer", KLONG, 1, KEND);
  SendAnswer();
}

// The table named by the request's "Tbl" is the one created: the table window writes its record
// in the local database itself before the game starts, so nothing is written here.
void CUserProcessNode::PostCreateTable() {
  if (!FindRequest("CreateTable")) return;
  int32_t tableId = 0;
  const bool named = FindRequest("Tbl") && RequestLong(m_pNode->m_RecvKCBL, 0, tableId) && tableId != 0;
  if (!BeginAnswer()) return;
  m_pNode->NewItem("ProcessCreated", KEND);
  if (named) {
    m_pNode->NewItem("Answer", KLONG, 1, KLONG, tableId, KEND);
  } else {
    m_pNode->NewItem("Answer", KLONG, 0, KLONG, 0, KEND);
    m_pNode->NewItem("Message", KSTRING, USERPROC_TEXT_NO_TABLE, KEND);
  }
  SendAnswer();
}
