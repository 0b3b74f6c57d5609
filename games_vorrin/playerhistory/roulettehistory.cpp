/*
 * Shows roulette history: a header step, then one row per round record with bet, spin text,
 * received amount, win and new balance. The picked round shows the table with chip statics.
 * InitGraphics must run first to build the chip statics from the script's coordinates. ShowRound
 * then reads the round's BETARRAY= and sets each chip's count from the unpacked block.
 */
#include "roulettehistory.h"

#include <string>

#include "betarray.h"
#include "chipstatics.h"
#include "historyrecord.h"
#include "historyscript.h"
#include "ostrel/containers/llist.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"

CRouletteHistory::CRouletteHistory(CResData* res, GamestxtCFVModule* game) : CGameHistoryDisplay(res, game) {}
CRouletteHistory::~CRouletteHistory() = default;

int32_t CRouletteHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  // A null record is the header step; real records are left to the base class.
  if (record) return CGameHistoryDisplay::ParseHistoryData(record, rows);
  if (!AppendHeaderRow(rows, "CRouletteHistory")) return 0;
  // Round numbers restart at 1 with each header.
  m_RoundCounter = 0;
  return 1;
}

int32_t CRouletteHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  if (record->m_Kind != HISTORY_KIND_ROUND) return 1;
  const char* text = record->RoundText();
  const int32_t spin = GetKeyLong(text, "SPIN=");
  const CResData* local = GetLocalResources();
  // An absent SPIN= reads as -1 and, like any spin outside 0 .. 37, shows an empty cell; spin 5
  // shows string 10105.
  const char* spinText = spin >= 0 && spin < ROULETTE_SPINS && local
                             ? local->GetResString(ROULETTE_SPIN_STRING + spin, "")
                             : "";
  AddCell(std::to_string(++m_RoundCounter).c_str(), nullptr);
  AddCell(record->m_Name, nullptr);
  AddCell(Money(text, "BET=").c_str(), nullptr);
  AddCell(spinText, nullptr);
  AddCell(Money(text, "RECV=").c_str(), nullptr);
  AddCell(Money(text, "WIN=").c_str(), nullptr);
  AddCell(Money(text, "NEWBAL=").c_str(), nullptr);
  AppendRoundRow(record, rows);
  return 1;
}

int32_t CRouletteHistory::InitGraphics(CDialog* host) {
  if (!LoadControls(host, nullptr)) return 0;
  if (!FindControl(IDC_ROULETTEHIST_TABLE)) {
    xprintf("CRouletteHistory::InitGraphics: Unable to find IDS_ROULETTETABLE.");
    return 0;
  }
  CResData& r = *GetLocalResources();
  CBitmap* chip = r.GetBm("markerBm", nullptr, nullptr);
  if (!chip) {
    xprintf("CRouletteHistory::InitGraphics: Unable to find markerBm.");
    return 0;
  }
  int32_t count = 0;
  std::vector<int32_t> points;
  {
    // The chunk object lives only in this block, so it is gone before the statics are added.
    CHistoryDataChunk data(&r);
    if (!data.In()) {
      xprintf("CRouletteHistory::InitGraphics: Unable to enter datachunk.");
      return 0;
    }
    // The bet array holds no more positions than that.
    if (!data.FindLong("NUMCHIPBETPOS", count) || count < 0 || count > ROULETTE_MAX_BET_POSITIONS) {
      xprintf("CRouletteHistory::InitGraphics: Unable to find NUMCHIPBETPOS.");
      return 0;
    }
    // Room for count x, y pairs plus one spare element, so the buffer is not empty when count is
    // 0.
    points.resize(2 * static_cast<size_t>(count) + 1);
    if (!data.FindLongs("CHIPCOORDS", points.data(), 2 * count)) {
      xprintf("CRouletteHistory::InitGraphics: Unable to load CHIPCOORDS.");
      return 0;
    }
  }
  // Hands the coordinate pairs, the count and the marker bitmap on, to build the chip statics into
  // m_ChipStatics.
  return xAddChipStatics(*this, IDC_ROULETTEHIST_TABLE, IDC_ROULETTEHIST_CHIP, points.data(), count, chip,
                         m_ChipStatics);
}

void CRouletteHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  const char* text = FirstRoundText(records);
  if (!text) return;
  uint8_t block[ROULETTE_BET_BLOCK];
  // Nothing changes when the bet array does not unpack or the table control is missing.
  if (!xUnpackBetArray(text, block, sizeof block) || !FindControl(IDC_ROULETTEHIST_TABLE)) return;
  SetControlState(-1, XGUI_RELEASED);
  // Chip i takes the 4 bytes at 128 + 4 * i, so chip 2 reads from byte 136.
  for (int32_t i = 0; i < GetChipCount(); ++i)
    xShowChipCount(GetChip(i), xBetArrayCount(block, sizeof block, ROULETTE_COUNTS_OFFSET + 4 * static_cast<size_t>(i)));
}
