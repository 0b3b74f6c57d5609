// The scripted player at a blackjack table: a new player who comes to a for-fun table and plays
// one round by the mouse alone, with presses and releases queued on the headless display as the
// SDL backend queues them. He takes the practice money, sits down, picks a chip, bets on his seat
// (and on its side-bet spot where the table has them), deals, hits or stands, and leaves by the
// close box. Any host that runs a table visit (the module's own suites, the casino client's game
// launch) puts him on a runtime timer of the table's frame time before the visit starts:
//
//   CScriptedPlayer player(plan, false, CScriptedPlayer::kBySitDown);
//   player.AddTimer(20);
//   result = xMain(...);
//   player.RemoveAllTimers();
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostrel/system/timers.h"

class CDialog;

// The table's own windows and controls, as its scripts number them.
inline constexpr int32_t KAVOPLAYER_TABLE_WINDOW = 110;
inline constexpr int32_t KAVOPLAYER_CLOSE_BOX = 1002;
// He sits at the middle seat (from 0) unless told another (SitAt), which the table shows from the
// front before he sits.
inline constexpr int32_t KAVOPLAYER_SEAT = 2;
// Frames of 20 ms the whole visit may take before the player gives up on it (closing the window).
inline constexpr int32_t KAVOPLAYER_FRAME_LIMIT = 15000;

// The number in a cash text ("$ 4,975.00" and the like), in cents; -1 for none.
int64_t CentsOf(const char* text);
// The middle of a spot (1-5 a seat's bet spot, 6-10 its side-bet spot) of the spot map the table's
// script names for a view (its prefix "kavo_", "kavo_ss_" ...), in screen points; false when the
// map or the spot is missing.
bool KavoSpotPoint(const std::string& prefix, int32_t view, int32_t spot, int32_t& x, int32_t& y);

// One round of a table as a player plays it.
struct SRoundPlan {
  const char* m_What;
  int32_t m_Game;
  const char* m_SpotMaps;  // the prefix of the game's spot maps
  int32_t m_Hits;          // hits before standing
  bool m_SideBet;
};

// The player at the table: each frame he looks at the windows and, when his hand is free, does
// the next thing his plan asks for. A click is a move, a press held a few frames and a release.
class CScriptedPlayer : public CTimer {
 public:
  enum EStep {
    kTakeMoney,
    kMoneyTaken,
    kSitDown,
    kSeatGranted,
    kPickChip,
    kBetOnSeat,
    kSideBet,
    kDeal,
    kDecide,
    kRoundOver,
    kLeave,
    kBalanceShown,
    kGone,
  };

  // How he comes to his seat: SIT DOWN; a click on its bet spot (the table's chip, chosen from its
  // limits, is the bet); or the host names it on arrival and he only waits for it.
  enum ESeatBy { kBySitDown, kByBet, kOnArrival };
  // With `leaveAfterDeciding` he makes his planned hits and then, instead of standing, closes the
  // window.
  CScriptedPlayer(const SRoundPlan& plan, bool leaveAfterDeciding, ESeatBy seatBy)
      : m_Plan(plan), m_LeaveEarly(leaveAfterDeciding), m_SeatBy(seatBy) {}

  // He only looks in: once the practice money is settled he leaves by the close box, without
  // sitting down.
  void LeaveOnArrival() { m_LeaveOnArrival = true; }
  // He plays at that seat (from 0) instead of the middle one; a host names it on arrival
  // (kOnArrival), and the table is then seen from it.
  void SitAt(int32_t seat) { m_Seat = seat; }
  int32_t Seat() const { return m_Seat; }

  // Every 20 ms of the table's clock, at the start of the loop's pass.
  void TimerHandler(uint32_t period) override;

  EStep Step() const { return m_Step; }
  const char* StepName() const;
  // What the seat was taken with, in cents (0 unless taken by a bet).
  int64_t SeatBet() const { return m_SeatBet; }
  bool GaveUp() const { return m_GaveUp; }
  int32_t Hits() const { return m_HitsDone; }
  bool Decided() const { return m_Decided; }
  bool LeftMidHand() const { return m_LeftMidHand; }
  bool SideBetPlaced() const { return m_SideBetPlaced; }
  // The cash text of his seat when the round was over.
  const std::string& CashShown() const { return m_CashShown; }
  // The cash text as the bet was on the table.
  const std::string& CashWithBet() const { return m_CashWithBet; }

 private:
  struct SMouse {
    int32_t m_Frames;  // to wait before it
    int32_t m_Kind;    // 0 move, 1 press, 2 release
    int32_t m_X, m_Y;
  };

  void Frame();
  void Click(int32_t x, int32_t y);
  bool ClickControl(CDialog* window, int32_t control);
  void PlayClick();
  void ClickSpot(int32_t spot);
  int32_t View() const;
  const char* SeatCash();
  void Look();
  void Decide();
  bool RoundOver();

  const SRoundPlan m_Plan;
  const bool m_LeaveEarly;
  const ESeatBy m_SeatBy;
  int32_t m_Seat = KAVOPLAYER_SEAT;
  bool m_LeaveOnArrival = false;
  int64_t m_SeatBet = 0;
  EStep m_Step = kTakeMoney;
  std::vector<SMouse> m_Clicks;
  int32_t m_Wait = 0;
  int32_t m_Frames = 0;
  uint32_t m_LastPass = 0;
  int32_t m_HitsDone = 0;
  bool m_Decided = false;
  bool m_LeftMidHand = false;
  int32_t m_SinceDecision = 0, m_CashStill = 0;
  std::string m_LastCash;
  bool m_SideBetPlaced = false;
  bool m_GaveUp = false;
  std::string m_CashShown, m_CashWithBet;
};
