// What the player is told when his own disk, not a server, stops the work: the same words the
// whole system uses for a file it cannot write (platform/files/fileproblem.h), with the file's
// full name, so that he knows where the disk is full or may not be written.
#pragma once

#include <string>

#include "common/updater/fvwritefailure.h"

// The name's full path from the working folder (the install folder).
std::string BFullPath(const std::string& name);
// "<what>: <cause>.\n<full path of file>" for the system's answer (errno) error.
std::string BLocalProblemText(const char* what, int error, const std::string& file);

// The lists the check of the installed games reads.
inline constexpr const char* BCHECK_SERVER_LIST = FV_SERVER_LIST;
inline constexpr const char* BCHECK_INSTALLED_LIST = FV_INSTALLED_LIST;

// The check that records what was installed (the updater's pass) failed: when a file could not be
// written (the check's own failures), or a list is damaged, the player is told that, naming the
// file; else in words of his own. The internal text goes to the debug log, never to him.
[[noreturn]] void BThrowCheckFailure(const char* internalText, const CPlatformWriteFailures& failures);
