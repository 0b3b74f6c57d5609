// Texts written into controls of the cashier's windows. A control's own SetText only borrows the
// caller's text; these keep a copy in the control, which the control owns.
#pragma once

#include <cstdint>
#include <string>

class CControlBase;
class CMultiEdit;

// The text (cut to the toolkit's buffer limit) copied into the control and drawn; 0 without memory.
int32_t WriteControlText(CControlBase* control, const char* text);
// A multi-line edit's lines joined by line feeds, without a last one.
std::string MultiEditText(CMultiEdit* edit);
// The text a control shows (a multi-line edit's lines), empty when it has none.
std::string ControlText(CControlBase* control);
