/*
 * Shared helpers for the view fixture tests. Bet arrays are packed the way the tables store them:
 * little-endian counts, then LZSS, then UU, with line feeds written as a backslash followed by
 * 0x0A. The generated fixtures are copied into the working folder, and records are pushed one at a
 * time through a view's ParseHistoryData and AddRows, as the grid does. Scripts are edited by
 * plain text replacement into a new file, which Make in the header then loads. The remaining
 * helpers read a control's text or face, and fall back to an empty string, a fixed colour or null
 * when the control or its data is missing.
 */
#include "viewfixtures.h"

#include <cstdlib>
#include <filesystem>

#include "historyrow.h"
#include "ostrel/base/types.h"
#include "ostrel/compression/lzss.h"
#include "ostrel/compression/uuencode.h"
#include "ostrel/controls/controlbase.h"
#include "support/testpaths.h"

std::string PackBytes(const std::vector<uint8_t>& block) {
  CLzss lzss;
  uint32_t length = static_cast<uint32_t>(block.size());
  // CompressBuffer takes length as the input size and leaves the packed size in it; the returned
  // buffer is released with xFree once it is encoded.
  uint8_t* packed = lzss.CompressBuffer(block.data(), &length);
  std::string uu(static_cast<size_t>(UUEncodeSize(static_cast<int32_t>(length))), '\0');
  const int32_t n = UUEncode(packed, uu.data(), static_cast<int32_t>(length));
  xFree(packed);
  // A negative count from UUEncode leaves the text empty; converted directly, it would become a
  // huge size.
  uu.resize(n > 0 ? static_cast<size_t>(n) : 0);
  std::string text;
  // Each line feed becomes the five characters backslash, 0, x, 0, A, so the result has no line
  // breaks.
  for (char c : uu) text += c == '\n' ? std::string("\\0x0A") : std::string(1, c);
  return text;
}

std::string PackBetArray(const std::vector<int32_t>& counts, size_t offset, size_t blockSize) {
  std::vector<uint8_t> block(blockSize);
  // Each count is written little-endian at offset + 4 * i, but only while the whole count fits.
  // For example, an 8-byte block at offset 0 holds counts 0 and 1, and the rest are dropped; bytes
  // that are never written stay 0.
  for (size_t i = 0; i < counts.size() && offset + 4 * i + 4 <= blockSize; ++i)
    for (size_t b = 0; b < 4; ++b)
      block[offset + 4 * i + b] = static_cast<uint8_t>(static_cast<uint32_t>(counts[i]) >> (8 * b));
  return PackBytes(block);
}

void CViewFixtureTest::SetUp() {
  CQuilletTest::SetUp();
  // The generator writes them into the build tree's tests folder, beside the install folder.
  std::filesystem::copy(std::string(VORRIN_DIST_DIR) + "/../tests/quillet_views", m_Dir->File("views"),
                        std::filesystem::copy_options::recursive);
}

void CViewFixtureTest::Read(CGameHistoryDisplay& view, CRecords& records) {
  for (CNode* n = records.List().HeadNode(); n; n = n->m_pNext) {
    CLList rows;
    // ParseHistoryData must return exactly 1 for each record. A failed ASSERT returns from Read
    // alone, and the rows of earlier records stay added.
    ASSERT_EQ(view.ParseHistoryData(static_cast<THistoryRecord*>(n->m_pData), rows), 1);
    view.AddRows(rows);
  }
}

void CViewFixtureTest::FreeRows(CLList& rows) {
  // The list holds the rows as raw pointers, so each row is deleted before KillAll empties the
  // list.
  for (CNode* n = rows.HeadNode(); n; n = n->m_pNext) delete static_cast<CHistoryRow*>(n->m_pData);
  rows.KillAll();
}

std::vector<std::string> CViewFixtureTest::Cells(const CHistoryRow* row) {
  std::vector<std::string> out;
  for (int32_t c = 0; c < row->NumCells(); ++c) out.push_back(row->GetCell(c)->m_Text);
  return out;
}

void CViewFixtureTest::EditScript(const char* script, const std::string& from, const std::string& to, const char* out) {
  std::string text = ReadWholeFile(m_Dir->File(std::string("views/") + script));
  // Only the first occurrence of from is replaced. If it is missing, the test fails before
  // anything is written.
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  WriteWholeFile(m_Dir->File(std::string("views/") + out), text);
}

TRGBA CViewFixtureTest::Face(CControlBase* control, int32_t x, int32_t y) {
  const CBitmap* face = control ? control->GetLook().m_pBitmaps[LOOK_NORMAL] : nullptr;
  // Without a control or a normal-state bitmap, this returns TRGBA(1, 2, 3) instead of reading a
  // pixel.
  return face ? Pixel(*face, x, y) : TRGBA(1, 2, 3);
}

std::string CViewFixtureTest::Text(CControlBase* control) {
  const char* text = control ? control->GetTextBuffer(0) : nullptr;
  return text ? text : "";
}

void CViewFixtureTest::Show(CGameHistoryDisplay& view, const std::string& text) {
  CRecords round;
  round.Add(1, HISTORY_KIND_ROUND, 7, "ann", text);
  view.ShowRound(nullptr, 0, 0, round.List());
}

CBitmap* CViewFixtureTest::FaceOf(CControlBase* control) {
  return control ? control->GetLook().m_pBitmaps[LOOK_NORMAL] : nullptr;
}
