// The reply step of the client's pass: at most one record of the info node, every reply keyword
// it holds acted on, in a fixed order whatever the record's.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "casino/lobby/jackpotwindow.h"
#include "casino/lobby/tableids.h"
#include "casino/localuser/requestvalues.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/controltext.h"
#include "casino/mainclient/findreply.h"
#include "casino/mainclient/genericresponse.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "casino/xml/xmldocument.h"
#include "common/tables/iconcell.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"

namespace {
constexpr const char* kCommCaption = "Mainclient Communication Error";
constexpr const char* kCommText = "Unable to recv KCBL Packet on InfoNode";
// The refer-a-friend reply's text.
constexpr size_t kReferTextSize = 257;
// The integration answers.
constexpr const char* kAccountUpdateReply = "accountupdateresponse";
constexpr const char* kPreUserQuit = "preuserquitresponse";
constexpr const char* kQuitMessagePath = "preuserquitresponse:message";
constexpr const char* kRegionCasino = "QRN";
constexpr const char* kExitDebitWindow = "IDW_QRN_EXITDEBITCONF";
constexpr const char* kExitDebitText = "IDS_QRN_EXITMSG";
// The pre-exit step set once the quit answer is handled, whatever its outcome.
constexpr int32_t kPreExitGoOn = 3;

// The exit-debit notice's answer: any of its buttons closes it.
struct SExitDebit {
  int32_t m_Closed = 0;
  // Only command messages close the notice; user is the SExitDebit passed to Create.
  static void Callback(int32_t event, int32_t, int32_t, int32_t, void* user) {
    if (event == GUIMSG_COMMAND && user) static_cast<SExitDebit*>(user)->m_Closed = 1;
  }
};
}  // namespace

// Each handler shown here looks for its own reply and returns when it is absent, so one record can
// feed several of them. The jackpot window sees the node after them all and before the record is
// freed.
void CMainClient::HandleInfoNodeReplies() {
  if (!m_pInfoNode || !m_pInfoNode->IsDataAvailable()) return;
  // A failed receive shows the communication notice and ends the step.
  if (!m_pInfoNode->RecvKCBLPacket()) {
    ShowClientMessage(kCommCaption, kCommText, TABLE_ICON_ERROR);
    return;
  }
  CKCBL& record = m_pInfoNode->m_RecvKCBL;
  ReplyBalanceCheck(record);
  ReadUserInfoReply(record);
  ReplyPlayerInfo(record);
  ReplyUserTable(record);
  ReplyUserList(record);
  ReplyReferAFriend(record);
  HandleCompReplies(record);
  ReplyBalanceInfo(record);
  ReplyCompRefundStatus(record);
  ReplyXml(record);
  if (m_pJackpotWindow) m_pJackpotWindow->HandleReply(m_pInfoNode);
  m_pInfoNode->RecvKCBLFree();
}

void CMainClient::ReplyBalanceCheck(CKCBL& record) {
  if (!FindReply(record, "BalanceCheck")) return;
  TKCBLMoney balance;
  // A missing amount, or one flagged with an error, leaves the stored balance as it was.
  if (!record.GetItem("Success", KMONEY, &balance, KEND) || balance.GetError()) return;
  if (m_pLoginSession) {
    m_pLoginSession->m_Balance = balance;
    m_pLoginSession->m_bBalanceValid = 1;
  }
  RefreshBalanceDisplay();
}

// Outside the open desk, a player-info reply fills m_LobbyPlayer. On the desk, a complete reply
// becomes the chosen player's card and asks the server which table the player sits at. The table
// id is cleared until the UserTable reply comes, and the join value is taken from the player's
// user-list entry, or -1 when there is none.
void CMainClient::ReplyPlayerInfo(CKCBL& record) {
  if (m_nState != MC_INFODESKOPEN) {
    ReadPlayerInfo(record, m_LobbyPlayer);
    return;
  }
  if (!ReadPlayerInfo(record, m_DeskPlayer.m_Info)) return;
  if (m_pInfoNode && m_pInfoNode->SendInit()) {
    m_pInfoNode->NewItem("GetUserTable", KSTRING, m_DeskPlayer.m_Info.m_Name, KEND);
    m_pInfoNode->SendKCBLPacket();
  }
  m_DeskPlayer.m_TableId = 0;
  m_DeskPlayer.m_JoinValue = -1;
  if (const SInfoDeskUser* user = FindInfoDeskUser(m_InfoDeskUsers, m_DeskPlayer.m_Info.m_Name))
    m_DeskPlayer.m_JoinValue = user->m_Values[USER_NUMBER_JOIN];
  FillInfoDeskPlayer();
}

void CMainClient::ReplyUserTable(CKCBL& record) {
  if (!FindReply(record, "UserTable")) return;
  int32_t tableId = 0;
  // A reply without a table number changes nothing.
  if (!RequestLong(record, 0, tableId)) return;
  m_DeskPlayer.m_TableId = tableId;
  FillInfoDeskPlayer();
}

void CMainClient::ReplyUserList(CKCBL& record) {
  if (!ReadUserListReply(record, m_InfoDeskUsers)) return;
  // A fresh list keeps the player's page unless it has become shorter than the page.
  m_nInfoDeskFirst = std::clamp(m_nInfoDeskFirst, 1, LastInfoDeskPosition());
  m_bInfoDeskChanged = 1;
}

void CMainClient::ReplyReferAFriend(CKCBL& record) {
  if (!FindReply(record, "ReferAFriend")) return;
  int32_t success = 0;
  RequestBool(record, 0, success);
  char text[kReferTextSize] = {};
  CopyCut(text, sizeof text, RequestText(record, 1));
  const char* caption = GetMainString(STR_REFER_CAPTION, "");
  // The reply's own text is what the player reads; a reply without one says the invitation went.
  if (success)
    ShowClientMessageEx(caption, *text ? text : GetMainString(STR_REFER_SENT, ""), NOTICE_ICON_INFORMATION, IDD_REFER_NOTICE);
  else
    ShowClientMessage(caption, text, TABLE_ICON_ERROR);
  // Whatever the outcome, the result is cleared and the refer dialog closes.
  m_nReferFriendResult = 0;
  SetState(MC_REFERFRIENDCLOSE);
}

void CMainClient::ReplyBalanceInfo(CKCBL& record) {
  if (!FindReply(record, "BalanceInfo")) return;
  TKCBLMoney values[3];
  for (TKCBLMoney& value : values) value = TKCBLMoney(0);
  // All three amounts must be present; each stored one is marked valid only when it carries no
  // error.
  if (!record.GetItem("Success", KMONEY, &values[0], KMONEY, &values[1], KMONEY, &values[2], KEND)) return;
  if (m_pLoginSession) {
    LoginSession& login = *m_pLoginSession;
    login.m_Balance = values[0];
    login.m_bBalanceValid = values[0].GetError() ? 0 : 1;
    login.m_MoneyA = values[1];
    login.m_bMoneyAValid = values[1].GetError() ? 0 : 1;
    login.m_MoneyB = values[2];
    login.m_bMoneyBValid = values[2].GetError() ? 0 : 1;
  }
  RefreshBalanceDisplay();
}

void CMainClient::ReplyCompRefundStatus(CKCBL& record) {
  if (!FindReply(record, "CompRefundStatus")) return;
  int32_t count = 0;
  TKCBLMoney amount;
  if (!record.GetItem(nullptr, KLONG, &count, KMONEY, &amount, KEND)) return;
  CControlBase* amountControl = m_pLobbyWindow ? m_pLobbyWindow->GetCtrl(IDC_LOBBY_REFUND_AMOUNT) : nullptr;
  CControlBase* countControl = m_pLobbyWindow ? m_pLobbyWindow->GetCtrl(IDC_LOBBY_REFUND_COUNT) : nullptr;
  // Both controls must exist. The count is written even when the amount has an error, and the
  // amount's text then stays as it was.
  if (!amountControl || !countControl) return;
  if (!amount.GetError()) {
    char money[64] = {};
    m_Translate.CreateCurrStr(money, TRANSLATE_MONEY_FORMAT, amount);
    xSetControlText(amountControl, money);
  }
  char number[16];
  std::snprintf(number, sizeof number, "%d", count);
  xSetControlText(countControl, number);
}

void CMainClient::ReplyXml(CKCBL& record) {
  if (!FindReply(record, "XML")) return;
  const char* text = RequestText(record, 0);
  CXmlDocument document;
  CString name;
  // The root name alone picks the handler: an account update asks for the balance again, a
  // pre-quit answer goes to ReplyPreUserQuit, and any other root is ignored.
  if (!text || !document.Load(CString(text)) || !document.GetRootName(name)) return;
  if (std::strcmp(name, kAccountUpdateReply) == 0) {
    RequestBalance();
  } else if (std::strcmp(name, kPreUserQuit) == 0) {
    ReplyPreUserQuit(document);
  }
}

// The pre-exit step advances even when the answer can't be read. An ok answer with a message shows
// the exit-debit notice only for the member type kRegionCasino, and a failed one with a message
// shows an error notice. The message comes from kQuitMessagePath, not from the generic response.
void CMainClient::ReplyPreUserQuit(CXmlDocument& document) {
  SGenericResponse response;
  if (ReadGenericResponse(document, kPreUserQuit, response)) {
    CString message;
    document.GetValue(kQuitMessagePath, message);
    const char* text = message;
    if (response.m_Ok && *text && xStricmp(m_MemberType.c_str(), kRegionCasino) == 0) ShowExitDebit(text);
    if (!response.m_Ok && *text) ShowClientMessage(NOTICE_ERROR_CAPTION, text, TABLE_ICON_ERROR);
  }
  m_nPreExitStep = kPreExitGoOn;
}

// The region casino's notice of what leaving debits, waited for until the player closes it.
void CMainClient::ShowExitDebit(const char* message) {
  CResData* res = GetMainResData();
  int32_t windowId = 0, textId = 0;
  // Without the window's resource id, the notice is skipped and the caller goes straight on.
  if (!res || !res->GetResId(kExitDebitWindow, &windowId)) return;
  SExitDebit answer;
  std::unique_ptr<CDialog> dialog(new (std::nothrow) CDialog);
  if (!dialog || !dialog->Create(res, windowId, SExitDebit::Callback, 0, &answer)) return;
  CControlBase* text = res->GetResId(kExitDebitText, &textId) ? dialog->GetCtrl(textId) : nullptr;
  // The message is set only when it fits the control's buffer with its terminating zero; otherwise
  // the text stays as the resource made it.
  if (text && static_cast<size_t>(text->GetTextBufferSize()) > std::strlen(message)) {
    xSetControlText(text, message);
    text->Validate();
  }
  // Runs the frame loop here until a button closes the notice, the user wants to quit, or xHandler
  // returns non-zero; the caller waits meanwhile.
  while (!answer.m_Closed && !xDoUserWantToQuit())
    if (xHandler() != 0) break;
  dialog->Destroy();
  m_nDialogResult = 0;
}
