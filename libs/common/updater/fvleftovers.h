// What the updater and the installer leave in the install folder when a run is cut off: files
// written beside their targets ("<name>.tmp-XXXXXX", ".<name>.new-XXXXXX"), unpacking folders
// (".unpack-XXXXXX") and a package half put into place (its replacing journal). No other program
// makes names of these forms there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// 1 for a name (the last component) of those forms; folder: it names a folder.
int32_t FVIsLeftover(const char* name, int32_t folder);
// Finishes a package that was being put into place (PlatformFinishReplacingKept), then removes
// every leftover below folder, never through a link. The number of leftovers removed. When folder
// is the working folder and holds the lists, the modules whose files the package's journal names
// are checked against the disk first and given the status they earned (FVTakeInReplaced); the
// journal goes only once that is recorded.
int32_t FVFinishInterruptedWork(const char* folder);
// The modules of the server list ("srvmap.lst", in the working folder) that own one of the files
// (absolute names) are checked against the disk and the installed list ("filemap.lst"): every file
// whose record differs from the server's is read again, and each module's status becomes what its
// files earn. The updater's callbacks must be registered. 1 when recorded, or when there is
// nothing to record (no server list, no module owns a file); 0 when a list could not be read or
// written.
int32_t FVTakeInReplaced(const std::vector<std::string>& files);
// Removes every leftover below folder and the journal without finishing anything (for a folder
// that is being emptied). The number removed.
int32_t FVRemoveLeftovers(const char* folder);
