// A package fetched in part carries a note beside it ("<package>.resume") of what it is the start
// of: the module list's CRC and size of the whole package. The bytes in hand are taken up again,
// in this run or at a later start, only while the list still names that package; a note that
// names another one means the server's package changed, and the part is fetched anew.
#pragma once

#include <cstdint>
#include <string>

inline constexpr char BRESUME_NOTE_SUFFIX[] = ".resume";

std::string BResumeNoteName(const char* package);
// 1 when written.
int32_t BWriteResumeNote(const char* package, uint32_t crc, uint32_t size);
// 1 when the package's note names this CRC and size.
int32_t BResumeNoteMatches(const char* package, uint32_t crc, uint32_t size);
int32_t BHasResumeNote(const char* package);
void BDropResumeNote(const char* package);
