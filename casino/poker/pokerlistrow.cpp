/*
 * Reads the poker list's column layout from the poker script, turns a TPokerTable into cell texts
 * and draws a list row. ReadPokerColumns fills the columns of the shared SPokerRowLook. Fill
 * caches a table's texts through PokerRowTexts. Draw paints the row's background, then each shown,
 * non-empty cell clipped to its column.
 */
#include "casino/poker/pokerlistrow.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "casino/poker/pokertable.h"
#include "common/info/translate.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/font.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"

namespace {
// m_HasShownFlag marks items that must carry a third long, which must be non-zero for the column
// to show.
struct SColumnItem {
  const char* m_Name;
  bool m_HasShownFlag;
};
// Indexed by EPokerColumn, so its order must match that enum.
constexpr SColumnItem kColumnItems[POKERCOL_COUNT] = {
    {"POKERJOIN_NAME", false},    {"POKERJOIN_LIMIT", false}, {"POKERJOIN_SEATED", false},
    {"POKERJOIN_WAITING", false}, {"POKERJOIN_AVGPOT", false}, {"POKERJOIN_HANDSHR", false},
    {"POKERJOIN_FLOP", false},    {"POKERJOIN_MAXRAKE", false}, {"POKERJOIN_OPT1", true},
    {"POKERJOIN_OPT2", true},     {"POKERJOIN_OPT3", true},    {"POKERJOIN_OPT4", true},
    {"POKERJOIN_FORFUN", false},
};
constexpr int32_t kRowFigurePrecision = 2;
constexpr size_t kCellSize = 64;

// Yields x, width and shown. Each search starts again from the first item, so the items may stand
// in any order in the script. Any failure gives the default column: x 0, width 0, hidden.
SPokerColumn ReadColumn(CResData& script, const SColumnItem& item) {
  const int32_t wanted = item.m_HasShownFlag ? 3 : 2;
  int32_t held = 0;
  int32_t values[3] = {};
  script.FirstItem();
  if (!script.FindItem(item.m_Name) || !script.GetNumArrayItems(0, &held) || held < wanted ||
      !script.GetLongArray(0, values, wanted)) {
    xprintf("CPokerListWindow: column %s hidden: the script holds no %d longs for it", item.m_Name, wanted);
    return {};
  }
  // A width of 0 or less hides any column; {40, 80, 0} for POKERJOIN_OPT1 is hidden, while {40,
  // 80} for POKERJOIN_NAME shows.
  const bool shown = values[1] > 0 && (!item.m_HasShownFlag || values[2] != 0);
  return {values[0], values[1], shown};
}

// Formats with the look's money translator when it is set, otherwise with a default-constructed
// CTranslate.
std::string Money(const SPokerRowLook& look, const CHugeFixedPoint<10, 10>& amount, const char* format) {
  char text[kCellSize] = {};
  const CTranslate plain;
  (look.m_pMoney ? *look.m_pMoney : plain).CreateCurrStr(text, format, amount);
  return text;
}

std::string Count(int32_t value) {
  char text[kCellSize];
  std::snprintf(text, sizeof text, "%d", value);
  return text;
}

// Whole figures without decimals, the others with the list's precision.
std::string Figure(double value) {
  char format[16], text[kCellSize];
  // 12.0 prints as "12" and 7.5 as "7.50". NaN and infinities fail isfinite and take the
  // two-decimal format.
  if (std::isfinite(value) && value == std::floor(value))
    std::snprintf(format, sizeof format, "%s", "%.0f");
  else
    std::snprintf(format, sizeof format, "%%.%df", kRowFigurePrecision);
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Limit kind 0 takes label 0 and any other kind label 1. With low 10, high 20 and label "Limit"
// the cell reads "Limit " followed by both formatted amounts joined by " / ". An empty label
// leaves only the amounts.
std::string Limit(const TPokerTable& table, const SPokerRowLook& look) {
  const std::string low = Money(look, CHugeFixedPoint<10, 10>(table.m_LowLimit), "%.0f");
  const std::string high = Money(look, CHugeFixedPoint<10, 10>(table.m_HighLimit), "%.0f");
  char text[kCellSize];
  std::snprintf(text, sizeof text, "%s / %s", low.c_str(), high.c_str());
  const std::string& label = look.m_LimitLabels[table.m_LimitKind == 0 ? 0 : 1];
  return label.empty() ? text : label + " " + text;
}
}  // namespace

void ReadPokerColumns(CResData& script, std::array<SPokerColumn, POKERCOL_COUNT>& columns) {
  columns = {};
  if (!script.EnterDataChunk()) {
    xprintf("CPokerListWindow: the poker script has no data: every column hidden");
    return;
  }
  for (int32_t c = 0; c < POKERCOL_COUNT; ++c) columns[static_cast<size_t>(c)] = ReadColumn(script, kColumnItems[c]);
  script.ExitDataChunk();
}

void PokerRowTexts(const TPokerTable& table, const SPokerRowLook& look, TPokerRowTexts& texts) {
  // The name array need not be terminated, so its length is bounded by the array's size.
  texts[POKERCOL_NAME].assign(table.m_Name, ::strnlen(table.m_Name, sizeof table.m_Name));
  texts[POKERCOL_LIMIT] = Limit(table, look);
  texts[POKERCOL_SEATED] = Count(table.m_Seated);
  texts[POKERCOL_WAITING] = Count(table.m_Waiting);
  texts[POKERCOL_AVGPOT] = Money(look, table.m_AveragePot, "%.2f");
  texts[POKERCOL_HANDSHR] = Figure(table.m_HandsPerHour);
  texts[POKERCOL_FLOP] = Figure(table.m_PlayersFlop);
  texts[POKERCOL_MAXRAKE] = Money(look, table.m_MaxRake, "%.2f");
  texts[POKERCOL_OPT1] = Money(look, table.m_Option1, "%.2f");
  texts[POKERCOL_OPT2] = Money(look, table.m_Option2, "%.2f");
  texts[POKERCOL_OPT3] = Count(table.m_Option3);
  texts[POKERCOL_OPT4] = Count(table.m_Option4);
  // Any non-zero m_ForFun gives "1"; the empty text for other tables makes DrawCell skip the cell.
  texts[POKERCOL_FORFUN] = table.m_ForFun ? "1" : "";
}

CPokerListRow::CPokerListRow(const SPokerRowLook& look, int32_t width, int32_t height) : m_Look(look) {
  // The row holds no text of its own; its cells are drawn from m_Texts.
  Create("", 0, 0, width, height, CNTRL_TRANSPARENT);
}

// Clears the stale mark, so the window's RefillStale skips this row until its table changes again.
void CPokerListRow::Fill(const TPokerTable& table) {
  m_TableId = table.m_TableId;
  PokerRowTexts(table, m_Look, m_Texts);
  m_Stale = false;
  Validate();
}

int32_t CPokerListRow::Draw(int32_t x, int32_t y, int32_t mode) {
  // Hidden or skipped rows go straight to the base draw without cells.
  if (IsSkipped(mode) || m_State == XGUI_HIDDEN) return CControlBase::Draw(x, y, mode);
  const int32_t sx = x + m_X, sy = y + m_Y;
  xGuiPushClip();
  // The selected bitmap is used only when the row is selected and that bitmap exists; otherwise
  // the plain row bitmap.
  if (CBitmap* back = m_RowSelected && m_Look.m_pSelected ? m_Look.m_pSelected : m_Look.m_pRow)
    DrawBitmap(back, sx, sy);
  for (int32_t c = 0; c < POKERCOL_COUNT; ++c) DrawCell(c, sx, sy);
  xGuiPopClip();
  return CControlBase::Draw(x, y, mode);
}

void CPokerListRow::DrawCell(int32_t column, int32_t sx, int32_t sy) {
  const SPokerColumn& cell = m_Look.m_Columns[static_cast<size_t>(column)];
  const std::string& text = m_Texts[static_cast<size_t>(column)];
  // Hidden columns and empty texts draw nothing, which is how non-for-fun tables leave the for-fun
  // cell blank.
  if (!cell.m_Shown || text.empty()) return;
  CRect area;
  // The cell spans the column's x and width and the row's full height, and drawing is clipped to
  // it.
  area.SetXYWH(sx + cell.m_X, sy, cell.m_Width, m_Height);
  xGuiPushClip();
  xGuiSetSubClip(area);
  if (column == POKERCOL_FORFUN) {
    // The for-fun bitmap is centred vertically: with row height 20 and bitmap height 16 it is
    // drawn at sy + 2.
    if (m_Look.m_pForFun) DrawBitmap(m_Look.m_pForFun, area.left, sy + (m_Height - m_Look.m_pForFun->m_Height) / 2);
  } else if (m_Look.m_pFont) {
    // Name and limit are left-aligned; every other text column is right-aligned.
    const int32_t align = column == POKERCOL_NAME || column == POKERCOL_LIMIT ? 0 : TEXT_RIGHT;
    xGuiDrawText(m_Look.m_pFont, text.c_str(), area.left, sy, cell.m_Width, m_Height, &m_Look.m_TextColor,
                 TEXT_SINGLELINE | TEXT_VCENTER | align);
  }
  xGuiPopClip();
}
