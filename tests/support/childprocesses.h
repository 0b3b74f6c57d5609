// The children of the test's process as /proc tells them, to see whether a program that the code
// started has been collected after its end.
#pragma once

#include <sys/types.h>

#include <vector>

// Children whose state letter is one of states: 'R' running, 'S' sleeping, 'Z' ended and not yet
// collected by this process.
std::vector<pid_t> ChildProcessesIn(const char* states);
