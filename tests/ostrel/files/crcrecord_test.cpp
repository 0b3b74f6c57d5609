// The CRC record spares a second read of a file only while the file stays what was read.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "ostrel/files/crcrecord.h"
#include "support/tempdir.h"

namespace {
int g_Reads = 0;
std::string g_Change;  // written over the file while it is being read, when set

uint32_t Zlib(const std::string& text) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

int32_t CountingRead(const char* path, uint32_t* crc) {
  ++g_Reads;
  *crc = Zlib(ReadWholeFile(path));
  if (!g_Change.empty()) WriteWholeFile(path, g_Change);
  return 1;
}
}  // namespace

TEST(CrcRecord, AFileReadWholeIsReadAgainOnlyOnceItChanged) {
  CTempDir dir;
  const std::string path = dir.File("package.bos");
  WriteWholeFile(path, "first content");
  g_Reads = 0;
  g_Change.clear();
  uint32_t crc = 0;
  struct {
    const char* step;
    const char* rewrite;  // before the ask; null: the file as it was
    int reads;            // reads so far, after the ask
  } steps[] = {
      {"first ask", nullptr, 1},
      {"unchanged", nullptr, 1},
      {"other size", "second, longer content", 2},
      {"unchanged again", nullptr, 2},
  };
  std::string content = "first content";
  for (const auto& s : steps) {
    if (s.rewrite) WriteWholeFile(path, content = s.rewrite);
    ASSERT_EQ(xRecalledOrReadFileCrc(path.c_str(), &crc, CountingRead), 1) << s.step;
    EXPECT_EQ(crc, Zlib(content)) << s.step;
    EXPECT_EQ(g_Reads, s.reads) << s.step;
  }
  // Asked by a name in another case, it is the same file.
  ASSERT_EQ(xRecalledOrReadFileCrc(dir.File("PACKAGE.bos").c_str(), &crc, CountingRead), 1);
  EXPECT_EQ(g_Reads, 2);
}

TEST(CrcRecord, AFileThatChangedWhileItWasReadIsNotRecorded) {
  CTempDir dir;
  const std::string path = dir.File("growing.bos");
  WriteWholeFile(path, "part");
  g_Reads = 0;
  g_Change = "part and the rest";
  uint32_t crc = 0;
  ASSERT_EQ(xRecalledOrReadFileCrc(path.c_str(), &crc, CountingRead), 1);
  g_Change.clear();
  ASSERT_EQ(xRecalledOrReadFileCrc(path.c_str(), &crc, CountingRead), 1);
  EXPECT_EQ(g_Reads, 2);
  EXPECT_EQ(crc, Zlib("part and the rest"));
  // Nothing there: no CRC, and nothing read.
  EXPECT_EQ(xRecalledOrReadFileCrc(dir.File("absent").c_str(), &crc,
                                   [](const char*, uint32_t*) -> int32_t { return 0; }), 0);
}
