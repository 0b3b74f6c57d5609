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

// The text with every word (a run between spaces and new lines) that is wider than width broken
// into pieces that fit, one a line: after the last "/" or "\\" that fits (a file's path breaks
// between its folders), else after the last character that fits. A wrapped text then shows all of
// a long path instead of cutting it at the right edge. Shorter words are left as they are.
std::string xBreakLongWords(CFont& font, const char* text, int32_t width);
