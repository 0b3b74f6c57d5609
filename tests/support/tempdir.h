// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#pragma once

#include <string>
#include <vector>

// Where a temporary folder lies. A database whose test is about money, rounds or records, not
// about surviving a crash, lives in memory: every committed change of the database waits for the
// disk otherwise, which costs a long suite minutes. Tests of durability (a process killed in a
// transaction, data on the disk) stay on the disk.
enum class ETempPlace { Disk, Memory };

class CTempDir {
 public:
  // Memory: a folder on /dev/shm when that is a memory file system, else on the disk as usual.
  explicit CTempDir(ETempPlace place = ETempPlace::Disk);
  ~CTempDir();
  CTempDir(const CTempDir&) = delete;
  CTempDir& operator=(const CTempDir&) = delete;

  const std::string& Path() const { return m_Path; }
  std::string File(const std::string& name) const { return m_Path + "/" + name; }

 private:
  std::string m_Path;
};

// Removes every temporary folder this process still has: a test that stops its process on purpose
// (an abort) calls it first, for nothing of such a process removes its folders otherwise.
void RemoveLiveTempDirs();

// The whole content of a file, or an empty string when it cannot be read.
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& content);
// The lines of a text, without their line feeds.
std::vector<std::string> SplitLines(const std::string& text);

// Makes a folder the working folder for the life of the object.
class CWorkingDir {
 public:
  explicit CWorkingDir(const std::string& path);
  ~CWorkingDir();
  CWorkingDir(const CWorkingDir&) = delete;
  CWorkingDir& operator=(const CWorkingDir&) = delete;

 private:
  std::string m_Old;
};
