#include "platform/files/durablecalls.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/tempdir.h"

namespace {

constexpr int kNames = 8;

// The parts the generator drew of kNames temporary files made in folder.
std::set<std::string> DrawNames(const std::string& folder) {
  std::filesystem::create_directory(folder);
  std::set<std::string> drawn;
  for (int i = 0; i < kNames; ++i) {
    std::string pattern = folder + "/t.XXXXXX";
    const int fd = PlatformSystemDurableCalls().m_MakeTemp(pattern.data(), 0600);
    if (fd < 0) return {};
    close(fd);
    drawn.insert(pattern.substr(pattern.size() - 6));
  }
  return drawn;
}

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string().substr(2));
  return names;
}

// A child following its parent's names in one folder makes each of the parent's next tries meet a
// file the child made, and past a hundred such files the parent makes none.
TEST(DurableCalls, AForkedChildDrawsTemporaryNamesOtherThanItsParentsNext) {
  CTempDir dir;
  ASSERT_EQ(DrawNames(dir.File("before")).size(), static_cast<size_t>(kNames)) << "the parent's generator seeded";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(DrawNames(dir.File("child")).size() == kNames ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child made its files";
  const std::set<std::string> parents = DrawNames(dir.File("parent"));
  const std::set<std::string> childs = NamesIn(dir.File("child"));
  ASSERT_EQ(parents.size(), static_cast<size_t>(kNames));
  ASSERT_EQ(childs.size(), static_cast<size_t>(kNames));
  int shared = 0;
  for (const std::string& name : childs) shared += static_cast<int>(parents.count(name));
  EXPECT_EQ(shared, 0) << "the child drew the names its parent draws next";
}

}  // namespace
