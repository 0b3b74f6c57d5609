// xProgramExists never disagrees with xExecuteFile: 1 exactly where the start hands a program to
// the launcher, 0 where it fails or hands a file to the desktop's opener.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "ostrel/system/shell.h"
#include "platform/modules/modules.h"
#include "platform/shell/launchrecorder.h"
#include "support/tempdir.h"

namespace {
namespace fs = std::filesystem;

// Each case makes one file in a fresh working folder and asks for it by a Windows-style name. The
// case shows that ".exe" is dropped and case ignored, and that "UNWISE.EXE" is answered by a file
// named "uninstall". The execute bit alone does not make a program: a text file with it, or a
// folder, counts as none.
TEST(ProgramExists, AgreesWithTheStartForEveryKindOfFile) {
  const std::string elf = PlatformProgramFolder() + "/sysservices_child";
  const struct {
    const char* m_Why;
    const char* m_File;     // as written on disk
    const char* m_Asked;    // as the caller names it
    // Makes the file at the given path. The missing and address cases make nothing.
    std::function<void(const std::string&)> m_Make;
    int32_t m_Exists;
  } cases[] = {
      {"an ELF program", "casino", "casino.exe", [&](const std::string& p) { fs::copy_file(elf, p); }, 1},
      {"another case", "casino", "CASINO.EXE", [&](const std::string& p) { fs::copy_file(elf, p); }, 1},
      {"a script", "install", "install.exe",
       [](const std::string& p) { WriteWholeFile(p, "#!/bin/sh\nexit 0\n"); chmod(p.c_str(), 0755); }, 1},
      {"the uninstaller", "uninstall", "UNWISE.EXE",
       [](const std::string& p) { WriteWholeFile(p, "#!/bin/sh\nexit 0\n"); chmod(p.c_str(), 0755); }, 1},
      {"the uninstaller's own name", "UNWISE", "UNWISE.EXE",
       [](const std::string& p) { WriteWholeFile(p, "#!/bin/sh\nexit 0\n"); chmod(p.c_str(), 0755); }, 0},
      {"missing", "nothing", "casino.exe", [](const std::string&) {}, 0},
      {"not executable", "casino", "casino.exe",
       [](const std::string& p) { WriteWholeFile(p, "#!/bin/sh\nexit 0\n"); chmod(p.c_str(), 0644); }, 0},
      {"a document with the execute bit", "casino", "casino.exe",
       [](const std::string& p) { WriteWholeFile(p, "plain text"); chmod(p.c_str(), 0755); }, 0},
      {"a folder", "casino", "casino.exe", [](const std::string& p) { fs::create_directory(p); }, 0},
      {"an address", "x", "http://example.org/", [](const std::string&) {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Why);
    CTempDir dir;
    CWorkingDir work(dir.Path());
    c.m_Make(dir.File(c.m_File));
    CLaunchRecorder launches;
    const int32_t started = xExecuteFile(c.m_Asked, "");
    // A start counts as a program only if xExecuteFile returned 0 and the recorder saw exactly one
    // launch, and that launch did not go through xdg-open.
    const bool program = started == 0 && launches.m_Started.size() == 1 && launches.m_Started[0][0] != "xdg-open";
    EXPECT_EQ(xProgramExists(c.m_Asked), c.m_Exists);
    EXPECT_EQ(program ? 1 : 0, c.m_Exists);
  }
  // Null and empty names answer 0.
  EXPECT_EQ(xProgramExists(nullptr), 0);
  EXPECT_EQ(xProgramExists(""), 0);
}
}  // namespace
