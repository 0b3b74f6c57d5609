#include "platform/files/replacingset.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/files/folderlistings.h"
#include "platform/files/resolver.h"

namespace {
constexpr char kTempMark[] = ".tmp-";
constexpr size_t kTempRandom = 6;

bool WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n) {
    const ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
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
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The mode of the file it replaces, else what a new file gets.
mode_t ModeFor(const std::string& target) {
  const mode_t mask = umask(0);
  umask(mask);
  struct stat old;
  return stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask);
}

// The journal, whole under a temporary name before it takes its own.
bool WriteWhole(const std::string& pattern, const std::string& text, std::string& written) {
  std::string name = pattern;
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, text.data(), text.size());
  if (close(fd) != 0 || !ok) {
    unlink(name.c_str());
    return false;
  }
  written = name;
  return true;
}

// A journal line's pair is followed only when the staged file lies beside its target, under the
// writers' own name for it, inside the journal's folder.
bool Followable(const std::string& temp, const std::string& target, const std::string& folder) {
  if (temp.empty() || target.empty() || temp[0] != '/' || FolderOf(temp) != FolderOf(target)) return false;
  if (target.find("/../") != std::string::npos || target.find("/./") != std::string::npos) return false;
  if (FolderOf(target).compare(0, folder.size(), folder) != 0) return false;
  const size_t rest = FolderOf(target).size();
  if (rest != folder.size() && FolderOf(target)[folder.size()] != '/') return false;
  const std::string expected = target + kTempMark;
  return temp.size() == expected.size() + kTempRandom && temp.compare(0, expected.size(), expected) == 0;
}
}  // namespace

namespace {
std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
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

CPlatformReplacingSet::CPlatformReplacingSet(std::string journal) : m_Journal(Absolute(PlatformResolvePath(journal.c_str()))) {}

CPlatformReplacingSet::~CPlatformReplacingSet() { Abandon(); }

int32_t CPlatformReplacingSet::Stage(const char* path, const void* data, uint32_t n) {
  if (!path || (!data && n)) return 0;
  std::string target = PlatformResolvePath(path);
  if (target.empty() || target.back() == '/') return 0;
  target = Absolute(target);
  struct stat st;
  if (lstat(target.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || !PlatformFileWritable(target.c_str()))) return 0;
  // A name staged before (also in another case, which has no file on disk yet to be matched to)
  // is the same file: the later content replaces it.
  const std::string folded = Folded(target);
  const auto before = m_ByName.find(folded);
  SStaged* earlier = before == m_ByName.end() ? nullptr : &m_Staged[before->second];
  if (earlier) target = earlier->m_Target;
  std::string temp = target + kTempMark + "XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return 0;
  const bool written = fchmod(fd, ModeFor(target)) == 0 && WriteAll(fd, data, n);
  // The disk starts on it now, while the caller makes the next file.
  if (written && n) sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  if (close(fd) != 0 || !written) {
    unlink(temp.c_str());
    return 0;
  }
  if (earlier) {
    unlink(earlier->m_Temp.c_str());
    earlier->m_Temp = std::move(temp);
    return 1;
  }
  m_ByName.emplace(folded, m_Staged.size());
  m_Staged.push_back({std::move(temp), std::move(target)});
  return 1;
}

bool CPlatformReplacingSet::WriteJournal() const {
  std::string text;
  for (const SStaged& s : m_Staged) text += s.m_Temp + "\t" + s.m_Target + "\n";
  std::string written;
  if (!WriteWhole(m_Journal + kTempMark + "XXXXXX", text, written)) return false;
  if (rename(written.c_str(), m_Journal.c_str()) == 0) return true;
  unlink(written.c_str());
  return false;
}

int32_t CPlatformReplacingSet::Commit() {
  // A set an earlier run left standing is finished before this one takes the journal's name.
  PlatformFinishReplacing(m_Journal.c_str());
  if (m_Staged.empty()) return 1;
  // Every staged file is whole before the journal names it, and the journal stands before the
  // first rename: a process killed at any point leaves the old set or, once the journal is
  // followed, the new one. The disk is not waited for (tar does not wait either; waiting doubled
  // an install): what a power cut damages, the next start's check of every file's CRC fetches again.
  if (!WriteJournal()) {
    Abandon();
    return 0;
  }
  int32_t failed = 0;
  for (const SStaged& s : m_Staged) {
    if (rename(s.m_Temp.c_str(), s.m_Target.c_str()) == 0) {
      PlatformNoteNameMade(s.m_Target);
      continue;
    }
    unlink(s.m_Temp.c_str());
    ++failed;
  }
  m_Staged.clear();
  m_ByName.clear();
  unlink(m_Journal.c_str());
  return failed ? 0 : 1;
}

void CPlatformReplacingSet::Abandon() {
  for (const SStaged& s : m_Staged) unlink(s.m_Temp.c_str());
  m_Staged.clear();
  m_ByName.clear();
}

int32_t PlatformFinishReplacing(const char* journal) {
  if (!journal) return 1;
  const std::string path = Absolute(PlatformResolvePath(journal));
  std::ifstream in(path);
  if (!in) return 1;
  const std::string folder = FolderOf(path);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string temp = line.substr(0, tab), target = line.substr(tab + 1);
    if (!Followable(temp, target, folder)) continue;
    struct stat st;
    if (lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode) && rename(temp.c_str(), target.c_str()) == 0)
      PlatformNoteNameMade(target);
  }
  in.close();
  return unlink(path.c_str()) == 0 || errno == ENOENT ? 1 : 0;
}
