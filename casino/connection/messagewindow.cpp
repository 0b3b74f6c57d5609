/*
 * Shows a notice dialog and blocks in the frame loop until its callback clears m_Open or the
 * program is asked to quit. MakeDialog falls back to the plain layout when the requested one
 * cannot be created; Close deletes the dialog and is also the destructor's work.
 */
#include "casino/connection/messagewindow.h"

#include <new>

#include "casino/mainclient/controltext.h"
#include "casino/startup/clientresources.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/controls/static.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/titlebar.h"
#include "ostrel/sound/milessample.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"

MessageWindow::MessageWindow(CMilesSample* clickSound) : m_pClick(clickSound) {}

MessageWindow::~MessageWindow() { Close(); }

void MessageWindow::Close() {
  delete m_pDialog;
  m_pDialog = nullptr;
  m_Open = 0;
}

int32_t MessageWindow::MakeDialog(int32_t dialogId) {
  Close();
  m_pDialog = new (std::nothrow) CDialog;
  if (!m_pDialog) return 0;
  CResData* res = GetMainResources();
  // The plain layout is not tried a second time when it was the one asked for.
  if (m_pDialog->Create(res, dialogId, Callback, 0, this) ||
      (dialogId != MESSAGEWINDOW_PLAIN && m_pDialog->Create(res, MESSAGEWINDOW_PLAIN, Callback, 0, this)))
    return 1;
  Close();
  return 0;
}

int32_t MessageWindow::Show(const char* text, int32_t dialogId, const char* caption) {
  if (!MakeDialog(dialogId)) return 0;
  m_Open = 1;
  // m_Open is already set, so a null text leaves the dialog standing until Close.
  if (!text) return 0;
  xSetControlText(m_pDialog, MESSAGEWINDOW_TEXT, text);
  if (CTitlebar* titlebar = caption ? m_pDialog->GetTitlebar() : nullptr) xSetControlText(titlebar->GetCaption(), caption);
  xprintf("notice: %s: %s\n", caption ? caption : "", text);
  int32_t acknowledged = 1;
  // m_Open is cleared only by Callback, on OK or the close box.
  while (m_Open) {
    // A program asked to quit takes the window down unanswered.
    if (xHandler() != 0 || xDoUserWantToQuit()) {
      acknowledged = 0;
      break;
    }
  }
  // Hidden before it is deleted, then the handler runs two more frames.
  m_pDialog->HideWindow();
  Close();
  xHandler();
  xHandler();
  return acknowledged;
}

void MessageWindow::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* self = static_cast<MessageWindow*>(user);
  if (!self || event != GUIMSG_COMMAND || (controlId != MESSAGEWINDOW_OK && controlId != XCNTRL_CLOSE)) return;
  if (self->m_pClick) self->m_pClick->Start(0, 0);
  // Only the flag changes here; Show hides and deletes the dialog after its loop ends.
  self->m_Open = 0;
}
