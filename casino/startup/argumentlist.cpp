/*
 * Splits a command-line text into words and copies each into its own allocated string. Blanks
 * separate the words, and a word that opens with a quote runs to a quote that ends the text or is
 * followed by a blank. If any Add fails, every word is freed and the list is left empty.
 */
#include "casino/startup/argumentlist.h"

#include <cstring>
#include <new>

namespace {
// The C locale's white space, whatever locale the process runs in.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Blanks (only ' ') that end the text.
size_t TrailingBlanks(const char* text, size_t length) {
  size_t n = 0;
  while (n < length && text[length - 1 - n] == ' ') ++n;
  return n;
}
}  // namespace

CArgumentList::CArgumentList(const char* text) {
  if (!text) return;
  const size_t length = std::strlen(text);
  const char* const end = text + length;
  const char* at = text;
  for (;;) {
    const char* skipped = at;
    while (at < end && *at == ' ') ++at;
    if (at == end) {
      // Two or more blanks at the end stand for one empty last word.
      if (at != skipped && TrailingBlanks(text, length) >= 2 && !Add(at, at)) FreeWords();
      return;
    }
    const char* begin = at;
    const char* stop;
    if (*at == '"') {
      begin = ++at;
      while (at < end && !(*at == '"' && (at + 1 == end || at[1] == ' '))) ++at;
      stop = at;
      if (at < end) at += (at + 1 == end) ? 1 : 2;
    } else {
      while (at < end && !IsWhite(*at)) ++at;
      stop = at;
      if (at < end) ++at;
    }
    if (!Add(begin, stop)) {
      FreeWords();
      return;
    }
  }
}

CArgumentList::~CArgumentList() { FreeWords(); }

bool CArgumentList::Add(const char* begin, const char* end) {
  // Gives false when all kSlots are taken or the allocation fails.
  if (m_Count == kSlots) return false;
  const size_t size = static_cast<size_t>(end - begin);
  char* word = new (std::nothrow) char[size + 1];
  if (!word) return false;
  std::memcpy(word, begin, size);
  word[size] = '\0';
  m_pWords[m_Count++] = word;
  return true;
}

void CArgumentList::FreeWords() {
  for (uint32_t i = 0; i < m_Count; ++i) {
    delete[] m_pWords[i];
    m_pWords[i] = nullptr;
  }
  m_Count = 0;
}
