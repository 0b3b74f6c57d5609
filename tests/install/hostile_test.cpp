// Hostile packages, servers and log switches: every bad package ends with "Could not unpack" and
// writes nothing, installed files stay whole, nothing outside the install folder is touched; a
// server that sends more, fewer or other bytes ends with a clear message; the logs hold no
// password; a process killed while it extracts leaves each file old or new.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>
#include <filesystem>
#include <string>
#include <thread>

#include "common/updater/fversiondownloaditem.h"
#include "common/updater/fvleftovers.h"
#include "common/updater/fvmodule.h"
#include "common/updater/gamestxtmodule.h"
#include "install/engine/bexception.h"
#include "installfixture.h"
#include "ostrel/files/archive.h"
#include "ostrel/files/crc.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/system/debug.h"
#include "ostrelcomm/download/downloadclient.h"
#include "ostrelcomm/download/ftplog.h"
#include "support/ftppeers.h"
#include "support/httppeers.h"

namespace fs = std::filesystem;

namespace {
std::string LE32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

std::string Entry(uint32_t packed, uint32_t unpacked, const std::string& name, const std::string& data) {
  const auto n = static_cast<uint16_t>(name.size());
  return LE32(packed) + LE32(unpacked) + std::string{char(n), char(n >> 8)} + name + data;
}

std::string Stored(const std::string& name, const std::string& data) {
  return Entry(ARCHIVE_STORED, static_cast<uint32_t>(data.size()), name, data);
}

uint32_t Crc(const std::string& bytes) {
  uint32_t crc = 0;
  xCalcCRC(bytes.data(), static_cast<uint32_t>(bytes.size()), &crc, XCRC_POLY);
  return crc;
}

// The names below folder that a run cut off could have left (the updater's leftover forms).
std::vector<std::string> LeftOver(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (FVIsLeftover(n.c_str(), e.is_directory() ? 1 : 0) || n == ".replacing.journal") found.push_back(n);
  }
  return found;
}

class InstallHostileTest : public InstallTest {
 protected:
  // A module whose package lies in the install folder already, with the CRC and size the list
  // gives for it: no site is asked, the engine goes straight to unpacking.
  std::string InstallPackage(const std::string& package, const std::string& bytes) {
    fs::create_directories(Local("modules"));
    WriteWholeFile(Local(package), bytes);
    m_Handler.KillAll();
    m_Handler.AddModule("Evil", "evil", "game", package.c_str(), static_cast<int32_t>(bytes.size()), Crc(bytes),
                        FVMODULE_NORMAL, 0);
    BInstaller installer(&m_Handler, BINSTALLER_NO_SOURCE);
    GamestxtCFVModule module;
    module.SetModName("Evil");
    module.SetModPackedFileName(package.c_str());
    EXPECT_EQ(installer.AddDownloadModule(&module), 1);
    return RunInstaller(installer);
  }
};
}  // namespace

TEST_F(InstallHostileTest, BadPackagesWriteNothing) {
  CTempDir outside;
  fs::create_directory_symlink(outside.Path(), Local("out"));
  const std::string absolute = "/tmp/vorrin-evil-" + std::to_string(getpid());
  const std::string good = Stored("kavo.so", "the new kavo.so") + Stored("pictures/new.bmp", "BMnew");
  const struct {
    const char* m_pLabel;
    std::string m_Bytes;
  } cases[] = {
      {"parent", good + Stored("../x", "evil")},
      {"absolute", good + Stored(absolute, "evil")},
      {"deep parent", good + Stored("a/../../b", "evil")},
      {"drive", good + Stored("C:\\x", "evil")},
      {"zero byte in a name", good + Stored(std::string("ok\0../../x", 10), "evil")},
      {"empty name", good + Stored("", "evil")},
      {"size of 2^31", good + Entry(ARCHIVE_STORED, 0x80000000u, "big", "evil")},
      {"packed size of 2^31", good + Entry(0x80000000u, 16, "big", "evil")},
      {"cut entry", good + Stored("cut.txt", std::string(5000, 'c')).substr(0, 3000)},
      {"cut head", good + std::string("\x05\x00\x00\x00", 4)},
      {"through a link out", good + Stored("out/x", "evil")},
      {"bad entry first", Stored("../x", "evil") + good},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pLabel);
    WriteWholeFile(Local("kavo.so"), "the installed kavo.so");
    EXPECT_EQ(InstallPackage("modules/Evil.bos", c.m_Bytes), "Could not unpack modules/Evil.bos");
    EXPECT_EQ(ReadWholeFile(Local("kavo.so")), "the installed kavo.so");
    EXPECT_FALSE(fs::exists(Local("pictures/new.bmp")));
    EXPECT_TRUE(fs::is_empty(outside.Path()));
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_FALSE(fs::exists(m_Dir.File("x")));
  }
  // Data that do not expand, in the last entry: the package is replaced whole or not at all, so
  // the entries before it that did unpack leave their files as they were too, and nothing of the
  // attempt stays.
  WriteWholeFile(Local("kavo.so"), "the installed kavo.so");
  EXPECT_EQ(InstallPackage("modules/Evil.bos", good + Entry(40, 5000, "damaged", std::string(40, 'd'))),
            "Could not unpack modules/Evil.bos");
  EXPECT_EQ(ReadWholeFile(Local("kavo.so")), "the installed kavo.so");
  EXPECT_FALSE(fs::exists(Local("pictures/new.bmp")));
  EXPECT_FALSE(fs::exists(Local("damaged")));
  EXPECT_EQ(LeftOver(m_Install), std::vector<std::string>{});
  // A file of the package that may not be written keeps it out whole as well.
  WriteWholeFile(Local("pictures/new.bmp"), "BMold");
  fs::permissions(Local("pictures/new.bmp"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_EQ(InstallPackage("modules/Evil.bos", good),
            "The game could not be installed: you are not allowed to change files in its folder.\n" +
                Local("pictures/new.bmp"));
  EXPECT_EQ(ReadWholeFile(Local("kavo.so")), "the installed kavo.so");
  fs::permissions(Local("pictures/new.bmp"), fs::perms::owner_write, fs::perm_options::add);
  fs::remove(Local("pictures/new.bmp"));
  // The same package whole installs.
  EXPECT_EQ(InstallPackage("modules/Evil.bos", good), "");
  EXPECT_EQ(ReadWholeFile(Local("pictures/new.bmp")), "BMnew");
  fs::remove(Local("out"));
}

// Items whose installed name would leave the folder, straight or through a link: the packed file
// arrives and is checked, then the unpacking refuses it and writes nothing.
TEST_F(InstallHostileTest, ItemsNamedOutOfTheFolderAreNotUnpacked) {
  UseServerList();
  CTempDir outside;
  fs::create_directory_symlink(outside.Path(), Local("out"));
  const std::string packed = ReadWholeFile(ServerFile("kavo.so.bos"));
  for (const char* normal : {"../escape.so", "out/escape.so", "/tmp/escape.so", "a/../../escape.so"}) {
    SCOPED_TRACE(normal);
    WriteWholeFile(Local("kavo.so.bos"), packed);
    SFVersionDownloadItem item;
    item.SetPackedName("kavo.so.bos");
    item.SetNormName(normal);
    item.m_PackedCRC = Crc(packed);
    item.m_PackedSize = static_cast<uint32_t>(packed.size());
    BInstaller installer(&m_Handler, BINSTALLER_NO_SOURCE);
    ASSERT_EQ(installer.AddDownloadItem(&item), 1);
    EXPECT_EQ(RunInstaller(installer), "Could not unpack kavo.so.bos");
    EXPECT_TRUE(fs::is_empty(outside.Path()));
    EXPECT_FALSE(fs::exists(m_Dir.File("escape.so")));
    EXPECT_FALSE(fs::exists("/tmp/escape.so"));
  }
  fs::remove(Local("out"));
}

// Servers that send more bytes than the package has, fewer (the data connection closed halfway),
// or another file: the set ends after its rounds with a message that names the file and the
// server, nothing is unpacked.
TEST_F(InstallHostileTest, ServersThatSendTheWrongBytes) {
  UseServerList();
  const std::string package = ReadWholeFile(ServerFile(Package("Roulette")));
  CPyFtpPeer ftp;
  ASSERT_TRUE(ftp.Start());
  fs::create_directories(ftp.Root() + "/modules");
  WriteWholeFile(ftp.Root() + "/modules/drop-data-9-roulette.bos", package);
  WriteWholeFile(ftp.Root() + "/modules/longer.bos", package + "more");
  WriteWholeFile(ftp.Root() + "/modules/other.bos", ReadWholeFile(ServerFile(Package("Black Jack"))));
  m_Handler.AddFtpSite(("ftp://127.0.0.1:" + std::to_string(ftp.Port())).c_str(), "anonymous", "guest", "", -1, -1);
  // The server as the player knows it: with its port.
  const std::string site = "ftp://127.0.0.1:" + std::to_string(ftp.Port());
  const struct {
    const char* m_pName;
    std::string m_pText;
  } cases[] = {
      {"modules/drop-data-9-roulette.bos", "Incorrect checksum when downloading modules/drop-data-9-roulette.bos from " + site},
      {"modules/longer.bos", "Incorrect checksum when downloading modules/longer.bos from " + site},
      {"modules/other.bos", "Incorrect checksum when downloading modules/other.bos from " + site},
      {"modules/absent.bos", "Error when downloading modules/absent.bos from " + site + "\n550 No such file or directory."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pName);
    WriteWholeFile(Local("roulette.so"), "installed");
    SFVersionDownloadItem item;
    item.SetPackedName(c.m_pName);
    item.SetNormName("roulette.so");
    item.m_PackedCRC = Crc(package);
    item.m_PackedSize = static_cast<uint32_t>(package.size());
    BInstaller installer(&m_Handler, BINSTALLER_NO_SOURCE);
    ASSERT_EQ(installer.AddDownloadItem(&item), 1);
    EXPECT_EQ(RunInstaller(installer), c.m_pText);
    EXPECT_EQ(ReadWholeFile(Local("roulette.so")), "installed");
  }
  EXPECT_EQ(CountOf(ftp.Commands(), "RETR modules/drop-data-9-roulette.bos"), 3);
}

// With the download log and the FTP client's logs on, no log holds the password.
TEST_F(InstallHostileTest, TheLogsHoldNoPassword) {
  UseServerList();
  CPyFtpPeer ftp;
  ASSERT_TRUE(ftp.Start());
  Serve(ftp.Root());
  m_Handler.AddFtpSite(("ftp://127.0.0.1:" + std::to_string(ftp.Port())).c_str(), CPyFtpPeer::kLogin,
                       CPyFtpPeer::kPassword, "", -1, -1);
  // The logs as a program switches them on: the manager takes the switch from the debug level.
  CProgramRuntime runtime;
  xSetDebugLevel(DBGL_MEMORY);
  BDownLoadPackedModule set(&m_Handler);
  ASSERT_EQ(set.AddModule("Black Jack"), 1);
  ASSERT_TRUE(RunSet(set));
  CDownloadClient::SetLogSwitch(0);
  EXPECT_EQ(set.GetState(), BDOWNLOAD_FINISHED) << set.GetError();
  EXPECT_EQ(CountOf(ftp.Commands(), std::string("PASS ") + CPyFtpPeer::kPassword), 1) << "the password was sent";
  const std::string sent = ReadWholeFile(Local(FTP_LOG_SEND)), log = ReadWholeFile(Local(DOWNLOAD_LOG_NAME));
  ASSERT_NE(sent.find("PASS ****\r\n"), std::string::npos) << sent;
  ASSERT_NE(log.find("[player:****]"), std::string::npos) << log;
  for (const std::string& file : {std::string(FTP_LOG_SEND), std::string(FTP_LOG_FULL), std::string(DOWNLOAD_LOG_NAME)})
    EXPECT_EQ(ReadWholeFile(Local(file)).find(CPyFtpPeer::kPassword), std::string::npos) << file;
}

// The engine extracting a package in a process of its own, killed with SIGKILL at random points
// of the extraction, again and again: once the next start has tidied the folder, the package's
// files are either all old or all new, never some of each, and nothing half written is left.
TEST_F(InstallHostileTest, AKilledExtractionLeavesTheWholeOldOrTheWholeNewPackage) {
  constexpr int kFiles = 60;
  constexpr int kKills = 60;
  auto name = [](int i) { return "data/file" + std::to_string(i) + ".bin"; };
  auto fresh = [](int i) { return TestContent(24 * 1024, static_cast<uint32_t>(1000 + i)); };
  auto old = [](int i) { return "old " + std::to_string(i); };
  std::string package;
  for (int i = 0; i < kFiles; ++i) package += Stored(name(i), fresh(i));
  const auto oldFiles = [&] {
    fs::create_directories(Local("data"));
    for (int i = 0; i < kFiles; ++i) WriteWholeFile(Local(name(i)), old(i));
  };
  // An extraction in a child process, killed after delay (none: run to its end).
  const auto extract = [&](std::chrono::microseconds delay, bool kill) {
    const pid_t child = fork();
    if (child == 0) _exit(InstallPackage("modules/Big.bos", package).empty() ? 0 : 1);
    if (kill) {
      std::this_thread::sleep_for(delay);
      ::kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  };
  // How long an extraction takes here, to spread the kills over it and a little beyond.
  oldFiles();
  const auto start = std::chrono::steady_clock::now();
  const int whole = extract({}, false);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_TRUE(WIFEXITED(whole) && WEXITSTATUS(whole) == 0);
  ASSERT_EQ(ReadWholeFile(Local(name(0))), fresh(0));

  const uint32_t seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  int endedOld = 0, endedNew = 0, killed = 0;
  // The kills spread over the extraction as first timed; a loaded machine runs it slower or faster
  // later, so past the planned kills the spread moves until they fell on both sides of the commit.
  int64_t spread = std::max<int64_t>(took.count() * 6 / 5, 1);
  const auto enough = [&] { return killed >= kKills / 2 && endedOld > 0 && endedNew > 0; };
  for (int k = 0; k < kKills || (!enough() && k < kKills * 6); ++k) {
    if (k >= kKills) spread = endedNew == 0 ? spread * 2 : std::max<int64_t>(spread * 3 / 4, 1);
    oldFiles();
    const std::chrono::microseconds delay(std::uniform_int_distribution<int64_t>(0, spread)(random));
    const int status = extract(delay, true);
    killed += WIFSIGNALED(status);
    // The next start.
    FVFinishInterruptedWork(m_Install.c_str());
    int isNew = 0, isOld = 0;
    for (int i = 0; i < kFiles; ++i) {
      const std::string now = ReadWholeFile(Local(name(i)));
      isNew += now == fresh(i);
      isOld += now == old(i);
    }
    ASSERT_TRUE(isNew == kFiles || isOld == kFiles)
        << "kill " << k << " after " << delay.count() << " us: " << isNew << " new, " << isOld << " old";
    (isNew == kFiles ? endedNew : endedOld)++;
    ASSERT_EQ(LeftOver(m_Install), std::vector<std::string>{}) << "kill " << k;
  }
  // The kills fell on both sides of the moment the package was committed.
  EXPECT_GE(killed, kKills / 2);
  EXPECT_GT(endedOld, 0);
  EXPECT_GT(endedNew, 0);
}
