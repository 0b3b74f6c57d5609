// The home every test program and fuzz target runs in (privatehome.cpp): a fresh folder under the
// temporary folder that HOME and the XDG folders point into from before main on.
#pragma once

const char* PrivateTestHome();
// The home removed now, by a process stopped at once (an abort), whose exit removes nothing.
void RemovePrivateTestHome();
