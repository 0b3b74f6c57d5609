// The player database for a run whose disk will not take it (a folder the player may not write,
// a full disk, a file that is not his): the file is copied, as it stands, into the player's
// runtime folder (memory on a desktop), and every connection of the process works on that copy
// until the run ends. The file itself is never written then; the player plays on, told that his
// practice money counts until he closes the casino.
#pragma once

#include <cstdint>
#include <string>

#include "stova/stovarecords.h"

// 1 when the database can take a change now (a change begun in it and taken back); 0 with the
// failure, whose cause xStovaFileProblem tells. Opens the database (the run's copy where there
// is one) as every connection does; a file that does not open fails the same way.
int32_t xStovaProbeWrite(c2stovaError& failure);

// Makes the run's copy of the database file (an empty new database when there is none) and turns
// every later open of the file to it: 1 when the copy opens, 0 with the failure (the file cannot
// be read, is damaged, or no runtime folder takes the copy), nothing changed then.
int32_t xStovaKeepForRun(c2stovaError& failure);
// Whether this run works on a copy.
bool xStovaKeptForRun();
// Deletes the copy; later opens reach the file again. The end of a run (and of a test).
void xStovaDropRunCopy();

// The path an open of the database's resolved name goes to: the copy while there is one.
std::string StovaPathForOpen(const std::string& resolved);
