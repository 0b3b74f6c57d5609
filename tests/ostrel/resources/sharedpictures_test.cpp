// The scripts' pictures decoded once per process: shared while the file stays the same on disk,
// decoded again (and refused again when damaged) once it changes in any way a write can change it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/files/unloadable.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/sharedpictures.h"
#include "support/bmpfile.h"
#include "support/guiharness.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

namespace {
// Each channel is one above the last, so Shade(40) is (40, 41, 42, 0); the shade tells which write
// a decoded picture came from.
TRGBA Shade(uint8_t level) { return TRGBA(level, static_cast<uint8_t>(level + 1), static_cast<uint8_t>(level + 2), 0); }

TRGBA PixelOf(const CBitmap& b, int32_t x, int32_t y) {
  TRGBA c(0, 0, 0, 0);
  EXPECT_EQ(b.GetPixel(x, y, &c), 1);
  // Alpha is cleared so only colour is compared.
  c.a = 0;
  return c;
}

// Dates a file's modification time hours back: long settled.
void DateBack(const std::string& path, int64_t seconds) {
  // UTIME_OMIT leaves the access time alone; only the modification time is set, to now minus
  // seconds.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

int64_t ModifiedAt(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  // Whole seconds only; the nanoseconds are dropped.
  return st.st_mtim.tv_sec;
}

SSharedPictureCounts Since(const SSharedPictureCounts& start) {
  const SSharedPictureCounts now = xSharedPictureCounts();
  // The counts are process-wide, so each test measures differences from a snapshot rather than
  // absolute numbers.
  return {now.m_Decoded - start.m_Decoded, now.m_Shared - start.m_Shared};
}

bool Noted(const std::string& path) {
  // Taking the list empties it, so each call sees only files noted since the last take.
  const std::vector<std::string> noted = xTakeUnloadableFiles();
  return std::find(noted.begin(), noted.end(), path) != noted.end();
}

class SharedPictures : public CGuiTest {
 protected:
  // A settled 8 x 4 picture of one shade.
  std::string Settled(const std::string& name, uint8_t level) {
    const std::string path = m_Dir.File(name);
    EXPECT_TRUE(WriteBmp24(path, 8, 4, [level](int32_t, int32_t) { return Shade(level); }));
    // Dated an hour back so the file counts as settled and its decode may be shared.
    DateBack(path, 3600);
    return path;
  }
  CTempDir m_Dir;
};

TEST_F(SharedPictures, ASettledFileIsDecodedOnceAndSharedByEveryLoadAfter) {
  const std::string path = Settled("once.bmp", 40);
  const SSharedPictureCounts start = xSharedPictureCounts();
  const std::shared_ptr<const CBitmap> first = xLoadSharedPicture(path.c_str());
  const std::shared_ptr<const CBitmap> second = xLoadSharedPicture(path.c_str());
  ASSERT_NE(first, nullptr);
  // Pointer equality: the second load handed out the first decode.
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(PixelOf(*second, 7, 3), Shade(40));
  EXPECT_EQ(Since(start).m_Decoded, 1u);
  EXPECT_EQ(Since(start).m_Shared, 1u);
}

// Each change leaves the name as it was and is made after the file's first load.
struct SChange {
  const char* m_pWhat;
  std::function<void(const std::string& path)> m_Make;
  bool m_StillLoads;  // else refused and noted, as a damaged picture always is
};

TEST_F(SharedPictures, AFileChangedInAnyWayIsDecodedAgainAndRefusedWhenDamaged) {
  const SChange changes[] = {
      {"rewritten in place, the same size, dated to another past time",
       [](const std::string& path) {
         const int64_t was = ModifiedAt(path);
         ASSERT_TRUE(WriteBmp24(path, 8, 4, [](int32_t, int32_t) { return Shade(90); }));
         // DateBack subtracts from now, so now - was + 60 sets the new time to was - 60: a
         // different past time for a file of the same size.
         DateBack(path, std::time(nullptr) - was + 60);
       },
       true},
      {"replaced by another file dated to the very same time",
       [](const std::string& path) {
         const int64_t was = ModifiedAt(path);
         ASSERT_TRUE(WriteBmp24(path + ".new", 8, 4, [](int32_t, int32_t) { return Shade(90); }));
         // Dated back by now - was, the new file carries the old modification second before rename
         // puts it in the old one's place.
         DateBack(path + ".new", std::time(nullptr) - was);
         ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
       },
       true},
      {"rewritten just now", [](const std::string& path) {
         ASSERT_TRUE(WriteBmp24(path, 8, 4, [](int32_t, int32_t) { return Shade(90); }));
       },
       true},
      {"cut short, dated back",
       [](const std::string& path) {
         const std::string whole = ReadWholeFile(path);
         // Half of the file is kept; it is dated back so it is not taken as freshly written.
         WriteWholeFile(path, whole.substr(0, whole.size() / 2));
         DateBack(path, 1800);
       },
       false},
      {"emptied, dated back",
       [](const std::string& path) {
         WriteWholeFile(path, "");
         DateBack(path, 1800);
       },
       false},
  };
  int n = 0;
  for (const SChange& change : changes) {
    const std::string path = Settled("changed" + std::to_string(n++) + ".bmp", 40);
    const std::shared_ptr<const CBitmap> before = xLoadSharedPicture(path.c_str());
    ASSERT_NE(before, nullptr) << change.m_pWhat;
    change.m_Make(path);
    // Clears the notes left so far, so Noted below sees only the second load.
    xTakeUnloadableFiles();
    const SSharedPictureCounts start = xSharedPictureCounts();
    const std::shared_ptr<const CBitmap> after = xLoadSharedPicture(path.c_str());
    // In every case there is one fresh decode and no share, whatever stayed the same.
    EXPECT_EQ(Since(start).m_Decoded, 1u) << change.m_pWhat;
    EXPECT_EQ(Since(start).m_Shared, 0u) << change.m_pWhat;
    if (change.m_StillLoads) {
      ASSERT_NE(after, nullptr) << change.m_pWhat;
      EXPECT_EQ(PixelOf(*after, 0, 0), Shade(90)) << change.m_pWhat;
      EXPECT_FALSE(Noted(path)) << change.m_pWhat;
    } else {
      EXPECT_EQ(after, nullptr) << change.m_pWhat;
      EXPECT_TRUE(Noted(path)) << change.m_pWhat;
    }
    // The first load's picture stays whole for whoever still holds it.
    EXPECT_EQ(PixelOf(*before, 0, 0), Shade(40)) << change.m_pWhat;
  }
}

TEST_F(SharedPictures, AFileWrittenInTheLastSecondsIsDecodedAtEveryLoad) {
  const std::string path = m_Dir.File("fresh.bmp");
  ASSERT_TRUE(WriteBmp24(path, 8, 4, [](int32_t, int32_t) { return Shade(7); }));
  const SSharedPictureCounts start = xSharedPictureCounts();
  const std::shared_ptr<const CBitmap> first = xLoadSharedPicture(path.c_str());
  const std::shared_ptr<const CBitmap> second = xLoadSharedPicture(path.c_str());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // A file written just now is decoded anew at each load, so the two pointers differ.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(Since(start).m_Decoded, 2u);
}

TEST_F(SharedPictures, AMissingFileIsRefusedAndNotedEveryTime) {
  const std::string path = m_Dir.File("missing.bmp");
  // Twice: the refusal is not remembered, and each attempt is noted again.
  for (int i = 0; i < 2; ++i) {
    xTakeUnloadableFiles();
    EXPECT_EQ(xLoadSharedPicture(path.c_str()), nullptr);
    EXPECT_TRUE(Noted(path));
  }
}

// A script loaded again, as a client started again loads its packs: its sheets come from the
// first load, and the bitmaps cut from them are the same.
TEST_F(SharedPictures, AScriptLoadedAgainCutsItsBitmapsFromTheFirstDecode) {
  CWorkingDir here(std::string(VORRIN_TEST_DATA_DIR) + "/resources");
  CResData first;
  ASSERT_EQ(first.Load("test.xrs"), 1);
  const SSharedPictureCounts start = xSharedPictureCounts();
  CResData again;
  ASSERT_EQ(again.Load("test.xrs"), 1);
  // "sheet.bmp" three times (two bitmaps and a sheet), decoded by neither.
  EXPECT_EQ(Since(start).m_Shared, 3u);
  EXPECT_EQ(Since(start).m_Decoded, 0u);
  // The bitmaps line up by index between the two loads and are compared pixel by pixel.
  ASSERT_EQ(again.NumBitmaps(), first.NumBitmaps());
  for (int32_t i = 0; i < first.NumBitmaps(); ++i) {
    const CBitmap& a = *first.GetBitmapRes(i)->m_pBitmap;
    const CBitmap& b = *again.GetBitmapRes(i)->m_pBitmap;
    ASSERT_EQ(b.m_Width, a.m_Width);
    ASSERT_EQ(b.m_Height, a.m_Height);
    for (int32_t y = 0; y < a.m_Height; ++y)
      for (int32_t x = 0; x < a.m_Width; ++x) EXPECT_EQ(PixelOf(b, x, y), PixelOf(a, x, y)) << i << ": " << x << "," << y;
  }
}
}  // namespace
