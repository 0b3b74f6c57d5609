// One table of the room view: a cell of the room's grid over its placeholder in the window, with
// the table's kind icon, a join button, a create button for an empty place, a pop-up with the
// table's settings, and per seat a picture of the seated player, a name tag and a button to sit
// down. The parts are copied from the game script's templates (CELL_JOIN, CELL_CREATE, CELL_POPUP,
// CELL_KIND, CELL_SEAT, CELL_NAME of its data) and placed by the seat layout; the window owns
// them. The cell keeps a copy of the table it shows and touches only what changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "casino/lobby/tablelistentry.h"

class CBitmap;
class CControlBase;
class CControlContainer;
class CDialog;
class CResData;
class CStatic;
struct STableCellLook;

// Where a seat's parts go, from the cell's top-left corner: its picture, its name tag and its
// button (the 6 longs per seat of SEAT_COORDS<k>).
struct STableSeatPlace {
  int32_t m_PictureX = 0, m_PictureY = 0;
  int32_t m_NameX = 0, m_NameY = 0;
  int32_t m_ButtonX = 0, m_ButtonY = 0;
};
inline constexpr int32_t TABLECELL_LONGS_PER_SEAT = 6;

// Cell k's seat layout from the script's data: SEAT_COORDS<k>, else SEAT_COORDS, 6 longs per seat.
// False (said in the diagnostics) when neither is there with that many.
bool ReadTableSeatLayout(CResData& script, int32_t cell, int32_t seatCount, std::vector<STableSeatPlace>& seats);

class CTableCell {
 public:
  CTableCell(int32_t number, STableCellLook& look, int32_t viewOnly);
  CTableCell(const CTableCell&) = delete;
  CTableCell& operator=(const CTableCell&) = delete;

  // Makes the parts in the window over the placeholder (the window's control of the cell's id),
  // inside the placeholder's container when it has one: 1, or 0 with the reason in the
  // diagnostics (what was made stays with the window, which frees it).
  int32_t Build(CDialog& window, CControlContainer* container, CResData& script,
                const std::vector<STableSeatPlace>& seats);

  int32_t GetNumber() const { return m_Number; }
  int32_t GetTableId() const { return m_TableId; }
  // A new table for the cell: what it showed is forgotten and the cell drawn empty.
  void SetTableId(int32_t tableId);

  // The table as the list has it (null or state 0: no table); only what differs from the copy
  // shown is touched.
  void Draw(const TableListEntry* table);
  // A table the server announces but has not opened yet.
  void DrawCreating();
  // 1 while the cell shows a table (not an empty place, nor one being created).
  int32_t ShowsTable() const { return m_LastState > 0 && !m_Creating ? 1 : 0; }
  const TableListEntry& Shown() const { return m_Shown; }

  // The pop-up with the text and the settings' picture (the cell keeps the picture).
  void ShowPopup(const std::string& text, std::unique_ptr<CBitmap> picture);
  void HidePopup();

  // Changes made to the parts since the cell was built (a control's state, text or picture).
  int32_t TouchCount() const { return m_Touched; }

  CControlBase* Part(int32_t part) const;
  CStatic* SeatPicture(int32_t seat) const;
  CControlBase* SeatName(int32_t seat) const;
  CControlBase* SeatButton(int32_t seat) const;

 private:
  struct SSeat {
    CStatic* m_pPicture = nullptr;
    CControlBase* m_pName = nullptr;
    CControlBase* m_pButton = nullptr;
  };
  int32_t MakeParts(CResData& script, const std::vector<STableSeatPlace>& seats);
  // A copy of the script's template (its data chunk entered) with that id, at place (x, y of the
  // cell) or, without one, where the template stands within a cell; null when it cannot be made.
  CControlBase* CopyTemplate(CResData& script, const char* kind, const char* name, int32_t id, const int32_t* place);
  CStatic* MakeSeatPicture(int32_t seat, int32_t x, int32_t y);
  void Adopt(CControlBase* control, int32_t x, int32_t y);

  void DrawTable(const TableListEntry& table);
  void DrawEmpty();
  void DrawSeats(const TableListEntry* table, bool all);
  void DrawSeat(int32_t seat, int32_t state, const char* name, int32_t listKind);
  void DrawEmptySeat(int32_t seat);

  // The changes, counted.
  void State(CControlBase* control, int32_t state);
  void Text(CControlBase* control, const char* text);
  void Picture(CControlBase* control, CBitmap* picture);

  int32_t m_Number;
  STableCellLook& m_Look;
  int32_t m_ViewOnly;
  int32_t m_TableId = 0;
  CDialog* m_pWindow = nullptr;
  CControlContainer* m_pContainer = nullptr;
  int32_t m_X = 0, m_Y = 0;
  CControlBase* m_pJoin = nullptr;
  CControlBase* m_pCreate = nullptr;
  CControlBase* m_pPopup = nullptr;
  CControlBase* m_pKind = nullptr;
  std::vector<SSeat> m_Seats;
  std::unique_ptr<CBitmap> m_pPopupPicture;
  TableListEntry m_Shown{0, 0};
  // Of the table last drawn: -1 before the first draw.
  int32_t m_LastState = -1;
  int32_t m_LastKind = -1;
  bool m_Creating = false;
  int32_t m_Touched = 0;
};
