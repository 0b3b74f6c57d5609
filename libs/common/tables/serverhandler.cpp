// The server table's tick: the links, reservations, the manager, client requests, then one step
// of the table state machine; the round's start, betting, the closing of bets, presentation,
// sleeping and the idle time-out.
#include <cstdint>

#include "common/tables/createtable.h"
#include "common/tables/processclient.h"
#include "common/tables/servertablebase.h"
#include "ostrel/crypto/random.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/debug.h"
#include "ostrelcomm/commnode.h"

// Most steps that answer 0 end the tick with 0. The state machine runs only when the table is
// awake and ready, is not waiting to die, and has its creator connected; every other path returns
// 1.
int32_t CServerTableBase::ServerHandler() {
  // These are saved before anything below can change m_State or m_GameState, so they hold the
  // values from the tick's start.
  m_PrevState = m_State;
  m_PrevGameState = m_GameState;

  // The link count from TickComms feeds the die-wait. With no links and no game running, a
  // countdown starts, and the tick fails only when it runs out.
  if (!HandleDieWait(TickComms())) return 0;
  if (!m_pTableNode) {
    ExitTable();
    return 0;
  }
  CheckReservations();
  if (m_pProcessClient && !HandleManagerLink()) return 0;
  // Play for fun has no manager, and its viewer asks the table in the same process.
  HandlePlayerHistoryRequests();
  if (!HandleTimeDiff() || !CheckForClientRequests() || !CheckForPlayerNodeMessage()) return 0;

  // A zero m_ReserveId means no creator is awaited. Otherwise the creator, who is marked connected
  // by his time-difference request, must arrive before the timer runs out or he gets the exit
  // signal.
  if (m_ReserveId == 0) {
    if (!CheckWantAlloc()) return 0;
  } else if (!m_CreatorConnected && TimeLeft() < 0) {
    xprintf("CServerTableBase::ServerHandler: the creator %d did not come", m_ReserveId);
    SendExitSignal(m_ReserveId);
    return 0;
  }

  // A restore first waits for the reconnect end that Reconnect sets, then rebuilds the round;
  // afterwards the table acts as a ready, unreserved one.
  if (GetRestoreMode()) {
    if (GetRestoreStep() == TABLE_RESTORE_WAIT_RECONNECTEND) {
      WaitForReconnectEnd();
    } else if (GetRestoreStep() == TABLE_RESTORE_NOW) {
      // A damaged round ends the table; the records stay for whoever settles the stake.
      if (!RestoreServer() || !RestoreGameAlterationCallback()) return 0;
      DeleteRestore();
      SetRestoreStep(TABLE_RESTORE_NONE);
      // Restored: later reconnects are ordinary ones.
      SetRestoreMode(0);
      m_ReserveId = 0;
      m_Ready = 1;
    }
  }

  // A sleep started by ServerSleep lasts until its timer runs out while the table is ready; the
  // state machine is skipped meanwhile.
  if (m_Sleeping) {
    if (m_Ready && TimeLeft() < 0) m_Sleeping = 0;
    return 1;
  }
  if (m_DieWait || !m_Ready || !m_CreatorConnected) return 1;
  return StateMachine();
}

int32_t CServerTableBase::HandleDieWait(int32_t linksLeft) {
  // m_DieWait keeps later ticks from restarting the countdown. m_WaitToDieTimeOut is in seconds,
  // so 30 gives a 30000 ms timer.
  if (!linksLeft && !m_GameFlag && !m_DieWait) {
    m_DieWait = 1;
    SetTimeoutTime(m_WaitToDieTimeOut * 1000, -1);
    StartTimer();
  }
  if (!m_DieWait) return 1;
  // A user-process link that comes back cancels the die-wait.
  if (NumUserProcessLinks() > 0) {
    m_DieWait = 0;
    return 1;
  }
  return TimeLeft() < 0 ? 0 : 1;
}

void CServerTableBase::CheckReservations() {
  for (int32_t i = 0; i < m_NumSeats; ++i) {
    CPlayerConnection& seat = Seat(i);
    if (!seat.HasReservationExpired()) continue;
    // The reservation's user hears of it: he is the one who waits for the seat.
    const int32_t user = seat.m_ReservedFor;
    SendDeallocateSlot(i, user, TABLE_REASON_NORMAL);
    RemoveReservedStatus(user);
  }
}

int32_t CServerTableBase::HandleManagerLink() {
  m_pProcessClient->Ticker();
  if (!m_pProcessClient->AllowRunning()) {
    xprintf("CServerTableBase::ServerHandler: the manager ended the table or its link was lost");
    return 0;
  }
  HandleProcessManagerPackets();
  PollRequestQueue();
  JoinTableDataHandler();
  return 1;
}

// ---- the state machine ----

int32_t CServerTableBase::StateMachine() {
  switch (m_State) {
    case SERVERSTATE_IDLE:
      // While a creator reservation stands, the table creator runs each tick until it reports
      // done. Then the reservation clears, a join trigger is sent, and a later idle tick can start
      // a round.
      if (m_ReserveId != 0) {
        int32_t done = 0;
        if (!m_pTableCreator || !m_pTableCreator->Handler(done)) return 0;
        if (done) {
          m_ReserveId = 0;
          SendJoinTableTrig();
        }
        return 1;
      }
      // An empty table runs the idle time-out; once any seat is held, the time-out is cancelled
      // and a round starts.
      if (!HavePlayers()) {
        HandleIdleTimeout();
        return 1;
      }
      RemoveIdleTimeout();
      BeginNewRound();
      return 1;

    case SERVERSTATE_NEWROUND: {
      // The packet store restarts with each round, so Reconnect replays to a returning player only
      // this round's packets, beginning with the new-round record below.
      StopPacketStore();
      ErasePackets();
      StartPacketStore();
      SendChangeClientState(TABLE_CLIENTSTATE_WAITING);
      if (m_pTableNode->SendInit()) {
        m_pTableNode->NewItem(TABLE_MSG_COMMAND, KSTRING, TABLE_COMMAND_NEWROUND, KEND);
        m_pTableNode->NewItem(TABLE_ITEM_TIMEOUT, KLONG, m_BetTime, KEND);
        m_pTableNode->NewItem(TABLE_ITEM_SERVERTIME, KLONG, static_cast<int32_t>(xGetTime()), KEND);
        m_pTableNode->NewItem(TABLE_ITEM_EXTRATIME, KLONG, GetServerExtraBetTime(), KEND);
        m_pTableNode->SendKCBLPacket();
      }
      SetTimeoutTime((GetServerExtraBetTime() + m_BetTime) * 1000, -1);
      // Half-time is measured in time left. With m_BetTime 20 and m_ServerExtraBetTime 5, the
      // timer starts at 25000 ms and the mark is 10000 + 5000 = 15000 ms, reached after 10 s.
      m_HalfTimeMark = m_BetTime * 1000 / 2 + m_ServerExtraBetTime * 1000;
      m_HalfTimePassed = 0;
      StartTimer();
      m_PlayerHistory.IncRound();
      for (int32_t i = 0; i < m_NumSeats; ++i) {
        m_PlayerHistory.ClearBetClicks(i);
        if (Seat(i).IsHeld()) m_PlayerHistory.LogNewRound(Seat(i).m_PlayerId, i);
      }
      SendChangeClientState(TABLE_CLIENTSTATE_BETTING);
      m_State = SERVERSTATE_BETTING;
      // The state is already BETTING, so a failing SendNewRoundData ends the tick without the
      // new-round setup running again.
      return SendNewRoundData();
    }

    case SERVERSTATE_BETTING: {
      // Every bet already sent is read before the half-time check judges the seats: a player
      // betting on several seats sends a record a seat in one frame.
      for (int32_t n = 0; n < SERVERTABLE_BET_RECORDS_PER_FRAME && m_pTableNode->IsDataAvailable(); ++n) {
        // At most SERVERTABLE_BET_RECORDS_PER_FRAME records are read per tick, and unreadable ones
        // count toward that limit.
        if (!m_pTableNode->RecvKCBLPacket()) continue;
        const int32_t handled = HandleBetPacket();
        m_pTableNode->RecvKCBLFree();
        if (!handled) return 0;
        // Records behind the last final bet belong to the round.
        if (HasAllPlayersFinalFlag() == 1) break;
      }
      const int32_t left = TimeLeft();
      // Bets close when the timer runs out or every joined seat has bet. With no joined seat
      // HasAllPlayersBet answers 0, so only the timer can close.
      if (left < 0 || HasAllPlayersFinalFlag() == 1) {
        for (int32_t i = 0; i < m_NumSeats; ++i) RemoveBetFlagForInvalidPlayers(i);
        m_State = SERVERSTATE_BETSCLOSED;
      } else if (!m_HalfTimePassed && left <= m_HalfTimeMark) {
        m_HalfTimePassed = 1;
        for (int32_t i = 0; i < m_NumSeats; ++i) {
          const CPlayerConnection& seat = Seat(i);
          if (seat.IsHeld() && seat.m_SecondSeat && !IsBetInSlot(i))
            SendDeallocateSlot(i, seat.m_PlayerId, TABLE_REASON_NORMAL);
        }
      }
      return 1;
    }

    case SERVERSTATE_BETSCLOSED: {
      for (int32_t i = 0; i < m_NumSeats; ++i)
        if (Seat(i).IsHeld()) m_PlayerHistory.LogBetClicks(Seat(i).m_PlayerId, i);
      bool swapped = false;
      for (int32_t i = 0; i < m_NumSeats; ++i) {
        // A seat is judged again after a swap. Example: seat 2 is a player's unbet first seat and
        // seat 5 his bet second seat. The swap makes 5 first and 2 second, and the next pass
        // releases seat 2 as an unbet second seat.
        for (;;) {
          CPlayerConnection& seat = Seat(i);
          if (!seat.IsHeld() || !seat.m_Joined) break;
          // A bet or a reservation keeps the seat and resets its missed rounds.
          if (HasPlayerBet(i) || seat.IsReserved()) {
            seat.m_MissedRounds = 0;
            break;
          }
          if (seat.m_SecondSeat) {
            SendDeallocateSlot(i, seat.m_PlayerId, TABLE_REASON_NORMAL);
            break;
          }
          int32_t other = -1;
          for (int32_t j = 0; j < m_NumSeats && other < 0; ++j) {
            const CPlayerConnection& candidate = Seat(j);
            if (j != i && candidate.m_PlayerId == seat.m_PlayerId && candidate.m_SecondSeat && HasPlayerBet(j))
              other = j;
          }
          // With no bet on any of his seats, the missed round is counted; BeginNewRound times the
          // seat out once m_MaxMissedRounds is reached.
          if (other < 0) {
            ++seat.m_MissedRounds;
            break;
          }
          // The seat with the bet becomes his first; this one, now his second, is seen again.
          seat.m_SecondSeat = 1;
          Seat(other).m_SecondSeat = 0;
          SendIconData(i, 0);
          SendIconData(other, 0);
          WriteUserToStova(i);
          WriteUserToStova(other);
          swapped = true;
        }
      }
      if (swapped) SendJoinTableTrig();
      m_State = SERVERSTATE_STARTPLAY;
      return 1;
    }

    case SERVERSTATE_STARTPLAY:
      if (!SendThinkBubbles(0) || !SendChangeClientState(TABLE_CLIENTSTATE_PLAYING) || !StartPlay()) return 0;
      m_State = SERVERSTATE_GAMEPLAY;
      return 1;

    case SERVERSTATE_GAMEPLAY:
      return GameHandler() != 0 ? 1 : 0;

    case SERVERSTATE_PRESENTATION:
      CheckForPresentationDone();
      // SetTablePresentationStart leads here, and play resumes once every client is done or the
      // wait has passed.
      if (IsTablePresentationDone()) m_State = SERVERSTATE_GAMEPLAY;
      return 1;

    default:
      xprintf("CServerTableBase::ServerHandler: unknown table state %d", m_State);
      return 0;
  }
}

int32_t CServerTableBase::BeginNewRound() {
  m_pTableNode->NewSessionIndex();
  if (!HavePlayers()) {
    StopPacketStore();
    ErasePackets();
    m_State = SERVERSTATE_IDLE;
    return 1;
  }
  m_State = SERVERSTATE_NEWROUND;
  for (int32_t i = 0; i < m_NumSeats; ++i) {
    const CPlayerConnection& seat = Seat(i);
    // With m_MaxMissedRounds 3, a joined, unreserved seat that has missed three rounds is timed
    // out here, before money and bubbles go out.
    if (seat.IsHeld() && seat.m_Joined && !seat.IsReserved() && seat.m_MissedRounds >= m_MaxMissedRounds)
      PlayerTimeOut(i);
  }
  // Each held seat starts the round thinking; SetBetFlag clears the mark when the seat's flag is
  // set.
  for (int32_t i = 0; i < m_NumSeats; ++i) m_Thinking[static_cast<size_t>(i)] = Seat(i).IsHeld() ? 1 : 0;
  SendMoneyData(-1, 0);
  SendThinkBubbles(0);
  ZeroPlayerBetFlags();
  NewRoundStarted();
  // The drawn value is not used; the call only tests the random source, which sets fromService to
  // 0 on failure. Every user is then crashed, yet the method still answers 1.
  int fromService = 1;
  xRand(10, &fromService);
  if (!fromService) {
    xprintf("CServerTableBase::BeginNewRound: the system's random source failed");
    CrashAllUsers();
  }
  return 1;
}

// ---- betting ----

int32_t CServerTableBase::HasAllPlayersFinalFlag() { return HasAllPlayersBet(); }

int32_t CServerTableBase::HasAllPlayersBet() {
  bool any = false;
  for (int32_t i = 0; i < m_NumSeats; ++i) {
    const CPlayerConnection& seat = Seat(i);
    if (!seat.IsHeld() || !seat.m_Joined) continue;
    if (!HasPlayerBet(i)) return 0;
    any = true;
  }
  // Any joined seat without a bet gives 0 at once, and 1 needs at least one joined seat.
  return any ? 1 : 0;
}

int32_t CServerTableBase::HasPlayerBet(int32_t seat) {
  const CPlayerConnection* connection = GetPlayerConnection(seat);
  return connection ? connection->m_BetFlag : 0;
}

int32_t CServerTableBase::SetBetFlag(int32_t seat, int32_t flag) {
  CPlayerConnection* connection = GetPlayerConnection(seat);
  if (!connection) return 0;
  connection->m_BetFlag = flag;
  // The thinking mark is the opposite of the flag, and the bubbles are sent again on every change.
  m_Thinking[static_cast<size_t>(seat)] = flag ? 0 : 1;
  return SendThinkBubbles(0);
}

int32_t CServerTableBase::IsBetInSlot(int32_t) { return 1; }

int32_t CServerTableBase::HasPlayerBetInAllSlots(int32_t seat) {
  const CPlayerConnection* connection = GetPlayerConnection(seat);
  if (!connection || !connection->IsHeld()) return 0;
  for (int32_t i = 0; i < m_NumSeats; ++i)
    if (Seat(i).m_PlayerId == connection->m_PlayerId && !HasPlayerBet(i)) return 0;
  return 1;
}

int32_t CServerTableBase::HavePlayers() {
  for (int32_t i = 0; i < m_NumSeats; ++i)
    if (Seat(i).IsHeld()) return 1;
  return 0;
}

int32_t CServerTableBase::RemoveBetFlagForInvalidPlayers(int32_t) { return 1; }
int32_t CServerTableBase::AddCustomDataCallback(int32_t) { return 1; }
int32_t CServerTableBase::AddPlayerMoneyCallback(int32_t) { return 1; }
int32_t CServerTableBase::ReserveCallback(int32_t) { return 1; }
int32_t CServerTableBase::SendNewRoundData() { return 1; }
int32_t CServerTableBase::GetServerExtraBetTime() { return m_ServerExtraBetTime; }
int32_t CServerTableBase::ClientPresentationTimedOut(int32_t) { return 1; }
int32_t CServerTableBase::RestoreGameAlterationCallback() { return 1; }

int32_t CServerTableBase::PlayerTimeOut(int32_t seat) {
  const CPlayerConnection* connection = GetPlayerConnection(seat);
  return connection ? SendDeallocateSlot(seat, connection->m_PlayerId, TABLE_REASON_NORMAL) : 0;
}

// ---- sleeping, presentation, idle ----

void CServerTableBase::ServerSleep(int32_t ms) {
  // ServerHandler skips the state machine until this timer runs out.
  m_Sleeping = 1;
  SetTimeoutTime(ms, -1);
  StartTimer();
}

void CServerTableBase::SetTablePresentationStart() {
  for (size_t i = 0; i < m_PresentationStates.size(); ++i)
    if (m_PresentationStates[i] != CPSTATE_NOCLIENT) m_PresentationStates[i] = CPSTATE_RUNNING;
  m_PresentationStart = xGetTime();
  m_State = SERVERSTATE_PRESENTATION;
}

void CServerTableBase::CheckForPresentationDone() {
  while (m_pTableNode->IsDataAvailable()) {
    // Every waiting record on the table node is consumed here. Only PRESENTATIONDONE records with
    // a positive user id count; all others are freed and lost.
    if (!m_pTableNode->RecvKCBLPacket()) continue;
    CKCBL& record = m_pTableNode->m_RecvKCBL;
    int32_t user = 0;
    if (record.FindItem(TABLE_MSG_PRESENTATIONDONE)) {
      record.MainChunk();
      record.FirstItem();
      // Only a user whose presentation is still running is marked idle, so a repeated or late
      // report changes nothing.
      if (record.GetItem(TABLE_ITEM_USERID, KLONG, &user, KEND) && user > 0)
        for (size_t i = 0; i < m_PresentationUsers.size(); ++i)
          if (m_PresentationUsers[i] == user && m_PresentationStates[i] == CPSTATE_RUNNING)
            m_PresentationStates[i] = CPSTATE_IDLE;
    }
    m_pTableNode->RecvKCBLFree();
  }
}

int32_t CServerTableBase::IsTablePresentationDone() {
  const bool waited = xTimeDiff(m_PresentationStart, xGetTime()) >= static_cast<uint32_t>(m_ClientPresentationWait);
  bool running = false;
  for (size_t i = 0; i < m_PresentationStates.size(); ++i) {
    if (m_PresentationStates[i] != CPSTATE_RUNNING) continue;
    // Before the wait has passed, a single running client keeps the table in presentation.
    if (!waited) {
      running = true;
      break;
    }
    // After the wait, each client still running is marked idle and passed once to
    // ClientPresentationTimedOut.
    m_PresentationStates[i] = CPSTATE_IDLE;
    ClientPresentationTimedOut(static_cast<int32_t>(i));
  }
  return running ? 0 : 1;
}

void CServerTableBase::StartIdleTimeout(int32_t ms) {
  // The deadline may wrap past the top of uint32_t. The signed cast in IdleTimeoutLeft keeps the
  // sign right: deadline 100 and time 105 give -5.
  m_IdleDeadline = xGetTime() + static_cast<uint32_t>(ms);
  m_IdleRunning = 1;
}

int32_t CServerTableBase::IdleTimeoutLeft() const {
  return m_IdleRunning ? static_cast<int32_t>(m_IdleDeadline - xGetTime()) : 0;
}

int32_t CServerTableBase::HandleIdleTimeout() {
  // Only a table with a manager link times out when idle.
  if (!m_pProcessClient) return 1;
  if (HavePlayers()) {
    RemoveIdleTimeout();
    return 1;
  }
  if (!m_IdleRunning) {
    StartIdleTimeout(SERVERTABLE_IDLE_TIMEOUT_MS);
    return 1;
  }
  // After the quit the time-out is removed, so the next empty tick starts a fresh one.
  if (IdleTimeoutLeft() < 0) {
    SendQuitAllPlayers();
    RemoveIdleTimeout();
  }
  return 1;
}
