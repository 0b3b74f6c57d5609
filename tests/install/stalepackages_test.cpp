// Packages an earlier run left in the install folder: at the start, every package the lists name
// goes unless a resume note says it is the start of a download to take up; a note whose package is
// gone goes too; what the lists do not name stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "install/engine/resumenote.h"
#include "install/engine/stalepackages.h"
#include "installfixture.h"

namespace fs = std::filesystem;

TEST_F(InstallTest, AtTheStartOnlyPackagesToBeTakenUpStay) {
  UseServerList();
  fs::create_directories(Local("modules"));
  const struct {
    std::string m_Name;
    std::string m_Content;
    bool m_Note;
    bool m_Stays;
  } cases[] = {
      // A package that came whole, or whose files went into place, before the run was cut.
      {Package("Black Jack"), ReadWholeFile(ServerFile(Package("Black Jack"))), false, false},
      // A file's package, empty after a power cut.
      {"kavo.so.bos", "", false, false},
      // The start of a download, noted to be taken up.
      {Package("Roulette"), "the first bytes", true, true},
      // Named by no list.
      {"modules/other.bos", "x", false, true},
  };
  for (const auto& c : cases) {
    WriteWholeFile(Local(c.m_Name), c.m_Content);
    if (c.m_Note) {
      ASSERT_EQ(BWriteResumeNote(c.m_Name.c_str(), 1, 100), 1);
    }
  }
  // A note whose package is gone.
  fs::create_directories(Local("xrs"));
  ASSERT_EQ(BWriteResumeNote("xrs/common.xrs.bos", 1, 100), 1);
  EXPECT_EQ(BRemoveStalePackages(), 3);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(Local(c.m_Name)), c.m_Stays) << c.m_Name;
  EXPECT_TRUE(BHasResumeNote(Package("Roulette").c_str()));
  EXPECT_FALSE(fs::exists(Local(BResumeNoteName("xrs/common.xrs.bos"))));
  EXPECT_EQ(BRemoveStalePackages(), 0) << "a second start finds nothing more";
}
