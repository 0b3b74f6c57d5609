// A release that changes one file alone, for every kind of file a game or the casino lists: a
// game's own script and picture, a file the blackjack games share (their library, a picture, a
// script), the client's library, script and picture, a script the client and the installer share,
// and the installer's own script. One run of the installer as the lobby's "Update" starts it (the
// game's id on its command line) must leave every file the installed modules list as the release
// has it, every installed module at status 1 and no package behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "common/updater/fversiondefaults.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/modstatus.h"
#include "installerrun.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;

constexpr int32_t kBlackjackId = 1020000;
constexpr int32_t kRunMs = 240000;

struct SKind {
  const char* m_Name;
  const char* m_Module;  // the module of the served list that owns the file
  const char* m_File;
};

void PrintTo(const SKind& kind, std::ostream* os) { *os << kind.m_File; }

// The file's release: its bytes with a mark behind them, which every reader of the kind skips (a
// comment in a script, bytes past a picture's data or a library's sections).
std::string Released(const std::string& file) {
  const std::string bytes = ReadWholeFile(std::string(VorrinDistDir()) + "/" + file);
  return bytes + (file.size() > 4 && file.compare(file.size() - 4, 4, ".xrs") == 0 ? "\n; rebuilt\n" : "rebuilt");
}

class ReleaseKinds : public CInstallerRun, public ::testing::WithParamInterface<SKind> {
 protected:
  void SetUp() override {
    SKIP_WHOLE_RUN_UNDER_SANITIZERS();
    SetUpRun({});
  }

  // Every file of the served list that an installed module owns, or that an installed game
  // shares, against the disk: the names that differ from their entries.
  std::vector<std::string> FilesNotAsReleased() {
    CFVModuleHandler served;
    EXPECT_EQ(served.ReadModuleList(m_Folder.File("served/srvmap.lst").c_str(), 1, 1), 1);
    std::vector<std::string> wrong;
    std::map<std::string, bool> shared;
    const auto check = [&](const char* name, uint32_t crc) {
      uint32_t disk = 0;
      if (!Callback_FileCalcCRC(Home(name).c_str(), &disk) || disk != crc) wrong.push_back(name);
    };
    for (served.FirstNormalModule(); served.ExistsNormalModule(); served.NextNormalModule()) {
      served.FetchNormalModule();
      if (Status(served.CurrModule_GetName()) == MODSTATUS_NOT_INSTALLED) continue;
      for (served.NormalFile_First(); served.NormalFile_Exists(); served.NormalFile_Next())
        if (served.NormalFile_Fetch()) check(served.NormalFile_GetNormalName(), served.NormalFile_GetNormalCRC());
      for (served.IndirectFile_First(); served.IndirectFile_Exists(); served.IndirectFile_Next())
        if (served.IndirectFile_Fetch()) shared[served.IndirectFile_GetName()] = true;
    }
    for (served.FirstIndirectModule(); served.ExistsIndirectModule(); served.NextIndirectModule()) {
      served.FetchIndirectModule();
      for (served.NormalFile_First(); served.NormalFile_Exists(); served.NormalFile_Next())
        if (served.NormalFile_Fetch() && shared.count(served.NormalFile_GetNormalName()))
          check(served.NormalFile_GetNormalName(), served.NormalFile_GetNormalCRC());
    }
    return wrong;
  }
};

TEST_P(ReleaseKinds, OneRunBringsTheChangedFileAndEveryStatusIsOne) {
  const SKind& kind = GetParam();
  const std::string released = Released(kind.m_File);
  const std::string line = BuildAndServe(kind.m_Module, kind.m_File, released);
  ASSERT_FALSE(line.empty());
  ServeList({{kind.m_File, line}});
  AnswerStartUps(1);
  ASSERT_TRUE(StartInstaller({std::to_string(kBlackjackId)}));
  EXPECT_EQ(m_Installer.Wait(kRunMs), 1) << m_Installer.Stderr();
  EXPECT_TRUE(ReadWholeFile(Home(kind.m_File)) == released) << kind.m_File << " is the release's";
  EXPECT_EQ(FilesNotAsReleased(), std::vector<std::string>{});
  for (const char* module : {"Casino", "Install", "Blackjack"}) EXPECT_EQ(Status(module), MODSTATUS_INSTALLED) << module;
  EXPECT_EQ(LeftPackages(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReleaseKinds,
    ::testing::Values(SKind{"GameScript", "Blackjack", "xrs/kavo_main.xrs"},
                      SKind{"GamePicture", "Blackjack", "pictures/kavo/kavo_table0.bmp"},
                      SKind{"SharedLibrary", "BlackjackShared", "kavo.so"},
                      SKind{"SharedPicture", "BlackjackShared", "pictures/kavo/cards.bmp"},
                      SKind{"SharedScript", "BlackjackShared", "xrs/kavo_panel.xrs"},
                      SKind{"ClientLibrary", "Casino", "libcommon.so"},
                      SKind{"ClientScript", "Casino", "xrs/mc_main.xrs"},
                      SKind{"ClientPicture", "Casino", "pictures/lobby/lobby.bmp"},
                      SKind{"ClientAndInstallerScript", "Shared", "xrs/common.xrs"},
                      SKind{"InstallerScript", "Install", "xrs/install.xrs"}),
    [](const ::testing::TestParamInfo<SKind>& info) { return std::string(info.param.m_Name); });
}  // namespace
