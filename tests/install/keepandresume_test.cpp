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
#include "support/httppeers.h"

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
