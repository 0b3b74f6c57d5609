// The keno round view (1090): a row per round with the hits; the picked round shows two boards,
// the player's picks (those drawn lit as hits) and the draw, each number lit where the number
// map ("bmKeMap", one byte per pixel, the number's value) places it.
#pragma once

#include <cstdint>

#include "gamehistorydisplay.h"

inline constexpr int32_t KENO_NUMBERS = 80;
inline constexpr int32_t KENO_MAP_PATH_SIZE = 257;  // 256 characters and the NUL

enum : int32_t {
  IDC_KENOHIST_PICKS = 2001,
  IDC_KENOHIST_DRAW = 2002,
};

// Where a number lies on the boards (relative to their origin); empty when the map has none.
struct SKenoArea {
  int32_t m_X = 0, m_Y = 0, m_Width = 0, m_Height = 0;
};

// The areas of the numbers 1 .. 80 found in the w x h part at (x0, y0) of an 8-bit map (the part
// cut to the map): each number's area begins at the first pixel of its value met row by row, as
// wide as the run of its value to the right and as high as the run downwards.
void xScanKenoMap(const CBitmap& map, int32_t x0, int32_t y0, int32_t w, int32_t h, SKenoArea (&areas)[KENO_NUMBERS + 1]);

class CKenoHistory : public CGameHistoryDisplay {
 public:
  CKenoHistory(CResData* res, GamestxtCFVModule* game);
  ~CKenoHistory() override;

  int32_t ParseHistoryData(THistoryRecord* record, CLList& rows) override;
  int32_t HandleRoundData(THistoryRecord* record, CLList& rows) override;
  int32_t InitGraphics(CDialog* host) override;
  void ShowRound(CBitmap* target, int32_t x, int32_t y, CLList& records) override;

  const SKenoArea& GetArea(int32_t number) const { return m_Areas[number >= 1 && number <= KENO_NUMBERS ? number : 0]; }

 private:
  // The number map read and scanned; 0 with its message on failure.
  int32_t ReadNumberMap();
  // The board's bitmap: the display picture, then each marked number's area from its picture.
  void DrawBoard(int32_t board, const bool (&lit)[KENO_NUMBERS + 1], const bool (&hit)[KENO_NUMBERS + 1]);

  SKenoArea m_Areas[KENO_NUMBERS + 1];  // [0] stays empty
  int32_t m_RoundCounter = 0;
};
