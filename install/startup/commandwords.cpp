/*
 * Splits a command line into words that are each allocated separately, and reads game ids from
 * words. BCommandWords owns the array and every word in it. Each Split first frees what the
 * previous one made, and the destructor frees the last.
 */
#include "install/startup/commandwords.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <new>

BCommandWords::~BCommandWords() { Free(); }

void BCommandWords::Free() {
  if (m_pWords)
    for (int32_t n = 0; n < m_Count; ++n) delete[] m_pWords[n];
  delete[] m_pWords;
  m_pWords = nullptr;
  m_Count = 0;
}

int32_t BCommandWords::Split(const char* line) {
  Free();
  if (!line) line = "";
  const size_t length = std::strlen(line);
  // The slots are value-initialised, so unused ones stay null. For example, "a b" has length 3 and
  // gets 4 slots for 2 words.
  m_pWords = new (std::nothrow) char*[length + 1]();
  if (!m_pWords) return 0;
  size_t at = 0;
  while (at < length) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < length && line[end] != ' ') ++end;
    char* word = new (std::nothrow) char[end - at + 1];
    if (!word) {
      // A word that cannot be allocated frees every word made so far, which leaves Count at 0 and
      // Words null.
      Free();
      return 0;
    }
    std::memcpy(word, line + at, end - at);
    word[end - at] = '\0';
    m_pWords[m_Count++] = word;
    at = end;
  }
  return 1;
}

int32_t BGameIdOfWord(const char* word) {
  if (!word) return 0;
  while (std::isspace(static_cast<unsigned char>(*word))) ++word;
  const bool negative = *word == '-';
  if (*word == '-' || *word == '+') ++word;
  // Counted in 64 bits and given up once past the range: the last valid digit decides.
  constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*word)); ++word) {
    value = value * 10 + (*word - '0');
    // Stopping here keeps a long run of digits from overflowing int64.
    if (value > limit) return 0;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return 0;
  return static_cast<int32_t>(value);
}
