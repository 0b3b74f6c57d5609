/*
 * Builds the game list's strings. BFillPattern fills the script's patterns by its own scan, byte
 * counts are shown in thousands, and rows are padded with blanks up to pixel columns. ScriptString
 * falls back to the built-in defaults when there is no resource data.
 */
#include "install/gamelist/gamelisttext.h"

#include <algorithm>
#include <limits>

#include "install/log/installlog.h"
#include "ostrel/resources/resdata.h"

namespace {
const char* ScriptString(const CResData* res, int32_t id, const char* fallback) {
  return res ? res->GetResString(id, fallback) : fallback;
}
}  // namespace

std::string BFillPattern(const char* pattern, const std::vector<std::string>& values) {
  std::string text;
  size_t next = 0;
  for (const char* p = pattern ? pattern : ""; *p; ++p) {
    if (p[0] == '%' && (p[1] == 'd' || p[1] == 's')) {
      // Surplus markers take nothing but still advance. With values {"8", "20"}, the pattern "%d
      // min" gives "8 min" and the second value goes unused.
      if (next < values.size()) text += values[next];
      ++next;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      text += '%';
      ++p;
    } else {
      text += *p;
    }
  }
  return text;
}

std::string BThousandsText(uint64_t bytes, const CResData* res) {
  // Clamped so the count fits BNumberText's int32_t argument. The division floors, so 1,999 bytes
  // shows as 1.
  const uint64_t thousands = std::min<uint64_t>(bytes / 1000, std::numeric_limits<int32_t>::max());
  return BNumberText(static_cast<int32_t>(thousands), ScriptString(res, GAMELIST_STRING_THOUSANDS, ","));
}

std::string BSizeText(uint64_t bytes, const CResData* res) {
  return BThousandsText(bytes, res) + " " + ScriptString(res, GAMELIST_STRING_SIZE_UNIT, "KB");
}

uint64_t BDownloadSeconds(uint64_t bytes, int32_t rate) {
  return rate > 0 ? bytes / static_cast<uint64_t>(rate) : 0;
}

std::string BDownloadTimeText(uint64_t bytes, int32_t rate, const CResData* res) {
  if (rate <= 0) return "";
  const uint64_t seconds = BDownloadSeconds(bytes, rate);
  // For example, 500,000 bytes at 1,000 bytes a second is 500 s, so the minutes pattern receives 8
  // and 20.
  if (seconds < 60)
    return BFillPattern(ScriptString(res, GAMELIST_STRING_SECONDS, "%d s"), {std::to_string(seconds)});
  return BFillPattern(ScriptString(res, GAMELIST_STRING_MINUTES, "%d min"),
                      {std::to_string(seconds / 60), std::to_string(seconds % 60)});
}

void BPadToPixels(std::string& text, int32_t pixels, const std::function<int32_t(const std::string&)>& width) {
  // The blank counter bounds the loop when the width never grows.
  for (int32_t blanks = 0; blanks < pixels && width(text) < pixels; ++blanks) text += ' ';
}
