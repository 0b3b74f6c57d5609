#include "platform/files/replacingset.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/files/durablecalls.h"
#include "platform/files/folderlistings.h"
#include "platform/files/resolver.h"
#include "platform/files/writefailures.h"

namespace {
constexpr char kTempMark[] = ".tmp-";
constexpr size_t kTempRandom = 6;

bool WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n) {
    const ssize_t w = PlatformDurableCalls().m_Write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w == 0) errno = EIO;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// The path from the root, without "." and ".." components.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? std::string() : absolute.lexically_normal().string();
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : path.substr(0, slash);
}

mode_t CurrentMask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Closes fd; false (errno kept) when the data did not all go or the close failed.
bool Close(int fd, bool ok) {
  const int saved = errno;
  const bool closed = PlatformDurableCalls().m_Close(fd) == 0;
  if (!ok) errno = saved;
  return ok && closed;
}

// A journal line's pair is followed only when the staged file lies beside its target, under the
// writers' own name for it, inside the journal's folder.
bool Followable(const std::string& temp, const std::string& target, const std::string& folder) {
  if (temp.empty() || target.empty() || temp[0] != '/' || FolderOf(temp) != FolderOf(target)) return false;
  if (target.find("/../") != std::string::npos || target.find("/./") != std::string::npos) return false;
  const std::string last = target.substr(target.find_last_of('/') + 1);
  if (last == "." || last == "..") return false;
  if (FolderOf(target).compare(0, folder.size(), folder) != 0) return false;
  const size_t rest = FolderOf(target).size();
  if (rest != folder.size() && FolderOf(target)[folder.size()] != '/') return false;
  const std::string expected = target + kTempMark;
  return temp.size() == expected.size() + kTempRandom && temp.compare(0, expected.size(), expected) == 0;
}

std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each folder on the disk, every one tried; false when one could not be.
bool SyncFolders(const std::set<std::string>& folders) {
  bool ok = true;
  int saved = 0;
  for (const std::string& folder : folders)
    if (PlatformDurableCalls().m_SyncFolder(folder.c_str()) != 0) {
      ok = false;
      saved = errno;
    }
  if (!ok) errno = saved;
  return ok;
}
}  // namespace

int32_t PlatformIsReplacingLeftover(const char* fileName) {
  if (!fileName) return 0;
  const size_t n = std::strlen(fileName);
  const size_t mark = sizeof kTempMark - 1;
  if (n <= mark + kTempRandom || std::strncmp(fileName + n - kTempRandom - mark, kTempMark, mark) != 0) return 0;
  for (size_t i = n - kTempRandom; i < n; ++i) {
    const char c = fileName[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return 0;
  }
  return 1;
}

CPlatformReplacingSet::CPlatformReplacingSet(std::string journal)
    : m_Journal(Absolute(PlatformResolvePath(journal.c_str()))),
      m_Folder(FolderOf(m_Journal)),
      m_Here(FolderOf(Absolute("./x"))),
      m_Mask(CurrentMask()) {}

std::string CPlatformReplacingSet::FromRoot(const std::string& path) const {
  // The working folder was read once: most names need only be put behind it.
  const bool plain = path.find("/.") == std::string::npos && path.compare(0, 1, ".") != 0;
  if (path[0] == '/') return plain ? path : Absolute(path);
  return plain && !m_Here.empty() ? (m_Here == "/" ? "" : m_Here) + "/" + path : Absolute(path);
}

CPlatformReplacingSet::~CPlatformReplacingSet() { Abandon(); }

int32_t CPlatformReplacingSet::Stage(const char* path, const void* data, uint32_t n, struct stat* written,
                                     bool program) {
  if (!path || (!data && n)) {
    errno = EINVAL;
    return 0;
  }
  bool missing = false;
  std::string target = PlatformResolvePath(path, missing);
  if (target.empty() || target.back() == '/') {
    errno = EISDIR;
    return 0;
  }
  target = FromRoot(target);
  struct stat st;
  const bool exists = !missing && lstat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    errno = EISDIR;
    return 0;
  }
  if (exists && !PlatformFileWritable(target.c_str())) {
    errno = EACCES;
    return 0;
  }
  // A name staged before (also in another case, which has no file on disk yet to be matched to)
  // is the same file: the later content replaces it.
  const std::string folded = Folded(target);
  const auto before = m_ByName.find(folded);
  SStaged* earlier = before == m_ByName.end() ? nullptr : &m_Staged[before->second];
  if (earlier) target = earlier->m_Target;
  std::string temp = target + kTempMark + "XXXXXX";
  // The mode of the file it replaces, else what a new file gets.
  const mode_t mode = exists ? (st.st_mode & 07777) : ((program ? 0777 : 0666) & ~m_Mask);
  const int fd = PlatformDurableCalls().m_MakeTemp(temp.data(), mode);
  if (fd < 0) {
    PlatformNoteWriteFailure(target, errno);
    return 0;
  }
  const bool made = ((mode & m_Mask) == 0 || fchmod(fd, mode) == 0) && WriteAll(fd, data, n) &&
                    (!written || fstat(fd, written) == 0);
  if (!Close(fd, made)) {
    const int saved = errno;
    PlatformDurableCalls().m_Unlink(temp.c_str());
    PlatformNoteWriteFailure(target, saved);
    errno = saved;
    return 0;
  }
  if (earlier) {
    PlatformDurableCalls().m_Unlink(earlier->m_Temp.c_str());
    earlier->m_Temp = std::move(temp);
    return 1;
  }
  m_ByName.emplace(folded, m_Staged.size());
  m_Staged.push_back({std::move(temp), std::move(target)});
  return 1;
}

std::vector<std::string> CPlatformReplacingSet::Folders() const {
  std::set<std::string> folders{m_Folder};
  for (const SStaged& s : m_Staged)
    for (std::string f = FolderOf(s.m_Target); f.size() > m_Folder.size() && folders.insert(f).second; f = FolderOf(f)) {
    }
  return {folders.begin(), folders.end()};
}

bool CPlatformReplacingSet::WriteJournal(const std::string& before, std::string& written) const {
  // Names below the journal's folder, so that a folder that was moved is still finished.
  const auto below = [this](const std::string& path) {
    return path.compare(0, m_Folder.size() + 1, m_Folder + "/") == 0 ? path.substr(m_Folder.size() + 1) : path;
  };
  std::string text = before;
  for (const SStaged& s : m_Staged) text += below(s.m_Temp) + "\t" + below(s.m_Target) + "\n";
  const SPlatformDurableCalls& calls = PlatformDurableCalls();
  written = m_Journal + kTempMark + "XXXXXX";
  const int fd = calls.m_MakeTemp(written.data(), 0666 & ~m_Mask);
  if (fd < 0) return false;
  if (Close(fd, WriteAll(fd, text.data(), text.size()))) return true;
  const int saved = errno;
  calls.m_Unlink(written.c_str());
  errno = saved;
  return false;
}

int32_t CPlatformReplacingSet::Commit() {
  // A set an earlier run left standing is finished before this one takes the journal's name; a
  // kept journal goes on naming what it named.
  std::string before;
  if (m_KeepJournal) {
    PlatformFinishReplacingKept(m_Journal.c_str(), nullptr);
    before = ReadWhole(m_Journal);
  } else {
    PlatformFinishReplacing(m_Journal.c_str());
  }
  if (m_Staged.empty()) return 1;
  const SPlatformDurableCalls& calls = PlatformDurableCalls();
  // One wait puts every staged file (data and name) and the journal's text on the disk: a
  // journal must never name a file the disk does not hold whole, and a wait for each file
  // would commit the disk's own journal once a file. Then the journal takes its name, on the
  // disk before the first rename.
  std::string journal;
  const bool journaled = WriteJournal(before, journal);
  if (!journaled || calls.m_SyncFileSystem(m_Folder.c_str()) != 0 ||
      calls.m_Rename(journal.c_str(), m_Journal.c_str()) != 0 || calls.m_SyncFolder(m_Folder.c_str()) != 0) {
    const int saved = errno;
    if (journaled) calls.m_Unlink(journal.c_str());
    PlatformNoteWriteFailure(m_Journal, saved);
    Abandon();
    errno = saved;
    return 0;
  }
  int32_t failed = 0;
  for (const SStaged& s : m_Staged) {
    if (calls.m_Rename(s.m_Temp.c_str(), s.m_Target.c_str()) == 0) {
      PlatformNoteNameMade(s.m_Target);
      continue;
    }
    calls.m_Unlink(s.m_Temp.c_str());
    ++failed;
  }
  // The renames on the disk before anyone records the new files, and before the journal goes.
  const std::vector<std::string> folders = Folders();
  if (!SyncFolders({folders.begin(), folders.end()})) ++failed;
  m_Staged.clear();
  m_ByName.clear();
  if (failed) return 0;
  if (!m_KeepJournal) PlatformEndReplacing(m_Journal.c_str());
  return 1;
}

void CPlatformReplacingSet::Abandon() {
  for (const SStaged& s : m_Staged) PlatformDurableCalls().m_Unlink(s.m_Temp.c_str());
  m_Staged.clear();
  m_ByName.clear();
}

int32_t PlatformFinishReplacingKept(const char* journal, std::vector<std::string>* targets) {
  if (!journal) return 1;
  const std::string path = Absolute(PlatformResolvePath(journal));
  std::ifstream in(path);
  if (!in) return 1;
  const std::string folder = FolderOf(path);
  std::set<std::string> renamed;
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    // A name of the journal is below its folder, or a full path (as older journals wrote them).
    const auto full = [&folder](const std::string& name) { return name.empty() || name[0] == '/' ? name : folder + "/" + name; };
    const std::string temp = full(line.substr(0, tab)), target = full(line.substr(tab + 1));
    if (!Followable(temp, target, folder)) continue;
    if (targets) targets->push_back(target);
    struct stat st;
    if (lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (PlatformDurableCalls().m_Rename(temp.c_str(), target.c_str()) != 0) continue;
    PlatformNoteNameMade(target);
    for (std::string f = FolderOf(target); f.size() >= folder.size() && renamed.insert(f).second; f = FolderOf(f)) {
    }
  }
  return SyncFolders(renamed) ? 1 : 0;
}

int32_t PlatformEndReplacing(const char* journal) {
  if (!journal) return 1;
  const std::string path = Absolute(PlatformResolvePath(journal));
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return 1;
  if (PlatformDurableCalls().m_SyncFolder(FolderOf(path).c_str()) != 0) return 0;
  return PlatformDurableCalls().m_Unlink(path.c_str()) == 0 || errno == ENOENT ? 1 : 0;
}

int32_t PlatformFinishReplacing(const char* journal) {
  if (!PlatformFinishReplacingKept(journal, nullptr)) return 0;
  return PlatformEndReplacing(journal);
}
