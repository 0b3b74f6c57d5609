// Archives: a plain sequence of entries with no header and no directory. Each entry, integers
// little-endian:
//   packed size   4  bytes of data stored; 0xFFFFFFFF = stored as is, the unpacked size applies
//   unpacked size 4  the file's size
//   name length   2  signed
//   name             the path the entry was added under, no terminator; may hold folders
//   data
// The extension picks the coder of all entries: "zpk" LZSS, any other the block compressor.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/files/archivecodec.h"
#include "ostrel/files/file.h"

inline constexpr uint32_t ARCHIVE_STORED = 0xFFFFFFFFu;
inline constexpr uint32_t ARCHIVE_HEAD_SIZE = 10;
// The largest entry either side accepts; a size above it is taken for damage.
inline constexpr uint32_t ARCHIVE_MAX_ENTRY = 1u << 30;

class CArchive {
 public:
  CArchive();
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  // Creates (or empties) an archive for writing; fails when one is open.
  int32_t OpenNew(const char* path);
  // Opens an existing archive to add to; new entries go behind the old ones.
  int32_t Open(const char* path);
  int32_t IsOpen() const { return m_pFile != nullptr; }
  // compress 0 stores; otherwise the archive's coder decides. The entry is named nameInArchive,
  // or sourcePath when that is null. A failed add leaves the archive as it was.
  int32_t AddFile(const char* sourcePath, const char* nameInArchive, int32_t compress);
  int32_t Close();
  // The callback also goes to the coder, with user as its report interval.
  int32_t SetCallback(TFileProgressFunc callback, int32_t user = 0);
  // Unpacks every entry below targetFolder (or the working folder when null). Every head, name
  // and size is checked before the first file is written: a name that would leave the folder
  // (also through a symbolic link), a size the archive cannot hold or an archive that does not
  // end exactly behind its last entry fails with 0 and nothing written. The package replaces its
  // files as one (CPlatformReplacingSet, its journal in the target folder): data that do not
  // expand to the recorded size, or a file that may not be written (read-only), fail with 0 and
  // every file as it was; a process cut off while the files go into place leaves the journal, and
  // PlatformFinishReplacing at its next start makes every file new. With deleteAfter the archive
  // is deleted once every entry is in place. Works whether or not an archive is open.
  int32_t ExtractArchive(const char* archivePath, const char* targetFolder, int32_t deleteAfter);
  // keep 1: an extraction leaves its replacing journal (naming every package extracted since it
  // was last ended) for the caller to end with PlatformEndReplacing once the new files are
  // recorded; a start that finds it knows which files to look at again.
  void KeepReplacingJournal(int32_t keep) { m_KeepJournal = keep != 0; }
  // After an extraction that failed because a file could not be written: the system's answer
  // (errno) and the file; 0 and "" when it failed for another reason (a damaged archive).
  int GetWriteErrno() const { return m_WriteErrno; }
  const std::string& GetWriteFailedName() const { return m_WriteFailedName; }

 private:
  int32_t OpenFile(const char* path, int32_t flags);
  CArchiveCodecBase* Codec(int32_t which);
  void Rollback();

  std::unique_ptr<CFile> m_pFile;
  uint32_t m_Size = 0;
  TFileProgressFunc m_pCallback = nullptr;
  int32_t m_User = 0;
  std::vector<uint8_t> m_In;
  std::vector<uint8_t> m_Out;
  // The packed data of the entry being extracted.
  CArchiveBuffer m_Read;
  int32_t m_CodecSwitch = ARCHIVE_CODEC_LZSS;
  std::unique_ptr<CArchiveCodecBase> m_pCodecs[2];
  std::string m_Path;
  bool m_KeepJournal = false;
  int m_WriteErrno = 0;
  std::string m_WriteFailedName;
};
