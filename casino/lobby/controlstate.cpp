/*
 * Sets a control's state and redraws it only when that changes what is shown.
 */
#include "casino/lobby/controlstate.h"

#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resflags.h"

bool xApplyControlState(CControlBase* control, int32_t state) {
  if (!control) return false;
  const int32_t now = control->GetState();
  const bool enabled = now == XGUI_RELEASED || now == XGUI_PRESSED || now == XGUI_HIGHLIGHT;
  // A request for released on a pressed or highlighted control counts as no change.
  if (now == state || (state == XGUI_RELEASED && enabled)) return false;
  control->SetState(state);
  control->Invalidate();
  return true;
}
