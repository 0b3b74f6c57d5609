#include "controltext.h"

#include <cstring>

#include "ostrel/base/xstring.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/edit.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/base/types.h"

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

std::string MultiEditText(CMultiEdit* edit) {
  char* text = nullptr;
  if (!edit->GetTextBuffer(text) || !text) return "";
  std::string copy = text;
  xFree(text);
  // Every line comes with its line feed; the last one kept would add a line each time the text
  // is put back.
  if (!copy.empty() && copy.back() == '\n') copy.pop_back();
  return copy;
}

std::string ControlText(CControlBase* control) {
  if (auto* multi = dynamic_cast<CMultiEdit*>(control)) return MultiEditText(multi);
  const char* text = control ? control->GetTextBuffer(0) : nullptr;
  return xTextOrEmpty(text);
}
