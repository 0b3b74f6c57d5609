// The home every test program and fuzz target runs in (privatehome.cpp): a fresh folder under the
// temporary folder that HOME and the XDG folders point into from before main on.
#pragma once

const char* PrivateTestHome();
