// A replacing journal lies in the install folder, where anyone may write. Finishes each input as
// the folder's journal ("@" standing for the folder's path), beside a staged file and a file
// outside the folder, and checks that nothing outside the folder was touched, that the journal is
// gone, and that a file was only ever replaced by the file staged beside it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/replacingset.h"

namespace fs = std::filesystem;

namespace {
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path root = fs::temp_directory_path() / ("fuzz-journal-" + std::to_string(getpid()));
  fs::remove_all(root);
  const fs::path folder = root / "folder";
  fs::create_directories(folder / "sub");
  Write(root / "outside.txt", "outside");
  Write(root / "outside.txt.tmp-AbC123", "staged outside");
  Write(folder / "a.txt", "old");
  Write(folder / "a.txt.tmp-AbC123", "new");
  Write(folder / "sub" / "b.txt", "kept");
  std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + folder.string().size()))
    text.replace(at, 1, folder.string());
  Write(folder / PLATFORM_REPLACING_JOURNAL, text);
  PlatformFinishReplacing((folder / PLATFORM_REPLACING_JOURNAL).c_str());
  if (fs::exists(folder / PLATFORM_REPLACING_JOURNAL)) abort();
  if (Read(root / "outside.txt") != "outside" || Read(root / "outside.txt.tmp-AbC123") != "staged outside") abort();
  const std::string a = Read(folder / "a.txt");
  if (a != "old" && a != "new") abort();
  if (Read(folder / "sub" / "b.txt") != "kept") abort();
  fs::remove_all(root);
  return 0;
}
