#include "ostrel/dialogs/ownfont.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ostrel/graphics/font.h"

extern const uint8_t kOwnFont[];
extern const size_t kOwnFontSize;

namespace {
// The font's bytes as a file of memory only: nothing on a disk that may be the broken part.
std::unique_ptr<CFont> MakeOwnFont() {
  const int fd = memfd_create("vorrin-own-font", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  size_t written = 0;
  while (written < kOwnFontSize) {
    const ssize_t n = write(fd, kOwnFont + written, kOwnFontSize - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  auto font = std::make_unique<CFont>();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const bool loaded = written == kOwnFontSize && font->Load(path.c_str());
  close(fd);
  return loaded ? std::move(font) : nullptr;
}
}  // namespace

CFont* xOwnMessageFont() {
  static std::unique_ptr<CFont> font;
  if (!font) font = MakeOwnFont();
  return font.get();
}
