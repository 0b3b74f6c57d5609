// The SDL module (libvorrinsdl.so, beside libostrel.so), loaded the first time a program asks
// for SDL's window or sound. Until then no SDL library is mapped into the process.
#pragma once

// A function of the module; null when the module cannot be loaded (said once on stderr) or does
// not have it.
void* PlatformSdlSymbol(const char* name);
