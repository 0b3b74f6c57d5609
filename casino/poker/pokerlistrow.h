// One row of the poker table list: a static that draws its own cells, one per column of the poker
// script (POKERJOIN_NAME ... POKERJOIN_FORFUN, each x and width within the row; the option columns
// carry a third long, 1 when shown). The row keeps the texts of its table and is filled anew only
// when its table changed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ostrel/controls/guitypes.h"
#include "ostrel/controls/static.h"

class CBitmap;
class CFont;
class CResData;
class CTranslate;
struct TPokerTable;

enum EPokerColumn : int32_t {
  POKERCOL_NAME,
  POKERCOL_LIMIT,
  POKERCOL_SEATED,
  POKERCOL_WAITING,
  POKERCOL_AVGPOT,
  POKERCOL_HANDSHR,
  POKERCOL_FLOP,
  POKERCOL_MAXRAKE,
  POKERCOL_OPT1,
  POKERCOL_OPT2,
  POKERCOL_OPT3,
  POKERCOL_OPT4,
  POKERCOL_FORFUN,
  POKERCOL_COUNT,
};

struct SPokerColumn {
  int32_t m_X = 0;
  int32_t m_Width = 0;
  bool m_Shown = false;
};

// What every row draws with; the list window owns it (and what it points at) for the rows' life.
struct SPokerRowLook {
  std::array<SPokerColumn, POKERCOL_COUNT> m_Columns{};
  CFont* m_pFont = nullptr;
  TRGBA m_TextColor{236, 224, 196, 0};
  CBitmap* m_pRow = nullptr;       // 17000
  CBitmap* m_pSelected = nullptr;  // 17003
  CBitmap* m_pForFun = nullptr;    // 17004
  const CTranslate* m_pMoney = nullptr;
  std::string m_LimitLabels[2];    // strings 10600 (limit kind 0) and 10601
};

// The columns of the script's data; a column it lacks (or with a short item) is hidden, with a
// diagnostic.
void ReadPokerColumns(CResData& script, std::array<SPokerColumn, POKERCOL_COUNT>& columns);

using TPokerRowTexts = std::array<std::string, POKERCOL_COUNT>;
// The cells' texts of a table (the for-fun cell is "1" for a for-fun table, else empty).
void PokerRowTexts(const TPokerTable& table, const SPokerRowLook& look, TPokerRowTexts& texts);

class CPokerListRow : public CStatic {
 public:
  CPokerListRow(const SPokerRowLook& look, int32_t width, int32_t height);
  void Fill(const TPokerTable& table);
  int32_t GetTableId() const { return m_TableId; }
  const TPokerRowTexts& Texts() const { return m_Texts; }
  // Its table changed since the last Fill.
  void MarkStale() { m_Stale = true; }
  bool IsStale() const { return m_Stale; }
  void SetRowSelected(bool selected) { m_RowSelected = selected; }
  bool IsRowSelected() const { return m_RowSelected; }
  int32_t Draw(int32_t x, int32_t y, int32_t mode) override;

 private:
  void DrawCell(int32_t column, int32_t sx, int32_t sy);

  const SPokerRowLook& m_Look;
  TPokerRowTexts m_Texts;
  int32_t m_TableId = 0;
  bool m_Stale = true;
  bool m_RowSelected = false;
};
