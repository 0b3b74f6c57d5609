#include "platform/files/writefailures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/files/resolver.h"
#include "support/tempdir.h"

namespace {

// A write the system refuses: its folder is not there.
std::string FailToWrite(const CTempDir& dir, const std::string& name) {
  const std::string file = dir.File("missing/" + name);
  EXPECT_EQ(PlatformWriteFileReplacing(file.c_str(), "x", 1), 0);
  return file;
}

void WriteWell(const CTempDir& dir) { EXPECT_EQ(PlatformWriteFileReplacing(dir.File("fine").c_str(), "x", 1), 1); }

// Each operation reads the cause of its own failure: none left by work before it, none cleared by
// work after it, an inner operation's passed on unless dealt with there.
TEST(WriteFailures, EachOperationReadsItsOwnCause) {
  CTempDir dir;
  const struct {
    const char* what;
    void (*work)(const CTempDir&);
    const char* file;  // the failure the operation reads, relative to the folder ("" for none)
  } cases[] = {
      {"a failure before the operation began", [](const CTempDir& d) { (void)d; }, ""},
      {"its own failure", [](const CTempDir& d) { FailToWrite(d, "mine"); }, "missing/mine"},
      {"a good write after its failure",
       [](const CTempDir& d) {
         FailToWrite(d, "mine");
         WriteWell(d);
       },
       "missing/mine"},
      {"a second failure after the first",
       [](const CTempDir& d) {
         FailToWrite(d, "mine");
         FailToWrite(d, "later");
       },
       "missing/mine"},
      {"an inner operation's failure",
       [](const CTempDir& d) {
         CPlatformWriteFailures inner;
         FailToWrite(d, "mine");
         EXPECT_EQ(inner.File(), d.File("missing/mine"));
       },
       "missing/mine"},
      {"an inner failure dealt with there",
       [](const CTempDir& d) {
         CPlatformWriteFailures inner;
         FailToWrite(d, "dealt");
         inner.Forget();
       },
       ""},
      {"an inner operation that ends well after an outer failure",
       [](const CTempDir& d) {
         FailToWrite(d, "mine");
         CPlatformWriteFailures inner;
         WriteWell(d);
         EXPECT_EQ(inner.Error(), 0);
       },
       "missing/mine"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FailToWrite(dir, "before");  // outside every operation: noted nowhere
    CPlatformWriteFailures failures;
    c.work(dir);
    EXPECT_EQ(failures.File(), *c.file ? dir.File(c.file) : "");
    EXPECT_EQ(failures.Error(), *c.file ? ENOENT : 0);
  }
}

}  // namespace
