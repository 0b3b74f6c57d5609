// The build's staging of the operator's certificate authority (tools/install/operatorauthority.py):
// a file of certificates alone is staged as it is and listed beside the client's main script; a
// file that would ship a private key, or holds anything but certificates openssl reads, stops the
// build with a message naming the cause, and stages nothing.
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
      {"a certificate openssl cannot read", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n",
       "openssl cannot read"},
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
