// The client's road through the installer process: `install <id>` validates its own files with
// the lock free, fetches the game from the slowed FTP site (the medium lacks its package), answers
// the client's progress queries in order while the transfer runs, queues a second id sent twice
// once and takes that game from the medium without a transfer, turns the statuses back, deletes
// the packages and ends by itself; and a game whose package the medium holds comes without any
// transfer at all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "installerrun.h"
#include "support/testpaths.h"

namespace {
namespace fs = std::filesystem;

// Four and a half megabytes at this rate take several seconds: the transfer still runs while the
// client asks.
constexpr uint32_t kSlowRate = 600000;

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::vector<char> Commands(const SStubExchange& exchange) {
  std::vector<char> commands;
  for (const std::string& got : exchange.m_Got) commands.push_back(got.empty() ? '?' : got[0]);
  return commands;
}

class ClientRequest : public CInstallerRun {
 protected:
  void SetUp() override {
    SKIP_WHOLE_RUN_UNDER_SANITIZERS();
    SetUpRun({{"BlackjackSuperSeven.bos"}, kSlowRate});
    ServeList();
    AnswerStartUps(1);
  }
};

TEST_F(ClientRequest, TheGameComesFromTheSiteWhileTheClientFollowsAndTheInstallerEnds) {
  // A second name holds the old list's inode, so a list written twice cannot land on its number
  // again and pass for one never written.
  const std::string heldList = Home("filemap.lst.held");
  ASSERT_EQ(link(Home("filemap.lst").c_str(), heldList.c_str()), 0);
  const ino_t listBefore = InodeOf(Home("filemap.lst"));
  const uint64_t total = fs::file_size(std::string(VorrinDistDir()) + "/modules/BlackjackSuperSeven.bos");
  // A package left by an earlier run of an installed module: the end deletes it.
  m_Folder.Write("home/modules/Casino.bos", "left over");
  ASSERT_TRUE(m_Stub.Start());
  ASSERT_TRUE(StartInstaller({std::to_string(kSuperSevenId)}));
  // Its own files validated, then the game handed over: each change is told after it is made.
  EXPECT_EQ(m_Stub.NextGot(), "2 0");
  EXPECT_EQ(m_Stub.NextGot(), "2 0");
  EXPECT_EQ(Status("BlackjackSuperSeven"), 3) << "asked for while not installed";

  // A second id, twice, while the first game comes down: queued once, marked and told once.
  const SStubExchange first = m_Stub.Send(1, kOneDeckId);
  const SStubExchange again = m_Stub.Send(1, kOneDeckId);
  EXPECT_EQ(first.m_Sent, "1 1");
  EXPECT_EQ(first.m_Got, std::vector<std::string>{"2 0"});
  EXPECT_EQ(again.m_Sent, "1 1");
  EXPECT_TRUE(again.m_Got.empty());
  EXPECT_EQ(Status("BlackjackOneDeck"), 3);

  // Progress queries until bytes have come: the rate, the total, the bytes done, the change.
  SStubExchange query;
  for (int i = 0; i < 600; ++i) {
    query = m_Stub.Send(2, 0);
    ASSERT_FALSE(query.m_Got.empty()) << query.m_Sent;
    EXPECT_EQ(query.m_Got.front()[0], '3');
    EXPECT_EQ(query.m_Got.back(), "2 0");
    if (query.m_Got.size() == 4) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(Commands(query), (std::vector<char>{'3', '4', '5', '2'}));
  EXPECT_EQ(query.m_Got[1], "4 " + std::to_string(total));
  const uint64_t done = std::stoull(query.m_Got[2].substr(2));
  EXPECT_GT(done, 0u);
  EXPECT_LE(done, total);

  EXPECT_EQ(m_Installer.Wait(180000), 1) << m_Installer.Stderr();
  EXPECT_EQ(Status("BlackjackSuperSeven"), 1);
  EXPECT_EQ(Status("BlackjackOneDeck"), 1);
  EXPECT_EQ(Status("Blackjack"), 1);
  EXPECT_TRUE(LeftPackages().empty()) << LeftPackages().front();
  // Its end tells the settled statuses once more.
  m_Stub.Drain();
  EXPECT_EQ(m_Stub.AllGot().back(), "2 0");
  // The lacking package came from the first site, the other from the medium: no transfer.
  const std::vector<std::string> ftp = m_Ftp.Commands();
  EXPECT_EQ(CountLines(ftp, "RETR modules/BlackjackSuperSeven.bos"), 1);
  EXPECT_EQ(CountLines(ftp, "RETR modules/BlackjackOneDeck.bos"), 0);
  EXPECT_TRUE(m_Nginx.AccessLog().empty());
  // The lock was free: its own files were validated and the installed list written anew.
  EXPECT_TRUE(m_Server.WaitFor("request filemap"));
  EXPECT_NE(InodeOf(Home("filemap.lst")), listBefore);
  EXPECT_EQ(m_Installer.Stderr(), "");
}

class RequestFromTheMedium : public CInstallerRun {
 protected:
  void SetUp() override {
    SKIP_WHOLE_RUN_UNDER_SANITIZERS();
    SetUpRun({});
    ServeList();
    AnswerStartUps(1);
  }
};

TEST_F(RequestFromTheMedium, TheGameIsCopiedWithoutATransfer) {
  ASSERT_TRUE(m_Stub.Start());
  ASSERT_TRUE(StartInstaller({std::to_string(kOneDeckId)}));
  EXPECT_EQ(m_Installer.Wait(180000), 1) << m_Installer.Stderr();
  EXPECT_EQ(Status("BlackjackOneDeck"), 1);
  EXPECT_EQ(Status("BlackjackSuperSeven"), 0);
  EXPECT_TRUE(LeftPackages().empty()) << LeftPackages().front();
  for (const std::string& command : m_Ftp.Commands()) EXPECT_NE(command.rfind("RETR", 0), 0u) << command;
  EXPECT_TRUE(m_Nginx.AccessLog().empty());
  m_Stub.Drain();
  ASSERT_FALSE(m_Stub.AllGot().empty());
  EXPECT_EQ(m_Stub.AllGot().back(), "2 0");
}

// An installed game with a changed file: the request marks it 4, only that file comes (slowly,
// from its packed form), and the game ends installed.
class ChangedFile : public CInstallerRun {
 protected:
  void SetUp() override {
    SKIP_WHOLE_RUN_UNDER_SANITIZERS();
    SetUpRun({{}, 300});
    m_Original = ReadWholeFile(Home(kFile));
    m_Folder.Write(std::string("home/") + kFile, "changed by hand");
    const std::string line = BuildAndServe("Blackjack", kFile, m_Original);
    ASSERT_FALSE(line.empty());
    ServeList({{kFile, line}});
    AnswerStartUps(1);
  }
  static constexpr char kFile[] = "xrs/kavo_limits.xrs";
  std::string m_Original;
};

TEST_F(ChangedFile, TheRequestMarksTheGameAndOnlyTheFileComes) {
  ASSERT_TRUE(m_Stub.Start());
  ASSERT_TRUE(StartInstaller({"1020000"}));
  EXPECT_EQ(m_Stub.NextGot(), "2 0");
  EXPECT_EQ(m_Stub.NextGot(), "2 0");
  EXPECT_EQ(Status("Blackjack"), 4) << "asked for while files are to update";
  EXPECT_EQ(m_Installer.Wait(180000), 1) << m_Installer.Stderr();
  EXPECT_EQ(Status("Blackjack"), 1);
  EXPECT_EQ(ReadWholeFile(Home(kFile)), m_Original);
  const std::vector<std::string> ftp = m_Ftp.Commands();
  EXPECT_EQ(CountLines(ftp, std::string("RETR ") + kFile + ".bos"), 1);
  EXPECT_EQ(CountLines(ftp, "RETR modules/Blackjack.bos"), 0);
}
}  // namespace
