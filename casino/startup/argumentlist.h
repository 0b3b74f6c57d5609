// The word splitter of argument texts (the cashier's, for one): words separated by white space,
// a word that begins with a double quote running to the quote that ends it.
#pragma once

#include <cstdint>

class CArgumentList {
 public:
  static constexpr uint32_t kSlots = 255;

  // A text of more than kSlots words is refused: the list stays empty. Null is empty.
  explicit CArgumentList(const char* text);
  ~CArgumentList();
  CArgumentList(const CArgumentList&) = delete;
  CArgumentList& operator=(const CArgumentList&) = delete;

  uint32_t GetCount() const { return m_Count; }
  // GetCount() words, then null.
  char** GetArgv() { return m_pWords; }
  void FreeWords();

 private:
  bool Add(const char* begin, const char* end);

  uint32_t m_Count = 0;
  char* m_pWords[kSlots + 1] = {};
};
