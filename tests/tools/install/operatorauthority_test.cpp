// The build's staging of the operator's certificate authority (tools/install/operatorauthority.py):
// a file of certificates alone is staged as it is and listed beside the client's main script; a
// file that would ship a private key, holds anything but whole certificates openssl reads, or a
// certificate no client could trust an authority by (a server's, an expired authority's), stops
// the build with a message naming the cause, and stages nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/tempdir.h"
#include "support/testca.h"
#include "support/testpaths.h"

namespace fs = std::filesystem;

namespace {
struct SRun {
  int m_Status = -1;
  std::string m_Output;
};

// The tool run as the build runs it, on the authority file and the shipped module list.
SRun StageAuthority(const std::string& authority, const CTempDir& dir) {
  const std::string root = std::string(VORRIN_TEST_TOOLS_DIR) + "/../..";
  const std::string command = "python3 '" + root + "/tools/install/operatorauthority.py' --authority '" + authority +
                              "' --stage '" + dir.File("dist") + "' --list '" + root +
                              "/data/install/modules.lst' --list-out '" + dir.File("modules.lst") + "' 2>&1";
  SRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.m_Output.append(buffer, n);
  const int status = pclose(pipe);
  run.m_Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
// The certificate with the middle of its base64 cut out: still a block, no longer a whole one.
std::string CutBody(const std::string& certificate) {
  const size_t body = certificate.find('\n') + 1;
  const size_t end = certificate.find("-----END");
  return certificate.substr(0, body + (end - body) / 2) + "\n" + certificate.substr(end);
}

// An authority whose time ended yesterday, made by openssl itself.
std::string ExpiredAuthority() {
  static const std::string made = [] {
    CTempDir dir;
    WriteWholeFile(dir.File("ca.ext"), "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign,cRLSign\n");
    const std::string command = "cd '" + dir.Path() +
                                "' && openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "
                                "'/CN=Old Authority' -keyout ca.key -out ca.csr 2>/dev/null && openssl x509 -req -in "
                                "ca.csr -signkey ca.key -days -1 -extfile ca.ext -out ca.pem 2>/dev/null";
    return std::system(command.c_str()) == 0 ? ReadWholeFile(dir.File("ca.pem")) : std::string();
  }();
  return made;
}
}  // namespace

TEST(OperatorAuthority, CertificatesAloneAreStagedAndListedBesideTheMainScript) {
  ASSERT_FALSE(TestAuthorityFile().empty());
  CTempDir dir;
  // An authority and the second one, as an operator with an old and a new authority gives them.
  const std::string both = ReadWholeFile(TestAuthorityFile()) + ReadWholeFile(OtherAuthorityFile());
  WriteWholeFile(dir.File("authority.pem"), both);
  const SRun run = StageAuthority(dir.File("authority.pem"), dir);
  ASSERT_EQ(run.m_Status, 0) << run.m_Output;
  EXPECT_EQ(ReadWholeFile(dir.File("dist/operator.pem")), both);
  const std::string list = ReadWholeFile(dir.File("modules.lst"));
  const size_t script = list.find("File = xrs/mc_main.xrs\n");
  ASSERT_NE(script, std::string::npos);
  EXPECT_EQ(list.find("File = operator.pem\n"), script + std::string("File = xrs/mc_main.xrs\n").size() + 4)
      << "the authority is the line after the main script's, indented alike";
  EXPECT_EQ(list.find("operator.pem", list.find("operator.pem\n") + 1), std::string::npos) << "listed once";
}

TEST(OperatorAuthority, AFileThatIsNotCertificatesAloneStopsTheBuild) {
  const STestCertificateFiles& server = TestServerCertificate();
  ASSERT_TRUE(server.Made());
  const std::string authority = ReadWholeFile(TestAuthorityFile());
  const std::string key = ReadWholeFile(server.m_Key);
  ASSERT_FALSE(ExpiredAuthority().empty());
  struct SRow {
    const char* m_What;
    std::string m_Content;
    const char* m_Cause;
  };
  const SRow rows[] = {
      {"the certificate with its key", authority + key, "private key"},
      {"the key alone", key, "private key"},
      {"no PEM at all", "operator authority\n", "no PEM certificate"},
      {"an empty file", "", "no PEM certificate"},
      {"text beside the certificate", "Example Casino\n" + authority, "text outside"},
      {"a request beside it", authority + "-----BEGIN CERTIFICATE REQUEST-----\nAAAA\n-----END CERTIFICATE REQUEST-----\n",
       "CERTIFICATE REQUEST"},
      {"a certificate that is no certificate", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n",
       "certificate 1 is not a whole certificate"},
      {"a damaged block after a good certificate",
       authority + "-----BEGIN CERTIFICATE-----\nMIIBAAAAgarbage\n-----END CERTIFICATE-----\n",
       "certificate 2 is not a whole certificate"},
      {"a good certificate, then one cut short", authority + CutBody(authority), "certificate 2 is not a whole"},
      {"a server's certificate", ReadWholeFile(server.m_Certificate), "leaf certificate"},
      {"an authority beside a server's certificate", authority + ReadWholeFile(server.m_Certificate),
       "certificate 2 (CN = localhost) is a server's"},
      {"an expired authority", ExpiredAuthority(), "has expired"},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.m_What);
    CTempDir dir;
    WriteWholeFile(dir.File("authority.pem"), row.m_Content);
    const SRun run = StageAuthority(dir.File("authority.pem"), dir);
    EXPECT_NE(run.m_Status, 0);
    EXPECT_NE(run.m_Output.find(row.m_Cause), std::string::npos) << run.m_Output;
    EXPECT_NE(run.m_Output.find(dir.File("authority.pem")), std::string::npos) << "the message names the file";
    EXPECT_FALSE(fs::exists(dir.File("dist/operator.pem"))) << "nothing staged";
    EXPECT_FALSE(fs::exists(dir.File("modules.lst"))) << "nothing listed";
  }
}

TEST(OperatorAuthority, AMissingFileStopsTheBuild) {
  CTempDir dir;
  const SRun run = StageAuthority(dir.File("nowhere.pem"), dir);
  EXPECT_NE(run.m_Status, 0);
  EXPECT_NE(run.m_Output.find("nowhere.pem"), std::string::npos) << run.m_Output;
  EXPECT_FALSE(fs::exists(dir.File("dist/operator.pem")));
}
