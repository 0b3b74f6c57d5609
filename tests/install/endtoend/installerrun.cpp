/*
 * Lays out and drives a whole installer run for the end-to-end tests. SetUpRun comes first: it
 * builds a medium of links to the built install folder, has the setup program install from it into
 * the home folder, points the home's info script at the fake info server, and starts vsftpd and
 * nginx with the game packages on both. ServeList and AnswerStartUps then prepare what the info
 * server answers, and they must run before StartInstaller. CStubClient reads the stub's output
 * lines, keeps those carrying message 32769 in m_All in arrival order, and records them in each
 * Send's exchange too.
 */
#include "installerrun.h"

#include <filesystem>
#include <sstream>

#include "common/updater/fversionbuild.h"
#include "common/updater/fversiondefaults.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/modstatus.h"
#include "install/maindlg/statusread.h"
#include "install/setup/setupinstall.h"
#include "support/testpaths.h"

namespace fs = std::filesystem;

namespace {
constexpr char kClientTitle[] = "Vorrin Casino";
constexpr char kInstallerTitle[] = "Vorrin Casino Setup";
// Only lines beginning with this are messages; the part after it is kept, so "got 32769 2 0" is
// stored as "2 0" (sizeof counts the terminator, hence the minus one).
constexpr char kMessagePrefix[] = "got 32769 ";
// Each wait for one line of the stub's output lasts up to a minute.
constexpr int kStubWaitMs = 60000;
// The packages the sites serve: the games'.
const char* const kGamePackages[] = {"Blackjack.bos", "BlackjackSuperSeven.bos", "BlackjackOneDeck.bos"};

// The line with the plain file's CRC and size put in place of the ones it names.
std::string WithNormalEntry(const std::string& line, uint32_t crc, uint64_t size) {
  // File = TRUE, name, TRUE, crc, TRUE, size, TRUE, packed, TRUE, crc, TRUE, size
  std::vector<std::string> fields;
  std::istringstream in(line);
  // The fields keep the blank after each comma, which is why the replacements below start with a
  // space.
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  // A line with fewer than six fields, the empty line included, comes back unchanged.
  if (fields.size() < 6) return line;
  fields[3] = " " + std::to_string(crc);
  fields[5] = " " + std::to_string(size);
  std::string joined = fields[0];
  for (size_t i = 1; i < fields.size(); ++i) joined += "," + fields[i];
  return joined;
}

// The built install folder, seen through links, without the packages named.
void MakeMedium(const std::string& medium, const std::vector<std::string>& lacks) {
  const fs::path dist(VorrinDistDir());
  // The modules folder is made for real, not linked, so that single packages can be left out of
  // it.
  fs::create_directories(fs::path(medium) / "modules");
  for (const auto& entry : fs::directory_iterator(dist)) {
    const std::string name = entry.path().filename().string();
    // Everything else is linked, not copied, so the medium shows the built folder's own files.
    if (name != "modules") fs::create_symlink(entry.path(), fs::path(medium) / name);
  }
  for (const auto& entry : fs::directory_iterator(dist / "modules")) {
    const std::string name = entry.path().filename().string();
    if (std::find(lacks.begin(), lacks.end(), name) == lacks.end())
      fs::create_symlink(entry.path(), fs::path(medium) / "modules" / name);
  }
}
}  // namespace

bool CStubClient::Start() {
  return m_Process.StartProgram("sysservices_child", {"window", kClientTitle, kInstallerTitle}) &&
         m_Process.WaitFor("ready");
}

std::string CStubClient::NextGot() {
  std::string line;
  while (m_Process.TryReadLine(line, kStubWaitMs)) {
    // Other output of the stub is skipped while the minute's wait goes on.
    if (line.rfind(kMessagePrefix, 0) != 0) continue;
    m_All.push_back(line.substr(sizeof kMessagePrefix - 1));
    return m_All.back();
  }
  return "";
}

void CStubClient::Drain() {
  std::string line;
  // Stops after one second passes with no line.
  while (m_Process.TryReadLine(line, 1000))
    if (line.rfind(kMessagePrefix, 0) == 0) m_All.push_back(line.substr(sizeof kMessagePrefix - 1));
}

SStubExchange CStubClient::Send(int32_t command, int32_t value) {
  SStubExchange exchange;
  m_Process.WriteLine("send 32769 " + std::to_string(command) + " " + std::to_string(value));
  std::string line;
  // Messages that come before the stub's "sent " line go both to m_All and to this exchange; if no
  // "sent " line comes within a minute, m_Sent stays empty.
  while (m_Process.TryReadLine(line, kStubWaitMs)) {
    if (line.rfind(kMessagePrefix, 0) == 0) {
      m_All.push_back(line.substr(sizeof kMessagePrefix - 1));
      exchange.m_Got.push_back(m_All.back());
    } else if (line.rfind("sent ", 0) == 0) {
      exchange.m_Sent = line.substr(5);
      break;
    }
  }
  return exchange;
}

void CInstallerRun::SetUpRun(const SRunOptions& options) {
  CClientTest::SetUp();
  FVersion_SetDefaultCallbacks();
  m_Home = m_Folder.File("home");
  m_Medium = m_Folder.File("medium");
  MakeMedium(m_Medium, options.m_MediumLacks);
  SSetupResult result;
  ASSERT_EQ(BSetupInstall(m_Medium, m_Home, options.m_Games, result), 1) << result.m_Error;
  ASSERT_TRUE(m_Server.Start());
  // Writing the script changes its CRC and size from those in the medium's list, which is why
  // ServeList rewrites that entry.
  CInfoScript().FirstServer("127.0.0.1", m_Server.Port()).Write(Home("xrs/filemap.xrs"));
  CVsftpdPeer::SOptions ftp;
  ftp.m_MaxRate = options.m_FtpRate;
  ASSERT_TRUE(m_Ftp.Start(ftp));
  ASSERT_TRUE(m_Nginx.Start());
  // The games' packages are served from the built folder even when the medium lacks them, so a
  // lacking package can still be fetched from the sites.
  for (const char* package : kGamePackages)
    ServeFile(std::string("modules/") + package,
              ReadWholeFile(std::string(VorrinDistDir()) + "/modules/" + package));
}

void CInstallerRun::TearDown() {
  // The stub is killed before the base class tears down.
  m_Stub.Stop();
  CClientTest::TearDown();
}

void CInstallerRun::ServeList(const std::map<std::string, std::string>& fileLines,
                              const std::vector<std::string>& restartFiles) {
  uint32_t crc = 0;
  ASSERT_EQ(Callback_FileCalcCRC(Home("xrs/filemap.xrs").c_str(), &crc), 1);
  std::map<std::string, std::string> replaced = fileLines;
  const std::string medium = ReadWholeFile(m_Medium + "/srvmap.lst");
  // A File line the caller gives for the script is used as given; otherwise the medium's line gets
  // the new CRC and size.
  if (!replaced.count("xrs/filemap.xrs"))
    replaced["xrs/filemap.xrs"] =
        WithNormalEntry(ListFileLine(medium, "xrs/filemap.xrs"), crc, fs::file_size(Home("xrs/filemap.xrs")));
  std::string text;
  for (const std::string& line : SplitLines(medium)) {
    std::string out = line;
    for (const auto& [file, with] : replaced)
      if (line == ListFileLine(medium, file)) out = with;
    text += out + "\n";
  }
  const std::string path = m_Folder.File("served/srvmap.lst");
  m_Folder.Write("served/srvmap.lst", text);
  CFVModuleHandler list;
  ASSERT_EQ(list.ReadModuleList(path.c_str(), 1, 1), 1);
  // The FTP site is added before the HTTP site, so it is listed first.
  list.AddFtpSite(("ftp://127.0.0.1:" + std::to_string(m_Ftp.Port())).c_str(), "anonymous", "guest", "", -1, -1);
  list.AddFtpSite(("http://127.0.0.1:" + std::to_string(m_Nginx.Port())).c_str(), "", "", "/", -1, -1);
  for (const std::string& file : restartFiles) ASSERT_EQ(list.AddRestartFile(file.c_str(), (file + ".new").c_str(), 1), 1);
  // The list is written back over the same file that was read, which is the file the server maps.
  ASSERT_EQ(list.WriteModuleList(path.c_str(), 1), 1);
  ASSERT_TRUE(m_Server.Map(path));
}

void CInstallerRun::AnswerStartUps(int count) {
  for (int i = 0; i < count; ++i) {
    // Each start-up takes three answers in this order: connection, info, then the file map.
    ASSERT_TRUE(m_Server.On("connection", {Wire("Connection = Accepted")}));
    ASSERT_TRUE(m_Server.On("info", {Wire("Casino = 127.0.0.1,7000;Chat = 127.0.0.1,7001;Cashier = 127.0.0.1,7002")}));
    ASSERT_TRUE(m_Server.On("filemap", {"map"}));
  }
}

std::string CInstallerRun::BuildAndServe(const std::string& module, const std::string& file,
                                         const std::string& content) {
  const std::string base = m_Folder.File("built/" + module);
  // A file such as "xrs/kavo_limits.xrs" needs its folders made first.
  fs::create_directories(fs::path(base + "/release/" + file).parent_path());
  WriteWholeFile(base + "/release/" + file, content);
  WriteWholeFile(base + "/release/modules.lst", "{ = module, " + module + "\n    Description = \"" + module +
                                                    "\"\n    Classname = game\n    Mode = Normal\n"
                                                    "    MustDownload = TRUE\n    File = " + file + "\n}\n");
  if (!FVersion_BuildInstall((base + "/release/").c_str(), (base + "/server/").c_str(), (base + "/target/").c_str(),
                             "modules.lst", "filemap.lst", "srvmap.lst", "modstatus.lst", 1))
    return "";
  // The packed form is served under the file's name plus ".bos" on both sites.
  ServeFile(file + ".bos", ReadWholeFile(base + "/server/" + file + ".bos"));
  return ListFileLine(ReadWholeFile(base + "/target/filemap.lst"), file);
}

void CInstallerRun::ServeFile(const std::string& name, const std::string& content) const {
  for (const std::string& root : {m_Ftp.Root(), m_Nginx.Www()}) {
    fs::create_directories(fs::path(root + "/" + name).parent_path());
    WriteWholeFile(root + "/" + name, content);
  }
}

bool CInstallerRun::StartInstaller(const std::vector<std::string>& ids) {
  return m_Installer.Start(Home("install"), ids, m_Home);
}

int32_t CInstallerRun::Status(const std::string& module) const {
  CKCBLModStatus status;
  // A list that cannot be loaded gives -1, so that case is told apart from a module that is not
  // listed.
  if (!status.Load(Home(MODSTATUS_FILE).c_str())) return -1;
  return BListedStatus(status, module.c_str());
}

std::vector<std::string> CInstallerRun::LeftPackages() const {
  std::vector<std::string> left;
  // Every .bos file under home counts, at any depth, named relative to home.
  for (const auto& entry : fs::recursive_directory_iterator(m_Home))
    if (entry.path().extension() == ".bos") left.push_back(fs::relative(entry.path(), m_Home).string());
  return left;
}

std::string ListFileLine(const std::string& list, const std::string& file) {
  // The comma after the name keeps "libcommon.so" from matching the line for "libcommon.so.bos".
  const std::string key = "File = TRUE, " + file + ",";
  for (const std::string& line : SplitLines(list))
    if (line.find(key) != std::string::npos && line.find_first_not_of(" \t") == line.find("File")) return line;
  return "";
}

int32_t CountLines(const std::vector<std::string>& lines, const std::string& text) {
  int32_t count = 0;
  for (const std::string& line : lines) count += line == text ? 1 : 0;
  return count;
}
