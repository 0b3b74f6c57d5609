#include "ostrel/files/archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "ostrel/base/paths.h"
#include "ostrel/system/debug.h"
#include "ostrel/files/crc.h"
#include "ostrel/files/crcrecord.h"
#include "ostrel/files/filehelpers.h"
#include "platform/files/folderlistings.h"
#include "platform/files/replacingset.h"
#include "platform/files/resolver.h"

namespace {
constexpr uint32_t kMaxName = 32767;

void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetLE32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
}  // namespace

CArchive::CArchive() = default;

CArchive::~CArchive() { Close(); }

CArchiveCodecBase* CArchive::Codec(int32_t which) {
  auto& slot = m_pCodecs[which == ARCHIVE_CODEC_LZSS ? 0 : 1];
  if (!slot) {
    slot.reset(xNewArchiveCodec(which));
    if (slot) slot->SetCallback(m_pCallback, m_User);
  }
  return slot.get();
}

int32_t CArchive::SetCallback(TFileProgressFunc callback, int32_t user) {
  m_pCallback = callback;
  m_User = user;
  for (auto& codec : m_pCodecs)
    if (codec) codec->SetCallback(callback, user);
  return 1;
}

int32_t CArchive::OpenFile(const char* path, int32_t flags) {
  if (m_pFile || !path) return 0;
  auto file = std::make_unique<CFile>();
  uint32_t size = 0;
  if (!file->Open(path, flags) || !file->GetSize(&size) || !file->Seek(0, XSEEK_BOUNDEND)) return 0;
  m_pFile = std::move(file);
  m_Size = size;
  m_CodecSwitch = xArchiveCodecOf(path);
  m_Path = path;
  return 1;
}

int32_t CArchive::OpenNew(const char* path) { return OpenFile(path, XFILE_WRITE); }

int32_t CArchive::Open(const char* path) { return OpenFile(path, XFILE_UPDATE); }

int32_t CArchive::Close() {
  m_Size = 0;
  if (!m_pFile) return 0;
  int32_t ok = m_pFile->Close();
  m_pFile.reset();
  return ok;
}

// Cuts a partly written entry off: the archive ends with its last whole entry again.
void CArchive::Rollback() {
  m_pFile->Close();
  m_pFile.reset();
  if (PlatformTruncateFile(m_Path.c_str(), m_Size)) {
    auto file = std::make_unique<CFile>();
    if (file->Open(m_Path.c_str(), XFILE_UPDATE) && file->Seek(0, XSEEK_BOUNDEND)) {
      m_pFile = std::move(file);
      return;
    }
  }
  xprintf("CArchive::AddFile: cannot restore %s", m_Path.c_str());
  m_Size = 0;
}

int32_t CArchive::AddFile(const char* sourcePath, const char* nameInArchive, int32_t compress) {
  if (!m_pFile || !sourcePath) return 0;
  const char* name = nameInArchive ? nameInArchive : sourcePath;
  size_t nameLen = std::strlen(name);
  uint32_t size = 0;
  if (nameLen == 0 || nameLen > kMaxName || !xFileSize(sourcePath, &size) || size > ARCHIVE_MAX_ENTRY)
    return 0;
  m_In.resize(size);
  if (!xReadFile(sourcePath, m_In.data(), size)) return 0;

  int32_t coded = 2;
  if (compress) {
    CArchiveCodecBase* codec = Codec(m_CodecSwitch);
    if (!codec) {
      xprintf("CArchive::AddFile: no coder for %s", m_Path.c_str());
      return 0;
    }
    coded = codec->Pack(sourcePath, m_In.data(), size, m_Out);
    if (!coded) return 0;
  }
  const std::vector<uint8_t>& data = coded == 1 ? m_Out : m_In;
  uint64_t entry = uint64_t{ARCHIVE_HEAD_SIZE} + nameLen + data.size();
  if (data.size() > ARCHIVE_MAX_ENTRY || m_Size + entry > 0xFFFFFFFFu) return 0;

  uint8_t head[ARCHIVE_HEAD_SIZE];
  PutLE32(head, coded == 1 ? static_cast<uint32_t>(data.size()) : ARCHIVE_STORED);
  PutLE32(head + 4, size);
  head[8] = static_cast<uint8_t>(nameLen);
  head[9] = static_cast<uint8_t>(nameLen >> 8);
  if (!m_pFile->Write(head, sizeof head) || !m_pFile->Write(name, static_cast<uint32_t>(nameLen)) ||
      !m_pFile->Write(data.data(), static_cast<uint32_t>(data.size())) || !m_pFile->Flush()) {
    Rollback();
    return 0;
  }
  m_Size += static_cast<uint32_t>(entry);
  return 1;
}

namespace {
// Where one entry's data lie and what they become.
struct SArchiveEntry {
  std::string m_Name;
  uint32_t m_DataPos;
  uint32_t m_DataLen;
  uint32_t m_Unpacked;
  uint32_t m_RecordLen;  // head, name and data
  bool m_Stored;
};

// 1 when the entry's name stays inside the target folder. The folders on its way are looked at
// once for all the entries below them; the entry's own name only when something may be there: a
// folder that is not there yet holds nothing.
class CInsideCheck {
 public:
  explicit CInsideCheck(const char* targetFolder) : m_pFolder(targetFolder) {}
  bool Stays(const std::string& name) {
    if (!xIsSafeRelativePath(name.c_str())) return false;
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) {
      const std::string folder = name.substr(0, slash);
      auto known = m_Folders.find(folder);
      if (known == m_Folders.end()) known = m_Folders.emplace(folder, Look(folder)).first;
      if (!known->second.m_Inside) return false;
      if (!known->second.m_There) return true;
    }
    const std::string path = Merged(name);
    return !PlatformPathExists(path.c_str()) || PlatformStaysInsideFolder(m_pFolder, name.c_str());
  }

 private:
  struct SFolder {
    bool m_Inside;
    bool m_There;
  };
  std::string Merged(const std::string& name) const {
    char* merged = m_pFolder ? String_MergeDirectoryAndFile(m_pFolder, name.c_str()) : nullptr;
    const std::string path = merged ? merged : name;
    String_Free(merged);
    return path;
  }
  SFolder Look(const std::string& folder) const {
    return {PlatformStaysInsideFolder(m_pFolder, folder.c_str()) != 0, PlatformPathExists(Merged(folder).c_str()) != 0};
  }

  const char* m_pFolder;
  std::unordered_map<std::string, SFolder> m_Folders;
};

// Every entry's head, name and sizes, read before anything is written: a package with one bad
// entry anywhere, or that does not end exactly behind its last entry, writes nothing. Each head
// is read where it lies, with the name behind it when that is short: the data between are not
// read twice.
bool ScanArchive(CFile& in, uint32_t size, const char* targetFolder, std::vector<SArchiveEntry>& entries) {
  constexpr uint32_t kShortName = 246;
  CInsideCheck inside(targetFolder);
  uint8_t head[ARCHIVE_HEAD_SIZE + kShortName];
  for (uint32_t pos = 0; pos < size;) {
    if (size - pos < ARCHIVE_HEAD_SIZE) return false;
    const uint32_t ahead = std::min(size - pos, static_cast<uint32_t>(sizeof head));
    if (!in.ReadAt(pos, head, ahead)) return false;
    const uint32_t packed = GetLE32(head);
    const uint32_t unpacked = GetLE32(head + 4);
    const int16_t nameLen = static_cast<int16_t>(head[8] | head[9] << 8);
    const bool stored = packed == ARCHIVE_STORED;
    const uint32_t dataLen = stored ? unpacked : packed;
    pos += ARCHIVE_HEAD_SIZE;
    if (nameLen <= 0 || static_cast<uint32_t>(nameLen) > size - pos) return false;
    std::string name(static_cast<size_t>(nameLen), '\0');
    if (ARCHIVE_HEAD_SIZE + static_cast<uint32_t>(nameLen) <= ahead)
      std::memcpy(name.data(), head + ARCHIVE_HEAD_SIZE, name.size());
    else if (!in.ReadAt(pos, name.data(), static_cast<uint32_t>(nameLen)))
      return false;
    pos += static_cast<uint32_t>(nameLen);
    if (name.find('\0') != std::string::npos || !inside.Stays(name)) {
      xprintf("CArchive::ExtractArchive: refused entry name %s", name.c_str());
      return false;
    }
    if (dataLen > size - pos || unpacked > ARCHIVE_MAX_ENTRY) return false;
    entries.push_back({std::move(name), pos, dataLen, unpacked,
                       ARCHIVE_HEAD_SIZE + static_cast<uint32_t>(nameLen) + dataLen, stored});
    pos += dataLen;
  }
  return true;
}
}  // namespace

int32_t CArchive::ExtractArchive(const char* archivePath, const char* targetFolder, int32_t deleteAfter) {
  m_WriteErrno = 0;
  m_WriteFailedName.clear();
  CFile in;
  uint32_t size = 0;
  if (!archivePath || !in.Open(archivePath, XFILE_READ) || !in.GetSize(&size)) return 0;
  // Each new file's name is matched against its folder: read every folder once, not once a file.
  CPlatformFolderListings listings;
  std::vector<SArchiveEntry> entries;
  if (!ScanArchive(in, size, targetFolder, entries)) return 0;
  CArchiveCodecBase* codec = nullptr;
  const int32_t codecSwitch = xArchiveCodecOf(archivePath);
  uint32_t largestData = 0, largestPacked = 0;
  for (const SArchiveEntry& entry : entries) {
    largestData = std::max(largestData, entry.m_DataLen);
    if (!entry.m_Stored) largestPacked = std::max(largestPacked, entry.m_Unpacked);
  }
  m_Read.Reserve(largestData);
  // The package replaces its files as one: every entry is written beside its file, and only when
  // all are does any replace its file. Whatever fails first leaves every file as it was.
  const std::string folder = targetFolder && *targetFolder ? std::string(targetFolder) : std::string(".");
  CPlatformReplacingSet set(folder + "/" + PLATFORM_REPLACING_JOURNAL);
  if (m_KeepJournal) set.KeepJournal();
  // Each new file's CRC while it is at hand, by what identifies it on the disk: a check of the
  // installed file needs no second read.
  std::vector<std::pair<struct stat, uint32_t>> written;
  written.reserve(entries.size());
  // The folders made or found so far: most entries share a few.
  std::unordered_set<std::string> folders;

  for (const SArchiveEntry& entry : entries) {
    // Each entry's data in one read, straight into the block: no copy through a stream's buffer.
    uint8_t* data = m_Read.Reserve(entry.m_DataLen);
    if (!data || !in.ReadAt(entry.m_DataPos, data, entry.m_DataLen)) return 0;
    const uint8_t* unpacked = data;
    if (!entry.m_Stored) {
      if (!codec) {
        if (!(codec = Codec(codecSwitch))) return 0;
        codec->Expect(largestPacked);
      }
      if (!codec->Unpack(data, entry.m_DataLen, entry.m_Unpacked, &unpacked)) {
        xprintf("CArchive::ExtractArchive: entry %s is damaged", entry.m_Name.c_str());
        return 0;
      }
    }

    char* merged = targetFolder ? String_MergeDirectoryAndFile(targetFolder, entry.m_Name.c_str()) : nullptr;
    std::string target = merged ? merged : entry.m_Name;
    String_Free(merged);
    const size_t slash = target.find_last_of("/\\");
    errno = 0;
    if (slash != std::string::npos && folders.insert(target.substr(0, slash)).second &&
        !xCreateDirsForFile(target.c_str())) {
      m_WriteErrno = errno ? errno : EIO;
      m_WriteFailedName = target;
      return 0;
    }

    if (m_pCallback) {
      const int32_t n = static_cast<int32_t>(entry.m_RecordLen);
      m_pCallback(n, n, 1);
    }
    // A file that may not be written (read-only, a full disk) keeps the whole package out.
    struct stat st {};
    if (!set.Stage(target.c_str(), unpacked, entry.m_Unpacked, &st)) {
      m_WriteErrno = errno ? errno : EIO;
      m_WriteFailedName = target;
      xprintf("CArchive::ExtractArchive: %s cannot be written", target.c_str());
      return 0;
    }
    uint32_t crc = 0;
    xCalcCRC(unpacked, entry.m_Unpacked, &crc, XCRC_POLY);
    written.emplace_back(st, crc);
  }
  if (!set.Commit()) {
    m_WriteErrno = errno ? errno : EIO;
    m_WriteFailedName = folder;
    return 0;
  }
  for (const auto& [st, crc] : written) xRememberFileCrc(st, crc);
  in.Close();
  if (deleteAfter) xFileDelete(archivePath);
  return 1;
}
