// The table list beside the client's info node, in one process: a server node of the same name
// and id stands for the user process (the way the local user process is delivered), and the
// test plays the node's owner, who drains the node each frame. Time runs on the test clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "casino/lobby/tablelist.h"
#include "ostrelcomm/commnode.h"
#include "support/comm/faketables.h"
#include "support/testclock.h"

inline constexpr int32_t kGameBase = 1020000;
inline constexpr int32_t kSeats = 5;
inline constexpr uint32_t kNodeId = 4711;

// Record texts.
std::string TableListStart(int32_t count, int32_t kind);
std::string TableRecord(int32_t id, int32_t state, int32_t kind, const std::vector<int32_t>& settings,
                        const std::vector<SFakeSeat>& seats);
// A public table of kSeats seats: the first `taken` seats taken, setting 0 = value.
std::string TableOf(int32_t id, int32_t value = 1, int32_t taken = 0, int32_t state = 1);
std::string SeatsRecord(int32_t id, const std::vector<SFakeSeat>& seats);
std::string DefinedTables(int32_t gameBaseId, uint32_t count);

class CTableListTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Client node (and server node, when wanted) of this id, in place of the ones standing.
  void UseNodes(uint32_t id, bool withServer);
  // The list on the client node: public tables of kGameBase with kSeats seats, new entries in
  // state 3, 7 asked per update; what Init sent is taken off the server node.
  void InitList(int32_t seatCount = kSeats, int32_t listKind = TABLE_KIND_PUBLIC);
  // A record from the server node to the client's.
  void Push(const std::string& record);
  // One frame: the list's ticker, then the owner takes every record it may.
  void Frame();
  // Frames until nothing is left queued on the client node (at most 1000).
  void Drain();
  // Push, then Drain.
  void Deliver(const std::vector<std::string>& records);
  // First keywords of the records the server node got since the last call.
  std::vector<std::string> SentByList();
  // The whole texts of those records.
  std::vector<std::string> SentTexts();
  std::vector<int32_t> IdsOf(TableListOrder& list) const;

  CTestClock m_Clock{1000};
  std::unique_ptr<CCommNode> m_pClient;
  std::unique_ptr<CCommNode> m_pServer;
  std::unique_ptr<TableList> m_pList;
  // First keywords of the records the owner took, in order ("<none>" for a record that did not read).
  std::vector<std::string> m_OwnerGot;
};
