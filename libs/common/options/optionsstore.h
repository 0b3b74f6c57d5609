// Where the player's options live between their loads and saves: "options.cfg" beside the program,
// read only within a size no real options file comes near; and, for a run whose folder or disk
// cannot take the file (read-only, full, not the player's), in memory until the process ends
// (ostrel/kcbl/kcblkept.h), so what the player set still counts for the rest of the run. Every
// COptions of the process (the client's, a game module's panel) goes through here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/fileproblem.h"

class CKCBL;

// A few hundred bytes hold every option and many game sections; a larger file is no options file.
inline constexpr uint32_t OPTIONS_MAX_FILE_SIZE = 256 * 1024;
// Where a file that is no options file (oversized, or text the reader refuses) is set aside: kept
// for whoever wants to look, never read again.
inline constexpr char OPTIONS_SET_ASIDE_NAME[] = "options.damaged";

// Fills the record: the options kept in memory when that file could not be written this run, else
// the file. 0 (the record empty) when there are none: no file, or one that is no options file,
// which is set aside first (the reset handler is told).
int32_t OptionsStoreRead(CKCBL& options, const char* fileName);

// 1 when the file holds the record now. 0 when it cannot be written: the record is kept in memory
// for the run and, the first time in the run for its folder and cause, the handler is told why.
int32_t OptionsStoreWrite(CKCBL& options, const char* fileName);

// Told once a folder and cause: the problem and the file's full name. Null for none; without a
// handler nothing is kept in memory. The handler is that of every file a run keeps
// (xKCBLKeptSetHandler).
using TOptionsUnsavedHandler = void (*)(EFileProblem problem, const std::string& file);
void OptionsStoreSetUnsavedHandler(TOptionsUnsavedHandler handler);

// Told once a run when the options began from their defaults because the file was no options
// file: its full name and the full name it was set aside as (empty when it could not be).
using TOptionsResetHandler = void (*)(const std::string& file, const std::string& aside);
void OptionsStoreSetResetHandler(TOptionsResetHandler handler);

// Whether this run's options live in memory only.
bool OptionsStoreInMemory();
// Forgets what memory holds and that the player was told (a new run, for tests).
void OptionsStoreReset();
