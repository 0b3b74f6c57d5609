// What the player reads when a download fails: the error's own text as before, and on a second
// line what the server said (its reply or status line), from real peers on 127.0.0.1; and that
// line as the install log keeps it, where no server's words can pass for one of its keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/updater/gamestxtmodule.h"
#include "install/log/installlog.h"
#include "installfixture.h"
#include "ostrel/base/types.h"
#include "support/ftppeers.h"
#include "support/httppeers.h"

namespace fs = std::filesystem;

namespace {
class ErrorCauseTest : public InstallTest {
 protected:
  // The engine's message for fetching the Roulette package from the handler's sites.
  std::string FetchRoulette() {
    BInstaller installer(&m_Handler, BINSTALLER_NO_SOURCE);
    const GamestxtCFVModule module = Module("Roulette");
    EXPECT_EQ(installer.AddDownloadModule(&module), 1);
    return RunInstaller(installer);
  }
};

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
std::string SecondLine(const std::string& text) {
  const size_t at = text.find('\n');
  return at == std::string::npos ? std::string() : text.substr(at + 1);
}
}  // namespace

TEST_F(ErrorCauseTest, AWrongFtpPasswordNamesTheServersReply) {
  UseServerList();
  CPyFtpPeer ftp;
  ASSERT_TRUE(ftp.Start());
  Serve(ftp.Root());
  m_Handler.AddFtpSite(("ftp://127.0.0.1:" + std::to_string(ftp.Port())).c_str(), CPyFtpPeer::kLogin, "not the password",
                       "", -1, -1);
  const std::string message = FetchRoulette();
  EXPECT_EQ(FirstLine(message),
            "Error when downloading " + Package("Roulette") + " from ftp://127.0.0.1:" + std::to_string(ftp.Port()));
  EXPECT_EQ(SecondLine(message).substr(0, 4), "530 ") << message;
}

TEST_F(ErrorCauseTest, HttpStatusesAreNamed) {
  UseServerList();
  CFaultServer faults;
  ASSERT_TRUE(faults.Start());
  const struct {
    const char* m_Folder;
    std::string m_Second;
  } cases[] = {
      {"/plain/", "HTTP/1.1 404 Not Found (/plain/" + Package("Roulette") + ")"},
      {"/status/500/", "HTTP/1.1 500 Test (/status/500/" + Package("Roulette") + ")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Folder);
    m_Handler.RemoveFtpSites();
    m_Handler.AddFtpSite(("http://127.0.0.1:" + std::to_string(faults.Port())).c_str(), "", "", c.m_Folder, -1, -1);
    const std::string message = FetchRoulette();
    EXPECT_EQ(FirstLine(message),
              "Error when downloading " + Package("Roulette") + " from http://127.0.0.1:" + std::to_string(faults.Port()));
    EXPECT_EQ(SecondLine(message), c.m_Second);
  }
  // nginx's own words for a file it does not have, and for a folder it guards.
  CNginxPeer nginx;
  ASSERT_TRUE(nginx.Start());
  m_Handler.RemoveFtpSites();
  AddHttpSite(nginx);
  EXPECT_EQ(SecondLine(FetchRoulette()), "HTTP/1.1 404 Not Found (/" + Package("Roulette") + ")");
  m_Handler.RemoveFtpSites();
  m_Handler.AddFtpSite(("http://127.0.0.1:" + std::to_string(nginx.Port())).c_str(), "", "", "/secret/", -1, -1);
  EXPECT_EQ(SecondLine(FetchRoulette()), "HTTP/1.1 401 Unauthorized (/secret/" + Package("Roulette") + ")");
}

// The log keeps each error on one line behind "Error: "; a server's text that holds a key of the
// log ("File: ") cannot add an entry of that key, which the uninstaller would follow.
TEST_F(ErrorCauseTest, TheInstallLogKeepsTheErrorOnOneLineAndNoServerWritesAKey) {
  const std::string before = "Source: /media/setup\r\nFile: casino\r\n";
  WriteWholeFile(Local("INSTALL.LOG"), before);
  ASSERT_EQ(BLogError("Error when downloading\n550 File: c2user.stova\r\nShell Link: /tmp/x"), 1);
  InstalLog log;
  ASSERT_EQ(log.Load(), 1);
  EXPECT_EQ(log.GetEntryCount(INSTALL_LOG_ERROR), 1);
  EXPECT_EQ(log.GetEntryCount("File: "), 1);
  EXPECT_EQ(log.GetEntryCount(INSTALL_LOG_SHELL_LINK), 0);
  char* value = log.sGetValue(INSTALL_LOG_ERROR, 0);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(std::string(value), "Error when downloading / 550 File:\xA0" "c2user.stova /  / Shell Link:\xA0/tmp/x");
  xFree(value);
  EXPECT_EQ(log.GetText().substr(0, before.size()), before);
  // Without a log nothing is made.
  fs::remove(Local("INSTALL.LOG"));
  EXPECT_EQ(BLogError("Error when downloading"), 0);
  EXPECT_FALSE(fs::exists(Local("INSTALL.LOG")));
}
