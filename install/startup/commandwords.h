// The installer's command line as words: split at blanks only (tabs and quotes are ordinary
// characters), each word a copy of its own, and the game ids they stand for.
#pragma once

#include <cstdint>

class BCommandWords {
 public:
  BCommandWords() = default;
  ~BCommandWords();
  BCommandWords(const BCommandWords&) = delete;
  BCommandWords& operator=(const BCommandWords&) = delete;

  // Splits line (null: an empty line). The array has one slot per character plus one, a bound
  // the words can never exceed, so it stays null-terminated. 0 when memory runs out.
  int32_t Split(const char* line);
  int32_t Count() const { return m_Count; }
  char** Words() const { return m_pWords; }

 private:
  void Free();

  char** m_pWords = nullptr;
  int32_t m_Count = 0;
};

// The game id a word stands for, read as a decimal number (blanks before it, a sign, digits up
// to the first other character); 0 for no number and for a number outside the 32-bit range.
int32_t BGameIdOfWord(const char* word);
