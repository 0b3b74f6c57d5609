// What the updater and the installer leave in the install folder when a run is cut off: files
// written beside their targets ("<name>.tmp-XXXXXX", ".<name>.new-XXXXXX"), unpacking folders
// (".unpack-XXXXXX") and a package half put into place (its replacing journal). No other program
// makes names of these forms there.
#pragma once

#include <cstdint>

// 1 for a name (the last component) of those forms; folder: it names a folder.
int32_t FVIsLeftover(const char* name, int32_t folder);
// Finishes a package that was being put into place (PlatformFinishReplacing), then removes every
// leftover below folder, never through a link. The number of leftovers removed.
int32_t FVFinishInterruptedWork(const char* folder);
// Removes every leftover below folder and the journal without finishing anything (for a folder
// that is being emptied). The number removed.
int32_t FVRemoveLeftovers(const char* folder);
