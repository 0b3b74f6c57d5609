// The player's words for a check of the installed files that failed because a file could not be
// written: the installer and the casino's own start-up check say the same, naming the file and
// the cause (platform/files/fileproblem.h).
#pragma once

#include <string>

class CPlatformWriteFailures;

// The lists the check of the installed files reads and writes (with the status file).
inline constexpr char FV_SERVER_LIST[] = "srvmap.lst";
inline constexpr char FV_INSTALLED_LIST[] = "filemap.lst";

// "The list of installed games could not be saved: ..." for one of the check's lists, else "The
// casino's files could not be updated: ...", with the file's full name; "" when no write failed.
std::string FVWriteFailureText(const CPlatformWriteFailures& failures);
