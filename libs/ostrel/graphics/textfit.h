// One line of text shortened to a width, as a control shows a text too long for its place: the
// player sees where it was cut, not a letter sliced at the edge or a word silently dropped.
#pragma once

#include <cstdint>
#include <string>

class CFont;

// The text's first line whole when it fits the width in the font; else its longest start that
// fits followed by "..." (the spaces before the dots dropped), or just the dots when nothing more
// fits. Only the first line counts: a single-line text ends at its first new line.
std::string xFitLine(CFont& font, const char* text, int32_t width);
