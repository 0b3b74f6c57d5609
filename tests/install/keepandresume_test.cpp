// Files in hand are never given up for nothing: a file that cannot be resumed stays until its
// replacement has come whole; a transfer that stalls or breaks goes on from the bytes in hand; a
// reply that claims more than the file ends with the file. Against nginx and a misbehaving
// server (tests/tools/http_fault_server.py) on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "common/updater/fvleftovers.h"
#include "common/updater/fversiondownloaditem.h"
#include "installfixture.h"
#include "install/engine/bexception.h"
#include "support/httppeers.h"
#include "support/testclock.h"

namespace fs = std::filesystem;

namespace {
// Seconds a site waits for data before it takes the transfer up again.
constexpr int32_t kDataTimeout = 2;

std::vector<std::string> LeftOver(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (FVIsLeftover(n.c_str(), e.is_directory() ? 1 : 0)) found.push_back(n);
  }
  return found;
}

SFVersionDownloadItem ParameterFile() {
  SFVersionDownloadItem item;
  item.SetPackedName("install.par");
  item.m_PackedCRC = BDOWNLOAD_UNCHECKED;
  item.m_PackedSize = 0xFFFFFFFFu;
  return item;
}

class KeepAndResumeTest : public InstallTest {
 protected:
  // The fault server's mode as the site's folder: "/stallhalf/" + the file's name.
  void AddFaultSite(const std::string& mode) {
    m_Handler.AddFtpSite(("http://127.0.0.1:" + std::to_string(m_Faults.Port())).c_str(), "", "",
                         ("/" + mode + "/").c_str(), -1, kDataTimeout);
  }
  void StartFaults() {
    ASSERT_TRUE(m_Faults.Start());
    fs::create_directories(m_Faults.Files() + "/modules");
  }

  CFaultServer m_Faults;
};
}  // namespace

// The parameter file's size is not known, so what is there cannot be resumed: it stays while no
// site has a new one, or while a new one comes only in part, and is replaced once one came whole.
TEST_F(KeepAndResumeTest, AFileThatCannotBeResumedStaysUntilItsReplacementCame) {
  StartFaults();
  WriteWholeFile(Local("install.par"), "the parameters in hand");
  const SFVersionDownloadItem item = ParameterFile();
  {
    SCOPED_TRACE("no site");
    BDownLoadPackedModule set(&m_Handler);
    ASSERT_EQ(set.AddItem(&item), 1);
    ASSERT_TRUE(RunSet(set));
    EXPECT_EQ(ReadWholeFile(Local("install.par")), "the parameters in hand");
  }
  WriteWholeFile(m_Faults.Files() + "/install.par", TestContent(40000, 7));
  {
    SCOPED_TRACE("a site that breaks off halfway");
    AddFaultSite("closemid");
    BDownLoadPackedModule set(&m_Handler);
    ASSERT_EQ(set.AddItem(&item), 1);
    ASSERT_TRUE(RunSet(set));
    EXPECT_NE(set.GetState(), BDOWNLOAD_FINISHED);
    EXPECT_EQ(ReadWholeFile(Local("install.par")), "the parameters in hand");
  }
  {
    SCOPED_TRACE("a site that has it");
    m_Handler.RemoveFtpSites();
    AddFaultSite("plain");
    BDownLoadPackedModule set(&m_Handler);
    ASSERT_EQ(set.AddItem(&item), 1);
    ASSERT_TRUE(RunSet(set));
    EXPECT_EQ(set.GetState(), BDOWNLOAD_FINISHED) << set.GetError();
    EXPECT_EQ(ReadWholeFile(Local("install.par")), TestContent(40000, 7));
  }
  EXPECT_EQ(LeftOver(m_Install), std::vector<std::string>{});
}

// A server that falls silent after half the package: once the site's data time-out has passed the
// transfer is taken up again over a new connection with a range from the bytes in hand, and the
// set knows it stalled and tried again.
TEST_F(KeepAndResumeTest, AStalledTransferGoesOnFromTheBytesInHand) {
  UseServerList();
  StartFaults();
  const std::string package = ReadWholeFile(ServerFile(Package("Roulette")));
  WriteWholeFile(m_Faults.Files() + "/" + Package("Roulette"), package);
  AddFaultSite("stallhalf");
  BDownLoadPackedModule set(&m_Handler);
  ASSERT_EQ(set.AddModule("Roulette"), 1);
  uint32_t longestStall = 0;
  for (int i = 0; i < 200000 && set.IsRunning(); ++i) {
    set.Step();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    longestStall = std::max(longestStall, set.GetStalledMs());
  }
  ASSERT_EQ(set.GetState(), BDOWNLOAD_FINISHED) << set.GetError() << " " << set.GetErrorCause();
  EXPECT_EQ(ReadWholeFile(Local(Package("Roulette"))), package);
  const std::string half = std::to_string(package.size() / 2);
  const std::vector<std::string> requests = m_Faults.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], "1 /stallhalf/" + Package("Roulette") + " ");
  EXPECT_EQ(requests[1], "2 /stallhalf/" + Package("Roulette") + " bytes=" + half + "-");
  EXPECT_GE(longestStall, static_cast<uint32_t>(kDataTimeout * 1000));
  EXPECT_EQ(set.GetTries(), 1);
}

// A reply that claims two thousand million bytes over the package and then falls silent: the file
// is whole once the package's size has come and its CRC holds, so it is taken at once, fetched
// once.
TEST_F(KeepAndResumeTest, AReplyClaimingMoreThanTheFileEndsWithTheFile) {
  UseServerList();
  StartFaults();
  const std::string package = ReadWholeFile(ServerFile(Package("Roulette")));
  WriteWholeFile(m_Faults.Files() + "/" + Package("Roulette"), package);
  AddFaultSite("claimbig");
  BDownLoadPackedModule set(&m_Handler);
  ASSERT_EQ(set.AddModule("Roulette"), 1);
  ASSERT_TRUE(RunSet(set));
  ASSERT_EQ(set.GetState(), BDOWNLOAD_FINISHED) << set.GetError();
  EXPECT_EQ(ReadWholeFile(Local(Package("Roulette"))), package);
  EXPECT_EQ(m_Faults.Requests().size(), 1u);
  EXPECT_EQ(set.GetTries(), 0);
}

// A server that sends the reply's head and ten bytes, then nothing, and the same ten bytes again
// on every new connection: the transfer is taken up again as long as the minute lasts, but a minute
// without a new byte gives the download up, with the server's name, and what came stays.
TEST_F(KeepAndResumeTest, AServerThatSendsNothingIsGivenUpWithinAMinuteByName) {
  UseServerList();
  StartFaults();
  WriteWholeFile(m_Faults.Files() + "/" + Package("Roulette"), ReadWholeFile(ServerFile(Package("Roulette"))));
  // The sites' own time-outs, as a release has them.
  m_Handler.AddFtpSite(("http://127.0.0.1:" + std::to_string(m_Faults.Port())).c_str(), "", "", "/drip/", -1, -1);
  CTestClock clock;
  const uint32_t start = clock.Now();
  BInstaller installer(&m_Handler, BINSTALLER_NO_SOURCE);
  const GamestxtCFVModule module = Module("Roulette");
  ASSERT_EQ(installer.AddDownloadModule(&module), 1);
  std::string thrown;
  uint64_t most = 0;
  uint32_t lastNewByte = start;
  // Frames of 100 ms, for five minutes at most.
  for (int frame = 0; frame < 3000 && (frame == 0 || installer.IsBusy()); ++frame) {
    try {
      installer.Handler();
    } catch (BException* e) {
      thrown = e->GetMessage();
      delete e;
      break;
    }
    if (installer.GetBytesDone() > most) {
      most = installer.GetBytesDone();
      lastNewByte = clock.Now();
    }
    clock.Advance(100);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  EXPECT_EQ(thrown, "The server http://127.0.0.1:" + std::to_string(m_Faults.Port()) +
                        " has sent nothing for a minute: the download was stopped. What came is kept for the next try.");
  EXPECT_EQ(most, 10u);
  const uint32_t waited = clock.Now() - lastNewByte;
  EXPECT_LE(waited, BDOWNLOAD_STALL_LIMIT_MS + 100) << "given up " << waited << " ms after the last byte";
  EXPECT_GE(waited, BDOWNLOAD_STALL_LIMIT_MS) << "given up before the minute";
  EXPECT_GE(m_Faults.Requests().size(), 2u) << "the transfer was taken up again while the minute lasted";
  EXPECT_TRUE(fs::exists(Local(Package("Roulette")))) << "what came stays";
}
