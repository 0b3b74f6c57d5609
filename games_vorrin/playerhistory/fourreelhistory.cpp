/*
 * Lists the four-reel game's rounds through CReelRounds and, for a picked round, shows one symbol
 * per reel. The strips are fixed in g_FourReelStrips, each place a symbol index into the six
 * symbols that LoadSymbols cuts from the script's reel picture at kSymbolCells. ShowRound reads
 * each reel's stop from "R0=" to "R3=" and shows the symbol at that place of the reel's strip.
 */
#include "fourreelhistory.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "historyrecord.h"
#include "historyscript.h"
#include "ostrel/containers/llist.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"

// Each row is one reel's strip, and the value at a stop is passed to GetSymbol.
const int32_t g_FourReelStrips[FOURREEL_REELS][FOURREEL_STRIP] = {
    {0, 4, 5, 3, 1, 4, 3, 2, 1, 4, 2, 5, 1, 4, 3, 2, 5, 4, 3, 4},
    {0, 2, 5, 3, 2, 5, 2, 1, 5, 4, 3, 2, 5, 2, 1, 5, 4, 2, 5, 2},
    {0, 4, 5, 3, 4, 3, 4, 3, 5, 3, 1, 4, 2, 3, 5, 3, 4, 3, 4, 3},
    {0, 5, 2, 3, 3, 5, 3, 4, 3, 5, 4, 2, 3, 5, 3, 4, 3, 5, 3, 2},
};

namespace {
// The reel picture's cells that hold the six symbols.
constexpr int32_t kSymbolCells[FOURREEL_SYMBOLS] = {43, 23, 15, 7, 3, 11};
const char* const kFourReelKeys[FOURREEL_REELS] = {"R0=", "R1=", "R2=", "R3="};
}  // namespace

C4rdHistory::C4rdHistory(CResData* res, GamestxtCFVModule* game) : CGameHistoryDisplay(res, game) {}
C4rdHistory::~C4rdHistory() = default;

int32_t C4rdHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  if (record) return CGameHistoryDisplay::ParseHistoryData(record, rows);
  return m_Rounds.Header(*this, rows);
}

int32_t C4rdHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  return m_Rounds.Round(*this, record, rows);
}

int32_t C4rdHistory::LoadSymbols() {
  CResData& r = *GetLocalResources();
  char path[FOURREEL_PATH_SIZE] = {};
  {
    CHistoryDataChunk data(&r);
    // Without the data chunk, no symbol is cut and set-up still succeeds.
    if (!data.In()) return 1;
    const char* picture = data.FindString("REELBITMAP");
    if (!picture) {
      xprintf("C4rdHistory::InitGraphics: Unable to find REELBITMAP in chunk SlotSpecific.");
      return 0;
    }
    // The path is copied into the fixed buffer, cut to its size.
    std::snprintf(path, sizeof path, "%s", picture);
    const struct {
      const char* m_Key;
      int32_t* m_pValue;
    } sizes[] = {{"REELBMWIDTH", &m_CellWidth}, {"REELBMHEIGHT", &m_CellHeight}, {"REELNUMBMX", &m_CellsPerRow}};
    // The first of the three keys that is missing stops set-up, with its name in the message.
    for (const auto& s : sizes)
      if (!data.FindLong(s.m_Key, *s.m_pValue)) {
        xprintf("C4rdHistory::InitGraphics: Unable to find %s in chunk SlotSpecific.", s.m_Key);
        return 0;
      }
  }
  std::unique_ptr<CBitmap> picture(new (std::nothrow) CBitmap);
  if (!picture || !picture->Load(path, 0)) {
    xprintf("C4rdHistory::InitGraphics: Failed to load bitmap: '%s'", path);
    return 0;
  }
  // No cell to cut (the reel picture would be divided by 0 cells a row).
  if (m_CellsPerRow < 1) {
    xprintf("C4rdHistory::InitGraphics: Failed to allocate bitmap.");
    return 0;
  }
  for (int32_t i = 0; i < FOURREEL_SYMBOLS; ++i) {
    const int32_t cell = kSymbolCells[i];
    // Cells are counted along rows: with 8 cells a row, cell 43 sits at column 3 and row 5, so its
    // copy is taken from (3 x width, 5 x height).
    const int64_t x = int64_t{cell % m_CellsPerRow} * m_CellWidth, y = int64_t{cell / m_CellsPerRow} * m_CellHeight;
    m_pSymbols[i] = x <= INT32_MAX && y <= INT32_MAX
                        ? GetBitmaps().CreateCopy(picture.get(), static_cast<int32_t>(x), static_cast<int32_t>(y),
                                                  m_CellWidth, m_CellHeight)
                        : nullptr;
    if (!m_pSymbols[i]) {
      xprintf("C4rdHistory::InitGraphics: Failed to allocate bitmap.");
      return 0;
    }
  }
  return 1;
}

int32_t C4rdHistory::InitGraphics(CDialog* host) {
  if (!LoadControls(host, nullptr) || !LoadSymbols()) return 0;
  SetControlState(-1, XGUI_HIDDEN);
  return 1;
}

void C4rdHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  // With no record picked, nothing changes.
  if (!records.HeadNode()) return;
  // Only the head record is read, whatever its kind.
  const THistoryRecord* record = static_cast<THistoryRecord*>(records.HeadNode()->m_pData);
  const char* text = record->RoundText();
  for (int32_t k = 0; k < FOURREEL_REELS; ++k) {
    const int32_t p = GetKeyLong(text, kFourReelKeys[k]);
    // Off the strip (a missing key reads -1): the reel stays as it was.
    if (p < 0 || p >= FOURREEL_STRIP) continue;
    ShowControlBitmap(IDC_4RDHIST_REEL1 + k, GetSymbol(g_FourReelStrips[k][p]));
  }
  // The round control shows the record's m_Value as a decimal number.
  ShowControlText(IDC_4RDHIST_ROUND, std::to_string(record->m_Value).c_str(), 0);
  SetControlState(-1, XGUI_RELEASED);
}
