/*
 * Starts the two FTP test servers as child processes and reads back the commands each one logged.
 * For vsftpd, each of up to five attempts picks a free port and writes a whole new configuration.
 * If the server ends, or does not accept within the start guard, it is stopped and the next
 * attempt begins. The Python server is given its options on the command line and prints its own
 * port as its first line. Commands() rereads the server's log each time, so it returns what the
 * server has written so far.
 */
#include "support/ftppeers.h"

#include <sys/stat.h>

#include <sstream>

#include "support/testpaths.h"

namespace {

// Splits text into lines and drops a trailing carriage return from each. A last line without a
// newline is kept, and an empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

bool CVsftpdPeer::Start(const SOptions& options) {
  // mkdir results are not checked, so a folder that already exists is left as it is.
  mkdir(Root().c_str(), 0755);
  mkdir(m_Dir.File("empty").c_str(), 0755);
  if (options.m_LongBanner)
    WriteWholeFile(m_Dir.File("banner.txt"), "Welcome to the casino test site.\nDownloads only.\n\nHave fun.\n");
  // After five failed attempts Start returns false.
  for (int attempt = 0; attempt < 5; ++attempt) {
    m_Port = FreeLoopbackPort();
    std::string conf;
    conf += "listen=YES\nlisten_ipv6=NO\nlisten_address=127.0.0.1\n";
    conf += "listen_port=" + std::to_string(m_Port) + "\n";
    conf += "background=NO\nrun_as_launching_user=YES\n";
    conf += "seccomp_sandbox=NO\nisolate=NO\nisolate_network=NO\n";
    conf += "anonymous_enable=YES\nlocal_enable=NO\nwrite_enable=NO\n";
    conf += "anon_root=" + Root() + "\n";
    // With m_AnonymousPassword set, no_anon_password becomes NO, so USER anonymous is answered
    // with a request for a password.
    conf += std::string("no_anon_password=") + (options.m_AnonymousPassword ? "NO" : "YES") + "\n";
    conf += "secure_chroot_dir=" + m_Dir.File("empty") + "\n";
    conf += "pasv_enable=YES\nport_enable=YES\nconnect_from_port_20=NO\n";
    conf += "max_per_ip=0\nmax_clients=0\n";
    if (options.m_MaxRate) conf += "anon_max_rate=" + std::to_string(options.m_MaxRate) + "\n";
    if (options.m_LongBanner) conf += "banner_file=" + m_Dir.File("banner.txt") + "\n";
    conf += "xferlog_enable=YES\nxferlog_std_format=NO\nlog_ftp_protocol=YES\ndual_log_enable=NO\n";
    conf += "vsftpd_log_file=" + m_Dir.File("vsftpd.log") + "\n";
    WriteWholeFile(m_Dir.File("vsftpd.conf"), conf);
    // A failed spawn ends Start at once, with no retry.
    if (!m_Process.Start({"vsftpd", m_Dir.File("vsftpd.conf")}, m_Dir.File("vsftpd.out"))) return false;
    if (WaitForPort(m_Port, m_Process)) return true;
    m_Process.Stop();
  }
  return false;
}

std::vector<std::string> CVsftpdPeer::Commands() const {
  // FTP command: Client "127.0.0.1", "RETR a.bin"
  std::vector<std::string> commands;
  for (const std::string& line : Lines(ReadWholeFile(m_Dir.File("vsftpd.log")))) {
    const size_t at = line.find("FTP command: Client \"");
    if (at == std::string::npos) continue;
    const size_t open = line.find(", \"", at);
    if (open == std::string::npos || line.size() < open + 4) continue;
    commands.push_back(line.substr(open + 3, line.size() - open - 4));
  }
  return commands;
}

bool CPyFtpPeer::Start(const std::vector<std::string>& options, int passiveSocket) {
  mkdir(Root().c_str(), 0755);
  const std::string out = m_Dir.File("server.out");
  // The system's own Python: the one that carries the distribution's pyftpdlib.
  std::vector<std::string> argv = {"/usr/bin/python3", std::string(VORRIN_TEST_TOOLS_DIR) + "/ftp_test_server.py",
                                   Root()};
  argv.insert(argv.end(), options.begin(), options.end());
  // The handed socket becomes the child's descriptor 3, which is why the option names 3.
  if (passiveSocket >= 0) argv.push_back("--pasv-socket=3");
  if (!m_Process.Start(argv, out, passiveSocket)) return false;
  // WaitForPortLine gives 0 when the server ends, or the guard passes, before its port line is
  // complete; Start then returns false.
  m_Port = WaitForPortLine(out, m_Process);
  return m_Port != 0;
}

std::vector<std::string> CPyFtpPeer::Commands() const {
  std::vector<std::string> commands;
  for (const std::string& line : Lines(ReadWholeFile(m_Dir.File("server.out"))))
    if (line.rfind("command ", 0) == 0) commands.push_back(line.substr(8));
  return commands;
}
