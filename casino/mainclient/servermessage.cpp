// The server's message in the lobby: dialog 10 with the message's icon, title and text, and what
// its closing does by the message's action.
#include <cstring>
#include <memory>
#include <string>

#include "casino/mainclient/controltext.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/mainclient/webaddress.h"
#include "common/tables/iconcell.h"
#include "common/tables/servermsg.h"
#include "common/tables/servermsgtext.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/shell.h"

namespace {
// The strip's cells: an index beyond them shows the first.
constexpr uint8_t kIconCells = 10;

// The table that a waitlist offer names belongs to the game of its thousand.
constexpr uint32_t kTablesPerGame = 1000;

// The text into a static as it is; into a scrolling text field, whose lines end at line feeds,
// without the carriage returns.
void SetServerMessageText(CControlBase* control, const std::string& text) {
  auto* field = dynamic_cast<CMultiEdit*>(control);
  if (!field) {
    xSetControlText(control, text.c_str());
    return;
  }
  std::string lines;
  for (char c : text)
    if (c != '\r') lines += c;
  field->SetTextBuffer(lines.c_str(), 0);
  field->Validate();
}
}  // namespace

int32_t CMainClient::ShowServerMessage(const char* title, const char* text, uint8_t icon, const char* action) {
  CloseServerMessageDialog();
  CResData* res = GetMainResData();
  auto dialog = std::make_unique<CDialog>();
  if (!res || !dialog->Create(res, IDD_SERVERMSG, LobbyDialogProc, 0, this)) {
    xprintf("CMainClient::ShowServerMessage: Unable to create dialog %d", IDD_SERVERMSG);
    return 0;
  }
  SetServerMessageText(dialog->GetCtrl(IDC_SERVERMSG_TEXT), xServerMsgLineBreaks(text));
  xSetControlText(dialog.get(), IDC_SERVERMSG_TITLE, title ? title : "");
  CControlBase* iconControl = dialog->GetCtrl(IDC_SERVERMSG_ICON);
  if (CBitmap* cell = iconControl ? xMakeIconCell(res, icon < kIconCells ? icon : 0) : nullptr) {
    m_pServerMsgIcon.reset(cell);
    iconControl->SetBitmap(cell, cell, cell, cell);
    iconControl->Invalidate();
  }
  // The second button closes without the action; a message that cannot be refused has none.
  if (!action || !*action || action[0] == 'F') {
    if (CControlBase* skip = dialog->GetCtrl(IDC_SERVERMSG_SKIP)) {
      skip->SetState(XGUI_HIDDEN);
      skip->Invalidate();
    }
  }
  m_pServerMsgDialog = std::move(dialog);
  return 1;
}

void CMainClient::CloseServerMessageDialog() {
  if (m_pServerMsgDialog) m_pServerMsgDialog->HideWindow();
  m_pServerMsgDialog.reset();
  m_pServerMsgIcon.reset();
}

void CMainClient::CloseServerMessage() {
  const int32_t skip = m_LobbyRequests.m_SkipServerAction;
  m_LobbyRequests.m_CloseServerMessage = 0;
  m_LobbyRequests.m_SkipServerAction = 0;
  CloseServerMessageDialog();
  TServerMsg* msg = m_pServerMessage;
  // Only the message on show is closed: one that came meanwhile waits for its own turn.
  if (msg && msg->m_State == SERVERMSG_SHOWN) {
    if (skip)
      msg->m_State = SERVERMSG_CLOSED;
    else
      RunServerAction(*msg);
  }
  AcknowledgeServerMessage();
}

void CMainClient::RunServerAction(TServerMsg& msg) {
  msg.m_Action[sizeof msg.m_Action - 1] = '\0';
  const char* action = xServerMsgAction(msg);
  msg.m_State = SERVERMSG_CLOSED;
  if (xServerMsgActionIs(action, SERVERMSG_ACTION_QUIT)) {
    SetState(MC_USERQUIT);
    msg.m_State = SERVERMSG_DONE;
  } else if (xServerMsgActionIs(action, SERVERMSG_ACTION_URL)) {
    const char* address = action + std::strlen(SERVERMSG_ACTION_URL);
    if (xServerMsgIsWebPage(address) && xIsWebAddress(address) && xShowURL(address))
      msg.m_State = SERVERMSG_DONE;
    else
      xprintf("CMainClient::CloseServerMessage: Address not opened: %.100s", address);
  } else if (xServerMsgActionIs(action, SERVERMSG_ACTION_POLL)) {
    msg.m_State = SERVERMSG_DONE;
  } else if (xServerMsgActionIs(action, SERVERMSG_ACTION_WAITLIST)) {
    JoinWaitlistTable(msg);
  }
}

void CMainClient::JoinWaitlistTable(TServerMsg& msg) {
  m_nTableId = static_cast<int32_t>(msg.m_WaitlistTable);
  m_nGameId = static_cast<int32_t>(msg.m_WaitlistTable - msg.m_WaitlistTable % kTablesPerGame);
  switch (m_nState) {
    case MC_INFODESKOPEN:
      SetState(MC_INFODESKCLOSE);
      break;
    case MC_JOINWAIT:
      SetState(MC_JOINCANCEL);
      break;
    case MC_MEMBERINFO:
      m_JoinRequest.m_WaitlistFlag = 1;
      break;
    default:
      SetState(MC_JOINTABLE);
      break;
  }
  msg.m_Kind = SERVERMSG_KIND_TAKEN;
  m_bWaitlistJoin = 1;
}

int32_t CMainClient::ShowNotice(const char* title, const char* text, int32_t icon, int32_t dialogId) {
  return m_ClientMessage.Show(GetMainResData(), title, text, icon, dialogId);
}

void CMainClient::LobbyTick() {
  if (m_LobbyRequests.m_CloseServerMessage) CloseServerMessage();
  TServerMsg* msg = m_pServerMessage;
  if (msg && msg->m_State == SERVERMSG_NEW && m_nState != MC_PLAY) {
    // A dialog that cannot be made leaves the message waiting.
    msg->m_Title[sizeof msg->m_Title - 1] = '\0';
    msg->m_Message[sizeof msg->m_Message - 1] = '\0';
    msg->m_Action[sizeof msg->m_Action - 1] = '\0';
    if (ShowServerMessage(msg->m_Title, msg->m_Message, msg->m_Icon, msg->m_Action)) {
      msg->m_State = SERVERMSG_SHOWN;
      msg->m_New = 0;
    }
  }
  if (m_LobbyRequests.m_CloseNotice) {
    m_LobbyRequests.m_CloseNotice = 0;
    // A notice shown again since its OK stays.
    if (!m_ClientMessage.IsOpen()) m_ClientMessage.Close();
  }
  if (m_LobbyRequests.m_OpenPopup) {
    m_LobbyRequests.m_OpenPopup = 0;
    OpenLobbyPopup();
  }
  if (m_LobbyRequests.m_ClosePopup) {
    m_LobbyRequests.m_ClosePopup = 0;
    if (m_pLobbyPopup) m_pLobbyPopup->HideWindow();
    m_pLobbyPopup.reset();
  }
}

void CMainClient::OpenLobbyPopup() {
  if (m_pLobbyPopup) {
    m_pLobbyPopup->ShowWindow();
    return;
  }
  auto popup = std::make_unique<CDialog>();
  CResData* res = GetMainResData();
  if (!res || !popup->Create(res, IDD_LOBBYPOPUP, LobbyDialogProc, 0, this)) {
    xprintf("CMainClient::LobbyTick: Unable to create dialog %d", IDD_LOBBYPOPUP);
    return;
  }
  popup->ShowWindow();
  m_pLobbyPopup = std::move(popup);
}
