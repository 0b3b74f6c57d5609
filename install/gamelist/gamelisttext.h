// The game list's texts: sizes in thousands of bytes, download times at the last known rate, and
// rows laid out in columns by blanks up to a width in pixels. Patterns come from the installer's
// script and are filled here, never handed to printf.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CResData;

inline constexpr int32_t GAMELIST_STRING_SUMMARY = 10072;
inline constexpr int32_t GAMELIST_STRING_MINUTES = 10073;
inline constexpr int32_t GAMELIST_STRING_INSTALLED = 10077;
inline constexpr int32_t GAMELIST_STRING_SECONDS = 10101;
inline constexpr int32_t GAMELIST_STRING_SIZE_UNIT = 10102;
inline constexpr int32_t GAMELIST_STRING_THOUSANDS = 10350;

// Each "%d" or "%s" takes the next value (none left: nothing); "%%" is one "%"; any other "%"
// stays as it is.
std::string BFillPattern(const char* pattern, const std::vector<std::string>& values);

// A byte count in thousands with the script's separator, a blank and its unit ("1234,567 KB").
std::string BSizeText(uint64_t bytes, const CResData* res);
// The thousands alone, as the summary fills them in.
std::string BThousandsText(uint64_t bytes, const CResData* res);
// The time to fetch bytes at rate bytes a second: under a minute the seconds (string 10101), else
// the minutes and the seconds beside them (string 10073). Empty when the rate is 0.
std::string BDownloadTimeText(uint64_t bytes, int32_t rate, const CResData* res);
// Whole seconds to fetch bytes at rate; 0 for a rate of 0.
uint64_t BDownloadSeconds(uint64_t bytes, int32_t rate);

// Appends blanks until width(text) reaches pixels. A text the width never grows for (no font)
// stops after one blank per pixel.
void BPadToPixels(std::string& text, int32_t pixels, const std::function<int32_t(const std::string&)>& width);
