// A module's status as the loaded status file lists it, read without adding the module: the
// installer's counts and clean-up must not write a status the client may be changing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CKCBLModStatus;

// MODSTATUS_NOT_INSTALLED for a module the file does not list, MODSTATUS_INVALID for a status
// that is no number.
int32_t BListedStatus(CKCBLModStatus& status, const char* name);

// The modules "modstatus.lst" lists as asked for and not yet installed (status 3), in its order.
std::vector<std::string> BAskedModules();
