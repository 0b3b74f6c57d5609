// The update driver's check: one file in one game, over the server's CRC, the installed record,
// the file on disk, its extension, the forced flag and the indirect (shared) modules; and the
// statuses that the games list is built from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/updater/fversioncallbacks.h"
#include "common/updater/fversionvalidate.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "updatetree.h"

namespace {
// None means no installed record, Server a record of the server's content and Old a record of the
// earlier content; EDisk uses the same meanings for the file on disk.
enum class ERecord { None, Server, Old };
enum class EDisk { Absent, Server, Old };

// One row describes the setup of a single file of module "Game", or of "Shared" when m_Shared is
// set, and what the check must leave behind.
struct SFileCase {
  const char* m_pLabel;
  const char* m_pFile;
  bool m_Shared;  // in the INDIRECT module "Shared", which the game lists
  int32_t m_Forced;
  int32_t m_Status;  // of the game, before
  ERecord m_Record;
  EDisk m_Disk;
  // Expected:
  bool m_Fetched;         // offered to Download (which fails, so nothing is unpacked)
  ERecord m_RecordAfter;  // the installed record after the run
  int32_t m_StatusAfter;
  int32_t m_Missing;  // MissingCriticalFiles calls
};

// For example, "changed library of a forced module" has a record of the new content but old
// content on disk. The file is offered to Download, the record is rewritten to the disk's CRC, the
// status drops from 1 to 2 and MissingCriticalFiles is reported once.
const SFileCase kFileCases[] = {
    {"unchanged library", "game.dll", false, 0, 1, ERecord::Server, EDisk::Server, false, ERecord::Server, 1, 0},
    {"disk equals the server, record old: registered only", "game.dll", false, 1, 1, ERecord::Old, EDisk::Server,
     false, ERecord::Server, 1, 0},
    {"trusted picture equal to the server, record old: registered", "pic.bmp", false, 1, 1, ERecord::Old,
     EDisk::Server, false, ERecord::Server, 1, 0},
    {"trusted picture changed on disk goes unseen", "pic.bmp", false, 1, 1, ERecord::Server, EDisk::Old, false,
     ERecord::Server, 1, 0},
    {"changed library of an installed game: status 2 only", "game.dll", false, 0, 1, ERecord::Server, EDisk::Old,
     false, ERecord::Old, 2, 0},
    {"changed library of a forced module: fetched", "game.dll", false, 1, 1, ERecord::Server, EDisk::Old, true,
     ERecord::Old, 2, 1},
    {"missing script the record claims, forced: fetched", "xrs/game.xrs", false, 1, 1, ERecord::Server,
     EDisk::Absent, true, ERecord::None, 2, 1},
    {"missing script of an installed game: status 2", "xrs/game.xrs", false, 0, 1, ERecord::Server, EDisk::Absent,
     false, ERecord::None, 2, 0},
    {"changed script, forced: fetched", "xrs/game.xrs", false, 1, 1, ERecord::Server, EDisk::Old, true,
     ERecord::Old, 2, 1},
    {"no record and no file, forced: fetched", "sounds/win.wav", false, 1, 1, ERecord::None, EDisk::Absent, true,
     ERecord::None, 2, 1},
    {"no record, file equal to the server: registered", "sounds/win.wav", false, 1, 1, ERecord::None, EDisk::Server,
     false, ERecord::Server, 1, 0},
    {"changed shared library (.so), forced: fetched", "libgame.so", false, 1, 1, ERecord::Server, EDisk::Old, true,
     ERecord::Old, 2, 1},
    {"changed program without extension, forced: fetched", "casino", false, 1, 1, ERecord::Server, EDisk::Old, true,
     ERecord::Old, 2, 1},
    {"changed .exe, forced: fetched", "setup.exe", false, 1, 1, ERecord::Server, EDisk::Old, true, ERecord::Old, 2,
     1},
    {"changed authority file (.pem), forced: fetched", "operator.pem", false, 1, 1, ERecord::Server, EDisk::Old, true,
     ERecord::Old, 2, 1},
    {"shared file missing, its game forced: fetched", "shared/font.xbf", true, 1, 1, ERecord::Server, EDisk::Absent,
     true, ERecord::None, 2, 1},
    {"shared file missing, its game installed: status 2", "shared/font.xbf", true, 0, 1, ERecord::Server,
     EDisk::Absent, false, ERecord::None, 2, 0},
    {"shared file equal to the server, record old: registered", "shared/common.xrs", true, 0, 1, ERecord::Old,
     EDisk::Server, false, ERecord::Server, 1, 0},
    {"game not installed, not forced: not checked", "game.dll", false, 0, 0, ERecord::Server, EDisk::Absent, false,
     ERecord::Server, 0, 0},
    {"shared file of a game not checked is skipped", "shared/font.xbf", true, 0, 0, ERecord::Server, EDisk::Absent,
     false, ERecord::Server, 0, 0},
    {"installation asked (3) becomes 0: not checked", "game.dll", false, 0, 3, ERecord::Server, EDisk::Old, false,
     ERecord::Server, 0, 0},
    {"update asked (4) becomes 2", "game.dll", false, 0, 4, ERecord::Server, EDisk::Server, false, ERecord::Server, 2,
     0},
    {"update asked (4), file changed: stays 2", "game.dll", false, 0, 4, ERecord::Server, EDisk::Old, false,
     ERecord::Old, 2, 0},
    {"forced game not installed is checked and fetched", "game.dll", false, 1, 0, ERecord::None, EDisk::Absent, true,
     ERecord::None, 0, 1},
};

// Gives each row the full tree fixture plus its SFileCase parameter.
class FileCases : public CUpdateTree, public ::testing::WithParamInterface<SFileCase> {};

// The contents differ by side and by file name, e.g. "new game.dll" against "old game.dll", so
// each gives its own CRC.
std::string Content(const SFileCase& c, bool server) { return std::string(server ? "new " : "old ") + c.m_pFile; }
}  // namespace

TEST_P(FileCases, DecideWhatIsFetchedRegisteredAndRecorded) {
  const SFileCase& c = GetParam();
  const std::string module = c.m_Shared ? "Shared" : "Game";
  // "Game" goes into both lists, so the installed list is always written and keeps the same forced
  // flag as the server's.
  m_Server.Module("Game", FVMODULE_NORMAL, c.m_Forced);
  m_Installed.Module("Game", FVMODULE_NORMAL, c.m_Forced);
  if (c.m_Shared) {
    m_Server.Module("Shared", FVMODULE_INDIRECT, 0);
    m_Installed.Module("Shared", FVMODULE_INDIRECT, 0);
  }
  Serve(module, c.m_pFile, Content(c, true));
  // The game lists the shared file as an indirect file, which ties the shared file's check to the
  // game's status and forced flag.
  if (c.m_Shared) m_Server.IndFile("Game", c.m_pFile);
  if (c.m_Record != ERecord::None) {
    Record(module, c.m_pFile, Content(c, c.m_Record == ERecord::Server));
    if (c.m_Shared) m_Installed.IndFile("Game", c.m_pFile);
  }
  // Set even when the row has no record, so "filemap.lst" exists holding the modules only.
  m_HaveInstalled = true;
  if (c.m_Disk != EDisk::Absent) Put(c.m_pFile, Content(c, c.m_Disk == EDisk::Server));
  Statuses({{"Game", c.m_Status}});
  WriteLists();
  // A single answer with result 0 and stop 1: the one download fails and asks the driver to stop.
  Host().m_Answers = {{0, 1}};  // the host stops the downloads: nothing is unpacked

  EXPECT_EQ(Validate(), 1);

  // The trailing space keeps this from matching "DownloadComplete".
  const std::vector<std::string> fetched = Host().Calls("Download ");
  if (c.m_Fetched)
    EXPECT_EQ(fetched, std::vector<std::string>{std::string("Download ") + c.m_pFile + ".zpk"});
  else
    EXPECT_TRUE(fetched.empty()) << fetched.front();
  // The prefix "Unpack" covers UnpackStart, UnpackProgress, UnpackFile and UnpackEnd together.
  EXPECT_TRUE(Host().Calls("Unpack").empty());
  const int64_t crc = InstalledCRC(module, c.m_pFile);
  switch (c.m_RecordAfter) {
    case ERecord::None: EXPECT_EQ(crc, -1); break;
    case ERecord::Server: EXPECT_EQ(crc, Crc(Content(c, true))); break;
    case ERecord::Old: EXPECT_EQ(crc, Crc(Content(c, false))); break;
  }
  EXPECT_EQ(StatusOf("Game"), c.m_StatusAfter);
  EXPECT_EQ(Host().Calls("MissingCriticalFiles").size(), static_cast<size_t>(c.m_Missing));
  // Since the download failed, the disk must hold exactly what the row put there.
  if (c.m_Disk == EDisk::Absent)
    EXPECT_FALSE(Exists(c.m_pFile));
  else
    EXPECT_EQ(Get(c.m_pFile), Content(c, c.m_Disk == EDisk::Server)) << "a stopped download leaves the file";
}

// gtest test names allow only letters, digits and underscores, so "unchanged library" becomes
// "unchanged_library".
INSTANTIATE_TEST_SUITE_P(UpdateCheck, FileCases, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<SFileCase>& info) {
                           std::string name;
                           for (const char* p = info.param.m_pLabel; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

using UpdateCheck = CUpdateTree;

// A single pass with no downloads. The status file is written by hand to hold unquoted names and
// the unreadable value "abc", and "Unknown" is left out of it entirely.
TEST_F(UpdateCheck, StatusesAreNormalisedAndTheTakingRuleHolds) {
  m_Server.Module("Asked", FVMODULE_NORMAL, 0);
  m_Server.Module("UpdateAsked", FVMODULE_NORMAL, 0);
  m_Server.Module("Broken", FVMODULE_NORMAL, 0);
  m_Server.Module("NoPackage", FVMODULE_NORMAL, 0, false);
  m_Server.Module("Forced", FVMODULE_NORMAL, 1);
  m_Server.Module("Unknown", FVMODULE_NORMAL, 0);
  for (const char* m : {"Asked", "UpdateAsked", "Broken", "NoPackage", "Forced", "Unknown"})
    Serve(m, std::string(m) + ".dll", std::string("new ") + m);
  // Only the forced module's file is on disk with the served content, so it is the only module
  // found whole.
  Put("Forced.dll", "new Forced");
  Put(MODSTATUS_FILE, "modstatus = Asked, 3\nmodstatus = UpdateAsked, 4\nmodstatus = Broken, abc\n"
                      "modstatus = NoPackage, 1\nmodstatus = Forced, 0\n");
  WriteLists();

  EXPECT_EQ(Validate(0), 1);
  EXPECT_EQ(StatusOf("Asked"), 0);
  EXPECT_EQ(StatusOf("UpdateAsked"), 2) << "asked update: its missing file keeps it at 2";
  EXPECT_EQ(StatusOf("Broken"), 0);
  EXPECT_EQ(StatusOf("NoPackage"), 0);
  EXPECT_EQ(StatusOf("Unknown"), 0) << "a module the file lacks is added with 0";
  EXPECT_EQ(StatusOf("Forced"), 1) << "forced and not installed is taken, found whole, and recorded";
  EXPECT_EQ(InstalledCRC("Forced", "Forced.dll"), Crc("new Forced"));
  EXPECT_EQ(InstalledCRC("Asked", "Asked.dll"), -1) << "a module that is not taken is not checked";
}

// With listedOnly set, the forced module whose status is 0 is neither fetched nor reported and
// keeps its status.
TEST_F(UpdateCheck, ListedOnlyLeavesForcedModulesOutsideTheGamesAlone) {
  m_Server.Module("Forced", FVMODULE_NORMAL, 1);
  Serve("Forced", "forced.dll", "new");
  Statuses({{"Forced", 0}});
  WriteLists();
  EXPECT_EQ(Validate(1, 1), 1);
  EXPECT_TRUE(Host().Calls("Download ").empty());
  EXPECT_TRUE(Host().Calls("MissingCriticalFiles").empty());
  EXPECT_EQ(StatusOf("Forced"), 0);
}

// Poker lists the shared file as "CARDS.xbf" while the server names it "cards.xbf", and that file
// is not on disk. Keno lists the same file with status 4, while Roulette uses wheel.xbf, which is
// present.
TEST_F(UpdateCheck, IndirectFilesMarkTheGamesThatUseThem) {
  m_Server.Module("Poker", FVMODULE_NORMAL, 0);
  m_Server.Module("Roulette", FVMODULE_NORMAL, 0);
  m_Server.Module("Keno", FVMODULE_NORMAL, 0);
  m_Server.Module("Shared", FVMODULE_INDIRECT, 0);
  Serve("Poker", "poker.dll", "poker");
  Serve("Roulette", "roulette.dll", "roulette");
  Serve("Keno", "keno.dll", "keno");
  Serve("Shared", "cards.xbf", "cards");
  Serve("Shared", "wheel.xbf", "wheel");
  m_Server.IndFile("Poker", "CARDS.xbf");
  m_Server.IndFile("Keno", "cards.xbf");
  m_Server.IndFile("Roulette", "wheel.xbf");
  for (const char* f : {"poker.dll", "roulette.dll", "keno.dll", "wheel.xbf"})
    Put(f, std::string(f).substr(0, std::string(f).find('.')));
  Statuses({{"Poker", 1}, {"Roulette", 1}, {"Keno", 4}});
  WriteLists();

  EXPECT_EQ(Validate(), 1);
  EXPECT_EQ(StatusOf("Poker"), 2) << "uses the missing cards.xbf (the name in other capitals)";
  EXPECT_EQ(StatusOf("Keno"), 2);
  EXPECT_EQ(StatusOf("Roulette"), 1);
  EXPECT_TRUE(Host().Calls("Download ").empty()) << "no game that uses it is forced";
  EXPECT_EQ(InstalledCRC("Shared", "wheel.xbf"), Crc("wheel"));
  // The registered shared file is listed by the game that uses it, so the list stays valid.
  CFVModuleHandler installed;
  // Reads the installed list back to confirm that Roulette lists wheel.xbf as its indirect file.
  ASSERT_EQ(installed.ReadModuleList("filemap.lst", 1, 1), 1);
  ASSERT_EQ(installed.FindModule("Roulette"), 1);
  installed.IndirectFile_First();
  installed.IndirectFile_Fetch();
  EXPECT_STREQ(installed.IndirectFile_GetName(), "wheel.xbf");
}

TEST_F(UpdateCheck, ThePassWithoutDownloadsReportsMissingCriticalFiles) {
  m_Server.Module("Client", FVMODULE_NORMAL, 1);
  m_Server.Module("Game", FVMODULE_NORMAL, 0);
  Serve("Client", "casino", "client");
  Serve("Game", "game.dll", "game");
  Statuses({{"Client", 1}, {"Game", 1}});
  WriteLists();

  // A single pass with no downloads, both files absent and Client forced.
  EXPECT_EQ(Validate(0), 1);
  EXPECT_TRUE(Host().Calls("Download ").empty());
  EXPECT_EQ(Host().Calls("MissingCriticalFiles").size(), 1u);
  EXPECT_EQ(StatusOf("Client"), 2);
  EXPECT_EQ(StatusOf("Game"), 2);
  // The counts are reported in the order modules, files, indirect files: 2 modules, 2 files and no
  // indirect file.
  EXPECT_EQ(Host().Calls("CheckStart"), std::vector<std::string>{"CheckStart 2 2 0"});
}

// Each file that keeps a forced module from being whole is named, with whether it is there at
// all: its own files and the shared ones it reads; a game's that is not forced is not.
TEST_F(UpdateCheck, ThePassWithoutDownloadsNamesEachFileAForcedModuleLacks) {
  // Client is forced. casino is absent (0), main.xrs and the shared common.xrs differ from the
  // server (1), and whole.xrs matches, so it is not named. The unforced Game's game.dll and
  // table.xrs are not named either.
  m_Server.Module("Client", FVMODULE_NORMAL, 1);
  m_Server.Module("Game", FVMODULE_NORMAL, 0);
  m_Server.Module("Shared", FVMODULE_INDIRECT, 0);
  Serve("Client", "casino", "client");
  Serve("Client", "main.xrs", "main script");
  Serve("Client", "whole.xrs", "whole");
  Serve("Game", "game.dll", "game");
  Serve("Shared", "common.xrs", "common");
  Serve("Shared", "table.xrs", "table");
  m_Server.IndFile("Client", "common.xrs");
  m_Server.IndFile("Game", "table.xrs");
  Put("main.xrs", "main scr");
  Put("whole.xrs", "whole");
  Put("common.xrs", "comm");
  Statuses({{"Client", 1}, {"Game", 1}});
  WriteLists();

  EXPECT_EQ(Validate(0), 1);
  EXPECT_EQ(Host().Calls("MissingCriticalFile "),
            (std::vector<std::string>{"MissingCriticalFile casino 0", "MissingCriticalFile main.xrs 1",
                                      "MissingCriticalFile common.xrs 1"}));
  EXPECT_EQ(Host().Calls("MissingCriticalFiles").size(), 1u);
}

// A pass that downloads fetches what it lacks: nothing is named.
TEST_F(UpdateCheck, ThePassThatDownloadsNamesNoFile) {
  // The default Download answer succeeds and writes casino.zpk, so the forced client is fetched
  // rather than reported.
  m_Server.Module("Client", FVMODULE_NORMAL, 1);
  Serve("Client", "casino", "client");
  Statuses({{"Client", 1}});
  WriteLists();
  EXPECT_EQ(Validate(), 1);
  EXPECT_TRUE(Host().Calls("MissingCriticalFile ").empty());
}

// Both modules are forced, but only "Game" is in the given list. Its status 3 is used as it
// stands, and the default download succeeds, so game.dll is unpacked with the served content.
TEST_F(UpdateCheck, AGivenGamesListIsUsedAsItStands) {
  m_Server.Module("Game", FVMODULE_NORMAL, 1);
  m_Server.Module("Other", FVMODULE_NORMAL, 1);
  Serve("Game", "game.dll", "game");
  Serve("Other", "other.dll", "other");
  Statuses({{"Game", 3}, {"Other", 1}});
  WriteLists();
  CGames games;
  auto* game = new GamestxtCFVModule;
  game->SetModName("Game");
  games.Add(game);

  // listedOnly is 1 and the games list is passed in place of the one the driver would build.
  EXPECT_EQ(FVersion_ValidateFiles("srvmap.lst", "filemap.lst", 1, 1, 0, &games, 1), 1);
  EXPECT_EQ(Host().Calls("Download "), std::vector<std::string>{"Download game.dll.zpk"});
  EXPECT_EQ(Get("game.dll"), "game");
  EXPECT_EQ(StatusOf("Game"), 1) << "its status is taken as it stands, not normalised, then recorded";
  EXPECT_EQ(StatusOf("Other"), 1);
  EXPECT_EQ(InstalledCRC("Other", "other.dll"), -1) << "only the given games are checked";
}

TEST_F(UpdateCheck, FailuresOfTheCheckLeaveBothListsAsTheyWere) {
  struct SFailure {
    const char* m_pRefused;
    std::vector<std::string> m_Calls;
  };
  // A refusal of CheckStart stops before CheckEnd. CheckProgress adds no log line of its own, so
  // its row shows only CheckStart and CheckEnd.
  const SFailure failures[] = {
      {"CheckStart", {"CheckStart 1 1 0"}},
      {"CheckProgress", {"CheckStart 1 1 0", "CheckEnd"}},
      {"CheckEnd", {"CheckStart 1 1 0", "CheckEnd"}},
  };
  m_Server.Module("Game", FVMODULE_NORMAL, 1);
  Serve("Game", "game.dll", "game");
  Statuses({{"Game", 1}});
  WriteLists();
  const auto before = Everything();
  for (const SFailure& f : failures) {
    // Each round starts from a fresh host, so the log and refusal set hold only that round's
    // calls.
    InstallRecordingCallbacks();
    Host().m_Refuse = {f.m_pRefused};
    EXPECT_EQ(Validate(0), 0) << f.m_pRefused;
    EXPECT_EQ(Host().m_Calls, f.m_Calls) << f.m_pRefused;
    EXPECT_EQ(Everything(), before) << f.m_pRefused;
  }
}

TEST_F(UpdateCheck, AServerRecordWithoutAllSixValuesAbortsThePass) {
  m_Server.Module("Game", FVMODULE_NORMAL, 1);
  // The packed CRC is flagged absent (the 0 before its 0 value), leaving the server record one
  // value short of six.
  ASSERT_EQ(m_Server.Handler().AddNormalFile("Game", 1, "game.dll", 1, 5, 1, 5, 1, "game.dll.zpk", 0, 0, 1, 9), 1);
  Statuses({{"Game", 1}});
  WriteLists();
  const auto before = Everything();
  EXPECT_EQ(Validate(), 0);
  // Even an aborted pass calls CheckEnd exactly once.
  EXPECT_EQ(Host().Calls("CheckEnd").size(), 1u);
  EXPECT_EQ(Everything(), before);
}

TEST_F(UpdateCheck, AnIncompleteInstalledRecordAbortsThePass) {
  m_Server.Module("Game", FVMODULE_NORMAL, 1);
  Serve("Game", "game.dll", "game");
  m_Installed.Module("Game", FVMODULE_NORMAL, 1);
  // Only the name and the size 4 are flagged present; the CRC, the packed name, the packed CRC and
  // the packed size are not.
  ASSERT_EQ(m_Installed.Handler().AddNormalFile("Game", 1, "game.dll", 0, 0, 1, 4, 0, nullptr, 0, 0, 0, 0), 1);
  m_HaveInstalled = true;
  Put("game.dll", "game");
  Statuses({{"Game", 1}});
  WriteLists();
  const auto before = Everything();
  EXPECT_EQ(Validate(), 0);
  EXPECT_EQ(Everything(), before);
}

TEST_F(UpdateCheck, AMissingOrUnreadableServerListFails) {
  Statuses({{"Game", 1}});
  // There is no "srvmap.lst" at all for the first call. The second writes one whose module has a
  // mode that cannot be read.
  EXPECT_EQ(Validate(), 0);
  Put("srvmap.lst", "{ = module, Game\n  Mode = Sideways\n}\n");
  EXPECT_EQ(Validate(), 0);
  // Neither failure gets as far as the check, so CheckStart is never called.
  EXPECT_TRUE(Host().Calls("CheckStart").empty());
}

TEST_F(UpdateCheck, EveryRequiredCallbackIsNeeded) {
  m_Server.Module("Game", FVMODULE_NORMAL, 1);
  Serve("Game", "game.dll", "game");
  WriteLists();
  // Clears the copy callback after the fixture has registered the rest, and that alone makes the
  // pass return 0.
  FVersion_SetCallBack_CopyFile(nullptr);
  EXPECT_EQ(Validate(), 0);
}
