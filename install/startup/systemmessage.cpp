/*
 * Sends each box to the seam when one is set, otherwise to PlatformShowMessage, which receives no
 * style; a null caption or text becomes an empty string first.
 */
#include "install/startup/systemmessage.h"

#include <utility>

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
  PlatformShowMessage(caption, text);
}
