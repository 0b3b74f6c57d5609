/*
 * Lists the five-reel game's rounds through CReelRounds and, for a picked round, draws each reel's
 * three symbols before and after the hold. InitGraphics loads the controls and then ReadReelData,
 * which reads the symbol size, four picture paths, the 52-place strip, each reel's position and
 * the row spacing, and finally cuts 52 symbols from the pictures. ShowRound turns both lists of
 * stops into symbols through m_Strip and GetSymbol, places each symbol control from its origin
 * control, and marks the held reels.
 */
#include "fivereelhistory.h"

#include <memory>
#include <new>
#include <string>

#include "historyrecord.h"
#include "historyscript.h"
#include "ostrel/containers/llist.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"

C5dHistory::C5dHistory(CResData* res, GamestxtCFVModule* game) : CGameHistoryDisplay(res, game) {}
C5dHistory::~C5dHistory() = default;

int32_t C5dHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  if (record) return CGameHistoryDisplay::ParseHistoryData(record, rows);
  // A null record asks m_Rounds for the header row.
  return m_Rounds.Header(*this, rows);
}

int32_t C5dHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  return m_Rounds.Round(*this, record, rows);
}

int32_t C5dHistory::ReadReelData() {
  CResData& r = *GetLocalResources();
  CHistoryDataChunk data(&r);
  if (!data.EnterFirstChunk()) {
    xprintf("C5dHistory::InitGraphics: Unable to enter chunk SlotSpecific.");
    return 0;
  }
  if (!data.FindLong("SYMBOLBMWIDTH", m_SymbolWidth) || !data.FindLong("SYMBOLBMHEIGHT", m_SymbolHeight)) {
    xprintf("C5dHistory::InitGraphics: Unable to load symbol size in chunk SlotSpecific.");
    return 0;
  }
  // Paths are gathered first, so no picture is loaded unless every key of the chunk is present.
  std::string paths[FIVEREEL_PICTURES];
  for (int32_t k = 0; k < FIVEREEL_PICTURES; ++k) {
    const std::string key = "SYMBOLBITMAP" + std::to_string(k);
    const char* path = data.FindString(key.c_str());
    if (!path) {
      xprintf("C5dHistory::InitGraphics: Unable to load %s in chunk SlotSpecific.", key.c_str());
      return 0;
    }
    paths[k] = path;
  }
  // Each strip place holds a symbol index; GetSymbol gives null outside 0 .. 51, and such a place
  // leaves its control as it was.
  if (!data.FindLongs("REEL_SYMBOL_DATA", m_Strip, FIVEREEL_STRIP)) {
    xprintf("C5dHistory::InitGraphics: Unable to load REEL_SYMBOL_DATA in chunk SlotSpecific.");
    return 0;
  }
  for (int32_t reel = 0; reel < FIVEREEL_REELS; ++reel) {
    const std::string key = "REEL" + std::to_string(reel + 1) + "POS";
    // Keys REEL1POS to REEL5POS, each an x, y offset from the origin control.
    if (!data.FindLongs(key.c_str(), m_ReelPos[reel], 2)) {
      xprintf("C5dHistory::InitGraphics: Unable to load %s in chunk SlotSpecific.", key.c_str());
      return 0;
    }
  }
  if (!data.FindLong("REELSYMSPACING", m_Spacing)) {
    xprintf("C5dHistory::InitGraphics: Unable to load REELSYMSPACING in chunk SlotSpecific.");
    return 0;
  }
  return LoadSymbols(paths);
}

int32_t C5dHistory::LoadSymbols(const std::string (&paths)[FIVEREEL_PICTURES]) {
  for (int32_t k = 0; k < FIVEREEL_PICTURES; ++k) {
    std::unique_ptr<CBitmap> picture(new (std::nothrow) CBitmap);
    if (!picture || !picture->Load(paths[k].c_str(), 0)) {
      xprintf("C5dHistory::InitGraphics: Unable to load symbols %d.", k);
      return 0;
    }
    // The picture's symbols stand bottom up: symbol j of the picture is its row 12 - j.
    for (int32_t j = 0; j < FIVEREEL_PICTURE_SYMBOLS; ++j) {
      // Example: with symbols 60 high, j = 0 is cut at y = 720 and j = 12 at y = 0; symbol k x 13
      // + j comes from picture k.
      const int64_t y = int64_t{FIVEREEL_PICTURE_SYMBOLS - 1 - j} * m_SymbolHeight;
      CBitmap*& symbol = m_pSymbols[k * FIVEREEL_PICTURE_SYMBOLS + j];
      // A row offset past INT32_MAX counts as a failed cut.
      symbol = y <= INT32_MAX ? GetBitmaps().CreateCopy(picture.get(), 0, static_cast<int32_t>(y), m_SymbolWidth,
                                                        m_SymbolHeight)
                              : nullptr;
      if (!symbol) {
        xprintf("C5dHistory::InitGraphics: Unable to allocate symbol %d.", k * FIVEREEL_PICTURE_SYMBOLS + j);
        return 0;
      }
    }
  }
  return 1;
}

int32_t C5dHistory::InitGraphics(CDialog* host) {
  if (!LoadControls(host, nullptr) || !ReadReelData()) return 0;
  SetControlState(-1, XGUI_HIDDEN);
  return 1;
}

void C5dHistory::ShowReels(const int32_t* stops, int32_t origin, int32_t firstControl) {
  int32_t ox = 0, oy = 0;
  if (CControlBase* o = FindControl(origin)) o->GetPos(ox, oy);
  for (int32_t reel = 0; reel < FIVEREEL_REELS; ++reel) {
    const int32_t p = stops[reel];
    // A stop off the strip names no symbols: the reel stays as it was.
    if (p < 0 || p >= FIVEREEL_STRIP) continue;
    for (int32_t row = 0; row < FIVEREEL_VISIBLE; ++row) {
      const int32_t id = firstControl + FIVEREEL_VISIBLE * reel + row;
      CControlBase* c = FindControl(id);
      // The rows show the strip places before, at and after the stop, wrapping around: a stop of 0
      // shows places 51, 0 and 1.
      CBitmap* symbol = GetSymbol(m_Strip[(p + row - 1 + FIVEREEL_STRIP) % FIVEREEL_STRIP]);
      if (!c || !symbol) continue;
      // Example: origin at (100, 50), reel offset (20, 10) and spacing 60 put row 2 at (120, 180).
      const int64_t x = int64_t{ox} + m_ReelPos[reel][0], y = int64_t{oy} + m_ReelPos[reel][1] + int64_t{row} * m_Spacing;
      // A position outside 32 bits leaves that control unmoved and unchanged.
      if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) continue;
      c->SetPos(static_cast<int32_t>(x), static_cast<int32_t>(y));
      ShowControlBitmap(id, symbol);
    }
  }
}

void C5dHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  const char* text = FirstRoundText(records);
  if (!text) return;
  int32_t first[FIVEREEL_REELS + 1] = {}, final[FIVEREEL_REELS + 1] = {};
  // One more than the reels are read, so a sixth stop refuses the round.
  if (GetKeyLongs(text, "FIRSTREELS=", first, FIVEREEL_REELS + 1, "+") != FIVEREEL_REELS ||
      GetKeyLongs(text, "FINALREELS=", final, FIVEREEL_REELS + 1, "+") != FIVEREEL_REELS)
    return;
  // Each control id is the first id plus 3 x reel + row: reel 2, row 1 of the final reels is 2111
  // + 7 = 2118.
  ShowReels(first, IDC_5DHIST_FIRST, IDC_5DHIST_FIRST_SYMBOL);
  ShowReels(final, IDC_5DHIST_FINAL, IDC_5DHIST_FINAL_SYMBOL);
  const CResData* local = GetLocalResources();
  for (int32_t reel = 0; reel < FIVEREEL_REELS && local; ++reel) {
    // A reel whose stop did not change counts as held: reel 3 shows "HeldBm3" or "NotHeldBm3".
    const std::string name = (first[reel] == final[reel] ? "HeldBm" : "NotHeldBm") + std::to_string(reel + 1);
    ShowControlBitmap(IDC_5DHIST_HOLD + reel, local->GetBm(name.c_str(), nullptr, nullptr));
  }
  // Every control, hidden since InitGraphics, is shown.
  SetControlState(-1, XGUI_RELEASED);
}
