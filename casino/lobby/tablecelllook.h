// How the room view's table cells look, one record that every cell of the room shares, filled while
// the view builds its grid from the game's lobby script: the player icons' size and rows, the
// table-kind icons, the player-icon sheet, the seats per table, and whether empty seats show a
// player icon, a join button and a name tag (FORCEPLAYERICONS, FORCEJOINBUTTONS, FORCENAMETAGS).
// The view owns it: its cells' pictures point into it, so no other view may renew or free it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "casino/lobby/playericoncut.h"
#include "ostrel/resources/resflags.h"

class CBitmap;
class CResData;

enum ETableKindIcon : int32_t {
  TABLEKIND_ICON_PUBLIC = 0,
  TABLEKIND_ICON_RESERVED,
  TABLEKIND_ICON_PRIVATE,
  TABLEKIND_ICON_PRACTICE,
  TABLEKIND_ICON_PRACTICE_PRIVATE,
  TABLEKIND_ICON_CREATING,
  TABLEKIND_ICONS,
};

// What an empty cell's name tag reads when the script forces name tags.
inline constexpr char TABLECELL_NOBODY[] = "John Doe";

struct STableCellLook {
  STableCellLook();
  ~STableCellLook();
  STableCellLook(const STableCellLook&) = delete;
  STableCellLook& operator=(const STableCellLook&) = delete;

  SPlayerIconSheet m_Sheet;
  // The game script's pictures (not owned).
  CBitmap* m_pKindIcons[TABLEKIND_ICONS] = {};
  std::unique_ptr<CBitmap> m_pIconSheet;
  int32_t m_SeatCount = 0;
  // XGUI_HIDDEN, or XGUI_RELEASED where the script forces them.
  int32_t m_PlayerIconShow = XGUI_HIDDEN;
  int32_t m_JoinButtonShow = XGUI_HIDDEN;
  int32_t m_NameTagShow = XGUI_HIDDEN;

  // The icon of a taken seat, cut once and shared by every cell; null when the sheet holds none.
  // At most one cut per cell of the sheet is kept.
  CBitmap* Icon(int32_t seatState);
  // The icon of list kinds 0-4; null for any other kind (a cell then keeps the icon it shows).
  CBitmap* KindIcon(int32_t listKind) const;
  void Reset();

 private:
  std::map<int32_t, std::unique_ptr<CBitmap>> m_Icons;
};

// Fills look from the game script's data chunk and its player-icon sheet (string 11001): 1, or 0
// with the reason in the diagnostics and the look reset.
int32_t ReadTableCellLook(CResData& game, int32_t seatCount, STableCellLook& look);
