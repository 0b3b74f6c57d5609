// The casino's registry path from the shipped "xrs/common.xrs", with the buffer cases, and the
// library's version banner.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "common/info/commonversion.h"
#include "common/info/registrypath.h"
#include "ostrel/system/debug.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

namespace {
// The script as the build stages it.
const std::string kShippedScript = std::string(VORRIN_TEST_DATA_DIR) + "/../../data/xrs/common.xrs";
// The path the shipped script must give. The doubled backslashes are C++ escapes, so the text has
// 29 characters.
const std::string kPath = "Software\\Casino\\Vorrin Casino";

// Each test runs in a new temporary folder, used as the working folder, with an empty xrs folder
// in it. The kept path is forgotten before and after each test so no value leaks between tests.
class RegistryPath : public ::testing::Test {
 protected:
  void SetUp() override {
    xForgetCasinoRegistryPath();
    std::filesystem::create_directory(m_Dir.File("xrs"));
  }
  void TearDown() override { xForgetCasinoRegistryPath(); }
  void Ship() { std::filesystem::copy_file(kShippedScript, m_Dir.File(COMMON_SCRIPT_FILE)); }

  CTempDir m_Dir;
  // Declared after m_Dir, so the folder exists before the working folder is changed, and the
  // working folder is restored before the folder is removed.
  CWorkingDir m_Work{m_Dir.Path()};
};
}  // namespace

// With the 29-character path, a size of 29 fails and leaves an empty string, while a size of 30
// succeeds. A null buffer and a size of 0 fail without writing anything.
TEST_F(RegistryPath, TheBufferMustHoldThePathAndItsZero) {
  Ship();
  char buffer[64];
  const struct {
    const char* m_pWhy;
    char* m_pBuffer;
    uint32_t m_Size;
    int32_t m_Result;
    const char* m_pText;
  } cases[] = {
      {"no buffer", nullptr, sizeof buffer, 0, nullptr},
      {"size 0", buffer, 0, 0, "untouched"},
      {"room for the path without its zero", buffer, static_cast<uint32_t>(kPath.size()), 0, ""},
      {"room for the path and its zero", buffer, static_cast<uint32_t>(kPath.size() + 1), 1, kPath.c_str()},
      {"more room", buffer, sizeof buffer, 1, kPath.c_str()},
  };
  for (const auto& c : cases) {
    std::snprintf(buffer, sizeof buffer, "untouched");
    EXPECT_EQ(xGetCasinoRegistryPath(c.m_pBuffer, c.m_Size), c.m_Result) << c.m_pWhy;
    if (c.m_pText) {
      EXPECT_STREQ(buffer, c.m_pText) << c.m_pWhy;
    }
  }
}

// With no script the result is 0 and the buffer is emptied. A script without string 10001 also
// gives 0. Once the path has been built it is kept even after the file is removed, until
// xForgetCasinoRegistryPath.
TEST_F(RegistryPath, BuiltOnceFromTheScript) {
  char buffer[300];
  EXPECT_EQ(xGetCasinoRegistryPath(buffer, sizeof buffer), 0) << "no script";
  EXPECT_STREQ(buffer, "");
  WriteWholeFile(m_Dir.File(COMMON_SCRIPT_FILE), "{ = Strings\n TITLE = 10000, \"Setup\"\n}\n");
  EXPECT_EQ(xGetCasinoRegistryPath(buffer, sizeof buffer), 0) << "no string 10001";
  std::filesystem::remove(m_Dir.File(COMMON_SCRIPT_FILE));
  Ship();
  ASSERT_EQ(xGetCasinoRegistryPath(buffer, sizeof buffer), 1);
  EXPECT_EQ(buffer, kPath);
  std::filesystem::remove(m_Dir.File(COMMON_SCRIPT_FILE));
  EXPECT_EQ(xGetCasinoRegistryPath(buffer, sizeof buffer), 1) << "kept";
  EXPECT_EQ(buffer, kPath);
  xForgetCasinoRegistryPath();
  EXPECT_EQ(xGetCasinoRegistryPath(buffer, sizeof buffer), 0);
}

TEST(CommonVersion, TheDatabaseBannerThenTheLibrarys) {
  // Diagnostics must be on for the banner to reach stderr, and turning them off afterwards keeps
  // later tests quiet.
  xSetDiagnostics(1);
  testing::internal::CaptureStderr();
  xShowVersionInfoCommonlib();
  const std::string text = testing::internal::GetCapturedStderr();
  xSetDiagnostics(0);
  // Expects exactly two lines: the Stova line, then the library's own line with an abbreviated
  // month, a day padded with a space, a four-digit year and a time given as hh:mm:ss.
  const std::regex lines(
      "Version Info: Stova [^\n]*\n"
      "Version Info: Commonlib v3\\.0 \\((Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{4}, "
      "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\\)\n");
  EXPECT_TRUE(std::regex_match(text, lines)) << text;
}
