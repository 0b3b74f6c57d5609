// The keys of a game script's data that place the seated players on a table picture: the small
// player-icon sheet's cell size and row counts, and the offsets of the name tags and the join
// buttons from a seat's icon.
#pragma once

#include <cstdint>

#include "casino/lobby/playericoncut.h"

class CResData;

struct SSeatLayoutKeys {
  SPlayerIconSheet m_Sheet;
  int32_t m_NameTagOffset[2] = {};
  int32_t m_JoinButtonOffset[2] = {};
};

// Read from the script's data chunk, which the caller has entered; the name of the first key
// missing (keys then as far as read), or null when all are there.
const char* ReadSeatLayoutKeys(CResData& script, SSeatLayoutKeys& keys);
