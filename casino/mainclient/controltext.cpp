/*
 * Copies a text into a buffer the control holds, reusing one it owns when it fits, then has the
 * control format and validate it; the dialog form finds the control by id first, and the toggle
 * form also fills the caption and re-places the control.
 */
#include "casino/mainclient/controltext.h"

#include <cstring>

#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/static.h"
#include "ostrel/controls/toggle.h"
#include "ostrel/dialogs/dialog.h"

int32_t xSetControlText(CControlBase* control, const char* text) {
  if (!control) return 0;
  if (!text) text = "";
  const size_t length = strlen(text);
  // A buffer the control owns already and that fits is written in place; else a new one.
  char* buffer = control->IsBufferOwned() && static_cast<size_t>(control->GetTextBufferSize()) > length
                     ? control->GetUnHashedBuffer(0)
                     : control->AllocBuffer(static_cast<int32_t>(length + 1));
  if (!buffer) return 0;
  // Copying length + 1 bytes takes the terminator too; the strict fit test above leaves room for
  // it.
  std::memcpy(buffer, text, length + 1);
  control->FormatText();
  control->Validate();
  return 1;
}

int32_t xSetControlText(CDialog* dialog, int32_t controlId, const char* text) {
  return dialog ? xSetControlText(dialog->GetCtrl(controlId), text) : 0;
}

int32_t xSetToggleText(CControlBase* control, const char* text) {
  if (!xSetControlText(control, text)) return 0;
  if (auto* toggle = dynamic_cast<CToggleBase*>(control)) {
    if (CStatic* caption = toggle->GetCaption()) xSetControlText(caption, text);
  }
  int32_t x = 0, y = 0;
  control->GetPos(x, y);
  control->SetPos(x, y);
  return 1;
}
