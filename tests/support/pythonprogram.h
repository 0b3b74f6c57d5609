// The Python interpreter the tests' peers and oracles run on: the python3 that PATH names. Where
// that is a launcher script rather than the interpreter (a version manager's shim, which spends
// about two seconds choosing the interpreter at every start, more on a loaded machine), the
// interpreter it chooses, asked once for the test program's run.
#pragma once

#include <string>

const std::string& PythonProgram();
