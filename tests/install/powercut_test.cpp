// A power cut at any moment of an installation: the package's files, the installed list and the
// status as a file system that forgets what was not waited for could leave them, and a start
// after it. Every such start must end with the whole old package or the whole new one, and never
// hold a file for what the installed list says it is unless it is (the start reads only programs
// and scripts again; every other file is trusted to the list).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "common/updater/fversionbuild.h"
#include "common/updater/fversiondefaults.h"
#include "common/updater/fversionvalidate.h"
#include "common/updater/fvleftovers.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "installfixture.h"
#include "ostrel/files/crc.h"
#include "ostrel/files/filehelpers.h"
#include "platform/files/replacingset.h"
#include "support/forgetfuldisk.h"
#include "support/httppeers.h"

namespace fs = std::filesystem;

namespace {
constexpr char kGame[] = "Dice";
constexpr char kList[] = R"(
{ = module, Dice
    Description = "Dice"
    Classname = game
    Mode = Normal
    MustDownload = FALSE
    File = dice.so
    File = xrs/dice.xrs
    File = pictures/dice/board.bmp
    File = sounds/dice/roll.wav
    File = data/odds.dat
}
)";

// The game's files in a version; every file differs between versions.
std::map<std::string, std::string> GameFiles(int version) {
  const std::string v = std::to_string(version);
  return {{"dice.so", TestContent(4000, 10 + version)},
          {"xrs/dice.xrs", "{ = Strings\n    DICE = 1, \"Dice " + v + "\"\n}\n"},
          {"pictures/dice/board.bmp", "BM" + TestContent(6000, 20 + version)},
          {"sounds/dice/roll.wav", "RIFF" + TestContent(5000, 30 + version)},
          {"data/odds.dat", "odds " + v + TestContent(300, 40 + version)}};
}

// A release of the version built as the servers and a finished installation have it.
SBuiltRelease Build(const std::string& base, int version) {
  for (const auto& [name, bytes] : GameFiles(version)) {
    fs::create_directories(fs::path(base + "/release/" + name).parent_path());
    WriteWholeFile(base + "/release/" + name, bytes);
  }
  WriteWholeFile(base + "/release/modules.lst", kList);
  SBuiltRelease built{base + "/server", base + "/target"};
  EXPECT_EQ(FVersion_BuildInstall((base + "/release/").c_str(), (built.m_Server + "/").c_str(),
                                  (built.m_Target + "/").c_str(), "modules.lst", "filemap.lst", "srvmap.lst",
                                  "modstatus.lst", kBos),
            1);
  return built;
}

uint32_t CrcOfFile(const std::string& name) {
  uint32_t crc = 0;
  return xCalcFileCrc(name.c_str(), &crc, XCRC_POLY) ? crc : 0xDEADBEEFu;
}

// Where a start left the game.
struct SAfterStart {
  int m_Old = 0, m_New = 0;
  std::vector<std::string> m_Lies;  // files the installed list names with a CRC they do not have
  int32_t m_Status = -1;
  std::vector<std::string> m_Leftovers;
};

// A start in the working folder as the client's check makes it: what was cut off is finished,
// then the files are checked against the lists.
SAfterStart Start() {
  SAfterStart after;
  FVFinishInterruptedWork(".");
  FVersion_ValidateFiles("srvmap.lst", "filemap.lst", 0, 0, 0, nullptr, 1);
  const auto oldFiles = GameFiles(1), newFiles = GameFiles(2);
  for (const auto& [name, bytes] : newFiles) {
    const std::string disk = ReadWholeFile(name);
    after.m_Old += fs::exists(name) && disk == oldFiles.at(name);
    after.m_New += fs::exists(name) && disk == bytes;
  }
  CFVModuleHandler installed;
  if (installed.ReadModuleList("filemap.lst", 1, kBos) && installed.FindModule(kGame)) {
    for (installed.NormalFile_First(); installed.NormalFile_Exists(); installed.NormalFile_Next()) {
      if (!installed.NormalFile_Fetch() || !installed.NormalFile_HaveNormalCRC()) continue;
      const std::string name = installed.NormalFile_GetNormalName();
      if (fs::exists(name) && CrcOfFile(name) != installed.NormalFile_GetNormalCRC()) after.m_Lies.push_back(name);
    }
  }
  CKCBLModStatus status;
  status.LoadFile();
  after.m_Status = status.GetFlagForThisModule(kGame);
  for (const auto& e : fs::recursive_directory_iterator("."))
    if (FVIsLeftover(e.path().filename().c_str(), e.is_directory() ? 1 : 0) ||
        e.path().filename() == PLATFORM_REPLACING_JOURNAL)
      after.m_Leftovers.push_back(e.path().string());
  return after;
}

class InstallPowerCutTest : public InstallTest {
 protected:
  // The old version installed (its files and its records), the new one on the server, its package
  // fetched and checked, the game asked for.
  void LayOutUpdate() {
    m_Old = Build(m_Releases.File("v1"), 1);
    m_New = Build(m_Releases.File("v2"), 2);
    fs::copy(m_Old.m_Target, m_Install, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(m_New.m_Server + "/filemap.lst", Local("srvmap.lst"), fs::copy_options::overwrite_existing);
    fs::create_directories(Local("modules"));
    fs::copy_file(m_New.m_Server + "/modules/Dice.bos", Local("modules/Dice.bos"));
    CKCBLModStatus status;
    ASSERT_EQ(status.SetFlagForThisModule(kGame, MODSTATUS_INSTALL_ASKED), 1);
    ASSERT_EQ(m_Handler.ReadModuleList("srvmap.lst", 1, kBos), 1);
  }

  // What the installer does for a game the player asked for: the package unpacked, the final
  // check that records it, the journal ended.
  void Install() {
    BInstaller installer(&m_Handler, BINSTALLER_NO_SOURCE);
    const GamestxtCFVModule module = Module(kGame);
    ASSERT_EQ(installer.AddDownloadModule(&module), 1);
    ASSERT_EQ(RunInstaller(installer), "");
    CGames games;
    games.Add(new GamestxtCFVModule(module));
    ASSERT_EQ(FVersion_ValidateFiles("srvmap.lst", "filemap.lst", 0, 1, 0, &games, 1), 1);
    ASSERT_EQ(PlatformEndReplacing(PLATFORM_REPLACING_JOURNAL), 1);
  }

  CTempDir m_Releases;
  SBuiltRelease m_Old, m_New;
};
}  // namespace

TEST_F(InstallPowerCutTest, EveryMomentOfAnInstallationEndsWholeOldOrWholeNewAfterAStart) {
  LayOutUpdate();
  CForgetfulDisk disk(m_Install);
  Install();
  disk.Stop();
  ASSERT_EQ(Start().m_New, 5) << "the installation itself put the new version in place";

  if (std::getenv("POWERCUT_STEPS"))
    for (size_t i = 0; i < disk.Steps(); ++i) std::printf("%zu %s\n", i, disk.Describe(i).c_str());
  int endedOld = 0, endedNew = 0;
  const auto states = disk.AllStates();
  for (const auto& [steps, state] : states) {
    CTempDir cut;
    CForgetfulDisk::LayOut(state, cut.Path());
    CWorkingDir in(cut.Path());
    const SAfterStart after = Start();
    const std::string when = "power cut after " + std::to_string(steps) + " calls (last: " +
                             (steps ? disk.Describe(steps - 1) : std::string("none")) + ")";
    ASSERT_TRUE(after.m_Old == 5 || after.m_New == 5) << when << ": " << after.m_Old << " old, " << after.m_New << " new";
    EXPECT_EQ(after.m_Lies, std::vector<std::string>{}) << when << ": the installed list vouches for what is not there";
    EXPECT_EQ(after.m_Status == MODSTATUS_INSTALLED, after.m_New == 5) << when << ": status " << after.m_Status;
    EXPECT_EQ(after.m_Leftovers, std::vector<std::string>{}) << when;
    (after.m_New == 5 ? endedNew : endedOld)++;
  }
  // The cuts fell on both sides of the moment the package took its place.
  EXPECT_GT(endedOld, 0);
  EXPECT_GT(endedNew, 0);
  RecordProperty("states", static_cast<int>(states.size()));
}
