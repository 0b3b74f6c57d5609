#include "support/otheruser.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

bool OtherUserPossible() { return geteuid() == 0; }

void OpenToOthers(const std::string& path) {
  for (std::filesystem::path p = std::filesystem::absolute(path); !p.empty(); p = p.parent_path()) {
    struct stat st;
    if (stat(p.c_str(), &st) == 0) chmod(p.c_str(), (st.st_mode & 07777) | 0555);
    if (p == p.parent_path()) break;
  }
}
