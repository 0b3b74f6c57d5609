/*
 * Builds the round table and the reel pictures for the three-reel slots. ParseHistoryData with no
 * record and HandleRoundData pass the header and each round's row to m_Rounds, which holds the
 * five keyed cells. InitGraphics loads the controls, then LoadReels reads the strips and cuts the
 * symbol pictures that DrawReel later uses. ShowRound takes the first round text of the picked
 * records, draws each reel around its stop and dims line controls by the coin count. LoadReels
 * must succeed before any drawing, since it sets m_ReelSize and sizes m_Strips.
 */
#include "jbshistory.h"

#include <string>

#include "historydraw.h"
#include "historyrecord.h"
#include "historyscript.h"
#include "ostrel/containers/llist.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/system/debug.h"
#include "reelsheet.h"
#include "roundtext.h"

namespace {
// Indexed by reel: the key of reel k's stop in the round text.
const char* const kJbsReelKeys[JBS_REELS] = {"R0=", "R1=", "R2="};
const char* const kStripKeys[JBS_REELS] = {"REEL_SYMBOLS_1", "REEL_SYMBOLS_2", "REEL_SYMBOLS_3"};
}  // namespace

// The table's cells in column order, each a round text key and the kind of cell its value fills.
CJbsHistory::CJbsHistory(CResData* res, GamestxtCFVModule* game)
    : CGameHistoryDisplay(res, game),
      m_Rounds("CJbsHistory", 0,
               {{"DEN=", EReelCell::kMoney},
                {"COINS=", EReelCell::kText},
                {"BET=", EReelCell::kText},
                {"WIN=", EReelCell::kMoney},
                {"NEWBAL=", EReelCell::kMoney}}) {}
CJbsHistory::~CJbsHistory() = default;

// A null record asks for the header row; a real record goes to the base class.
int32_t CJbsHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  if (record) return CGameHistoryDisplay::ParseHistoryData(record, rows);
  return m_Rounds.Header(*this, rows);
}

int32_t CJbsHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  return m_Rounds.Round(*this, record, rows);
}

// Returns 1 without loading anything when the script has no data chunk, so the view still starts;
// every later missing piece returns 0. When EnterFirstChunk enters nothing, the finds search the
// data chunk itself.
int32_t CJbsHistory::LoadReels() {
  CHistoryDataChunk data(GetLocalResources());
  if (!data.In()) return 1;
  data.EnterFirstChunk();
  CReelSheet sheet;
  if (!sheet.Load(data, "CJbsHistory", "SYMBOLBITMAP", "SYMBOLBMWIDTH", "SYMBOLBMHEIGHT")) return 0;
  // REELSIZE must lie in 1 .. JBS_MAX_REEL_SIZE: it sizes every strip and is the modulus in
  // DrawReel, where zero would divide by zero.
  if (!data.FindLong("REELSIZE", m_ReelSize) || m_ReelSize < 1 || m_ReelSize > JBS_MAX_REEL_SIZE) {
    xprintf("CJbsHistory::InitGraphics: Unable to find REELSIZE in chunk SlotSpecific.");
    return 0;
  }
  for (int32_t k = 0; k < JBS_REELS; ++k) {
    // The vector holds exactly the m_ReelSize longs FindLongs writes into it.
    m_Strips[k].assign(static_cast<size_t>(m_ReelSize), -1);
    if (!data.FindLongs(kStripKeys[k], m_Strips[k].data(), m_ReelSize)) {
      xprintf("CJbsHistory::InitGraphics: Unable to load %s in chunk SlotSpecific.", kStripKeys[k]);
      return 0;
    }
  }
  m_SymbolWidth = sheet.Width();
  m_SymbolHeight = sheet.Height();
  // All JBS_SYMBOLS pictures must be cut; the first failure ends the load.
  for (int32_t i = 0; i < JBS_SYMBOLS; ++i)
    if (!(m_pSymbols[i] = sheet.Cut(GetBitmaps(), 0, i))) {
      xprintf("CJbsHistory::InitGraphics: Failed to allocate bitmap.");
      return 0;
    }
  for (int32_t k = 0; k < JBS_REELS; ++k) {
    // Each reel control gets a face one symbol wide and three symbols high, one row per symbol
    // DrawReel paints.
    CControlBase* reel = FindControl(IDC_JBSHIST_REEL1 + k);
    // Without the reel there is nothing to show it in; a round then shows nothing.
    if (reel && !SetControlBitmap(reel, m_SymbolWidth, 3 * m_SymbolHeight)) {
      xprintf("CJbsHistory::InitGraphics: Out of memory allocating reel %d!", k);
      return 0;
    }
  }
  return 1;
}

int32_t CJbsHistory::InitGraphics(CDialog* host) {
  if (!LoadControls(host, nullptr) || !LoadReels()) return 0;
  SetControlState(-1, XGUI_HIDDEN);
  return 1;
}

// Rows 0..2 show strip positions stop-1, stop and stop+1, wrapped: with n = 20 and stop 0 the rows
// show 19, 0 and 1, since (0 - 1 + 0 + 20) % 20 = 19. Adding n keeps the modulus non-negative.
void CJbsHistory::DrawReel(int32_t k, int32_t stop) {
  CControlBase* reel = FindControl(IDC_JBSHIST_REEL1 + k);
  // The control must exist; ShowRound checks all three reels before calling.
  CBitmap* face = reel->GetLook().m_pBitmaps[LOOK_NORMAL];
  if (!face) return;
  const std::vector<int32_t>& strip = m_Strips[k];
  const int32_t n = m_ReelSize;
  for (int32_t row = 0; row < 3; ++row) {
    const int32_t position = (stop - 1 + row + n) % n;
    CBitmap* symbol = GetSymbol(strip[static_cast<size_t>(position)]);
    const int32_t y = row * m_SymbolHeight;
    // A symbol number off the sheet leaves its place empty.
    if (symbol)
      xHistoryBlit(face, symbol, 0, y);
    else
      xHistoryFillRect(face, 0, y, m_SymbolWidth, int64_t{y} + m_SymbolHeight, HISTORY_KEY_COLOUR);
  }
  reel->Invalidate();
}

// Nothing is drawn unless all three reel controls exist, since DrawReel uses them without a check.
void CJbsHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  for (int32_t k = 0; k < JBS_REELS; ++k)
    if (!FindControl(IDC_JBSHIST_REEL1 + k)) return;
  const char* text = FirstRoundText(records);
  if (!text) return;
  for (int32_t k = 0; k < JBS_REELS && m_ReelSize > 0; ++k) {
    const int32_t stop = GetKeyLong(text, kJbsReelKeys[k]);
    // A stop outside 0 .. m_ReelSize-1 skips that reel, which keeps its earlier picture.
    if (stop >= 0 && stop < m_ReelSize) DrawReel(k, stop);
  }
  SetControlState(-1, XGUI_RELEASED);
  const int32_t coins = GetKeyLong(text, "COINS=");
  if (coins == 1) SetControlState(IDC_JBSHIST_LINE2, XGUI_DISABLED);
  if (coins == 1 || coins == 2) SetControlState(IDC_JBSHIST_LINE3, XGUI_DISABLED);
}
