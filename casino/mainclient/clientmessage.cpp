/*
 * A reusable notice window. Show builds the dialog from the resources on first use, falling back
 * to the plain client-message dialog, then sets caption, text and icon, refits the text field when
 * the text changes, and logs each new caption and text once. With the default callback, OK or the
 * close button only hides the window and flags it; the next Show or a Close then tears it down. A
 * callback set by the caller replaces the default one, so closing is then up to that caller.
 */
#include "casino/mainclient/clientmessage.h"

#include <string>
#include <utility>

#include "casino/mainclient/controltext.h"
#include "common/tables/iconcell.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/system/debug.h"

ClientMessageWindow::ClientMessageWindow() = default;

ClientMessageWindow::~ClientMessageWindow() { Close(); }

void ClientMessageWindow::Close() {
  if (m_pDialog) m_pDialog->HideWindow();
  m_Fit.Release();
  m_Shown.clear();
  m_pDialog.reset();
  m_pIcon.reset();
  // Clearing m_Logged lets the same notice be logged again after the window was closed.
  m_CloseWanted = false;
  m_Logged.clear();
}

void ClientMessageWindow::RequestClose() {
  m_CloseWanted = true;
  if (m_pDialog) m_pDialog->HideWindow();
}

int32_t ClientMessageWindow::GetWindowId() const { return m_pDialog ? m_pDialog->GetID() : 0; }

void ClientMessageWindow::SetCallback(TWinCallback callback, void* owner) {
  m_pCallback = callback;
  m_pOwner = callback ? owner : nullptr;
}

int32_t ClientMessageWindow::Make(CResData* res, int32_t dialogId) {
  m_pDialog = std::make_unique<CDialog>();
  // The default Callback gets this window as its user pointer, which is how it finds the window to
  // close.
  TWinCallback callback = m_pCallback ? m_pCallback : Callback;
  void* owner = m_pCallback ? m_pOwner : this;
  if (m_pDialog->Create(res, dialogId, callback, 0, owner) ||
      (dialogId != IDD_CLIENTMSG && m_pDialog->Create(res, IDD_CLIENTMSG, callback, 0, owner)))
    return 1;
  m_pDialog.reset();
  return 0;
}

int32_t ClientMessageWindow::Show(CResData* res, const char* caption, const char* text, int32_t icon, int32_t dialogId) {
  // A window the player closed is torn down here, so this Show builds it anew.
  if (m_CloseWanted) Close();
  const std::string shown = text ? text : "";
  // A window fitted to another text (grown, or given a field that scrolls) is made anew.
  if (m_pDialog && shown != m_Shown && m_Fit.Changed()) Close();
  const bool fresh = !m_pDialog;
  if (!m_pDialog && (!res || !Make(res, dialogId))) return 0;
  xSetControlText(m_pDialog.get(), IDC_CLIENTMSG_CAPTION, caption);
  xSetControlText(m_pDialog.get(), IDC_CLIENTMSG_TEXT, text);
  // The text field is refitted only for a new dialog or a changed text, not on a repeated Show of
  // the same text.
  if (fresh || shown != m_Shown) m_Fit.Fit(m_pDialog.get(), IDC_CLIENTMSG_TEXT);
  m_Shown = shown;
  // What the player was told, for whoever reads the diagnostics of a session that went wrong.
  std::string told = std::string(caption ? caption : "") + ": " + (text ? text : "");
  if (told != m_Logged) {
    xprintf("notice: %s\n", told.c_str());
    m_Logged = std::move(told);
  }
  CControlBase* iconControl = m_pDialog->GetCtrl(IDC_CLIENTMSG_ICON);
  // With no icon control or no cell made, the previous icon stays in place.
  if (CBitmap* cell = iconControl ? xMakeIconCell(res, icon) : nullptr) {
    // The control keeps pointing at the old cell until it has the new one.
    iconControl->SetBitmap(cell, cell, cell, cell);
    iconControl->Validate();
    m_pIcon.reset(cell);
  }
  return 1;
}

void ClientMessageWindow::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* self = static_cast<ClientMessageWindow*>(user);
  // Only a command from OK or the close control closes; any other event is ignored.
  if (!self || event != GUIMSG_COMMAND || (controlId != IDC_CLIENTMSG_OK && controlId != XCNTRL_CLOSE)) return;
  self->RequestClose();
}
