// Every loader of a game's files notes a file it could not use, by the name it was asked under,
// and leaves a whole one unnoted: the client tells a game's damaged files by these notes.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ostrel/files/unloadable.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/font.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/sound/milesfile.h"
#include "ostrel/system/dynlib.h"
#include "support/runtimefixture.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

namespace {

// How a file is cut: in half, as a full disk or a broken copy leaves it. A sound's header is kept
// out too, so that what is left is no sound at all; a module is cut once before its headers and
// once behind them (the system's loader maps a module cut behind whole headers and faults on the
// missing pages, unless the file is refused first).
enum class ECut { Back, Front, BehindHeaders };

struct SLoader {
  const char* m_What;
  const char* m_Shipped;  // a shipped file of its kind, under the dist folder
  bool m_WholeLoads;      // whether the whole file loads here (a module needs its host)
  std::function<int32_t(const char*)> m_Load;
  ECut m_Cut = ECut::Back;
};

std::string Cut(const std::string& bytes, ECut cut) {
  switch (cut) {
    case ECut::Front:
      return bytes.substr(bytes.size() / 2);
    case ECut::BehindHeaders: {
      if (bytes.size() < sizeof(Elf64_Ehdr)) break;
      const auto& header = *reinterpret_cast<const Elf64_Ehdr*>(bytes.data());
      return bytes.substr(0, header.e_phoff + size_t{header.e_phnum} * header.e_phentsize);
    }
    case ECut::Back:
      break;
  }
  return bytes.substr(0, bytes.size() / 2);
}

int32_t LoadModule(const char* file) { return static_cast<int32_t>(CDynamicLibrary().Load(file, 0)); }

const std::vector<SLoader>& Loaders() {
  static const std::vector<SLoader> loaders = {
      {"Picture", "pictures/kavo/cards.bmp", true, [](const char* f) { return CBitmap().Load(f, 0); }},
      {"Script", "xrs/kavo_main.xrs", true, [](const char* f) { return CResData().Load(f); }},
      {"Font", "fonts/sans13.xbf", true, [](const char* f) { return CFont().Load(f); }},
      {"Sound", "sounds/chips.wav", true, [](const char* f) { return CMilesFile().Load(f); }, ECut::Front},
      {"Module", "kavo.so", false, LoadModule, ECut::Front},
      {"ModuleCutBehindItsHeaders", "kavo.so", false, LoadModule, ECut::BehindHeaders},
  };
  return loaders;
}

class UnloadableFiles : public CRuntimeTest, public ::testing::WithParamInterface<SLoader> {
 protected:
  // A copy of the shipped file in the test's folder, named stem plus the shipped file's extension.
  std::string Copy(const std::string& stem, bool cut) {
    const std::string shipped = GetParam().m_Shipped;
    std::string bytes = ReadWholeFile(std::string(VORRIN_DIST_DIR) + "/" + shipped);
    EXPECT_GT(bytes.size(), 1000u);
    if (cut) bytes = Cut(bytes, GetParam().m_Cut);
    const std::string path = m_Dir.File(stem + shipped.substr(shipped.rfind('.')));
    WriteWholeFile(path, bytes);
    return path;
  }
  CTempDir m_Dir;
};

TEST_P(UnloadableFiles, ADamagedFileIsNotedOnceAndAWholeOneNot) {
  xTakeUnloadableFiles();
  if (GetParam().m_WholeLoads) {
    const std::string whole = Copy("whole", false);
    EXPECT_NE(GetParam().m_Load(whole.c_str()), 0);
    // A script's pictures lie beside the shipped one, not here: only the file itself counts.
    const std::vector<std::string> noted = xTakeUnloadableFiles();
    EXPECT_EQ(std::count(noted.begin(), noted.end(), whole), 0);
  }
  const std::string cut = Copy("cut", true);
  EXPECT_EQ(GetParam().m_Load(cut.c_str()), 0);
  EXPECT_EQ(GetParam().m_Load(cut.c_str()), 0);
  const std::vector<std::string> noted = xTakeUnloadableFiles();
  EXPECT_EQ(std::count(noted.begin(), noted.end(), cut), 1);
  EXPECT_TRUE(xTakeUnloadableFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Loaders, UnloadableFiles, ::testing::ValuesIn(Loaders()),
                         [](const ::testing::TestParamInfo<SLoader>& info) { return std::string(info.param.m_What); });

}  // namespace
