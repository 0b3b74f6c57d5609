/*
 * Builds the download progress texts shown to the player: time left, rate, waiting for the server,
 * and percent done. Each text takes its pattern from the resources by id, or from the built-in
 * fallback when there are no resources, and fills it through BFillPattern.
 */
#include "install/maindlg/progresstext.h"

#include <cstdio>

#include "install/gamelist/gamelisttext.h"
#include "install/log/installlog.h"
#include "ostrel/base/xstring.h"
#include "ostrel/resources/resdata.h"

namespace {
std::string Pattern(const CResData* res, int32_t id, const char* fallback) {
  const char* text = res ? res->GetResString(id, fallback) : fallback;
  return xTextOrEmpty(text);
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
}  // namespace

// The rate is in bytes per second. With done 400000, total 1000000 and rate 20000, 600000 / 20000
// gives 30 s, so the text reads "0 min 30 s left (400 of 1,000 KB)". A rate of zero or less gives
// an empty text.
std::string BRemainingText(const CResData* res, uint64_t done, uint64_t total, int32_t rate) {
  if (rate <= 0) return "";
  const uint64_t left = total > done ? (total - done) / static_cast<uint64_t>(rate) : 0;
  const char* separator = res ? res->GetResString(GAMELIST_STRING_THOUSANDS, ",") : ",";
  return BFillPattern(Pattern(res, PROGRESS_STRING_REMAINING, "%d min %d s left (%s of %s KB)").c_str(),
                      {std::to_string(left / 60), std::to_string(left % 60),
                       BNumberText(static_cast<int32_t>(done / 1000), separator),
                       BNumberText(static_cast<int32_t>(total / 1000), separator)});
}

std::string BRateText(const CResData* res, int32_t rate) {
  const double kb = rate * 0.001;
  // Fewer decimals as the rate grows: 123456 bytes/s shows "123", 12345 shows "12.3", 5000 shows
  // "5.00".
  const char* format = kb >= 100 ? "%.0f" : kb >= 10 ? "%.1f" : "%.2f";
  return BFillPattern(Pattern(res, PROGRESS_STRING_RATE, "%s KB/s").c_str(), {Format(format, kb)});
}

std::string BWaitingText(const CResData* res, uint32_t stalledMs, int32_t tries) {
  const std::string seconds = std::to_string(stalledMs / 1000);
  if (tries <= 0)
    return BFillPattern(Pattern(res, PROGRESS_STRING_WAITING, "Waiting for the server... (%d s)").c_str(), {seconds});
  // Tries are shown counting from one more, so tries 1 reads "try 2".
  return BFillPattern(Pattern(res, PROGRESS_STRING_RETRYING, "Waiting for the server, try %d... (%d s)").c_str(),
                      {std::to_string(tries + 1), seconds});
}

std::string BPercentText(const CResData* res, uint64_t done, uint64_t total) {
  // A zero total gives 0 percent rather than dividing by zero.
  const double percent = total > 0 ? static_cast<double>(done) * 100.0 / static_cast<double>(total) : 0.0;
  return BFillPattern(Pattern(res, PROGRESS_STRING_PERCENT, "%d %%").c_str(), {Format("%.0f", percent)});
}
