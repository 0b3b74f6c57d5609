// The offline pack: the player database, the games list and the offline log of the session put
// into one archive in the program folder, for the operator to collect.
#pragma once

#include <cstdint>

// Packs "c2user.stova", "games.xrs" and "offline.log" into "offline.pkt" and then deletes the
// log. The archive is made beside and put in place whole; when it cannot be made or a file cannot
// be added, nothing changes (the log, and an earlier pack, stay) and the result is 0. An empty or
// missing log has nothing to tell: nothing is packed.
int32_t PackOfflineFiles();
