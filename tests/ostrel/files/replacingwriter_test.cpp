/*
 * Checks a writer that queues whole-file replacements: targets keep their old content until Flush
 * or the writer's end, then change whole, keep their permission bits and leave no temporary names
 * behind. Names lists a folder's entries, and Write turns the writer's result of 1 into true.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "ostrel/files/file.h"
#include "platform/files/replacingwriter.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

bool Write(CPlatformReplacingWriter& writer, const std::string& path, const std::string& text) {
  return writer.Write(path.c_str(), text.data(), static_cast<uint32_t>(text.size())) == 1;
}
}  // namespace

TEST(ReplacingWriter, TargetsChangeWholeAtTheFlushKeepingTheirMode) {
  CTempDir dir;
  WriteWholeFile(dir.File("old.txt"), "old");
  // A non-default mode that the replacement must carry over.
  ASSERT_EQ(chmod(dir.File("old.txt").c_str(), 0640), 0);
  CPlatformReplacingWriter writer;
  ASSERT_TRUE(Write(writer, dir.File("old.txt"), "new"));
  ASSERT_TRUE(Write(writer, dir.File("fresh.txt"), "fresh"));
  ASSERT_TRUE(Write(writer, dir.File("empty.txt"), ""));
  // Before Flush the old file is unchanged and the new one does not exist yet.
  EXPECT_EQ(ReadWholeFile(dir.File("old.txt")), "old");
  EXPECT_FALSE(fs::exists(dir.File("fresh.txt")));
  // Flush returns 0 here, with all three files placed.
  EXPECT_EQ(writer.Flush(), 0u);
  EXPECT_EQ(ReadWholeFile(dir.File("old.txt")), "new");
  EXPECT_EQ(ReadWholeFile(dir.File("fresh.txt")), "fresh");
  EXPECT_EQ(fs::file_size(dir.File("empty.txt")), 0u);
  struct stat st;
  ASSERT_EQ(stat(dir.File("old.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // No temporary file is left behind.
  EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"old.txt", "fresh.txt", "empty.txt"}));
}

TEST(ReplacingWriter, ManyFilesGoIntoPlaceOnTheWayAndAllAtTheEnd) {
  CTempDir dir;
  constexpr int kFiles = 150;
  {
    CPlatformReplacingWriter writer;
    // 150 writes without a Flush; the writer's destructor at the closing brace must place whatever
    // is still pending.
    for (int i = 0; i < kFiles; ++i) ASSERT_TRUE(Write(writer, dir.File(std::to_string(i)), "file " + std::to_string(i)));
    // Not every file waits for the end: the pending ones hold descriptors.
    EXPECT_TRUE(fs::exists(dir.File("0")));
  }  // the rest at the writer's end
  EXPECT_EQ(Names(dir.Path()).size(), static_cast<size_t>(kFiles));
  for (int i = 0; i < kFiles; ++i) EXPECT_EQ(ReadWholeFile(dir.File(std::to_string(i))), "file " + std::to_string(i));
}

TEST(ReplacingWriter, ANameAsAPendingNewFileInAnotherCaseReplacesIt) {
  // As when each file is written alone: the second name finds the first file.
  CTempDir dir;
  CPlatformReplacingWriter writer;
  ASSERT_TRUE(Write(writer, dir.File("Readme.txt"), "first"));
  // The second name differs only in case, so it replaces the pending file and keeps the first
  // spelling.
  ASSERT_TRUE(Write(writer, dir.File("README.TXT"), "second"));
  EXPECT_EQ(writer.Flush(), 0u);
  EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"Readme.txt"});
  EXPECT_EQ(ReadWholeFile(dir.File("Readme.txt")), "second");
}

TEST(ReplacingWriter, AFileThatCannotBeWrittenLeavesNothingPending) {
  CTempDir dir;
  CPlatformReplacingWriter writer;
  EXPECT_FALSE(Write(writer, dir.File("missing/x.txt"), "x"));
  // A trailing slash names a folder rather than a file, so this write fails as well.
  EXPECT_FALSE(Write(writer, dir.Path() + "/", "x"));
  EXPECT_EQ(writer.Flush(), 0u);
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}
