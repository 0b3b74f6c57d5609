// A test program never writes the real user's files: its home and XDG folders lie in a folder of
// its own, whether a test leaves the variables as they came, sets one or unsets one (the platform
// then falls back to the home), and what the registry keeps lands there.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "platform/files/xdgfolders.h"
#include "platform/registry/registry.h"
#include "platform/registry/registrytree.h"
#include "privatehome.h"

namespace {

std::string RealHome() {
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "";
}

bool Below(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.compare(0, folder.size() + 1, folder + "/") == 0;
}

// A variable set aside for a test and given back after it.
class CSetAside {
 public:
  explicit CSetAside(const char* name) : m_Name(name) {
    if (const char* v = std::getenv(name)) m_Value = v;
    unsetenv(name);
  }
  ~CSetAside() {
    if (m_Value) setenv(m_Name, m_Value->c_str(), 1);
  }

 private:
  const char* m_Name;
  std::optional<std::string> m_Value;
};

struct SFolder {
  const char* m_Variable;
  std::function<std::string()> m_Resolve;
};

class PrivateHome : public ::testing::TestWithParam<SFolder> {};

TEST_P(PrivateHome, TheFolderLiesInTheTestsOwnHomeSetOrUnset) {
  const std::string home = PrivateTestHome();
  ASSERT_FALSE(home.empty());
  ASSERT_FALSE(Below(home, RealHome())) << home;
  EXPECT_TRUE(Below(GetParam().m_Resolve(), home)) << GetParam().m_Resolve();
  CSetAside aside(GetParam().m_Variable);
  EXPECT_TRUE(Below(GetParam().m_Resolve(), home) || GetParam().m_Resolve() == home) << GetParam().m_Resolve();
  EXPECT_FALSE(Below(GetParam().m_Resolve(), RealHome())) << GetParam().m_Resolve();
}

INSTANTIATE_TEST_SUITE_P(Folders, PrivateHome,
                         ::testing::Values(SFolder{"XDG_CONFIG_HOME", PlatformXdgConfigHome},
                                           SFolder{"XDG_DATA_HOME", PlatformXdgDataHome},
                                           SFolder{"XDG_CONFIG_HOME", [] { return PlatformRegistryFolder(XREG_LOCAL_MACHINE); }},
                                           SFolder{"XDG_CONFIG_HOME", [] { return PlatformRegistryFolder(XREG_CURRENT_USER); }}),
                         [](const ::testing::TestParamInfo<SFolder>& info) {
                           return std::string(info.param.m_Variable) + "_" + std::to_string(info.index);
                         });

// The registry written with no configuration folder set: the test's home keeps it, the real
// user's registry is left as it was.
TEST(PrivateHomeRegistry, AKeyWrittenWithoutAConfigurationFolderStaysInTheTestsHome) {
  const std::string real = RealHome() + "/.config/vorrin/registry/machine/registry.txt";
  struct stat before {};
  const bool realThere = stat(real.c_str(), &before) == 0;
  CSetAside aside("XDG_CONFIG_HOME");
  // Not written at all where the real user's registry would take it.
  ASSERT_TRUE(Below(PlatformRegistryFolder(XREG_LOCAL_MACHINE), PrivateTestHome()))
      << PlatformRegistryFolder(XREG_LOCAL_MACHINE);
  ASSERT_TRUE(PlatformRegistryChange(XREG_LOCAL_MACHINE, [](CRegistryTree& tree) {
    TRegistryKey* key = tree.Create({"Software", "PrivateHomeProbe"});
    return key && key->SetValue("probe", XREG_STRING, std::string("1\0", 2));
  }));
  CRegistryTree tree;
  ASSERT_TRUE(PlatformRegistryRead(XREG_LOCAL_MACHINE, tree));
  EXPECT_NE(tree.Find({"Software", "PrivateHomeProbe"}), nullptr);
  struct stat after {};
  ASSERT_EQ(stat(real.c_str(), &after) == 0, realThere) << real;
  if (realThere) {
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << real;
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << real;
  }
}

}  // namespace
