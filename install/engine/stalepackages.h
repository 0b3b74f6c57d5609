// Packages a run left behind: a run cut off after a package's files went into place, or after a
// package came whole, leaves it in the install folder, where no later run would look at it again.
// At the start a package that the lists name is kept only while a resume note says it is the start
// of a download to be taken up; every other one goes, with notes whose package is gone.
#pragma once

#include <cstdint>

// The packages named by the module lists of the working folder ("srvmap.lst" and "filemap.lst":
// the modules' packages and each file's packed form) without a resume note, and resume notes
// without their package, deleted. The updater's callbacks must be registered. The number of files
// removed.
int32_t BRemoveStalePackages();
