// The poker lobby: the table view that the second client class shows for the poker game in place
// of the table window. It learns of the poker tables from the poker table service on the info
// node through its poker link, shows them in its two windows (the table list and the picture of
// one table), and plays the table the player picks with "PokerPlay"; once the table is granted it
// reports play like any table view, so the main client launches the table.
//
// The main client drives it through the table window base's operations: Init makes it, Ticker
// runs it once a frame. Its base part browses without a window of its own and never creates or
// joins through the blackjack exchange: every join here is "PokerPlay".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "casino/lobby/tableviewbase.h"
#include "casino/poker/pokerids.h"
#include "casino/poker/pokerprocess.h"
#include "casino/poker/pokertable.h"
#include "casino/poker/pokerwindows.h"

class CPokerLobbyView : public CTableViewBase {
 public:
  // The view of that table (a table id, or a game's base id for no table yet).
  explicit CPokerLobbyView(int32_t tableId = 0);
  // 1: the view is a poker lobby.
  int32_t QuerySlot() override { return 1; }
  ~CPokerLobbyView() override;

  // The poker link on the node with snooping on, the current record, the window command at
  // "nothing", the list window (unless start.m_MakeWindow is 0: the no-windows flag); then the
  // base's Init, whose result it is.
  int32_t Init(const STableViewStart& start) override;
  // One frame (see pokerlobbyview.cpp): *done with *tableId the granted table (0 when the player
  // left), *start 1 for a table to start, *extra the grant's third value. 1.
  int32_t Ticker(int32_t* done, int32_t* tableId, int32_t* start, int32_t* extra) override;
  // The current record's table.
  int32_t JoinTableById(int32_t tableId, int32_t kind) override;
  // "PokerPlay" with the current table and the wait text 13101; 0 without a table to play.
  int32_t WaitForTable() override { return Play(); }
  int32_t Play();
  int32_t OperationSlot() override { return IsFiveSeatTable(); }
  // 1 when the server announced five seats.
  int32_t IsFiveSeatTable() const;
  // A game (its id, a multiple of 1000) whose for-fun tables the list shows; ignored without
  // windows.
  void AddForFunGame(const STableViewGame& game) override;
  void ValueSlot2(int32_t value) override { m_HandedValue = value; }
  // The base's drain would take the main client's replies off the node; they stay.
  void DrainInfoNode() override {}
  // No base window: the poker windows are the view's.
  int32_t CreateWindow() override { return 1; }

  // ---- for the main client and the tests ----
  CPokerProcess* GetPokerLink() const { return m_pPoker.get(); }
  const TPokerTable* GetCurrentTable() const { return m_pCurrent.get(); }
  int32_t GetWindowCommand() const { return m_WindowCommand; }
  void SetWindowCommand(int32_t command) { m_WindowCommand = command; }
  int32_t HasNoWindows() const { return m_NoWindows; }
  int32_t GetHandedValue() const { return m_HandedValue; }
  CPokerListWindowBase* GetListWindow() const { return m_pListWindow.get(); }
  CPokerTableWindowBase* GetTableWindow() const { return m_pTableWindow.get(); }
  const std::vector<int32_t>& GetForFunGames() const { return m_ForFunGames; }
  CDialog* GetWaitDialog() const { return m_Wait.Dialog(); }

 protected:
  // The windows as the view makes them; tests put their own in their place.
  virtual std::unique_ptr<CPokerListWindowBase> MakeListWindow(const SPokerWindowLinks& links);
  virtual std::unique_ptr<CPokerTableWindowBase> MakeTableWindow(const SPokerWindowLinks& links,
                                                                 const TPokerTable& table);

 private:
  SPokerWindowLinks Links();
  void OpenListWindow(GamestxtCFVModule* game);
  void DeleteListWindow();
  void DeleteTableWindow();
  // The window command carried out; 1 when it ends the view (the player left).
  int32_t RunWindowCommand(int32_t* done, int32_t* tableId, int32_t* start);
  void OpenTableWindow();
  void BackToList();

  std::unique_ptr<CPokerProcess> m_pPoker;
  std::unique_ptr<TPokerTable> m_pCurrent;
  int32_t m_StartTable = 0;
  int32_t m_WindowCommand = POKERCMD_NONE;
  std::unique_ptr<CPokerListWindowBase> m_pListWindow;
  std::unique_ptr<CPokerTableWindowBase> m_pTableWindow;
  int32_t m_NoWindows = 0;
  int32_t m_HandedValue = 0;
  int32_t m_GameFilter = 0;
  std::vector<int32_t> m_ForFunGames;
};
