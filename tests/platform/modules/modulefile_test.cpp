// A module file damaged on the disk is refused before the system's loader maps it: the loader
// trusts the headers and faults on pages a cut file does not hold. Every way a copy can be cut or
// its headers point past its end, against a whole module that loads.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/modules/modulefile.h"
#include "platform/modules/modules.h"
#include "support/tempdir.h"

namespace {

std::string Shipped() { return ReadWholeFile(PlatformProgramFolder() + "/plainmodule.so"); }

template <class T>
T& At(std::string& bytes, size_t offset) {
  return *reinterpret_cast<T*>(bytes.data() + offset);
}
Elf64_Ehdr& Header(std::string& bytes) { return At<Elf64_Ehdr>(bytes, 0); }
// The end of the program headers: a cut here keeps every header whole and no segment.
size_t BehindTheHeaders(std::string bytes) {
  const Elf64_Ehdr& h = Header(bytes);
  return h.e_phoff + size_t{h.e_phnum} * h.e_phentsize;
}
// The first loadable segment whose bytes lie in the file.
Elf64_Phdr& FirstLoad(std::string& bytes) {
  const Elf64_Ehdr& h = Header(bytes);
  for (size_t i = 0; i < h.e_phnum; ++i) {
    Elf64_Phdr& p = At<Elf64_Phdr>(bytes, h.e_phoff + i * h.e_phentsize);
    if (p.p_type == PT_LOAD && p.p_filesz > 0) return p;
  }
  return At<Elf64_Phdr>(bytes, h.e_phoff);
}

struct SDamage {
  const char* m_Name;
  std::function<void(std::string&)> m_Do;
};

const SDamage kDamages[] = {
    {"Empty", [](std::string& b) { b.clear(); }},
    {"CutInsideItsHeader", [](std::string& b) { b.resize(32); }},
    {"CutBehindItsHeaders", [](std::string& b) { b.resize(BehindTheHeaders(b)); }},
    {"CutInHalf", [](std::string& b) { b.resize(b.size() / 2); }},
    {"ShortOfOneByte", [](std::string& b) { b.pop_back(); }},
    {"NoELF", [](std::string& b) { b[1] = 'X'; }},
    {"ProgramHeadersPastTheEnd", [](std::string& b) { Header(b).e_phoff = b.size() - 8; }},
    {"ProgramHeadersWrapAround", [](std::string& b) { Header(b).e_phoff = ~Elf64_Off{0} - 16; }},
    {"SectionHeadersPastTheEnd", [](std::string& b) { Header(b).e_shnum = 0xffff; }},
    {"ASegmentPastTheEnd", [](std::string& b) { FirstLoad(b).p_filesz = b.size(); FirstLoad(b).p_offset = 64; }},
    {"ASegmentWrapsAround", [](std::string& b) { FirstLoad(b).p_offset = ~Elf64_Off{0} - 8; }},
    {"ThirtyTwoBitClass", [](std::string& b) { b[EI_CLASS] = ELFCLASS32; }},
};

class DamagedModule : public ::testing::TestWithParam<SDamage> {
 protected:
  CTempDir m_Dir;
};

TEST_P(DamagedModule, IsRefusedAndNeverMapped) {
  std::string bytes = Shipped();
  ASSERT_GT(bytes.size(), 1000u);
  GetParam().m_Do(bytes);
  const std::string path = m_Dir.File("module.so");
  WriteWholeFile(path, bytes);
  std::string why;
  EXPECT_FALSE(PlatformModuleFileWhole(path, &why));
  EXPECT_FALSE(why.empty());
  // Refused as a file, not met by the loader (which would fault on the cut ones).
  EXPECT_EQ(PlatformModuleOpen(path.c_str()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedModule, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<SDamage>& info) { return std::string(info.param.m_Name); });

TEST(ModuleFile, AWholeModulePassesAndLoads) {
  CTempDir dir;
  const std::string path = dir.File("module.so");
  WriteWholeFile(path, Shipped());
  std::string why;
  EXPECT_TRUE(PlatformModuleFileWhole(path, &why)) << why;
  void* module = PlatformModuleOpen(path.c_str());
  EXPECT_NE(module, nullptr);
  if (module) {
    EXPECT_EQ(PlatformModuleClose(module), 1);
  }
}

TEST(ModuleFile, AMissingFileOrAFolderIsNoModule) {
  CTempDir dir;
  EXPECT_FALSE(PlatformModuleFileWhole(dir.File("none.so")));
  EXPECT_FALSE(PlatformModuleFileWhole(dir.Path()));
}

TEST(ModuleFile, AWindowsNameIsTheModuleFileItStandsFor) {
  EXPECT_EQ(PlatformModuleFileName("kavo.dll"), "kavo.so");
  EXPECT_EQ(PlatformModuleFileName("Games\\Kavo.DLL"), "Games\\Kavo.so");
  EXPECT_EQ(PlatformModuleFileName("kavo.so"), "kavo.so");
  EXPECT_EQ(PlatformModuleFileName(".dll"), ".so");
  EXPECT_EQ(PlatformModuleFileName("dll"), "dll");
  EXPECT_EQ(PlatformModuleFileName("kavo.dllx"), "kavo.dllx");
}

}  // namespace
