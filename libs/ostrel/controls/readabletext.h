// The text colour that can be read on a control's face. Texts given a fixed dark colour were drawn
// for a light look; on a dark face (the base look's baize and buttons) they could not be read, so
// there the text becomes white.
#pragma once

#include "ostrel/controls/guitypes.h"

// dark on a light face (entry 2 of the set) or when there is no set; white on a dark face.
TRGBA xReadableTextColour(const TCntrlColor* set, TRGBA dark);
