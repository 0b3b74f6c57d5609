// The appendix of the customer number's registry key: set at start-up when the main resources
// ask for one (USECINAPPENDIX), so that several casinos on one machine keep their numbers apart.
#pragma once

// A copy of text; null clears it.
void xSetCinAppendix(const char* text);
// Null while none is set.
const char* xGetCinAppendix();
