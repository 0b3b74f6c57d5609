// A game's module arrives with downloads and may be cut or damaged on the disk. The check that
// stands before the system's loader reads the file as it is: it must end with a yes or a no,
// never read outside what it read in.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/modules/modulefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("module", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) return 0;
    done += static_cast<size_t>(n);
  }
  std::string why;
  const bool whole = PlatformModuleFileWhole("/proc/self/fd/" + std::to_string(fd), &why);
  // A refusal always says why; an input shorter than a header is never whole.
  if (!whole && why.empty()) __builtin_trap();
  if (whole && size < 64) __builtin_trap();
  return 0;
}
