/*
 * Runs the reconnect exchange as its own loop of frames. Run sends "GetReconnectInfo", then each
 * Pass runs one frame, reads the info node's answers and acts on the step that they or the
 * dialog's buttons have set. A record that comes back opens the dialog, and the player's choice
 * sends "DeleteReconnect" or "RestoreReconnect", after which the session waits for the matching
 * answer. Pass, the answer readers and the dialog callback all share m_nStep, and m_bEnded stops
 * the loop after a failure or a cancel.
 */
#include "casino/reconnect/reconnectsession.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "casino/connection/messagewindow.h"
#include "casino/installer/installerlink.h"
#include "casino/mainclient/controltext.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"

namespace {
// The text control's buffer: the text is cut to it.
constexpr size_t kTextSize = 512;

void ShowMessage(const char* text) {
  MessageWindow window(nullptr);
  window.Show(text, MESSAGEWINDOW_PLAIN, GetMainString(STR_RECONNECT_TITLE, nullptr));
}

std::string AmountText(const CHugeFixedPoint<10, 10>& amount) {
  char buffer[64] = {};
  CMainClient* client = GetMainClient();
  CTranslate plain;
  (client ? client->GetTranslate() : plain).CreateCurrStr(buffer, TRANSLATE_MONEY_FORMAT, amount);
  return buffer;
}
}  // namespace

ReconnectSession::ReconnectSession() = default;
ReconnectSession::~ReconnectSession() { CloseDialog(); }

int32_t ReconnectSession::Run(CCommRemoteClient* link, CCommNode* infoNode, InstallerLink* installer) {
  if (!link || !infoNode) return 0;
  m_pInfoNode = infoNode;
  m_nStep = STEP_WAIT;
  m_bRestored = 0;
  m_nWaitCounter = 0;
  m_bEnded = false;
  Send("GetReconnectInfo", false);
  // The loop ends at STEP_FINISHED or STEP_CANCELLED, since both are at least STEP_FINISHED, or
  // when a pass gives false; only STEP_FINISHED makes Run give 1.
  while (m_nStep < STEP_FINISHED && Pass(link, installer)) {
  }
  CloseDialog();
  return m_nStep == STEP_FINISHED ? 1 : 0;
}

bool ReconnectSession::Pass(CCommRemoteClient* link, InstallerLink* installer) {
  // The player's quit wish waits until the choice is made.
  xSetUserWantToQuit(0);
  xHandler();
  // A lost link ends the session at once and leaves the step as it was, so Run gives 0.
  if (!link->NonBlockedHandler()) return false;
  ReadAnswers();
  if (m_bEnded) return false;
  switch (m_nStep) {
    // The record has just been answered, so the dialog is built and the wait starts afresh; while
    // the dialog is open the wait is not counted.
    case STEP_RECORD:
      if (!BuildDialog(installer)) return false;
      m_nStep = STEP_WAIT;
      m_nWaitCounter = 0;
      return true;
    // These steps are set by the dialog's buttons. A restore carries a long 1 and a delete carries
    // nothing, and the reply must then come within the time-out.
    case STEP_DROP:
    case STEP_BACK:
      CloseDialog();
      Send(m_nStep == STEP_DROP ? "DeleteReconnect" : "RestoreReconnect", m_nStep == STEP_BACK);
      m_nWaitCounter = 0;
      m_nStep = STEP_CONFIRM;
      return true;
    case STEP_WAIT:
      // While the dialog is open the player takes their time; only the server's silence counts.
      return m_pDialog ? true : WaitCounted();
    case STEP_CONFIRM:
      return WaitCounted();
    default:
      return true;
  }
}

// A wait for the server bounded by the client's answer time-out: after it the player is told
// and the session ends.
bool ReconnectSession::WaitCounted() {
  // The counter counts passes, not time: with a time-out of 3, passes 0, 1 and 2 go on and the
  // fourth ends the session.
  if (m_nWaitCounter++ < GetClientSettings().m_NetworkMaxTimeout) return true;
  CloseDialog();
  ShowMessage(GetMainString(STR_RECONNECT_TIMEOUT, "The casino did not answer."));
  return false;
}

void ReconnectSession::Send(const char* keyword, bool withOne) {
  // When the packet cannot be started nothing is sent, and the wait that follows ends by time-out.
  if (!m_pInfoNode->SendInit()) return;
  if (withOne)
    m_pInfoNode->NewItem(keyword, KLONG, 1, KEND);
  else
    m_pInfoNode->NewItem(keyword, KEND);
  m_pInfoNode->SendKCBLPacket();
}

bool ReconnectSession::Holds(CKCBL& record, const char* keyword) {
  // Each search starts again from the main chunk's first item, so the order of the checks in
  // ReadAnswers does not hang on where an earlier search left the cursor.
  record.MainChunk();
  record.FirstItem();
  return record.FindItem(keyword) != 0;
}

void ReconnectSession::ReadAnswers() {
  if (!m_pInfoNode->IsDataAvailable()) return;
  if (!m_pInfoNode->RecvKCBLPacket()) return;
  CKCBL& record = m_pInfoNode->m_RecvKCBL;
  record.RestartMode(1);
  record.MainChunk();
  // Every answer the packet holds acts, in this order; a failure's message ends the reading.
  if (Holds(record, "ReconnectAnswer")) ReadReconnectAnswer(record);
  if (!m_bEnded && Holds(record, "ReconnectCreated")) ReadReconnectCreated(record);
  if (!m_bEnded && Holds(record, "DeleteReconnect")) {
    // The echo of "DeleteReconnect" means the record is gone: the session finishes but is not
    // restored.
    m_bRestored = 0;
    m_nStep = STEP_FINISHED;
  }
  m_pInfoNode->RecvKCBLFree();
}

void ReconnectSession::ReadReconnectAnswer(CKCBL& record) {
  CHugeFixedPoint<10, 10> amount;
  int32_t table = 0;
  // A record counts only with a readable amount and a table id above 0; anything else, table 0 for
  // example, is taken as a refusal.
  if (record.GetItem("Success", KMONEY, &amount, KLONG, &table, KEND) && !amount.GetError() && table > 0) {
    m_Amount = amount;
    m_nTableId = table;
    m_nStep = STEP_RECORD;
    return;
  }
  std::string text = GetMainString(STR_RECONNECT_REFUSED, "");
  record.FirstItem();
  // The server's message, cut at 100 characters, replaces the stock refusal text; without it the
  // stock text stays.
  if (record.FindItem("Message") && record.GetNumStrings() >= 1 && record.GetString(0))
    text = std::string(record.GetString(0), strnlen(record.GetString(0), RECONNECT_MESSAGE_LENGTH));
  Fail(text.c_str());
}

void ReconnectSession::ReadReconnectCreated(CKCBL& record) {
  int32_t table = 0;
  if (record.GetItem("Success", KLONG, &table, KEND)) {
    m_nRejoinTableId = table;
    m_bRestored = 1;
    m_nStep = STEP_FINISHED;
    return;
  }
  std::string text = GetMainString(STR_RECONNECT_REFUSED, "");
  record.FirstItem();
  // Here a "Message" item without a string leaves an empty text, not the stock one.
  if (record.FindItem("Message")) {
    const char* message = record.GetNumStrings() >= 1 ? record.GetString(0) : nullptr;
    text = message ? std::string(message, strnlen(message, RECONNECT_MESSAGE_LENGTH)) : "";
  }
  Fail(text.c_str());
}

void ReconnectSession::Fail(const char* text) {
  // The dialog goes first so that the message stands alone; m_bEnded then stops ReadAnswers and
  // Pass.
  CloseDialog();
  m_nStep = STEP_FAILED;
  ShowMessage(text);
  m_bEnded = true;
}

int32_t ReconnectSession::BuildDialog(InstallerLink* installer) {
  CloseDialog();
  m_bBackDisabled = false;
  m_pDialog = std::make_unique<CDialog>();
  if (!m_pDialog->Create(GetMainResources(), RECONNECT_DIALOG, Callback, 0, this)) {
    m_pDialog.reset();
    return 0;
  }
  // GetGameId rounds the table down to its game, so table 42017 gives game 42000.
  const GamestxtCFVModule* game = installer ? installer->FindGame(GetGameId()) : nullptr;
  const char* name = game ? game->GetShowName() : nullptr;
  if (!name || !*name) {
    name = RECONNECT_UNINSTALLED;
    m_bBackDisabled = true;
    if (CControlBase* back = m_pDialog->GetCtrl(RECONNECT_BACK)) back->SetState(XGUI_DISABLED);
  }
  std::string text = GetMainString(STR_RECONNECT_INTRO) + std::string(name);
  // A zero amount means nothing is in play, so the no-amount text replaces the amount and choice
  // texts.
  if (!m_Amount.IsZero())
    text += GetMainString(STR_RECONNECT_AMOUNT) + AmountText(m_Amount) + GetMainString(STR_RECONNECT_CHOICE);
  else
    text += GetMainString(STR_RECONNECT_NO_AMOUNT);
  // The text is cut to 511 characters so that it and its terminator fit the control's 512-byte
  // buffer.
  if (text.size() >= kTextSize) text.resize(kTextSize - 1);
  xSetControlText(m_pDialog.get(), RECONNECT_TEXT, text.c_str());
  return 1;
}

void ReconnectSession::CloseDialog() {
  if (!m_pDialog) return;
  m_pDialog->HideWindow();
  m_pDialog.reset();
}

void ReconnectSession::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* self = static_cast<ReconnectSession*>(user);
  if (!self || event != GUIMSG_COMMAND) return;
  // An uninstalled game cannot be rejoined, however the button is reached.
  if (controlId == RECONNECT_BACK && !self->m_bBackDisabled) self->m_nStep = STEP_BACK;
  if (controlId == RECONNECT_DROP) self->m_nStep = STEP_DROP;
  // Any way of closing the dialog cancels it: the step goes past STEP_FINISHED, which ends Run's
  // loop with 0, and m_bEnded makes the current pass give false.
  if (controlId == RECONNECT_CANCEL || controlId == RECONNECT_CLOSEBOX || controlId == XCNTRL_CLOSE) {
    self->m_nStep = STEP_CANCELLED;
    self->m_bEnded = true;
  }
}
