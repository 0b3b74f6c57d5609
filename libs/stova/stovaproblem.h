// What a failed database call means for the player's file: the cause in the words every file
// problem is told with (platform/files/fileproblem.h), and the file itself.
#pragma once

#include <string>

#include "platform/files/fileproblem.h"
#include "stova/stovarecords.h"

// The cause behind an error record: the system's own answer where the engine kept it, else what
// the engine's code and a look at the file and its folder tell (a file that cannot be written,
// on a disk that is read-only or full). A file whose tables are not what this library writes
// counts as damaged.
EFileProblem xStovaFileProblem(const c2stovaError& error);
// The database's file as the player finds it: its full name.
std::string xStovaFilePath();
