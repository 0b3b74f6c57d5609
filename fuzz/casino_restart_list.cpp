// The updater moves the restart files that "srvmap.lst" names, a list the server sent. Input:
// the list's text. Checks: whatever it names, nothing appears outside the install folder.
#include <cstdint>
#include <filesystem>
#include <string>

#include "casino/update/restartfiles.h"
#include "fuzzfolder.h"
#include "ostrel/files/filehelpers.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  static bool entered = false;
  if (!entered) {
    FuzzEnterTempFolder("/tmp/fuzz_restart_XXXXXX");
    entered = true;
  }
  std::error_code ignored;
  fs::remove_all("in", ignored);
  fs::create_directory("in");
  xWriteFile("in/srvmap.lst", data, static_cast<uint32_t>(size));
  xWriteFile("in/install.new", "x", 1);
  const int32_t moved = MoveRestartFilesIntoPlace((fs::current_path() / "in").string());
  FuzzCheck(moved >= 0);
  size_t outside = 0;
  for (const auto& e : fs::directory_iterator(fs::current_path(), ignored)) outside += e.path().filename() != "in";
  FuzzCheck(outside == 0);
  return 0;
}
