// A record saved during a larger piece of work leaves that work's failure as it stood: a save that
// succeeds does not clear it, and one the run keeps in memory (told to the player already) is not
// taken for the work's own failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "ostrel/kcbl/kcbl.h"
#include "ostrel/kcbl/kcblkept.h"
#include "platform/files/resolver.h"
#include "platform/files/writefailures.h"
#include "support/tempdir.h"

namespace {
int g_Told = 0;
void Told(EFileProblem, const std::string&) { ++g_Told; }

class KeptFailures : public ::testing::Test {
 protected:
  void TearDown() override {
    xKCBLKeptSetHandler(nullptr);
    xKCBLKeptReset();
  }
  int32_t Save(const std::string& file) {
    CKCBL record;
    const char text[] = "k = v\n";
    EXPECT_EQ(record.Import(text, sizeof text - 1), 1);
    return xKCBLSaveOrKeep(record, file.c_str());
  }
  CTempDir m_Dir;
};

TEST_F(KeptFailures, ASaveLeavesTheFailureOfTheWorkAroundIt) {
  const struct {
    const char* what;
    bool earlier;      // the work failed to write a file of its own before the save
    bool saveFails;    // the record's folder is not there
    bool keeps;        // a handler is registered: the run keeps what it cannot write
    int32_t result;
    const char* read;  // the work's failure, relative to the folder
  } cases[] = {
      {"a good save after the work's failure", true, false, false, KCBL_KEPT_WRITTEN, "gone/unpacked"},
      {"a kept save after the work's failure", true, true, true, KCBL_KEPT_IN_MEMORY, "gone/unpacked"},
      {"a failed save after the work's failure", true, true, false, KCBL_KEPT_FAILED, "gone/unpacked"},
      {"a good save alone", false, false, false, KCBL_KEPT_WRITTEN, ""},
      {"a kept save alone", false, true, true, KCBL_KEPT_IN_MEMORY, ""},
      {"a failed save alone", false, true, false, KCBL_KEPT_FAILED, "gone/list.lst"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    xKCBLKeptReset();
    xKCBLKeptSetHandler(c.keeps ? Told : nullptr);
    CPlatformWriteFailures work;
    if (c.earlier) {
      EXPECT_EQ(PlatformWriteFileReplacing(m_Dir.File("gone/unpacked").c_str(), "x", 1), 0);
    }
    EXPECT_EQ(Save(m_Dir.File(c.saveFails ? "gone/list.lst" : "list.lst")), c.result);
    EXPECT_EQ(work.File(), *c.read ? m_Dir.File(c.read) : "");
    EXPECT_EQ(work.Error(), *c.read ? ENOENT : 0);
  }
  EXPECT_EQ(g_Told, 2);
}

}  // namespace
