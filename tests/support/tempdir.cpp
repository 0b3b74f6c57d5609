/*
 * Makes uniquely named temporary folders and removes them. Each live folder's path sits in a
 * process-wide set under a mutex, so RemoveLiveTempDirs can delete those still open before a
 * deliberate abort. The file also holds small whole-file helpers and a scoped change of working
 * folder.
 */
#include "support/tempdir.h"

#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

// Never destroyed: a folder of a static object may still go at the process's end.
struct SLiveDirs {
  std::mutex m_Lock;
  std::set<std::string> m_Paths;
};

SLiveDirs& LiveDirs() {
  // The set is allocated once and never freed, so a CTempDir destroyed during static destruction
  // still finds the set and its lock.
  static SLiveDirs* dirs = new SLiveDirs;
  return *dirs;
}

void RemoveFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

bool IsMemoryFileSystem(const char* path) {
  struct statfs fs {};
  // The path must be a tmpfs that this process can write. Otherwise the constructor falls back to
  // the system temporary folder.
  return statfs(path, &fs) == 0 && fs.f_type == TMPFS_MAGIC && access(path, W_OK) == 0;
}

}  // namespace

CTempDir::CTempDir(ETempPlace place) {
  const std::filesystem::path root = place == ETempPlace::Memory && IsMemoryFileSystem("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  std::string pattern = (root / "vorrin-test-XXXXXX").string();
  // mkdtemp replaces the six X characters in place and creates the folder for its owner only.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_Path = pattern;
  std::lock_guard<std::mutex> hold(LiveDirs().m_Lock);
  LiveDirs().m_Paths.insert(m_Path);
}

CTempDir::~CTempDir() {
  {
    std::lock_guard<std::mutex> hold(LiveDirs().m_Lock);
    LiveDirs().m_Paths.erase(m_Path);
  }
  RemoveFolder(m_Path);
}

// The program's private home (support/privatehome), where the program has one.
__attribute__((weak)) void RemovePrivateTestHome();

void RemoveLiveTempDirs() {
  std::lock_guard<std::mutex> hold(LiveDirs().m_Lock);
  for (const std::string& path : LiveDirs().m_Paths) RemoveFolder(path);
  LiveDirs().m_Paths.clear();
  // The weak declaration leaves the address null when no linked code defines it, so it is called
  // only where it exists.
  if (RemovePrivateTestHome) RemovePrivateTestHome();
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void WriteWholeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

CWorkingDir::CWorkingDir(const std::string& path) : m_Old(std::filesystem::current_path().string()) {
  // Throws when the path cannot be entered. The destructor's restore ignores errors instead.
  std::filesystem::current_path(path);
}

CWorkingDir::~CWorkingDir() {
  std::error_code ec;
  std::filesystem::current_path(m_Old, ec);
}
