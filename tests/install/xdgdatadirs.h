// XDG_DATA_DIRS pointed at a folder of the test's own (the all-users applications menu lies
// below it) for as long as the object lives.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class CXdgDataDirs {
 public:
  explicit CXdgDataDirs(const std::string& dirs) {
    if (const char* saved = std::getenv("XDG_DATA_DIRS")) m_Saved = saved;
    setenv("XDG_DATA_DIRS", dirs.c_str(), 1);
  }
  ~CXdgDataDirs() {
    if (m_Saved)
      setenv("XDG_DATA_DIRS", m_Saved->c_str(), 1);
    else
      unsetenv("XDG_DATA_DIRS");
  }
  CXdgDataDirs(const CXdgDataDirs&) = delete;
  CXdgDataDirs& operator=(const CXdgDataDirs&) = delete;

 private:
  std::optional<std::string> m_Saved;
};
