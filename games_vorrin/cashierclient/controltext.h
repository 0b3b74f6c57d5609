// Texts written into controls of the cashier's windows. A control's own SetText only borrows the
// caller's text; these keep a copy in the control, which the control owns.
#pragma once

#include <cstdint>

class CControlBase;

// The text (cut to the toolkit's buffer limit) copied into the control and drawn; 0 without memory.
int32_t WriteControlText(CControlBase* control, const char* text);
