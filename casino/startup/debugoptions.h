// The client's debug options file, "mainclient_debugoptions.cfg" of the program folder. Absent in
// a player's installation; developers and tests put "debugflag = on" (a second copy may run, node
// logs on) or the runtime's own switches there.
#pragma once

#include <cstdint>

inline constexpr const char CLIENT_DEBUG_OPTIONS[] = "mainclient_debugoptions.cfg";

// The first step of the program: debug output off and level 0, the runtime's data-loading
// callback, the options file read, an old start-up log deleted. The debug flag: 1 when the file
// switched it on.
int32_t ReadClientDebugOptions();

// The keys the runtime leaves to the client: the download and connection switches of the old
// test builds are accepted and ignored; anything else goes to the debug sink.
void ClientDebugOption(const char* key, const char* value);
// 1 for one of those kept keys (any case).
int32_t IsKeptDebugOption(const char* key);
