// The manager end to end against nginx and pyftpdlib on 127.0.0.1: the order in which it tries
// sites, server lists, notes and the change of site.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <string>
#include <vector>

#include "managerfixture.h"
#include "ostrelcomm/download/ftplog.h"
#include "ostrelcomm/download/ftpprotocol.h"
#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "support/ftppeers.h"
#include "support/httppeers.h"

using namespace DownloadManager;

namespace {

const std::string kA = TestContent(3000, 1);
const std::string kB = TestContent(70000, 2);

std::vector<std::string> Requests(const CNginxPeer& nginx) {
  std::vector<std::string> requests;
  for (const std::string& line : nginx.AccessLog()) {
    const size_t get = line.find("GET ");
    if (get != std::string::npos) requests.push_back(line.substr(get + 4, line.find(' ', get + 4) - get - 4));
  }
  return requests;
}

int CountOf(const std::vector<std::string>& lines, const std::string& text) {
  int n = 0;
  for (const std::string& line : lines) n += line.find(text) != std::string::npos;
  return n;
}

class ManagerPeersTest : public DownloadManagerTest {
 protected:
  void SetUp() override {
    DownloadManagerTest::SetUp();
    ASSERT_TRUE(m_Nginx.Start());
    WriteWholeFile(m_Nginx.Www() + "/a.bin", kA);
    WriteWholeFile(m_Nginx.Www() + "/b.bin", kB);
  }
  void StartFtp() {
    ASSERT_TRUE(m_Ftp.Start());
    WriteWholeFile(m_Ftp.Root() + "/a.bin", kA);
  }
  void AddFiles() {
    m_pManager->AddFile(Local("a.bin").c_str(), "a.bin", 0, 0);
    m_pManager->AddFile(Local("b.bin").c_str(), "b.bin", 0, 0);
  }
  void AddNginx(const CNginxPeer& nginx) {
    m_pManager->AddSite(Loopback("http://", nginx.Port()).c_str(), "/", -1, -1);
  }
  void AddFtp(uint16_t port) {
    m_pManager->AddSite(Loopback("ftp://", port).c_str(), "anonymous", "guest", "", -1, -1);
  }
  void ExpectFiles(const std::vector<std::string>& names) {
    for (const std::string& name : names)
      EXPECT_EQ(ReadWholeFile(Local(name)), name == "a.bin" ? kA : kB) << name;
  }
  // Updates until the site list has been walked.
  void BuildSites() {
    for (int i = 0; i < 20000 && m_pManager->GetState() < DM_CONNECT; ++i) {
      m_pManager->Update();
      m_Clock.Advance(1);
      usleep(200);
    }
    ASSERT_EQ(m_pManager->GetState(), DM_CONNECT);
  }

  CNginxPeer m_Nginx;
  CPyFtpPeer m_Ftp;
};

TEST_F(ManagerPeersTest, FailsOverAcrossFtpAndHttpSitesInOrder) {
  StartFtp();  // holds a.bin only: b.bin ends the FTP site with a 550
  const uint16_t deadFtp = FreeLoopbackPort();
  const uint16_t deadHttp = FreeLoopbackPort();
  m_pManager->AddSite(("ftp://anonymous:guest@127.0.0.1:" + std::to_string(deadFtp)).c_str(), "", -1, -1);
  m_pManager->AddSite(Loopback("http://", deadHttp).c_str(), "/", -1, -1);
  AddFtp(m_Ftp.Port());
  AddNginx(m_Nginx);
  AddFiles();

  const SManagerRun run = Run();
  ASSERT_TRUE(run.m_Done);
  EXPECT_EQ(run.m_Failed, 0);
  EXPECT_EQ(run.m_Sites, (std::vector<std::string>{SiteName("ftp://127.0.0.1", deadFtp),
                                                   SiteName("http://127.0.0.1", deadHttp),
                                                   SiteName("ftp://127.0.0.1", m_Ftp.Port()),
                                                   SiteName("http://127.0.0.1", m_Nginx.Port())}));
  ASSERT_EQ(run.m_Notes.size(), 2u);
  EXPECT_EQ(run.m_Notes[0].m_Local, Local("a.bin"));
  EXPECT_EQ(run.m_Notes[0].m_Remote, "a.bin");
  EXPECT_EQ(run.m_Notes[1].m_Local, Local("b.bin"));
  EXPECT_EQ(run.m_Notes[1].m_Remote, "b.bin");
  EXPECT_EQ(run.m_Notes[1].m_HasSize, 1);
  EXPECT_EQ(run.m_Notes[1].m_Size, kB.size());
  ExpectFiles({"a.bin", "b.bin"});
  // The removed file is not fetched again from the next site.
  EXPECT_EQ(Requests(m_Nginx), std::vector<std::string>{"/b.bin"});
  EXPECT_EQ(CountOf(m_Ftp.Commands(), "RETR b.bin"), 1);
  EXPECT_EQ(m_pManager->GetFileCount() + m_pManager->GetFinishedCount(), 0);
}

TEST_F(ManagerPeersTest, ServerListExpandsInPlaceInFileOrder) {
  StartFtp();
  const uint16_t deadFtp = FreeLoopbackPort();
  mkdir((m_Nginx.Www() + "/lists").c_str(), 0755);
  WriteWholeFile(m_Nginx.Www() + "/lists/serverlist.lst",
                 "ftp://anonymous:guest@127.0.0.1:" + std::to_string(deadFtp) + "\n\n" +
                     Loopback("http://", m_Nginx.Port()) + "\r\n");
  m_pManager->AddSite((Loopback("httplist://", m_Nginx.Port()) + "/lists/serverlist.lst").c_str(), "/", -1, -1);
  AddFtp(m_Ftp.Port());
  m_pManager->AddFile(Local("a.bin").c_str(), "a.bin", 0, 0);
  EXPECT_EQ(m_pManager->GetSiteList()[0], SiteName("httplist://127.0.0.1/lists/serverlist.lst", m_Nginx.Port()));

  BuildSites();
  EXPECT_EQ(m_pManager->GetSiteList(), (std::vector<std::string>{SiteName("ftp://127.0.0.1", deadFtp),
                                                                SiteName("http://127.0.0.1", m_Nginx.Port()),
                                                                SiteName("ftp://127.0.0.1", m_Ftp.Port())}));
  const SManagerRun run = Run();
  ASSERT_TRUE(run.m_Done);
  EXPECT_EQ(run.m_Failed, 0);
  EXPECT_EQ(run.m_Sites, (std::vector<std::string>{SiteName("ftp://127.0.0.1", deadFtp),
                                                   SiteName("http://127.0.0.1", m_Nginx.Port())}));
  ASSERT_EQ(run.m_Notes.size(), 1u);
  ExpectFiles({"a.bin"});
  EXPECT_EQ(Requests(m_Nginx), (std::vector<std::string>{"/lists/serverlist.lst", "/a.bin"}));
  EXPECT_TRUE(m_Ftp.Commands().empty());
  EXPECT_EQ(LogCount("CDownloader created"), 1);
  EXPECT_EQ(LogCount("CDownloader deleted"), 1);
}

struct SListCase {
  const char* m_pName;
  std::string m_Url;
  const char* m_pLogged;
};

TEST_F(ManagerPeersTest, ServerListThatCannotBeHadIsDropped) {
  const uint16_t dead = FreeLoopbackPort();
  const SListCase cases[] = {
      {"missing file", Loopback("httplist://", m_Nginx.Port()) + "/none/serverlist.lst",
       "[serverlist.lst] --- Could not read from file"},
      {"dead server", Loopback("httplist://", dead) + "/serverlist.lst", "Server list could not be fetched"},
      {"no path", Loopback("httplist://", m_Nginx.Port()), "Server list url without a host or a path"},
      {"only a slash", Loopback("httplist://", m_Nginx.Port()) + "/", "Server list url without a host or a path"},
  };
  for (const SListCase& c : cases) {
    SCOPED_TRACE(c.m_pName);
    m_pManager = std::make_unique<CDownloadManager>();
    CDownloadClient::SetLogSwitch(1);
    std::remove(DOWNLOAD_LOG_NAME);
    // A list left from an earlier run is never read in place of the one asked for.
    WriteWholeFile(Local(SERVERLIST_FILE_NAME), Loopback("http://", dead) + "\n");
    m_pManager->AddSite(c.m_Url.c_str(), "/", -1, -1);
    AddNginx(m_Nginx);
    m_pManager->AddFile(Local("b.bin").c_str(), "b.bin", 0, 0);
    BuildSites();
    EXPECT_EQ(m_pManager->GetSiteList(), std::vector<std::string>{SiteName("http://127.0.0.1", m_Nginx.Port())});
    EXPECT_EQ(LogCount(c.m_pLogged), 1);
    const SManagerRun run = Run();
    ASSERT_TRUE(run.m_Done);
    ASSERT_EQ(run.m_Notes.size(), 1u);
    ExpectFiles({"b.bin"});
  }
}

TEST_F(ManagerPeersTest, SitesWithExplicitPortsConnectToTheirHosts) {
  StartFtp();
  // No scheme: an FTP site; the login comes from the url.
  m_pManager->AddSite(("player:s3cret@127.0.0.1:" + std::to_string(m_Ftp.Port())).c_str(), "", -1, -1);
  m_pManager->AddFile(Local("a.bin").c_str(), "a.bin", 0, 0);
  const SManagerRun run = Run();
  ASSERT_TRUE(run.m_Done);
  EXPECT_EQ(run.m_Sites, std::vector<std::string>{SiteName("127.0.0.1", m_Ftp.Port())});
  ASSERT_EQ(run.m_Notes.size(), 1u);
  ExpectFiles({"a.bin"});
  const std::vector<std::string> commands = m_Ftp.Commands();
  EXPECT_EQ(CountOf(commands, "USER player"), 1);
  EXPECT_EQ(CountOf(commands, "RETR a.bin"), 1);
}

// The password of a site, in its url or given apart, reaches the server but no log: the FTP
// client's raw log shows "PASS ****" and the site lines show "****" in its place.
TEST_F(ManagerPeersTest, PasswordsStayOutOfTheLogs) {
  StartFtp();
  const std::string password = CPyFtpPeer::kPassword;
  const std::string inUrl = "player:" + password + "@127.0.0.1:" + std::to_string(m_Ftp.Port());
  const std::string badPort = "ftp://player:" + password + "@127.0.0.1:none";
  struct SCase {
    const char* m_pName;
    bool m_Apart;
  } const cases[] = {{"in the url", false}, {"given apart", true}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_pName);
    m_pManager = std::make_unique<CDownloadManager>();
    CDownloadClient::SetLogSwitch(1);
    if (c.m_Apart)
      m_pManager->AddSite(Loopback("ftp://", m_Ftp.Port()).c_str(), "player", password.c_str(), "", -1, -1);
    else
      m_pManager->AddSite(inUrl.c_str(), "", -1, -1);
    m_pManager->AddFile(Local("a.bin").c_str(), "a.bin", 0, 0);
    const SManagerRun run = Run();
    ASSERT_TRUE(run.m_Done);
    ASSERT_EQ(run.m_Notes.size(), 1u);
  }
  EXPECT_EQ(CountOf(m_Ftp.Commands(), "PASS " + password), 2);
  std::unique_ptr<CDownloadClient> client(CDownloadClient::New(1));
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client->Connect(badPort.c_str()), 0);
  const std::string sent = ReadWholeFile(Local(FTP_LOG_SEND));
  EXPECT_EQ(CountOf(SplitLines(sent), "PASS ****"), 2);
  EXPECT_EQ(CountOf(SplitLines(sent), "USER player"), 2);
  EXPECT_GE(LogCount("[player:****]"), 2);
  EXPECT_EQ(LogCount("ftp://player:****@127.0.0.1:none"), 1);
  for (const char* log : {FTP_LOG_SEND, FTP_LOG_FULL, FTP_LOG_RECV, DOWNLOAD_LOG_NAME})
    EXPECT_EQ(ReadWholeFile(Local(log)).find(password), std::string::npos) << log;
}

TEST_F(ManagerPeersTest, NotesLeadToRemovalAndDone) {
  AddNginx(m_Nginx);
  AddFiles();
  int steps = 0;
  while (!m_pManager->IsDownloadedNote() && steps++ < 20000) {
    ASSERT_EQ(m_pManager->Update(), 1);
    m_Clock.Advance(1);
    usleep(200);
  }
  ASSERT_EQ(m_pManager->IsDownloadedNote(), 1);
  EXPECT_STREQ(m_pManager->GetCurrentSite(), "http://127.0.0.1");
  uint32_t time = 0, size = 0;
  int32_t hasSize = 0;
  char* local = nullptr;
  char* remote = nullptr;
  ASSERT_EQ(m_pManager->GetDownloadedNote(time, hasSize, size, local, remote), 1);
  EXPECT_EQ(std::string(local), Local("a.bin"));
  EXPECT_STREQ(remote, "a.bin");
  EXPECT_EQ(hasSize, 1);
  EXPECT_EQ(size, kA.size());
  xFree(local);
  xFree(remote);
  ExpectFiles({"a.bin"});
  EXPECT_EQ(m_pManager->IsDownloadedNote(), 0);
  // The note taken leaves the file in the file list until it is removed.
  EXPECT_EQ(m_pManager->GetFileCount(), 2);
  m_pManager->RemoveFinishedFile(Local("a.bin").c_str());
  EXPECT_EQ(m_pManager->GetFileCount(), 1);
  EXPECT_EQ(m_pManager->IsDone(), 0);
  // The last file removed before it came: done, with the client still connected.
  m_pManager->RemoveFinishedFile(Local("b.bin").c_str());
  EXPECT_EQ(m_pManager->IsDone(), 1);
  EXPECT_STREQ(m_pManager->GetCurrentSite(), "http://127.0.0.1");
  EXPECT_EQ(m_pManager->Update(), 1);
  EXPECT_EQ(m_pManager->IsDone(), 1);
}

TEST_F(ManagerPeersTest, NextSiteFetchesWhatIsLeft) {
  CNginxPeer second;
  ASSERT_TRUE(second.Start());
  WriteWholeFile(second.Www() + "/a.bin", kA);
  WriteWholeFile(second.Www() + "/b.bin", kB);
  AddNginx(m_Nginx);
  AddNginx(second);
  AddFiles();

  SManagerRun run = Run(false);
  ASSERT_TRUE(run.m_Done);
  EXPECT_EQ(run.m_Notes.size(), 2u);
  EXPECT_EQ(m_pManager->GetFileCount(), 2);
  // b.bin is good; a.bin is taken to be bad and is fetched from the next site.
  m_pManager->RemoveFinishedFile(Local("b.bin").c_str());
  std::remove(Local("a.bin").c_str());
  ASSERT_EQ(m_pManager->GotoNextSite(), 1);
  EXPECT_EQ(m_pManager->IsDone(), 0);
  run = Run();
  ASSERT_TRUE(run.m_Done);
  EXPECT_EQ(run.m_Sites, std::vector<std::string>{SiteName("http://127.0.0.1", second.Port())});
  ASSERT_EQ(run.m_Notes.size(), 1u);
  EXPECT_EQ(run.m_Notes[0].m_Local, Local("a.bin"));
  ExpectFiles({"a.bin", "b.bin"});
  EXPECT_EQ(Requests(m_Nginx), (std::vector<std::string>{"/a.bin", "/b.bin"}));
  EXPECT_EQ(Requests(second), std::vector<std::string>{"/a.bin"});
  EXPECT_EQ(m_pManager->GotoNextSite(), 0);
}

TEST_F(ManagerPeersTest, NextSiteTakesBackNotesNotYetTaken) {
  CNginxPeer second;
  ASSERT_TRUE(second.Start());
  WriteWholeFile(second.Www() + "/a.bin", kA);
  AddNginx(m_Nginx);
  AddNginx(second);
  m_pManager->AddFile(Local("a.bin").c_str(), "a.bin", 0, 0);
  while (!m_pManager->IsDone()) {
    m_pManager->Update();
    usleep(200);
  }
  EXPECT_EQ(m_pManager->GetFinishedCount(), 1);
  ASSERT_EQ(m_pManager->GotoNextSite(), 1);
  EXPECT_EQ(m_pManager->GetFinishedCount(), 0);
  EXPECT_EQ(m_pManager->GetFileCount(), 1);
  const SManagerRun run = Run();
  ASSERT_TRUE(run.m_Done);
  ASSERT_EQ(run.m_Notes.size(), 1u);
  EXPECT_EQ(Requests(second), std::vector<std::string>{"/a.bin"});
}

}  // namespace

namespace {
// A file taken up where its first half lies on the disk, through each kind of client, from servers
// slow enough for the transfer to be seen under way: the bytes the manager reports are the bytes of
// the file in hand (what lay there from where the client takes it up, and what came since), as the
// player's progress shows them, never those of the new connection alone.
TEST_F(ManagerPeersTest, AResumedFileCountsTheBytesInHandThroughEveryClient) {
  constexpr uint32_t kRate = 20000;
  const std::string file = TestContent(200000, 3);
  const uint32_t half = static_cast<uint32_t>(file.size() / 2);
  CNginxPeer slowHttp;
  slowHttp.SetRate(kRate);
  ASSERT_TRUE(slowHttp.Start());
  CVsftpdPeer::SOptions ftpOptions;
  ftpOptions.m_MaxRate = kRate;
  CVsftpdPeer slowFtp;
  ASSERT_TRUE(slowFtp.Start(ftpOptions));
  WriteWholeFile(slowHttp.Www() + "/c.bin", file);
  WriteWholeFile(slowFtp.Root() + "/c.bin", file);
  for (const bool ftp : {false, true}) {
    SCOPED_TRACE(ftp ? "FTP" : "HTTP");
    m_pManager = std::make_unique<CDownloadManager>();
    WriteWholeFile(Local("c.bin"), file.substr(0, half));
    if (ftp)
      AddFtp(slowFtp.Port());
    else
      AddNginx(slowHttp);
    m_pManager->AddFile(Local("c.bin").c_str(), "c.bin", half, static_cast<uint32_t>(file.size()));
    // The FTP client takes a file up at a block's start.
    const uint32_t from = ftp ? xFtpRoundStartPosition(half) : half;
    uint32_t least = UINT32_MAX;
    int32_t samples = 0;
    for (int i = 0; i < 200000 && !m_pManager->IsDownloadedNote(); ++i) {
      ASSERT_EQ(m_pManager->Update(), 1);
      const uint32_t bytes = m_pManager->GetDownloadBytesTransfered();
      if (m_pManager->IsDownloading() && bytes > 0) {
        least = std::min(least, bytes);
        ++samples;
      }
      m_Clock.Advance(1);
      usleep(1000);
    }
    ASSERT_EQ(m_pManager->IsDownloadedNote(), 1);
    EXPECT_EQ(ReadWholeFile(Local("c.bin")), file);
    EXPECT_GT(samples, 1) << "the transfer was seen under way";
    EXPECT_GE(least, from) << "the bytes in hand never fell below what lay there";
  }
}
}  // namespace
