#include "casino/mainclient/comprows.h"

#include <algorithm>

#include "ostrel/base/xstring.h"
#include "ostrel/kcbl/kcbl.h"

namespace {
void Append(std::string& text, const std::string& field, size_t room) {
  if (text.size() < room) text.append(field, 0, room - text.size());
}

// Pads the text until its width plus `extra` is at least column pixels. Pads are counted from the
// width one of them adds, then checked: a font whose pad has no width, or a full text, ends the
// padding.
void PadTo(std::string& text, int32_t column, int32_t extra, size_t room, const TCompTextWidth& width) {
  for (int32_t now = width(text) + extra; now < column && text.size() < room;) {
    text += COMP_PAD;
    const int32_t step = width(text) + extra - now;
    if (step <= 0) {
      text.pop_back();
      return;
    }
    const int32_t left = column - (now + step);
    const size_t more = left > 0 ? static_cast<size_t>((left + step - 1) / step) : 0;
    text.append(std::min(more, room - text.size()), COMP_PAD);
    now = width(text) + extra;
  }
}
}  // namespace

std::vector<SCompRow> xReadCompRows(CKCBL& record, const char* keyword, const SCompRowLayout& layout) {
  std::vector<SCompRow> rows;
  record.MainChunk();
  for (int32_t more = record.FirstItem(); more && rows.size() < COMP_MAX_ROWS; more = record.NextItem(0)) {
    const char* found = record.GetKeyword();
    if (!found || record.IsComment() || xStricmp(found, keyword) != 0) continue;
    SCompRow row;
    const int32_t values = record.GetNumStrings();
    for (int32_t i = 0; i < layout.m_Fields && i < values; ++i)
      if (const char* text = record.GetString(i)) Append(row.m_Fields[i], text, layout.m_FieldSizes[i] - 1);
    rows.push_back(std::move(row));
  }
  record.MainChunk();
  return rows;
}

std::string xCompRowText(const SCompRow& row, const SCompRowLayout& layout, const TCompTextWidth& width) {
  const size_t room = static_cast<size_t>(layout.m_TextSize - 1);
  std::string text;
  for (int32_t i = 0; i < layout.m_Fields; ++i) {
    Append(text, row.m_Fields[i], room);
    if (layout.m_Pads[i] > 0) PadTo(text, layout.m_Pads[i], i > 0 ? width(row.m_Fields[i]) : 0, room, width);
  }
  return text;
}
