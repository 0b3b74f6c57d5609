// The reader's short path for plain lines must give what its whole reader gives. For the tests and
// the fuzz target: reads a text line by line both ways and compares every item's bytes, value
// table, result and where the next line starts.
#pragma once

#include <cstddef>
#include <cstring>

#include "ostrel/kcbl/kcblbuffer.h"
#include "ostrel/kcbl/kcblreader.h"

// The number of the first logical line (from 1) that the two paths read differently, 0 when they
// agree on the whole text.
inline size_t xKCBLReaderPathsDiffer(const char* text, size_t length) {
  CKCBLBuffer shortBuffer, wholeBuffer;
  CKCBLReader withShort(text, length, shortBuffer, true), whole(text, length, wholeBuffer, false);
  for (size_t line = 1;; ++line) {
    SKCBLItemParts a{}, b{};
    const int32_t ra = withShort.ReadLine(&a), rb = whole.ReadLine(&b);
    if (ra != rb) return line;
    if (!ra) return 0;  // both refuse the line
    if (a.m_Size != b.m_Size || a.m_NumStrings != b.m_NumStrings || std::memcmp(a.m_pBlock, b.m_pBlock, a.m_Size) != 0)
      return line;
    for (uint32_t i = 0; i < a.m_NumStrings; ++i) {
      const SKCBLValue &x = a.m_pValues[i], &y = b.m_pValues[i];
      if (x.m_Offset != y.m_Offset || x.m_Count != y.m_Count || x.m_Kind != y.m_Kind) return line;
    }
    if (withShort.Position() != whole.Position()) return line;
    if (withShort.AtEnd()) return 0;
  }
}
