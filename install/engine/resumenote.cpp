/*
 * Writes, checks and drops the one-line note beside a package, "CRC in eight hex digits, a space,
 * the size, a line feed", whose name is the package name plus ".resume".
 */
#include "install/engine/resumenote.h"

#include <cinttypes>
#include <cstdio>

#include "ostrel/files/filehelpers.h"
#include "platform/files/resolver.h"

std::string BResumeNoteName(const char* package) { return std::string(package ? package : "") + BRESUME_NOTE_SUFFIX; }

int32_t BWriteResumeNote(const char* package, uint32_t crc, uint32_t size) {
  if (!package || !*package) return 0;
  char text[48];
  // CRC 0x1A2B and size 4096 give "00001A2B 4096\n", 14 bytes.
  const int n = std::snprintf(text, sizeof text, "%08" PRIX32 " %" PRIu32 "\n", crc, size);
  return PlatformWriteFileReplacing(BResumeNoteName(package).c_str(), text, static_cast<uint32_t>(n));
}

int32_t BResumeNoteMatches(const char* package, uint32_t crc, uint32_t size) {
  char text[48] = {};
  uint32_t length = 0;
  const std::string note = BResumeNoteName(package);
  // An empty note, or one of 48 bytes or more, never matches; below 48 bytes the zeroed buffer
  // keeps a terminator after the text.
  if (!package || !xFileSize(note.c_str(), &length) || length == 0 || length >= sizeof text) return 0;
  if (!xReadFile(note.c_str(), text, length)) return 0;
  uint32_t noted = 0, notedSize = 0;
  char end = 0;
  // The trailing %c must read the line feed, so a cut-short note or one with other text after the
  // size does not match.
  if (std::sscanf(text, "%8" SCNx32 " %" SCNu32 "%c", &noted, &notedSize, &end) != 3 || end != '\n') return 0;
  return noted == crc && notedSize == size ? 1 : 0;
}

int32_t BHasResumeNote(const char* package) { return package && xFileExists(BResumeNoteName(package).c_str()); }

void BDropResumeNote(const char* package) {
  if (BHasResumeNote(package)) xFileDelete(BResumeNoteName(package).c_str());
}
