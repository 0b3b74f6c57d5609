// Texts the client writes into dialog controls. A control only borrows the text it is given, so
// the client hands it a copy of its own: the caller's buffer may go at once.
#pragma once

#include <cstdint>

class CDialog;
class CControlBase;

// 1 when the control exists and took the copy (null counts as empty); 0 otherwise.
int32_t xSetControlText(CControlBase* control, const char* text);
int32_t xSetControlText(CDialog* dialog, int32_t controlId, const char* text);
// A check box's or radio button's text (any other control's text as above): a toggle shows it
// in a caption of its own and takes clicks as far as the text goes, so the caption gets the text
// too and the control is placed again to measure it.
int32_t xSetToggleText(CControlBase* control, const char* text);
