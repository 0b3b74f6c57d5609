// A RapidJSON document that keeps its memory from parse to parse, as our readers keep theirs: its
// values and its parse stack come from pools over buffers of its own, emptied before each parse
// instead of freed and allocated again. A text larger than the buffers spills into chunks of the
// C library, which the next parse gives back; FitTo sizes the buffers for a text beforehand.
#pragma once

#include <rapidjson/document.h>

#include <cstddef>
#include <memory>

class CKeptJsonDocument {
 public:
  using TPool = rapidjson::MemoryPoolAllocator<>;
  using TDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, TPool, TPool>;

  explicit CKeptJsonDocument(size_t bytes = 4096) { Make(bytes, bytes); }
  CKeptJsonDocument(const CKeptJsonDocument&) = delete;
  CKeptJsonDocument& operator=(const CKeptJsonDocument&) = delete;

  // The buffers made large enough that a parse of text spills nothing.
  void FitTo(const char* text, size_t size) {
    Parse(text, size);
    const size_t values = m_pValues->Capacity(), stack = m_pStack->Capacity();
    Make(values * 2 + 4096, stack * 2 + 4096);
  }
  TDocument& Parse(const char* text, size_t size) {
    m_pValues->Clear();
    m_pStack->Clear();
    m_pDocument->Parse(text, size);
    return *m_pDocument;
  }
  TDocument& Document() { return *m_pDocument; }

 private:
  void Make(size_t valueBytes, size_t stackBytes) {
    m_pDocument.reset();
    m_pValues.reset();
    m_pStack.reset();
    m_pValueBuffer.reset(new char[valueBytes]);
    m_pStackBuffer.reset(new char[stackBytes]);
    m_pValues = std::make_unique<TPool>(m_pValueBuffer.get(), valueBytes);
    m_pStack = std::make_unique<TPool>(m_pStackBuffer.get(), stackBytes);
    m_pDocument = std::make_unique<TDocument>(m_pValues.get(), 256, m_pStack.get());
  }

  std::unique_ptr<char[]> m_pValueBuffer, m_pStackBuffer;
  std::unique_ptr<TPool> m_pValues, m_pStack;
  std::unique_ptr<TDocument> m_pDocument;
};
