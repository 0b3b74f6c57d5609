// The poker link: the poker lobby's reader and writer on the client's info node. It reads the
// node's records before the main client does (snooping) and takes out only those that carry a
// "Poker" chunk, keeping their messages in two queues: queue A for the list window, queue B for
// the table picture window. A queue is filled only while its window is there to take from it. The
// link also follows the play exchange: "PokerPlay" is sent again after a refusal, at most three
// times in a row, and a grant is reported once through the results of the frame's parse.
//
// Each frame the owner calls Parse first; the results hold for that frame. The records the link
// leaves on the node are the main client's, in the order they came. The node outlives the link.
#pragma once

#include <cstdint>
#include <deque>

#include "casino/poker/pokermessage.h"

class CCommNode;
class CKCBL;
class GamestxtCFVModule;

class CPokerProcess {
 public:
  CPokerProcess() = default;
  ~CPokerProcess();
  CPokerProcess(const CPokerProcess&) = delete;
  CPokerProcess& operator=(const CPokerProcess&) = delete;

  // The seats per table from the value 20002 of the game's script (its resource path), and
  // snooping on. 0, the link left without snooping (it then never reads), when the script cannot
  // be loaded. Commands are sent either way.
  int32_t Init(CCommNode* infoNode, const GamestxtCFVModule* game);
  // The same with the seats per table given (bounded to 0..10), without a script.
  int32_t Init(CCommNode* infoNode, int32_t seatsPerTable);

  // The frame's parse: the three results cleared, then every record at the head of the node that
  // carries a "Poker" chunk read and taken off; the first other record stops the parse and stays.
  void Parse();
  // One record read as Parse reads it (from its first item); 1 when it holds a "Poker" chunk.
  int32_t ParseRecord(CKCBL& record);

  // An item named by the command; by the command's sixth letter 'D', 'G', 'J', 'T', 'U' add
  // "TableId" = value, 'L' adds "TableType" = value, 'P' adds "TableId" and remembers the table
  // asked for; any other letter adds nothing. 1 when sent.
  int32_t SendPokerCommand(const char* command, int32_t value);

  // The oldest message of queue A / B handed over; 0 when the queue is empty.
  int32_t PopListMessage(SPokerMessage& message);
  int32_t PopTableMessage(SPokerMessage& message);
  // A queue is filled only while on; turning it off empties it.
  void SetListQueue(int32_t on);
  void SetTableQueue(int32_t on);
  int32_t IsListQueueOn() const { return m_ListQueueOn; }
  int32_t IsTableQueueOn() const { return m_TableQueueOn; }
  size_t ListQueueSize() const { return m_ListQueue.size(); }
  size_t TableQueueSize() const { return m_TableQueue.size(); }

  // ---- the frame's results ----
  int32_t IsJoined() const { return m_Joined; }
  int32_t IsGranted() const { return m_Granted; }
  // A grant's further "Answer" value (0 without one), which the view only passes on.
  int32_t GetThirdResult() const { return m_Third; }

  int32_t IsSnooping() const { return m_Snooping; }
  int32_t GetRetries() const { return m_Retries; }
  int32_t GetAskedTable() const { return m_AskedTable; }
  // The poker script's seats per table, and what the server announced ("NUMSEATS", 0 before).
  int32_t GetSeatsPerTable() const { return m_SeatsPerTable; }
  int32_t GetNumSeats() const { return m_NumSeats; }

 private:
  void ReadNumSeats(CKCBL& record);
  void ReadRequestAnswer(CKCBL& record);
  void ReadProcessCreated(CKCBL& record);
  int32_t ReadPokerChunk(CKCBL& record);
  void Granted(int32_t third);
  void Refused(CKCBL& record);
  // The message of that kind from the items after "Command"; false when it does not read.
  bool ReadTableMessage(CKCBL& record, SPokerMessage& message);
  bool ReadCountsMessage(CKCBL& record, SPokerMessage& message);
  bool ReadSeatsMessage(CKCBL& record, SPokerMessage& message);
  bool ReadWaitlistMessage(CKCBL& record, SPokerMessage& message);
  void Queue(SPokerMessage&& message);

  CCommNode* m_pNode = nullptr;
  int32_t m_Snooping = 0;
  int32_t m_Joined = 0;
  int32_t m_Granted = 0;
  int32_t m_Third = 0;
  int32_t m_Retries = 0;
  int32_t m_AskedTable = 0;
  int32_t m_SeatsPerTable = 0;
  int32_t m_NumSeats = 0;
  int32_t m_ListQueueOn = 0;
  int32_t m_TableQueueOn = 0;
  std::deque<SPokerMessage> m_ListQueue;   // A
  std::deque<SPokerMessage> m_TableQueue;  // B
};
