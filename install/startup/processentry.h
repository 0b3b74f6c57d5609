// The installer's process around its main routine: the start-up log, the process globals, the
// command line split into words, and everything freed again in order.
#pragma once

#include <cstdint>

#include "install/startup/maindialog.h"

// commandLine: the arguments as one text (null: none). The main routine's result, or 0 when the
// globals or the word array cannot be made (the player is told in a system message box).
int32_t BProcessEntry(const char* commandLine, TBMainDialogFactory makeDialog);
