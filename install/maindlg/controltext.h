// Texts and states of a dialog's controls as the installer's windows set them.
#pragma once

#include <cstdint>

class CDialog;

// Into the control's own buffer, cut to its size: a borrowed text would not outlive the frame.
void BShowControlText(CDialog& dialog, int32_t id, const char* text);
// Enabled (released) or disabled; a hidden control stays hidden.
void BEnableControl(CDialog& dialog, int32_t id, bool on);
// Shown in its normal state, or hidden.
void BShowControl(CDialog& dialog, int32_t id, bool on);
