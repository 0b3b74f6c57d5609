// Shows, hides, enables or disables a control of the lobby's windows without undoing the player's
// hand on it: a button held or pointed at counts as enabled already, so enabling it again would
// drop the press under the player's finger.
#pragma once

#include <cstdint>

class CControlBase;

// True when the control's state changed (and it is drawn anew); false for none or no change.
bool xApplyControlState(CControlBase* control, int32_t state);
