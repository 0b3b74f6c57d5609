// Real HTTP servers on 127.0.0.1 for the HTTP client's tests: nginx with its own prefix and
// configuration, and the Python fault server of tests/tools. Each test starts its own and stops it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/tempdir.h"

// A server program run as a child process, its output and errors going to a file.
class CPeerProcess {
 public:
  CPeerProcess() = default;
  ~CPeerProcess() { Stop(); }
  CPeerProcess(const CPeerProcess&) = delete;
  CPeerProcess& operator=(const CPeerProcess&) = delete;

  // argv[0] is looked up on PATH. A handedSocket of 0 or more is the program's descriptor 3.
  bool Start(const std::vector<std::string>& argv, const std::string& outputFile, int handedSocket = -1);
  bool Running();
  // SIGTERM, and SIGKILL when it has not ended after a few seconds.
  void Stop();

 private:
  pid_t m_Pid = -1;
};

// Standard output of a program run to its end; empty when it failed.
std::string RunForOutput(const std::vector<std::string>& argv);
// A port on 127.0.0.1 that nobody listened on a moment ago.
uint16_t FreeLoopbackPort();
// A TCP socket bound to address (host order) and port (0: one the system picks), not listening;
// -1 when the bind fails.
int BoundSocket(uint32_t address, uint16_t port);
// The local port of a bound socket; 0 when there is none.
uint16_t SocketPort(int fd);
// Waits while the process runs until something accepts connections on the port.
bool WaitForPort(uint16_t port, CPeerProcess& process);
// Waits while the process runs until its output file begins with its "port N" line; N, or 0
// when the process ended first.
uint16_t WaitForPortLine(const std::string& outputFile, CPeerProcess& process);

// nginx serving the folder Www() on a free port, with Basic authorisation on "/secret/" and an
// access log that names each request's connection.
class CNginxPeer {
 public:
  static constexpr const char* kLogin = "player";
  static constexpr const char* kPassword = "s3cret pass:word";

  // Files to serve are written below Www() before or after Start. With tls, it serves HTTPS only,
  // under the certificate for "localhost" and 127.0.0.1 that the tests' authority signed.
  bool Start(bool tls = false);
  void Stop() { m_Process.Stop(); }
  // Bytes a second of each reply (nginx's limit_rate), for a transfer seen under way; set before
  // Start. 0: unlimited.
  void SetRate(uint32_t bytesPerSecond) { m_Rate = bytesPerSecond; }
  uint16_t Port() const { return m_Port; }
  std::string Www() const { return m_Dir.File("www"); }
  // "connection requests status request-line" for each request served so far: every request whose
  // reply a client has read whole is in it.
  std::vector<std::string> AccessLog() const;

 private:
  void Mark() const;

  CTempDir m_Dir;
  CPeerProcess m_Process;
  uint16_t m_Port = 0;
  uint16_t m_MarkPort = 0;
  mutable int32_t m_Marks = 0;
  uint32_t m_Rate = 0;
};

// tests/tools/http_fault_server.py serving the folder Files().
class CFaultServer {
 public:
  bool Start();
  uint16_t Port() const { return m_Port; }
  std::string Files() const { return m_Dir.File("files"); }
  // The "request TARGET RANGE" lines it has printed.
  std::vector<std::string> Requests() const { return Lines("request "); }
  // The lines it has printed that begin with prefix, without it.
  std::vector<std::string> Lines(const std::string& prefix) const;

 private:
  CTempDir m_Dir;
  CPeerProcess m_Process;
  uint16_t m_Port = 0;
};

// Bytes that do not repeat in any short stretch, the same for the same seed.
std::string TestContent(size_t size, uint32_t seed);
