/*
 * Keeps one copy of the appendix text for the process; null clears it, and the getter returns null
 * while none is set.
 */
#include "casino/startup/cinappendix.h"

#include <optional>
#include <string>

namespace {
std::optional<std::string> g_Appendix;
}  // namespace

void xSetCinAppendix(const char* text) {
  if (text)
    g_Appendix = text;
  else
    g_Appendix.reset();
}

const char* xGetCinAppendix() { return g_Appendix ? g_Appendix->c_str() : nullptr; }
