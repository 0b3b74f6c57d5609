// The poker table list: one row per poker table of the list's game (or the for-fun tables of the
// games the view was told of), sortable by its header buttons. Its records come from the poker
// link's queue A; it writes the table the player picks into the view's current record and asks
// the view for actions through the window command.
//
// Only what changed is rebuilt: a row is made for a new table and filled anew for a table whose
// counts changed; the rest keep their rows and only take their new places. The list is sorted
// again only when its order may have changed (new tables, or new counts where the order reads
// them), and then only the tables that moved are placed.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "casino/poker/pokerlistrow.h"
#include "casino/poker/pokersort.h"
#include "casino/poker/pokerwindows.h"

class CDialog;
class CListbox;
class CResData;
struct SPokerCounts;

enum : int32_t {
  POKERLIST_WINDOW = 550,
  POKERLIST_TABLES = 551,
  POKERLIST_JOINWAITLIST = 571,
  POKERLIST_PLAY = 573,
  POKERLIST_TABLEVIEW = 574,
  POKERLIST_CLOSE = 106,
  POKERLIST_ROW_BITMAP = 17000,
  POKERLIST_SELECTED_BITMAP = 17003,
  POKERLIST_FORFUN_BITMAP = 17004,
  POKERLIST_LIMIT_STRING = 10600,
  POKERLIST_NOLIMIT_STRING = 10601,
};
// A new selection opens the picture at most this often; a second click on the selected row
// within the other plays.
inline constexpr uint32_t POKERLIST_SELECT_MS = 300;
inline constexpr uint32_t POKERLIST_DOUBLE_CLICK_MS = 500;

class CPokerListWindow : public CPokerListWindowBase {
 public:
  explicit CPokerListWindow(const SPokerWindowLinks& links);
  ~CPokerListWindow() override;
  CPokerListWindow(const CPokerListWindow&) = delete;
  CPokerListWindow& operator=(const CPokerListWindow&) = delete;

  // The poker script of the game's entry, dialog 550 with nothing selected and 573 and 571
  // disabled, the stored sort, the font and the three bitmaps, then "PokerList". 0 (said in the
  // diagnostics, nothing sent) when any of them is missing.
  int32_t Create(GamestxtCFVModule* game) override;
  int32_t Handler() override;
  void Show(int32_t show) override;
  void AddForFunGame(int32_t gameId) override;

  // The listed record of that table, or null.
  TPokerTable* FindTable(int32_t tableId) const;
  // The header button's order, and the rows in it.
  void SortBy(int32_t button);
  // The table becomes the selected one (its row selected, the view's record set); false when it
  // is not listed.
  bool SelectTable(int32_t tableId);
  // The dialog's events, as its callback hands them on.
  void OnEvent(int32_t event, int32_t controlId);
  // The whole list sorted and every row made anew, as the list was first built; for comparison
  // with the partial rebuild.
  void RebuildAll() {
    Sort();
    Rebuild(true);
  }
  // Whether a change keeps the rows of unchanged tables (the default) or makes every row anew.
  void SetRowReuse(bool on) { m_ReuseRows = on; }

  // ---- for the tests ----
  CDialog* GetDialog() const { return m_pDialog.get(); }
  CListbox* GetList() const { return m_pList; }
  int32_t GetCount() const { return m_Count; }
  int32_t GetSelectedId() const { return m_SelectedId; }
  SPokerSort GetSort() const { return m_Order.GetSort(); }
  // The listed table ids in their order.
  std::vector<int32_t> TableIds() const;
  // Rows made since the window was created.
  int64_t RowsMade() const { return m_RowsMade; }

 private:
  int32_t LoadLook(GamestxtCFVModule* game);
  void ReadStoredSort();
  // A kind-0 record kept by the filter and new to the list; true when it was added.
  bool Accept(const TPokerTable& table);
  bool Keeps(const TPokerTable& table) const;
  bool Update(const SPokerCounts& counts);
  void Append(const TPokerTable& table);
  // The list in its order again, and its rows.
  void Arrange();
  void Sort();
  // Each moved record taken out of the links and put back where the slots now place it.
  void RelinkMoved();
  void RelinkAll();
  void ClearMoved();
  void MarkMoved(int32_t slot);
  void Rebuild(bool all);
  // The rows of tables whose counts changed, filled again where they stand.
  void RefillStale();
  CPokerListRow* MakeRow(int32_t slot);
  void RestoreSelection();
  void WriteCurrent(bool picked);
  void EnableButtons();
  void OnTableListEvent(int32_t event);
  void OnButton(int32_t controlId);
  void Command(int32_t command) { *m_Links.m_pWindowCommand = command; }
  void FreeRecords();
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);

  SPokerWindowLinks m_Links;
  std::unique_ptr<CResData> m_pRes;
  std::unique_ptr<CDialog> m_pDialog;
  CListbox* m_pList = nullptr;
  SPokerRowLook m_Look;
  std::vector<int32_t> m_ForFunGames;
  TPokerTable* m_pHead = nullptr;
  TPokerTable* m_pTail = nullptr;
  int32_t m_Count = 0;
  // Each record has a slot, its number in the order it came; the list's order is kept as slots.
  std::vector<TPokerTable*> m_Records;
  std::vector<CPokerListRow*> m_Rows;
  std::vector<int32_t> m_Listed;
  std::unordered_map<int32_t, int32_t> m_SlotOf;
  // Records placed anew at the next arrangement (new, or counts changed that the order reads).
  std::vector<uint8_t> m_Moved;
  std::vector<int32_t> m_MovedSlots;
  // Records whose rows show old counts.
  std::vector<int32_t> m_StaleSlots;
  CPokerResort m_Resort;
  CPokerListRow* m_pSelectedRow = nullptr;
  int32_t m_SelectedId = 0;
  int32_t m_SortButton = POKER_SORT_FIRST_BUTTON;
  CPokerTableOrder m_Order;
  bool m_Redraw = false;
  // The list box's own selection events are not the player's while the rows are set.
  bool m_Setting = false;
  uint32_t m_LastSelect = 0;
  uint32_t m_LastClick = 0;
  bool m_Selected = false;
  bool m_Clicked = false;
  int64_t m_RowsMade = 0;
  bool m_ReuseRows = true;
};
