// A power cut at any moment of an update: a game's package, or the client's own files, the
// installed list and the status as a file system that forgets what was not waited for could leave
// them, and a start after it. Every such start must end with the whole old set of files or the
// whole new one, and never hold a file for what the installed list says it is unless it is (the
// start reads only programs and scripts again; every other file is trusted to the list).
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
// What is updated: a game's package, put into place by the installer's engine, or the client's
// own files, each file packed alone and put into place by the updater's pass (as the installer's
// check of its own files, and the client's start, run it).
struct SUpdated {
  const char* m_Name;
  const char* m_Module;
  std::string m_List;
  bool m_OwnFiles;
};

void PrintTo(const SUpdated& updated, std::ostream* os) { *os << updated.m_Name; }

// The files in a version; every file differs between versions.
std::map<std::string, std::string> Files(int version) {
  const std::string v = std::to_string(version);
  return {{"dice.so", TestContent(4000, 10 + version)},
          {"xrs/dice.xrs", "{ = Strings\n    DICE = 1, \"Dice " + v + "\"\n}\n"},
          {"pictures/dice/board.bmp", "BM" + TestContent(6000, 20 + version)},
          {"sounds/dice/roll.wav", "RIFF" + TestContent(5000, 30 + version)},
          {"data/odds.dat", "odds " + v + TestContent(300, 40 + version)}};
}
const size_t kFileCount = Files(1).size();

// The module list of the release: one module of the five files.
std::string ListOf(const char* module, const char* kind, bool forced) {
  std::string list = std::string("{ = module, ") + module + "\n    Description = \"" + module + "\"\n    Classname = " +
                     kind + "\n    Mode = Normal\n    MustDownload = " + (forced ? "TRUE" : "FALSE") + "\n";
  for (const auto& [file, bytes] : Files(1)) list += "    File = " + file + "\n";
  return list + "}\n";
}

const SUpdated kGame{"game", "Dice", ListOf("Dice", "game", false), false};
const SUpdated kClient{"client", "Client", ListOf("Client", "client", true), true};

// A release of the version built as the servers and a finished installation have it.
SBuiltRelease Build(const std::string& base, const SUpdated& updated, int version) {
  for (const auto& [name, bytes] : Files(version)) {
    fs::create_directories(fs::path(base + "/release/" + name).parent_path());
    WriteWholeFile(base + "/release/" + name, bytes);
  }
  WriteWholeFile(base + "/release/modules.lst", updated.m_List);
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

// Where a start left the files.
struct SAfterStart {
  size_t m_Old = 0, m_New = 0;
  std::vector<std::string> m_Lies;  // files the installed list names with a CRC they do not have
  int32_t m_Status = -1;
  std::vector<std::string> m_Leftovers;
};

// A start in the working folder as the client's check makes it: what was cut off is finished,
// then the files are checked against the lists.
SAfterStart Start(const char* module) {
  SAfterStart after;
  FVFinishInterruptedWork(".");
  FVersion_ValidateFiles("srvmap.lst", "filemap.lst", 0, 0, 0, nullptr, 1);
  const auto oldFiles = Files(1), newFiles = Files(2);
  for (const auto& [name, bytes] : newFiles) {
    const std::string disk = ReadWholeFile(name);
    after.m_Old += fs::exists(name) && disk == oldFiles.at(name);
    after.m_New += fs::exists(name) && disk == bytes;
  }
  CFVModuleHandler installed;
  if (installed.ReadModuleList("filemap.lst", 1, kBos) && installed.FindModule(module)) {
    for (installed.NormalFile_First(); installed.NormalFile_Exists(); installed.NormalFile_Next()) {
      if (!installed.NormalFile_Fetch() || !installed.NormalFile_HaveNormalCRC()) continue;
      const std::string name = installed.NormalFile_GetNormalName();
      if (fs::exists(name) && CrcOfFile(name) != installed.NormalFile_GetNormalCRC()) after.m_Lies.push_back(name);
    }
  }
  CKCBLModStatus status;
  status.LoadFile();
  after.m_Status = status.GetFlagForThisModule(module);
  for (const auto& e : fs::recursive_directory_iterator("."))
    if (FVIsLeftover(e.path().filename().c_str(), e.is_directory() ? 1 : 0) ||
        e.path().filename() == PLATFORM_REPLACING_JOURNAL)
      after.m_Leftovers.push_back(e.path().string());
  return after;
}

class InstallPowerCutTest : public InstallTest, public ::testing::WithParamInterface<SUpdated> {
 protected:
  const SUpdated& Updated() const { return GetParam(); }

  // The old version installed (its files and its records), the new one on the server, its
  // packages fetched and checked: the game's package, or each of the client's files packed, as
  // the download of the client's own files leaves them.
  void LayOutUpdate() {
    m_Old = Build(m_Releases.File("v1"), Updated(), 1);
    m_New = Build(m_Releases.File("v2"), Updated(), 2);
    fs::copy(m_Old.m_Target, m_Install, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(m_New.m_Server + "/filemap.lst", Local("srvmap.lst"), fs::copy_options::overwrite_existing);
    if (Updated().m_OwnFiles) {
      for (const auto& [name, bytes] : Files(2)) {
        fs::create_directories(fs::path(Local(name)).parent_path());
        fs::copy_file(m_New.m_Server + "/" + name + ".bos", Local(name + ".bos"));
      }
      return;
    }
    fs::create_directories(Local("modules"));
    fs::copy_file(m_New.m_Server + "/modules/Dice.bos", Local("modules/Dice.bos"));
    CKCBLModStatus status;
    ASSERT_EQ(status.SetFlagForThisModule(Updated().m_Module, MODSTATUS_INSTALL_ASKED), 1);
    ASSERT_EQ(m_Handler.ReadModuleList("srvmap.lst", 1, kBos), 1);
  }

  void Install() {
    if (Updated().m_OwnFiles) return UpdateOwnFiles();
    // What the installer does for a game the player asked for: the package unpacked, the final
    // check that records it, the journal ended.
    BInstaller installer(&m_Handler, BINSTALLER_NO_SOURCE);
    const GamestxtCFVModule module = Module(Updated().m_Module);
    ASSERT_EQ(installer.AddDownloadModule(&module), 1);
    ASSERT_EQ(RunInstaller(installer), "");
    CGames games;
    games.Add(new GamestxtCFVModule(module));
    ASSERT_EQ(FVersion_ValidateFiles("srvmap.lst", "filemap.lst", 0, 1, 0, &games, 1), 1);
    ASSERT_EQ(PlatformEndReplacing(PLATFORM_REPLACING_JOURNAL), 1);
  }

  // The check of the installer's own files: two passes, the forced modules' files fetched (here
  // found fetched), unpacked and put into place.
  void UpdateOwnFiles() { ASSERT_EQ(FVersion_ValidateFiles("srvmap.lst", "filemap.lst", 1, 1, 0, nullptr, 1), 1); }

  CTempDir m_Releases;
  SBuiltRelease m_Old, m_New;
};
}  // namespace

TEST_P(InstallPowerCutTest, EveryMomentOfAnUpdateEndsWholeOldOrWholeNewAfterAStart) {
  LayOutUpdate();
  CForgetfulDisk disk(m_Install);
  Install();
  disk.Stop();
  ASSERT_EQ(Start(Updated().m_Module).m_New, kFileCount) << "the update itself put the new version in place";

  if (std::getenv("POWERCUT_STEPS"))
    for (size_t i = 0; i < disk.Steps(); ++i) std::printf("%zu %s\n", i, disk.Describe(i).c_str());
  int endedOld = 0, endedNew = 0;
  const auto states = disk.AllStates();
  for (const auto& [steps, state] : states) {
    CTempDir cut;
    CForgetfulDisk::LayOut(state, cut.Path());
    CWorkingDir in(cut.Path());
    const SAfterStart after = Start(Updated().m_Module);
    const std::string when = "power cut after " + std::to_string(steps) + " calls (last: " +
                             (steps ? disk.Describe(steps - 1) : std::string("none")) + ")";
    ASSERT_TRUE(after.m_Old == kFileCount || after.m_New == kFileCount)
        << when << ": " << after.m_Old << " old, " << after.m_New << " new";
    EXPECT_EQ(after.m_Lies, std::vector<std::string>{}) << when << ": the installed list vouches for what is not there";
    EXPECT_EQ(after.m_Status == MODSTATUS_INSTALLED, after.m_New == kFileCount) << when << ": status " << after.m_Status;
    EXPECT_EQ(after.m_Leftovers, std::vector<std::string>{}) << when;
    (after.m_New == kFileCount ? endedNew : endedOld)++;
  }
  // The cuts fell on both sides of the moment the files took their place.
  EXPECT_GT(endedOld, 0);
  EXPECT_GT(endedNew, 0);
  RecordProperty("states", static_cast<int>(states.size()));
}

INSTANTIATE_TEST_SUITE_P(Updates, InstallPowerCutTest, ::testing::Values(kGame, kClient),
                         [](const ::testing::TestParamInfo<SUpdated>& info) { return std::string(info.param.m_Name); });
