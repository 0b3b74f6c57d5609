// The room view: the main client's table view when its table-view style is 1. It shows a room, a
// grid of table cells of one game, each with its kind icon, seats, players and buttons, and pages
// through the game's rooms; beside them the player's name, icon and balance, the game's table
// settings and its jackpots. It keeps the base window's join state machine, table list and join
// exchange, and draws from the list what the server sends for the room's tables.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "casino/lobby/tablecell.h"
#include "casino/lobby/tablecelllook.h"
#include "casino/lobby/tableroom.h"
#include "casino/lobby/tableviewbase.h"
#include "common/info/translate.h"
#include "ostrel/kcbl/kcbltags.h"

class CTableSettingsWindow;
class JackpotWindow;

// Controls of the room's window (section 110 of the game's lobby script) and its settings panel.
enum ETableJoinViewId : int32_t {
  TABLEJOIN_BIG_ICON = 200,
  TABLEJOIN_PLAYER_NAME = 201,
  TABLEJOIN_BALANCE = 202,
  TABLEJOIN_ROOM_NUMBER = 160,
  TABLEJOIN_CELLS = 610,
  // The panel the game's table settings are laid over.
  TABLEJOIN_SETTINGS_PANEL = 111,
};

inline constexpr int32_t TABLEJOIN_TABLES_PER_ROOM_VALUE = 20001;
inline constexpr int32_t TABLEJOIN_JACKPOTS_STRING = 12011;
// The value every list kind of the view is set with.
inline constexpr int32_t TABLEJOIN_REQUESTER = 5;
inline constexpr const char* TABLEJOIN_BALANCE_FORMAT = TRANSLATE_MONEY_FORMAT;
inline constexpr const char* TABLEJOIN_BALANCE_UPDATE_FORMAT = TRANSLATE_MONEY_FORMAT;

class CTableJoinView : public CTableViewBase {
 public:
  CTableJoinView();
  ~CTableJoinView() override;

  int32_t Init(const STableViewStart& start) override;
  void EnableWindow(int32_t on) override;
  // 1 once the player left the room (106).
  int32_t IsDialogAnswered() override;
  void DoPendingAction() override;
  int32_t ReadTableSettings() override;
  // The settings panel beside the room is laid anew from the stored settings.
  void SettingsStoredElsewhere() override;
  void DrainInfoNode() override;
  void Refresh() override;
  int32_t CreateWindow() override;

  // The room's window's events, as its callback hands them on.
  void OnEvent(int32_t event, int32_t controlId);
  // Room r's tables asked for and its cells cleared; false when refused (forced: even the room
  // shown or one past the defined tables).
  bool GoToRoom(int32_t room, bool forced = false);

  // ---- for the tests ----
  int32_t GetRoom() const { return m_Room.m_Room; }
  int32_t GetTablesPerRoom() const { return m_Room.m_TablesPerRoom; }
  int32_t GetTableNumber() const { return m_TableNumber; }
  int32_t GetWindowExtra() const { return m_WindowExtra; }
  int32_t NumCells() const { return static_cast<int32_t>(m_Cells.size()); }
  // Cell k of the grid (from 1); null when it was skipped or does not exist.
  CTableCell* Cell(int32_t number) const;
  JackpotWindow* GetJackpots() const { return m_pJackpots.get(); }
  CTableSettingsWindow* GetSettingsWindow() const { return m_pSettings.get(); }
  CDialog* GetSettingsPanel() const { return m_pSettingsPanel.get(); }
  const STableCellLook& GetCellLook() const { return m_CellLook; }

 protected:
  void ShowViewWindows(int32_t show) override;
  void ResendListKind() override;

 private:
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  int32_t ReadValues();
  int32_t BuildGrid();
  void ShowPlayer(const STableViewStart& start);
  void ShowBalance(const TKCBLMoney& amount, const char* format);
  void ShowBigIcon(const STableViewStart& start);
  void DrawRoomNumber();
  void OpenSettingsPanel(const STableViewStart& start);
  void OpenJackpots();
  void SendBalanceRequest();
  void PollJackpots();
  void ReadInfoReply();
  void OnCellEvent(int32_t event, int32_t controlId);
  void ShowCellPopup(CTableCell& cell);
  void SetRoomButtons(int32_t state);
  void DestroyViewWindows();

  STableRoom m_Room;
  int32_t m_TableNumber = 0;
  int32_t m_ListKind = TABLE_KIND_OTHER;
  int32_t m_SettingsInView = 0;
  int32_t m_Done = 0;
  // Before the cells, which draw with it.
  STableCellLook m_CellLook;
  std::vector<std::unique_ptr<CTableCell>> m_Cells;
  std::unique_ptr<CDialog> m_pSettingsPanel;
  std::unique_ptr<CTableSettingsWindow> m_pSettings;
  std::unique_ptr<JackpotWindow> m_pJackpots;
  // From a room's request until its list is in: the number of the list that answers it.
  int32_t m_RoomPending = 0;
  uint32_t m_RoomList = 0;
  std::unique_ptr<CBitmap> m_pRoomDigits;
  std::unique_ptr<CBitmap> m_pRoomNumber;
  std::unique_ptr<CBitmap> m_pBigIcon;
};
