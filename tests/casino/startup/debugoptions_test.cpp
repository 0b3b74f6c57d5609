// The client's debug options file: the flag, the kept keys, and damaged files read line by line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "casino/startup/debugoptions.h"
#include "ostrel/system/globals.h"
#include "support/clientfixture.h"

namespace {

// Gets the test folder m_Folder and the client set-up from CClientTest.
class DebugOptions : public CClientTest {};

// A stale startup.log is removed by the read. The return value follows debugflag: 0 without a
// file, 1 for "on", 0 for "off".
TEST_F(DebugOptions, TheFlagComesFromTheFileAndTheOldLogGoes) {
  m_Folder.Write("startup.log", "an old run\n");
  EXPECT_EQ(ReadClientDebugOptions(), 0);
  EXPECT_FALSE(std::filesystem::exists(m_Folder.File("startup.log")));
  m_Folder.Write(CLIENT_DEBUG_OPTIONS, "debugflag = on\n");
  EXPECT_EQ(ReadClientDebugOptions(), 1);
  m_Folder.Write(CLIENT_DEBUG_OPTIONS, "debugflag = off\n");
  EXPECT_EQ(ReadClientDebugOptions(), 0);
}

TEST_F(DebugOptions, DamagedLinesAreSkippedOneByOne) {
  // Malformed lines, 10000 filler lines and a closing line of 5000 characters surround the real
  // keys; both later keys must still take effect, so each line is read on its own.
  std::string text = "garbage without equals\n\x01\x02\xff=\n=\n  =  \nsite = ftp.example\n";
  for (int i = 0; i < 10000; ++i) text += "line " + std::to_string(i) + "\n";
  text += "validate = off\ndebugflag = on\n" + std::string(5000, 'x') + "\n";
  m_Folder.Write(CLIENT_DEBUG_OPTIONS, text);
  // Cleared first so that the expected 1 can only come from "validate = off".
  glb->m_NoValidation = 0;
  EXPECT_EQ(ReadClientDebugOptions(), 1);
  EXPECT_EQ(glb->m_NoValidation, 1);
}

TEST_F(DebugOptions, TheSixteenKeptKeysAreKnown) {
  const char* kept[] = {"site", "ftplog", "stopconnect", "stopfileconnect", "stoplogin", "stoppassword",
                        "stopport", "stoprecv", "stopfilesize", "downloadmode", "downloadfilelocal",
                        "downloadfileremote", "alwaysstopfilesize", "alwaysstoppassive", "alwaysstopnormal",
                        "alwaysstopsite"};
  for (const char* key : kept) EXPECT_EQ(IsKeptDebugOption(key), 1) << key;
  // Keys are matched without regard to case but only whole: "sitex" is refused, as are "debugflag"
  // and a null key.
  EXPECT_EQ(IsKeptDebugOption("DownloadMode"), 1);
  EXPECT_EQ(IsKeptDebugOption("debugflag"), 0);
  EXPECT_EQ(IsKeptDebugOption("sitex"), 0);
  EXPECT_EQ(IsKeptDebugOption(nullptr), 0);
}

}  // namespace
