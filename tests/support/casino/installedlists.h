// An installation the client's checks find complete: a forced module "Game" of two files in the
// working folder, both module lists over it and its status 1.
#pragma once

#include "support/programfolder.h"

// The updater's table must be full for a list to be written: the check-only callbacks are
// registered first. False when a list could not be written.
bool WriteCompleteLists(const CProgramFolder& folder);
