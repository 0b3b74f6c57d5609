// The two windows of the poker lobby as the view drives them: the table list and the picture of
// one table. The view owns them, runs their handlers once a frame and carries out the command
// they write into the shared window command (pokerids.h). Both take their messages from the
// poker link's queues (the list window from queue A, the picture window from queue B) and send
// their requests through SendPokerCommand.
#pragma once

#include <cstdint>
#include <memory>

class CGames;
class CPokerProcess;
class GamestxtCFVModule;
struct TPokerTable;

// What a window is built with (all owned by the view, which outlives its windows).
struct SPokerWindowLinks {
  CPokerProcess* m_pPoker = nullptr;
  int32_t* m_pWindowCommand = nullptr;
  // The list window writes its selected table here each frame; the view plays it.
  TPokerTable* m_pCurrent = nullptr;
  // The list's game filter: a game id (table id / 1000), or POKER_FORFUN_FILTER.
  int32_t m_GameFilter = 0;
  // The games list, where the picture window finds its table's poker script.
  const CGames* m_pGames = nullptr;
};

class CPokerListWindowBase {
 public:
  virtual ~CPokerListWindowBase() = default;
  // The window made from the poker script of the game's entry and "PokerList" sent; 1 made.
  virtual int32_t Create(GamestxtCFVModule* game) = 0;
  // One frame: queue A taken, the list rebuilt when it changed, the selection written to the
  // view's current record. 1.
  virtual int32_t Handler() = 0;
  virtual void Show(int32_t show) = 0;
  // A game (its id, a multiple of 1000) whose for-fun tables the for-fun filter lists.
  virtual void AddForFunGame(int32_t gameId) = 0;
};

class CPokerTableWindowBase {
 public:
  virtual ~CPokerTableWindowBase() = default;
  // The window built for its table with the value the view hands it, and the table's details
  // asked for; 1 built.
  virtual int32_t Init(int32_t handedValue) = 0;
  // One frame: queue B taken for its table. 1.
  virtual int32_t Handler() = 0;
  virtual void Show(int32_t show) = 0;
};

// The windows the view makes (pokerwindowmakers.cpp); null when they cannot be made.
std::unique_ptr<CPokerListWindowBase> MakePokerListWindow(const SPokerWindowLinks& links);
std::unique_ptr<CPokerTableWindowBase> MakePokerTableWindow(const SPokerWindowLinks& links, const TPokerTable& table);
