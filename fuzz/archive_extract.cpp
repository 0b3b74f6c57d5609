// Archives arrive from download servers. Extracts each input as a ".zpk" archive into a fresh
// folder and checks that nothing was written beside it, and that an archive that did not extract
// left no file at all (a package goes in whole or not at all).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ostrel/files/archive.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path root = fs::temp_directory_path() / ("fuzz-archive-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "target");
  const fs::path archive = root / "in.zpk";
  {
    std::ofstream f(archive, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CArchive a;
  const int32_t extracted = a.ExtractArchive(archive.c_str(), (root / "target").c_str(), 0);
  for (const auto& e : fs::directory_iterator(root))
    if (e.path() != archive && e.path() != root / "target") abort();  // escaped the target
  if (!extracted)
    for (const auto& e : fs::recursive_directory_iterator(root / "target"))
      if (!e.is_directory()) abort();  // a failed package left a file
  fs::remove_all(root);
  return 0;
}
