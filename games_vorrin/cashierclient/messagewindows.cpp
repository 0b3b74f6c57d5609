/*
 * Keeps two message windows in module-wide records, each holding its dialog, its icon bitmap and a
 * close flag, and loads the dialog script once on first use for both to share. Show creates a
 * window's dialog only when it has none and otherwise reuses it, writing the title, the text and
 * one icon cell each time. The dialog callback only sets the close flag, and the window is
 * destroyed later by CloseAnsweredMessageWindows or WaitForMessageWindowAnswer, never inside the
 * callback. A hook can take the first window's calls instead, and ReleaseMessageWindows frees both
 * windows and the script.
 */
#include "messagewindows.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/sysservices.h"

namespace {

// m_Section is both the dialog's section in the script and the window id the callback compares;
// m_CloseControl is the id of its answer button; m_Close is set by the callback and read when
// windows are closed.
struct SMessageWindow {
  int32_t m_Section;
  int32_t m_CloseControl;
  CDialog* m_pDialog = nullptr;
  CBitmap* m_pIcon = nullptr;
  int32_t m_Close = 0;
};

SMessageWindow g_Message{MESSAGE_WINDOW_SECTION, MESSAGE_WINDOW_CLOSE};
SMessageWindow g_ServerMessage{SERVER_MESSAGE_WINDOW_SECTION, SERVER_MESSAGE_WINDOW_CLOSE};
CResData* g_pScript = nullptr;

// A function-local static, so the hook is built on first use whatever the order of static
// initialisation.
TMessageWindowHook& Hook() {
  static TMessageWindowHook hook;
  return hook;
}

// A failed load frees the object and leaves g_pScript null, so the next call tries to load again.
CResData* Script() {
  if (g_pScript) return g_pScript;
  auto* script = new (std::nothrow) CResData;
  if (!script || !script->Load(MESSAGE_WINDOW_SCRIPT)) {
    delete script;
    return nullptr;
  }
  g_pScript = script;
  return g_pScript;
}

// The dialog is destroyed before the icon is deleted, since its icon control may still point at
// the cell; the close flag is reset so a later Show starts unanswered.
void Destroy(SMessageWindow& window) {
  if (window.m_pDialog) {
    window.m_pDialog->Destroy();
    delete window.m_pDialog;
    window.m_pDialog = nullptr;
  }
  delete window.m_pIcon;
  window.m_pIcon = nullptr;
  window.m_Close = 0;
}

// Its button (which Return, Space and Esc press too) or its close box answers a window.
void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t, void*) {
  // Only command events count; every other dialog event is ignored.
  if (event != GUIMSG_COMMAND) return;
  // Both windows are tested: a press of the window's own button, or the close box when the event
  // comes from the window's section.
  for (SMessageWindow* window : {&g_Message, &g_ServerMessage})
    if (controlId == window->m_CloseControl || (controlId == XCNTRL_CLOSE && windowId == window->m_Section))
      window->m_Close = 1;
}

// The text cut to the control's buffer, which the control keeps.
void CutIntoControl(CDialog* dialog, int32_t id, const char* text) {
  CControlBase* control = dialog->GetCtrl(id);
  if (!control) return;
  const int32_t size = control->GetTextBufferSize();
  char* buffer = size > 0 ? control->GetUnHashedBuffer(0) : nullptr;
  if (!buffer) return;
  // The copy is capped at size - 1 to leave room for the terminator: with a buffer of 8 and a
  // 20-character text, 7 characters are copied. A null text is written as empty.
  const size_t length = std::min(std::strlen(text ? text : ""), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text ? text : "", length);
  buffer[length] = '\0';
  control->FormatText();
  control->Validate();
}

// The icon-th 48 by 48 cell of the strip in a 24-bit picture of the screen's format; the copy
// stays inside the strip whatever its size.
CBitmap* IconCell(CResData* script, int32_t icon) {
  int32_t width = 0, height = 0;
  CBitmap* strip = script->GetBm(MESSAGE_WINDOW_ICONS, &width, &height);
  if (!strip) return nullptr;
  std::unique_ptr<CBitmap> cell(new (std::nothrow) CBitmap);
  if (!cell || !cell->CreateRGB(MESSAGE_ICON_SIZE, MESSAGE_ICON_SIZE, 24, 8, 8, 8, 16, 8, 0, 0)) return nullptr;
  // The source column is icon * 48, so icon 3 copies the cell whose left edge is x = 144.
  cell->Blt(strip, icon * MESSAGE_ICON_SIZE, 0, 0, 0, MESSAGE_ICON_SIZE, MESSAGE_ICON_SIZE, 0, 0, 0);
  if (glb && glb->m_pCurrentScreen) glb->m_pCurrentScreen->MakeScreenFormat(cell.get(), 0);
  return cell.release();
}

int32_t Show(SMessageWindow& window, const char* title, const char* text, int32_t icon) {
  CResData* script = Script();
  if (!script) return 0;
  // The flag is cleared so a reused window that was answered but not yet closed stays open with
  // its new text.
  window.m_Close = 0;
  if (!window.m_pDialog) {
    window.m_pDialog = new (std::nothrow) CDialog;
    // On a failed create the dialog is deleted and the pointer reset, so the next Show tries to
    // create it again.
    if (!window.m_pDialog || !window.m_pDialog->Create(script, window.m_Section, Callback, 0, nullptr)) {
      delete window.m_pDialog;
      window.m_pDialog = nullptr;
      return 0;
    }
  }
  CutIntoControl(window.m_pDialog, MESSAGE_WINDOW_TITLE, title);
  CutIntoControl(window.m_pDialog, MESSAGE_WINDOW_TEXT, text);
  // What the player was told, in the words the casino's own notices use in the diagnostics.
  xprintf("notice: %s: %s\n", title ? title : "", text ? text : "");
  // Any icon outside 0..MESSAGE_ICON_COUNT-1 shows cell 0.
  if (icon < 0 || icon >= MESSAGE_ICON_COUNT) icon = 0;
  CControlBase* iconControl = window.m_pDialog->GetCtrl(MESSAGE_WINDOW_ICON);
  if (CBitmap* cell = iconControl ? IconCell(script, icon) : nullptr) {
    // The control points at the old cell until it has the new one.
    iconControl->SetBitmap(cell, cell, cell, cell);
    iconControl->Validate();
    // The old cell is freed only now, after the control has switched to the new one.
    delete window.m_pIcon;
    window.m_pIcon = cell;
  }
  return 1;
}

}  // namespace

void SetMessageWindowHook(TMessageWindowHook hook) { Hook() = std::move(hook); }

int32_t ShowMessageWindow(const char* title, const char* text, int32_t icon) {
  // The hook gets empty strings in place of nulls; no dialog is created, so IsMessageWindowOpen
  // stays 0.
  if (Hook()) return Hook()(title ? title : "", text ? text : "", icon);
  return Show(g_Message, title, text, icon);
}

int32_t ShowServerMessageWindow(const char* title, const char* text, int32_t icon) {
  return Show(g_ServerMessage, title, text, icon);
}

int32_t IsMessageWindowOpen() { return g_Message.m_pDialog ? 1 : 0; }

void CloseAnsweredMessageWindows() {
  for (SMessageWindow* window : {&g_Message, &g_ServerMessage})
    if (window->m_Close) Destroy(*window);
}

void ReleaseMessageWindows() {
  Destroy(g_Message);
  Destroy(g_ServerMessage);
  delete g_pScript;
  g_pScript = nullptr;
}

CDialog* MessageWindow() { return g_Message.m_pDialog; }
CDialog* ServerMessageWindow() { return g_ServerMessage.m_pDialog; }

void WaitForMessageWindow() {
  while (IsMessageWindowOpen() && !xDoUserWantToQuit()) xHandler();
}

// The flag is read before Destroy resets it: 0 when the loop ended because of a quit request or
// because no dialog existed.
int32_t WaitForMessageWindowAnswer() {
  while (g_Message.m_pDialog && !g_Message.m_Close && !xDoUserWantToQuit()) xHandler();
  const int32_t answered = g_Message.m_Close;
  Destroy(g_Message);
  return answered;
}
