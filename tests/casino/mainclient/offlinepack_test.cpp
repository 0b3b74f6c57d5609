// State 15: with OFFLINE_LOG and an offline log, the player database, the games list and the log
// packed into "offline.pkt" (read back with the runtime's own archive reader) and the log deleted;
// the pack kept; every failure leaves the log. Then 16 when the login left a table open, else 10.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "casino/mainclient/offlinepack.h"
#include "modulestatesfixture.h"
#include "ostrel/files/archive.h"
#include "ostrel/files/filehelpers.h"
#include "support/readonlyfile.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

namespace {

const std::string kDatabase("SQLite format 3\0\x10\x00\x01\x01 pages of players\xff", 37);
const std::string kLog = "12:00:01 table 1020001 round 7 lost 25.00\n12:03:10 left\n";

class OfflinePack : public CModuleStatesTest {
 protected:
  void SetUp() override {
    CModuleStatesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Restart("OFFLINE_LOG = FALSE", "OFFLINE_LOG = TRUE"));
    m_Folder.Write("c2user.stova", kDatabase);
    m_Folder.Write("games.xrs", ReadWholeFile(std::string(VorrinDistDir()) + "/games.xrs"));
    m_Folder.Write(OFFLINE_LOG_FILE, kLog);
  }
  int32_t State15(int32_t tableLeftOpen = 0) {
    m_pClient->m_pLoginSession->m_ModuleStatus = tableLeftOpen;
    m_pClient->m_nState = MC_OFFLINELOG;
    m_pClient->Ticker();
    return m_pClient->m_nState;
  }
  // The pack's files unpacked in a folder of their own: name -> bytes; empty when it does not read.
  std::map<std::string, std::string> Unpacked() {
    CTempDir out;
    CArchive reader;
    if (!reader.ExtractArchive(m_Folder.File(OFFLINE_PACK_FILE).c_str(), out.Path().c_str(), 0)) return {};
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(out.Path()))
      files[entry.path().filename().string()] = ReadWholeFile(entry.path().string());
    return files;
  }
  bool Exists(const char* name) { return std::filesystem::exists(m_Folder.File(name)); }
};

TEST_F(OfflinePack, TheThreeFilesArePackedWithTheirBytesTheLogGoesThePackStays) {
  EXPECT_EQ(State15(), MC_PREPAREGUI);
  EXPECT_FALSE(Exists(OFFLINE_LOG_FILE));
  ASSERT_TRUE(Exists(OFFLINE_PACK_FILE));
  const std::map<std::string, std::string> expected{
      {"c2user.stova", kDatabase},
      {"games.xrs", ReadWholeFile(m_Folder.File("games.xrs"))},
      {OFFLINE_LOG_FILE, kLog},
  };
  EXPECT_EQ(Unpacked(), expected);
  EXPECT_FALSE(Exists("offline.pkt.part"));
}

// The road on: a table left open goes to the reconnect check; the mark off, no session or no log
// pack nothing.
TEST_F(OfflinePack, WithoutTheMarkASessionOrALogNothingIsPackedAndTheRoadGoesOn) {
  EXPECT_EQ(State15(1), MC_RESUMETABLE);
  m_Folder.Write(OFFLINE_LOG_FILE, kLog);
  m_Folder.Remove(OFFLINE_PACK_FILE);
  m_pClient->m_pLoginSession.reset();
  m_pClient->m_nState = MC_OFFLINELOG;
  m_pClient->Ticker();
  EXPECT_EQ(m_pClient->m_nState, MC_PREPAREGUI);
  EXPECT_TRUE(Exists(OFFLINE_LOG_FILE));
  EXPECT_FALSE(Exists(OFFLINE_PACK_FILE));

  ASSERT_NO_FATAL_FAILURE(Restart("OFFLINE_LOG = TRUE", "OFFLINE_LOG = FALSE"));
  EXPECT_EQ(State15(), MC_PREPAREGUI);
  EXPECT_TRUE(Exists(OFFLINE_LOG_FILE));
  EXPECT_FALSE(Exists(OFFLINE_PACK_FILE));
}

// An empty log, a games list that is missing and a folder where nothing can be made: the log and
// an earlier pack stay as they were, no partial pack is left.
TEST_F(OfflinePack, AFailureLeavesTheLogAndTheEarlierPack) {
  const std::string earlier = "an earlier session's pack";
  m_Folder.Write(OFFLINE_PACK_FILE, earlier);

  m_Folder.Write(OFFLINE_LOG_FILE, "");
  EXPECT_EQ(State15(), MC_PREPAREGUI);
  EXPECT_TRUE(Exists(OFFLINE_LOG_FILE)) << "an empty log";
  EXPECT_EQ(ReadWholeFile(m_Folder.File(OFFLINE_PACK_FILE)), earlier);

  m_Folder.Write(OFFLINE_LOG_FILE, kLog);
  m_Folder.Remove("games.xrs");
  EXPECT_EQ(PackOfflineFiles(), 0);
  EXPECT_EQ(ReadWholeFile(m_Folder.File(OFFLINE_LOG_FILE)), kLog) << "games.xrs missing";
  EXPECT_EQ(ReadWholeFile(m_Folder.File(OFFLINE_PACK_FILE)), earlier);
  EXPECT_FALSE(Exists("offline.pkt.part"));

  m_Folder.Write("games.xrs", "{ = Game\n}\n");
  {
    CReadOnlyFile folder(m_Folder.Path());
    const int fd = open(m_Folder.File("probe").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_LT(fd, 0) << "the folder takes no new file";
    EXPECT_EQ(PackOfflineFiles(), 0);
  }
  EXPECT_EQ(ReadWholeFile(m_Folder.File(OFFLINE_LOG_FILE)), kLog) << "read-only folder";
  EXPECT_EQ(ReadWholeFile(m_Folder.File(OFFLINE_PACK_FILE)), earlier);
}

}  // namespace
