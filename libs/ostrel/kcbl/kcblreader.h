// Reads keyword/chunk text one logical line at a time into item parts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ostrel/kcbl/kcblbuffer.h"
#include "ostrel/kcbl/kcbltree.h"

class CKCBLReader {
 public:
  // text need not end with a NUL; length bytes are read. Without the short path every line goes
  // through the whole reader, which must give the same items (tests compare the two).
  CKCBLReader(const char* text, size_t length, CKCBLBuffer& buffer, bool shortPath = true)
      : m_p(reinterpret_cast<const unsigned char*>(text)), m_End(m_p + length), m_Buf(buffer), m_ShortPath(shortPath) {}

  // Reads the logical line at the current position (with its raw text when it is a "[" line);
  // then the position stands after one CR and one LF behind it. The parts stay valid until the
  // next call. 0 when the line is malformed or memory runs out.
  int32_t ReadLine(SKCBLItemParts* parts);
  bool AtEnd() const { return m_p >= m_End; }
  // Where the next line starts.
  const void* Position() const { return m_p; }

 private:
  // Room behind the output cursor o for everything one physical line from `from` can produce; the
  // cursor again (the block may move), null when memory runs out.
  char* Reserve(const unsigned char* from, char* o, size_t extra);
  const unsigned char* NextSignificant(const unsigned char* p);
  // A line of a bare keyword and bare values alone, read as ReadLine reads it; false, with
  // nothing read, for any other line.
  bool ReadPlainLine(SKCBLItemParts* parts);
  // The raw text of a "[" line behind lineEnd, as one more value written at o; where the text
  // goes on behind it, null when it is malformed or memory runs out.
  const unsigned char* ReadRaw(uint32_t indent, const unsigned char* lineEnd, char*& o);

  const unsigned char* m_p;
  const unsigned char* m_End;
  CKCBLBuffer& m_Buf;
  const bool m_ShortPath;
  // The last look-ahead over blank space; lines of nothing but line ends reuse it.
  const unsigned char* m_SkipFrom = nullptr;
  const unsigned char* m_SkipTo = nullptr;
};
