/*
 * Helpers that set a dialog control's text, enabled state and visibility, each looked up by id.
 * Each does nothing when the control or its buffer is missing.
 */
#include "install/maindlg/controltext.h"

#include <cstdio>

#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"

void BShowControlText(CDialog& dialog, int32_t id, const char* text) {
  char* buffer = dialog.GetTextBuffer(id, 0);
  const int32_t size = dialog.GetTextBufferSize(id);
  if (!buffer || size <= 0) return;
  // snprintf cuts the text to the buffer's size and always ends it with NUL, since size is above
  // 0; a null text shows as empty.
  std::snprintf(buffer, static_cast<size_t>(size), "%s", text ? text : "");
  if (CControlBase* control = dialog.GetCtrl(id)) control->Validate();
}

void BEnableControl(CDialog& dialog, int32_t id, bool on) {
  CControlBase* control = dialog.GetCtrl(id);
  if (!control || control->GetState() == XGUI_HIDDEN) return;
  const int32_t want = on ? XGUI_RELEASED : XGUI_DISABLED;
  // The state is set only when the disabled state differs from the wanted one; a control in
  // another state that is not disabled is left as it is when enabling.
  if ((control->GetState() == XGUI_DISABLED) != !on) control->SetState(want);
}

void BShowControl(CDialog& dialog, int32_t id, bool on) {
  CControlBase* control = dialog.GetCtrl(id);
  if (!control) return;
  const bool hidden = control->GetState() == XGUI_HIDDEN;
  // Only a mismatch changes anything, and showing a hidden control always leaves it released.
  if (hidden == on) control->SetState(on ? XGUI_RELEASED : XGUI_HIDDEN);
}
