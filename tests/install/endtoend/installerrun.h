// The installer run whole, as a process of its own, against real peers on 127.0.0.1: the info
// tests' fake info server answering connection, info and file map with a server list whose sites
// are vsftpd (first, slowed when asked) and nginx; an install folder laid out by the setup program
// from a medium generated beside it (the built install folder without the packages a test leaves
// out), with one game installed and validation on; and the stub client, sysservices_child's
// window under the casino's name, which reports every message 32769 and sends what it is told.
#pragma once

// The runs start the staged programs and serve the staged packages, which the sanitizers' build
// packs in another kind; there the whole runs are left to the regular build.
#if defined(__SANITIZE_ADDRESS__)
#define SKIP_WHOLE_RUN_UNDER_SANITIZERS() GTEST_SKIP() << "the whole runs use the regular build's packages"
#else
#define SKIP_WHOLE_RUN_UNDER_SANITIZERS() (void)0
#endif

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/info/infofixture.h"
#include "support/clientfixture.h"
#include "support/ftppeers.h"
#include "support/httppeers.h"
#include "support/programrun.h"
#include "support/spawnedchild.h"

inline constexpr int32_t kSuperSevenId = 1021000;
inline constexpr int32_t kOneDeckId = 1022000;

// What the stub got from the installer while one of its sends waited ("command value" each), and
// the send's own outcome ("ok answer").
struct SStubExchange {
  std::vector<std::string> m_Got;
  std::string m_Sent;
};

class CStubClient {
 public:
  bool Start();
  // The next message the installer sent, "command value"; "" when none came for a minute.
  std::string NextGot();
  SStubExchange Send(int32_t command, int32_t value);
  // Reads what it reported after the installer ended (already written: a send returns only after
  // the stub took it).
  void Drain();
  // Every message got so far, in order.
  const std::vector<std::string>& AllGot() const { return m_All; }
  void Stop() { m_Process.Kill(9); }

 private:
  CSpawnedChild m_Process;
  std::vector<std::string> m_All;
};

class CInstallerRun : public CClientTest {
 protected:
  struct SRunOptions {
    std::vector<std::string> m_MediumLacks;  // package names ("BlackjackSuperSeven.bos")
    uint32_t m_FtpRate = 0;                  // vsftpd's bytes per second per transfer; 0 unlimited
    std::vector<std::string> m_Games{"Blackjack"};  // the games the setup installs
  };
  void SetUpRun(const SRunOptions& options);
  void TearDown() override;

  std::string Home(const std::string& name = "") const { return name.empty() ? m_Home : m_Home + "/" + name; }
  // The list the info server serves: the medium's, with the rewritten script's entry, both sites,
  // the File lines given (by file name) replaced and the restart files added.
  void ServeList(const std::map<std::string, std::string>& fileLines = {},
                 const std::vector<std::string>& restartFiles = {});
  // Answers to count runs of the start-up: connection accepted, the casino's servers, the list.
  void AnswerStartUps(int count);
  // The file packed by the install builder (as a one-file module of that name), its packed form
  // served by both sites; the File line the builder listed for it ("" when the build failed).
  std::string BuildAndServe(const std::string& module, const std::string& file, const std::string& content);
  // A file served by both sites.
  void ServeFile(const std::string& name, const std::string& content) const;
  bool StartInstaller(const std::vector<std::string>& ids);
  // A module's status in the install folder's "modstatus.lst" (0 when it is not listed; -1 when
  // the file does not read).
  int32_t Status(const std::string& module) const;
  // The packages left anywhere in the install folder.
  std::vector<std::string> LeftPackages() const;

  std::string m_Home;
  std::string m_Medium;
  CFakeInfoServer m_Server;
  CVsftpdPeer m_Ftp;
  CNginxPeer m_Nginx;
  CStubClient m_Stub;
  CProgramRun m_Installer;
};

// The File line of a full-form list that names file; "" when none does.
std::string ListFileLine(const std::string& list, const std::string& file);
// The number of lines equal to text.
int32_t CountLines(const std::vector<std::string>& lines, const std::string& text);
