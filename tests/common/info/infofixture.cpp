/*
 * Backs the info tests: CFakeInfoServer starts a Python fake info server, sends it orders such as
 * the steps to take for a request kind or a file to serve, and waits for each acknowledgement by
 * counting the lines it has reported. CInfoScript collects time-outs in passes, string texts by id
 * and file-map server items, and writes them as the script text the info connection reads. The
 * recorders keep each progress call and shown message, and each progress call sleeps briefly so
 * the server gets real time between passes. CInfoTest starts the communication library before
 * making the connection and destroys the connection before closing the library; StartServer writes
 * a script pointing at the server just started. CClosedPort reserves a loopback port on which
 * nobody listens.
 */
#include "infofixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "support/testca.h"
#include "support/testpaths.h"

namespace {
// The real time one pass of a request takes in the tests: a frame of the program is about 20 ms.
constexpr auto kPassTime = std::chrono::microseconds(300);
}  // namespace

// ---- the fake server ----

// Under TLS the server shows the certificate the tests' authority signed.
bool CFakeInfoServer::Start(const std::vector<std::string>& flags) {
  std::vector<std::string> args = flags;
  // Only with --tls are the certificate and key from the tests' authority passed on; if they could
  // not be made, Start fails before any process starts.
  if (std::find(flags.begin(), flags.end(), "--tls") != flags.end()) {
    const STestCertificateFiles& files = TestServerCertificate();
    if (!files.Made()) return false;
    args.insert(args.end(), {"--cert", files.m_Certificate, "--key", files.m_Key});
  }
  return CPythonPeer::Start(std::string(VORRIN_TEST_TOOLS_DIR) + "/fake_info_server.py", args);
}


bool CFakeInfoServer::On(const std::string& kind, const std::vector<std::string>& steps) {
  std::string line = "on " + kind;
  for (const std::string& step : steps) line += " " + step;
  // Counting the acknowledgements seen before the order makes the wait need a new one, so an
  // earlier order's "ok on" cannot satisfy it.
  const size_t before = Seen("ok on").size();
  Order(line);
  return WaitFor("ok on", before + 1);
}

bool CFakeInfoServer::Map(const std::string& path) {
  // The same counting as On, for the map order.
  const size_t before = Seen("ok map").size();
  Order("map " + path);
  return WaitFor("ok map", before + 1);
}





// Hex of the text plus its closing NUL, the form in which the tests send and compare requests and
// answers.
std::string Wire(const std::string& text) { return Hex(text + std::string(1, '\0')); }

// ---- the script ----

CInfoScript::CInfoScript() {
  // Every time-out starts at 30000 passes so no wait ends by itself unless a test lowers it, and
  // MIN_TIMEOUT is 2 to keep the minimum wait short.
  for (const char* key : {"IC_CONNECT_TIMEOUT", "RCF_TIMEOUT", "RCFS_TIMEOUT", "RCC_TIMEOUT", "RCI_TIMEOUT"})
    m_Timeouts[key] = 30000;
  m_Timeouts["MIN_TIMEOUT"] = 2;
  m_Strings[IC_STR_CONNECT_FAILED] = "Unable to connect (test)";
  m_Strings[IC_STR_NO_CONNECTION_ANSWER] = "No connection answer (test)";
  m_Strings[IC_STR_NO_FILEMAP] = "No file map (test)";
  m_Strings[IC_STR_NO_INFO] = "No info (test)";
}

CInfoScript& CInfoScript::Timeout(const std::string& key, uint32_t passes) {
  m_Timeouts[key] = passes;
  return *this;
}

CInfoScript& CInfoScript::NoTimeout(const std::string& key) {
  m_Timeouts.erase(key);
  return *this;
}

CInfoScript& CInfoScript::String(int32_t id, const std::string& text) {
  m_Strings[id] = text;
  return *this;
}

CInfoScript& CInfoScript::FirstServer(const std::string& address, uint16_t port, const std::string& casino) {
  const std::string texts[] = {address, casino, std::to_string(port), "FALSE", "FALSE", "127.0.0.1", "1"};
  // The first server takes the seven string ids from IC_STR_ADDRESS on; its flag and proxy-address
  // fields come in a different order from the items Server writes.
  for (int32_t i = 0; i < 7; ++i) m_Strings[IC_STR_ADDRESS + i] = texts[i];
  return *this;
}

CInfoScript& CInfoScript::Item(const std::vector<std::string>& values) {
  m_Items.push_back(values);
  return *this;
}

CInfoScript& CInfoScript::Server(const std::string& address, uint16_t port, const std::string& casino) {
  return Item({address, casino, std::to_string(port), "FALSE", "127.0.0.1", "FALSE", "1"});
}

std::string CInfoScript::Text() const {
  std::string text = "{ = Data\n";
  // Each time-out becomes an indented "KEY = passes" line inside the Data block.
  for (const auto& [key, value] : m_Timeouts) text += "    " + key + " = " + std::to_string(value) + "\n";
  text += "}\n{ = Strings\n";
  // Each string is written as S<id> = <id>, followed by its text in quotes.
  for (const auto& [id, value] : m_Strings) text += "    S" + std::to_string(id) + " = " + std::to_string(id) + ", \"" + value + "\"\n";
  text += "}\n{ = FileMapServers\n";
  for (const auto& item : m_Items) {
    text += "    server = ";
    // Values are quoted and separated by ", ", in the order the item gave.
    for (size_t i = 0; i < item.size(); ++i) text += (i ? ", \"" : "\"") + item[i] + "\"";
    text += "\n";
  }
  return text + "}\n";
}

void CInfoScript::Write(const std::string& path) const {
  // The parent folders are made first, so the script can go into a folder that does not exist yet.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteWholeFile(path, Text());
}

// ---- recorders ----

void CRecordingProgress::Progress(int32_t total, int32_t current) {
  m_Calls.push_back({total, current});
  // The hook sees the 1-based number of the call just recorded, so n == 5 is the fifth progress
  // call.
  if (m_OnPass) m_OnPass(m_Calls.size());
  // Each pass sleeps a little real time so the server's thread can answer between passes.
  std::this_thread::sleep_for(kPassTime);
}

void CRecordingProgress::Done() {
  ++m_DoneCount;
  // m_DoneAt is the number of calls before Done, which is also the index of the first call after
  // it.
  m_DoneAt = static_cast<int32_t>(m_Calls.size());
}

void CRecordingInfoConnection::ShowMessage(const char* caption, const char* text) {
  m_Messages.push_back(std::string(caption) + "|" + text);
}

// ---- the test ----

void CInfoTest::SetUp() {
  CRuntimeTest::SetUp();
  // The library must start before the working folder and the connection are made.
  ASSERT_EQ(xCommStartup(glb, sglb), 1);
  m_pWorkingDir = std::make_unique<CWorkingDir>(m_Dir.Path());
  m_pInfo = std::make_unique<CRecordingInfoConnection>();
}

void CInfoTest::TearDown() {
  // The link leaves the library's lists before they go.
  m_pInfo.reset();
  xCommClosedown();
  m_pWorkingDir.reset();
  CRuntimeTest::TearDown();
}

void CInfoTest::StartServer(const std::vector<std::string>& flags) {
  ASSERT_TRUE(m_Server.Start(flags));
  // The first server is the fake one, on the port it was given.
  m_Script.FirstServer("127.0.0.1", m_Server.Port());
  WriteScript(m_Script);
}

void CInfoTest::AwaitAnswerOnFirstWait(const std::string& kind) {
  // The "answered" line this request will add is one past those already seen.
  const size_t count = m_Server.Seen("answered " + kind).size() + 1;
  // Call 1 is the start of the request, before anything is sent; the connection request sends
  // only once connected, right after Done.
  m_Progress.m_OnPass = [this, kind, count](size_t n) {
    // The first waiting pass is call 2 for info and file-map requests; for the connection request
    // it is the call right after Done, so with Done after 4 calls it is call 5.
    const size_t firstWait = kind == "connection" ? static_cast<size_t>(m_Progress.m_DoneAt) + 1 : 2;
    // Before Done, nothing is checked for a connection request.
    if (n == firstWait && (kind != "connection" || m_Progress.m_DoneAt >= 0)) {
      // Holding this pass until the server has answered makes the answer wait in the socket before
      // the client reads, so the time-out counts do not depend on scheduling.
      EXPECT_TRUE(m_Server.WaitFor("answered " + kind, count));
    }
  };
}

void CInfoTest::Connect() {
  ASSERT_EQ(m_pInfo->SetNextserver(), 1);
  Reconnect();
}

void CInfoTest::Reconnect() {
  ASSERT_TRUE(m_Server.On("connection", {Wire("Connection = Accepted")}));
  ASSERT_EQ(m_pInfo->RequestCasinoConnection(&m_Progress), 1);
  ASSERT_EQ(m_pInfo->GetIcState(), IC_STATE_DONE);
  // A fresh record, so the next request's calls start from nothing.
  m_Progress = CRecordingProgress();
}

// ---- a port without a listener ----

CClosedPort::CClosedPort() {
  // The zeroed address asks for port 0, so the system picks a free loopback port; the socket is
  // bound but never listens, so connections to it are refused while the port stays reserved. If
  // any step fails, m_Port is not set here.
  m_Socket = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (m_Socket >= 0 && bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    m_Port = ntohs(address.sin_port);
}

CClosedPort::~CClosedPort() {
  if (m_Socket >= 0) close(m_Socket);
}
