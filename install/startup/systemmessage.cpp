#include "install/startup/systemmessage.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "ostrel/dialogs/messagebox.h"
#include "platform/display/display.h"

namespace {
TBSystemMessageSeam& Seam() {
  static TBSystemMessageSeam seam;
  return seam;
}
}  // namespace

void BSetSystemMessageSeam(TBSystemMessageSeam seam) { Seam() = std::move(seam); }

void BShowSystemMessage(const char* caption, const char* text, uint32_t style) {
  if (!caption) caption = "";
  if (!text) text = "";
  if (Seam()) {
    Seam()(caption, text, style);
    return;
  }
  CDisplayBackend* display = PlatformDisplay();
  if (display->IsWindowOpen() && std::strcmp(display->Name(), "headless") != 0) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    xMessageBox(caption, text, 0);
    return;
  }
  PlatformChooseDisplay()->ShowSystemMessage(caption, text);
}
