// What a player is told when no web browser opens a page, in one wording for the lobby and the
// tables. A web address is named, since he can open it elsewhere; a page of the casino's own
// folder is named by what it is, never by a path inside the program folder.
#pragma once

#include <string>

// The lead ("No web browser could be started to open") and what could not be opened.
std::string xBrowserFailureText(const char* lead, const std::string& address);
