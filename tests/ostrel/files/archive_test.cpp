/*
 * Tests CArchive, which writes files into an archive and extracts an archive into a folder. The
 * helpers build the expected archive bytes by hand: each entry is a head of packed size, unpacked
 * size and a 16-bit name length, all little-endian, followed by the name and the data. Stored
 * entries carry ARCHIVE_STORED in the packed field, and coded entries carry the CLzss output. A
 * fixture gives each test a temporary folder, writes files into it and lists its tree, so failed
 * extractions can be checked for leftovers. The tests cover which entries get coded, the
 * extraction callback, case-blind replacement, all-or-nothing extraction, hostile names and sizes,
 * links, write failures, long names and coder reuse.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ostrel/base/types.h"
#include "ostrel/compression/lzss.h"
#include "ostrel/files/archive.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {
// Splits v into four bytes, lowest first; e.g. 5000 (0x1388) gives 0x88, 0x13, 0, 0.
std::string LE32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// nameLen only changes the recorded length, not the name bytes written, so a head can disagree
// with its name; -1 records the real length.
std::string Entry(uint32_t packed, uint32_t unpacked, const std::string& name, const std::string& data,
                  int nameLen = -1) {
  // Only the low 16 bits reach the head, so 0xFFFF is written as FF FF, which reads as -1 when
  // taken as signed.
  int16_t n = static_cast<int16_t>(nameLen < 0 ? name.size() : nameLen);
  return LE32(packed) + LE32(unpacked) + std::string{char(n), char(n >> 8)} + name + data;
}

// The unpacked field holds the data length and the data follows uncoded.
std::string Stored(const std::string& name, const std::string& data) {
  return Entry(ARCHIVE_STORED, static_cast<uint32_t>(data.size()), name, data);
}

// A fixed seed makes the output repeatable, so tests regenerate expected contents instead of
// keeping them.
std::string Text(size_t n, unsigned seed = 1) {
  std::mt19937 rng(seed);
  const char* words[] = {"dealer ", "hits ", "soft ", "seventeen ", "player ", "stands\n"};
  std::string s;
  while (s.size() < n) s += words[rng() % 6];
  // Cuts the last word so the result is exactly n bytes.
  s.resize(n);
  return s;
}

// CompressBuffer reads the input length from len and leaves the coded length there; the buffer is
// copied out before xFree releases it.
std::string LzssCoded(const std::string& in) {
  CLzss lz;
  uint32_t len = static_cast<uint32_t>(in.size());
  uint8_t* p = lz.CompressBuffer(in.data(), &len);
  std::string s(reinterpret_cast<char*>(p), len);
  xFree(p);
  return s;
}

// Holds three values per callback call, so call k's arguments sit at 3k, 3k+1 and 3k+2.
std::vector<int32_t> g_Calls;
void OnEntry(int32_t a, int32_t b, int32_t c) {
  g_Calls.push_back(a);
  g_Calls.push_back(b);
  g_Calls.push_back(c);
}

class ArchiveTest : public ::testing::Test {
 protected:
  // Absolute path of name inside the temporary folder.
  std::string P(const std::string& name) { return m_Dir.File(name); }
  // The parent folders are made first, because names like "src/big.txt" point into folders that do
  // not exist yet.
  void Put(const std::string& name, const std::string& content) {
    fs::create_directories(fs::path(P(name)).parent_path());
    WriteWholeFile(P(name), content);
  }
  // Every file below the temporary folder, relative to it.
  std::vector<std::string> Tree() {
    std::vector<std::string> all;
    // Folders are listed as well as files, and sorting makes the comparison independent of
    // iteration order.
    for (auto& e : fs::recursive_directory_iterator(m_Dir.Path()))
      all.push_back(fs::relative(e.path(), m_Dir.Path()).string());
    std::sort(all.begin(), all.end());
    return all;
  }
  CTempDir m_Dir;
};
}  // namespace

TEST_F(ArchiveTest, CodingRulesOfZpkArchives) {
  const std::string small = Text(100), big = Text(5000);
  WriteWholeFile(P("small.txt"), small);
  WriteWholeFile(P("big.txt"), big);
  WriteWholeFile(P("big.XRS"), big);
  CArchive a;
  // An upper-case extension is accepted.
  ASSERT_EQ(a.OpenNew(P("out.ZPK").c_str()), 1);
  EXPECT_EQ(a.IsOpen(), 1);
  EXPECT_EQ(a.OpenNew(P("other.zpk").c_str()), 0);  // one at a time
  ASSERT_EQ(a.AddFile(P("small.txt").c_str(), "small.txt", 1), 1);  // at most 2048 bytes: stored
  ASSERT_EQ(a.AddFile(P("big.XRS").c_str(), "big.XRS", 1), 1);      // resource scripts: stored
  ASSERT_EQ(a.AddFile(P("big.txt").c_str(), "big.txt", 1), 1);      // coded
  ASSERT_EQ(a.AddFile(P("big.txt").c_str(), "plain", 0), 1);        // compress 0: stored
  ASSERT_EQ(a.AddFile(P("small.txt").c_str(), nullptr, 0), 1);      // named by its source path
  // A missing source fails and adds no entry, as the expected bytes below show.
  EXPECT_EQ(a.AddFile(P("none.txt").c_str(), "x", 0), 0);
  ASSERT_EQ(a.Close(), 1);
  EXPECT_EQ(a.IsOpen(), 0);
  // Once closed, the archive takes no more entries.
  EXPECT_EQ(a.AddFile(P("small.txt").c_str(), "x", 0), 0);

  // Entries appear in the order they were added. Only big.txt is coded; its head records the coded
  // length and 5000 unpacked bytes.
  const std::string want = Stored("small.txt", small) + Stored("big.XRS", big) +
                           Entry(static_cast<uint32_t>(LzssCoded(big).size()), 5000, "big.txt", LzssCoded(big)) +
                           Stored("plain", big) + Stored(P("small.txt"), small);
  EXPECT_EQ(ReadWholeFile(P("out.ZPK")), want);
}

TEST_F(ArchiveTest, BlockArchivesNeedTheBlockCoderForPackedEntries) {
  WriteWholeFile(P("a.txt"), Text(3000));
  CArchive a;
  ASSERT_EQ(a.OpenNew(P("pack.bos").c_str()), 1);
  // A null codec means packed entries cannot be added; unique_ptr deletes any codec that is
  // returned.
  if (!std::unique_ptr<CArchiveCodecBase>(xNewBlockArchiveCodec())) {
    EXPECT_EQ(a.AddFile(P("a.txt").c_str(), "a.txt", 1), 0);
  }
  ASSERT_EQ(a.AddFile(P("a.txt").c_str(), "stored.txt", 0), 1);
  a.Close();
  // AddFile with compress 1 ran only when the codec was missing and then failed, so the file holds
  // just the stored entry.
  EXPECT_EQ(ReadWholeFile(P("pack.bos")), Stored("stored.txt", Text(3000)));
  ASSERT_EQ(a.ExtractArchive(P("pack.bos").c_str(), P("out").c_str(), 0), 1);
  EXPECT_EQ(ReadWholeFile(P("out/stored.txt")), Text(3000));
}

TEST_F(ArchiveTest, ExtractsIntoFoldersAndReportsEachEntry) {
  const std::string big = Text(9000, 3);
  Put("src/big.txt", big);
  Put("src/a", std::string(20, 'a'));
  Put("src/empty", "");
  CArchive a;
  ASSERT_EQ(a.OpenNew(P("m.zpk").c_str()), 1);
  ASSERT_EQ(a.AddFile(P("src/a").c_str(), "a", 1), 1);
  // Backslash and slash both act as folder separators on extraction, as the path checked below
  // shows.
  ASSERT_EQ(a.AddFile(P("src/big.txt").c_str(), "games\\kavo/big.txt", 1), 1);
  ASSERT_EQ(a.AddFile(P("src/empty").c_str(), "games/empty", 1), 1);
  a.Close();

  CArchive x;
  g_Calls.clear();
  x.SetCallback(OnEntry);
  // A third argument of 1 deletes the archive after a full extraction.
  ASSERT_EQ(x.ExtractArchive(P("m.zpk").c_str(), P("target").c_str(), 1), 1);
  EXPECT_EQ(ReadWholeFile(P("target/a")), std::string(20, 'a'));
  EXPECT_EQ(ReadWholeFile(P("target/games/kavo/big.txt")), big);
  EXPECT_TRUE(fs::is_regular_file(P("target/games/empty")));
  EXPECT_FALSE(fs::exists(P("m.zpk")));  // deleted after a full extraction
  // Three entries with three arguments each.
  ASSERT_EQ(g_Calls.size(), 9u);
  // The first argument is the entry's size in the archive: for "a", 10 head bytes + 1 name byte +
  // 20 stored data bytes = 31.
  EXPECT_EQ(std::vector<int32_t>(g_Calls.begin(), g_Calls.begin() + 3), (std::vector<int32_t>{31, 31, 1}));
  // 10 head bytes plus the 18-byte name "games\\kavo/big.txt" plus the coded data.
  const int32_t second = static_cast<int32_t>(10 + 18 + LzssCoded(big).size());
  EXPECT_EQ(g_Calls[3], second);
  EXPECT_EQ(g_Calls[5], 1);
}

TEST_F(ArchiveTest, EmptyArchiveExtractsNothing) {
  WriteWholeFile(P("e.zpk"), "");
  CArchive a;
  // An archive without entries counts as success and is kept when the third argument is 0.
  EXPECT_EQ(a.ExtractArchive(P("e.zpk").c_str(), P("t").c_str(), 0), 1);
  EXPECT_TRUE(fs::exists(P("e.zpk")));
  EXPECT_EQ(a.ExtractArchive(P("e.zpk").c_str(), P("t").c_str(), 1), 1);
  EXPECT_FALSE(fs::exists(P("e.zpk")));
  // A missing archive fails.
  EXPECT_EQ(a.ExtractArchive(P("none.zpk").c_str(), P("t").c_str(), 0), 0);
}

TEST_F(ArchiveTest, ExtractFindsExistingFilesWithoutCaseAndReplacesThem) {
  Put("t/xrs/common.xrs", "old");
  // The name differs in case and uses a backslash, yet it must reach the existing lower-case file.
  WriteWholeFile(P("u.zpk"), Stored("XRS\\Common.XRS", "new"));
  CArchive a;
  ASSERT_EQ(a.ExtractArchive(P("u.zpk").c_str(), P("t").c_str(), 0), 1);
  EXPECT_EQ(ReadWholeFile(P("t/xrs/common.xrs")), "new");
  // No second "XRS" folder is created; the old file is replaced in place.
  EXPECT_EQ(Tree(), (std::vector<std::string>{"t", "t/xrs", "t/xrs/common.xrs", "u.zpk"}));
}

// A package is replaced whole or not at all: a file of it that may not be written keeps every
// entry out, those before it included.
TEST_F(ArchiveTest, AReadOnlyFileKeepsTheWholePackageOut) {
  Put("t/first", "old");
  Put("t/ro", "keep");
  // Makes the second entry's target impossible to write.
  chmod(P("t/ro").c_str(), 0444);
  WriteWholeFile(P("r.zpk"), Stored("first", "new") + Stored("ro", "new") + Stored("next", "n"));
  CArchive a;
  // Although the third argument is 1, the failure keeps the archive, as the tree shows.
  EXPECT_EQ(a.ExtractArchive(P("r.zpk").c_str(), P("t").c_str(), 1), 0);
  EXPECT_EQ(ReadWholeFile(P("t/first")), "old");
  EXPECT_EQ(ReadWholeFile(P("t/ro")), "keep");
  EXPECT_EQ(Tree(), (std::vector<std::string>{"r.zpk", "t", "t/first", "t/ro"}));
}

TEST_F(ArchiveTest, HostileArchivesFailCleanly) {
  const std::string text = Text(3000, 9);
  const std::string coded = LzssCoded(text);
  const std::string good = Stored("ok.txt", "fine");
  // Each case follows a good entry, so the test also proves the good entry is not written; e.g.
  // "truncated head" gives only 3 of the 10 head bytes.
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"parent", Stored("../evil", "x")},
      {"deep parent", Stored("a/../../evil", "x")},
      {"backslash parent", Stored("a\\..\\..\\evil", "x")},
      {"absolute", Stored("/tmp/evil", "x")},
      {"backslash absolute", Stored("\\evil", "x")},
      {"drive", Stored("C:\\evil", "x")},
      {"drive relative", Stored("c:evil", "x")},
      {"zero byte in name", Stored(std::string("ok\0/../../evil", 14), "x")},
      {"empty name", Entry(ARCHIVE_STORED, 1, "", "x")},
      {"negative name length", Entry(ARCHIVE_STORED, 1, "abc", "x", 0xFFFF)},
      {"name past the end", Entry(ARCHIVE_STORED, 1, "abc", "", 500)},
      {"huge stored size", Entry(ARCHIVE_STORED, 0xFFFFFFF0u, "big", "xyz")},
      {"stored size past the end", Entry(ARCHIVE_STORED, 10, "big", "xyz")},
      {"huge packed size", Entry(0xFFFFFFF0u, 10, "big", coded)},
      {"huge unpacked size", Entry(static_cast<uint32_t>(coded.size()), 0x7FFFFFFFu, "big", coded)},
      {"unpacked beyond what the data can give", Entry(static_cast<uint32_t>(coded.size()),
                                                       static_cast<uint32_t>(coded.size() * 8 + 1), "big", coded)},
      {"expands shorter", Entry(static_cast<uint32_t>(coded.size()), 3001, "big", coded)},
      {"expands longer", Entry(static_cast<uint32_t>(coded.size()), 2999, "big", coded)},
      {"no end mark", Entry(static_cast<uint32_t>(coded.size() - 2), 3000, "big", coded.substr(0, coded.size() - 2))},
      {"truncated head", std::string("\x05\x00\x00", 3)},
      {"truncated data", Stored("big", text).substr(0, 200)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh target for each case, so leftovers from the previous case cannot mask a new one.
    fs::remove_all(P("t"));
    fs::create_directories(P("t/in"));
    WriteWholeFile(P("h.zpk"), good + c.bytes);
    CArchive a;
    // The third argument is 1, but a failed extraction must keep the archive.
    EXPECT_EQ(a.ExtractArchive(P("h.zpk").c_str(), P("t/in").c_str(), 1), 0);
    EXPECT_TRUE(fs::exists(P("h.zpk")));
    // A bad head, name or size is found before anything is written; data that do not expand as
    // recorded show only when their entry is unpacked, after the entries before it, which then
    // stay out as well. Nothing lands outside the target folder, nothing half written stays.
    EXPECT_EQ(Tree(), (std::vector<std::string>{"h.zpk", "t", "t/in"}));
    // Guards against the absolute-path case writing outside the temporary folder.
    EXPECT_FALSE(fs::exists("/tmp/evil"));
  }
}

TEST_F(ArchiveTest, OpenAddsBehindTheOldEntries) {
  WriteWholeFile(P("f1"), "one");
  WriteWholeFile(P("f2"), "two");
  CArchive a;
  ASSERT_EQ(a.OpenNew(P("x.zpk").c_str()), 1);
  ASSERT_EQ(a.AddFile(P("f1").c_str(), "f1", 1), 1);
  a.Close();
  EXPECT_EQ(a.Open(P("missing.zpk").c_str()), 0);
  // The name differs from "x.zpk" only in case, yet it opens the existing archive.
  ASSERT_EQ(a.Open(P("X.ZPK").c_str()), 1);
  ASSERT_EQ(a.AddFile(P("f2").c_str(), "f2", 1), 1);
  a.Close();
  // Both three-byte files are stored despite compress 1, and the new entry follows the old one.
  EXPECT_EQ(ReadWholeFile(P("x.zpk")), Stored("f1", "one") + Stored("f2", "two"));
}

TEST_F(ArchiveTest, FailedAddCutsThePartialEntryOff) {
  WriteWholeFile(P("small"), std::string(1000, 's'));
  WriteWholeFile(P("large"), std::string(20000, 'l'));
  CArchive a;
  ASSERT_EQ(a.OpenNew(P("cut.zpk").c_str()), 1);
  ASSERT_EQ(a.AddFile(P("small").c_str(), "small", 0), 1);
  const std::string first = Stored("small", std::string(1000, 's'));
  // Let the file system refuse everything past 8000 bytes of any file.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Ignoring SIGXFSZ makes an oversized write fail instead of ending the process.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit low = old;
  // The first entry is 10 + 5 + 1000 = 1015 bytes; the new entry needs 20015 more, so its write
  // fails past 8000.
  low.rlim_cur = 8000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
  int32_t r = a.AddFile(P("large").c_str(), "large", 0);
  // The limit and handler are restored before checking, so a failed expectation cannot affect
  // later writes.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(r, 0);
  // The partial entry is cut, so the file is back to 1015 bytes.
  EXPECT_EQ(ReadWholeFile(P("cut.zpk")), first);
  // The archive stays usable and goes on from its last whole entry.
  EXPECT_EQ(a.IsOpen(), 1);
  ASSERT_EQ(a.AddFile(P("small").c_str(), "again", 0), 1);
  a.Close();
  EXPECT_EQ(ReadWholeFile(P("cut.zpk")), first + Stored("again", std::string(1000, 's')));
}

// A link in the target folder that leads out of it refuses the whole package, even behind good
// entries; one that leads inside is written through.
TEST_F(ArchiveTest, EntriesThroughLinksOutOfTheFolderWriteNothing) {
  fs::create_directories(P("t/in/games"));
  fs::create_directories(P("outside"));
  WriteWholeFile(P("outside/canary"), "canary");
  // "out" leads outside the target, "inner" leads to a folder inside it, and "leaf" is a file link
  // to the canary.
  fs::create_directory_symlink(P("outside"), P("t/in/out"));
  fs::create_directory_symlink(P("t/in/games"), P("t/in/inner"));
  fs::create_symlink(P("outside/canary"), P("t/in/leaf"));
  const std::string good = Stored("ok.txt", "fine") + Stored("inner/a.txt", "through");
  // The bad names go through the folder link, the file link, the folder link with its name in
  // other case, and a new folder below the outside link.
  for (const std::string& bad :
       {std::string("out/canary"), std::string("leaf"), std::string("OUT/new"), std::string("out/deeper/new")}) {
    SCOPED_TRACE(bad);
    WriteWholeFile(P("l.zpk"), good + Stored(bad, "evil"));
    CArchive a;
    EXPECT_EQ(a.ExtractArchive(P("l.zpk").c_str(), P("t/in").c_str(), 1), 0);
    EXPECT_FALSE(fs::exists(P("t/in/ok.txt")));
    // Good entries are refused too, including the one written through an inside link.
    EXPECT_FALSE(fs::exists(P("t/in/games/a.txt")));
    EXPECT_EQ(ReadWholeFile(P("outside/canary")), "canary");
    EXPECT_FALSE(fs::exists(P("outside/new")));
  }
  WriteWholeFile(P("l.zpk"), good);
  CArchive a;
  // Without a bad entry, "inner/a.txt" is written through the link into games.
  EXPECT_EQ(a.ExtractArchive(P("l.zpk").c_str(), P("t/in").c_str(), 1), 1);
  EXPECT_EQ(ReadWholeFile(P("t/in/games/a.txt")), "through");
  EXPECT_EQ(ReadWholeFile(P("t/in/ok.txt")), "fine");
}

// Heads are read where they lie, with a short name behind them: names of every length about that
// read, and a last entry that ends the file inside it, come out whole under their own names.
TEST_F(ArchiveTest, NamesOfEveryLengthComeOutWhole) {
  std::string package;
  std::vector<std::pair<std::string, std::string>> files;
  for (const size_t length : {1, 200, 245, 246, 247, 250, 300, 1000}) {
    // Folders of 99 letters, each behind a slash, up to the length.
    std::string name(length, char('a' + length % 26));
    // E.g. length 300 gets slashes at 99 and 199, giving parts of 99, 99 and 100 letters; no slash
    // ends a name.
    for (size_t slash = 99; slash + 1 < length; slash += 100) name[slash] = '/';
    // Data three times the name length, seeded by the length so each file differs.
    const std::string data = Text(length * 3, static_cast<unsigned>(length));
    files.emplace_back(name, data);
    package += Stored(name, data);
  }
  files.emplace_back("e", "");  // ends the file two bytes behind its head's name
  package += Stored("e", "");
  WriteWholeFile(P("n.bos"), package);
  CArchive a;
  ASSERT_EQ(a.ExtractArchive(P("n.bos").c_str(), P("t").c_str(), 0), 1);
  for (const auto& [name, data] : files) EXPECT_EQ(ReadWholeFile(P("t/" + name)), data) << name.size();
  // Cut anywhere, the package writes nothing.
  for (const size_t cut : {size_t{5}, size_t{12}, package.size() - 1, package.size() - 3}) {
    WriteWholeFile(P("cut.bos"), package.substr(0, cut));
    CArchive c;
    EXPECT_EQ(c.ExtractArchive(P("cut.bos").c_str(), P("u").c_str(), 0), 0) << cut;
    // "e" is the last entry, so its absence shows nothing was written from a cut package.
    EXPECT_FALSE(fs::exists(P("u/e"))) << cut;
  }
}

// The coders keep their work areas from one entry, and one archive, to the next: entries that
// grow, shrink and grow again, stored ones between them, come out whole and exact each time,
// with nothing of a larger entry before them left behind.
TEST_F(ArchiveTest, EntriesOfChangingSizesComeOutExactFromOneArchiveToTheNext) {
  // Sizes rise, fall, include zero and repeat 150000, so each coding reuses work areas left by
  // larger or smaller entries.
  const size_t sizes[] = {70000, 3000, 150000, 2100, 0, 150000, 9000, 400};
  for (const char* archive : {"sizes.bos", "sizes.zpk"}) {
    SCOPED_TRACE(archive);
    CArchive a;
    ASSERT_EQ(a.OpenNew(P(archive).c_str()), 1);
    for (size_t i = 0; i < std::size(sizes); ++i) {
      const std::string name = "f" + std::to_string(i);
      Put("src/" + name, Text(sizes[i], static_cast<unsigned>(i + 7)));
      ASSERT_EQ(a.AddFile(P("src/" + name).c_str(), name.c_str(), i % 4 != 3), 1);  // every fourth stored
    }
    a.Close();
    CArchive x;
    // The same CArchive extracts twice, so its coders carry state from the first run into the
    // second.
    for (const char* target : {"one", "two"}) {
      ASSERT_EQ(x.ExtractArchive(P(archive).c_str(), P(target).c_str(), 0), 1) << target;
      for (size_t i = 0; i < std::size(sizes); ++i)
        EXPECT_EQ(ReadWholeFile(P(std::string(target) + "/f" + std::to_string(i))),
                  Text(sizes[i], static_cast<unsigned>(i + 7)))
            << target << " f" << i;
    }
    // Clearing the targets keeps the .bos outputs from satisfying the .zpk round.
    fs::remove_all(P("one"));
    fs::remove_all(P("two"));
  }
}
