// A program whose work is a window, run as a process where nothing can be seen: started from a
// terminal without a display, or with a display named that no server serves.
#pragma once

#include <string>
#include <vector>

// Runs program (a path; its name as it says it is `name`) once per such case and expects one line
// on stderr naming the program and the reason, the end with PLATFORM_EXIT_NO_DISPLAY, and its
// single-instance lock `instance` left free for the next start.
void ExpectEndsForWantOfADisplay(const std::string& program, const std::string& name, const char* instance,
                                 const std::vector<std::string>& args = {});
