#include "controltext.h"

#include <cstring>

#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/edit.h"

int32_t WriteControlText(CControlBase* control, const char* text) {
  if (!control) return 0;
  if (!text) text = "";
  // An edit keeps its own buffer of at least its maximum length.
  if (dynamic_cast<CEdit*>(control)) return control->SetText(text);
  const size_t length = strnlen(text, static_cast<size_t>(CNTRL_MAX_BUFFER) - 1);
  char* buffer = control->AllocBuffer(static_cast<int32_t>(length + 1));
  if (!buffer) return 0;
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  control->FormatText();
  control->Validate();
  return 1;
}
