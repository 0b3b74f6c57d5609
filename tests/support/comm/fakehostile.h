// The fake cashier server turned hostile: it plays inputs (the fuzz corpora's files) at a running
// cashier as server traffic, one piece a pass: each input's bytes as a raw packet on the process
// link, as a node record as they are, as the body of a cashier packet and as the commands of a
// server script inside one. Records that are no KCBL text come after all the others: the cashier
// ends at the first of them (as it must), so the rest meets it running. What the cashier makes of
// them is the test's to judge.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

class CFakeUserProcess;

class CFakeHostileTraffic {
 public:
  explicit CFakeHostileTraffic(int32_t loginValue) : m_LoginValue(loginValue) {}
  // Queues the four pieces of one input.
  void Add(const std::string& input);
  // Sends the next piece; false once none is left (the fake then says "hostile done" once).
  bool Play(CFakeUserProcess& fake);
  size_t Waiting() const { return m_Pieces.size(); }

 private:
  enum class EKind { Raw, Record };
  struct SPiece {
    EKind m_Kind;
    std::string m_Bytes;
  };
  int32_t m_LoginValue;
  std::deque<SPiece> m_Pieces;
  std::deque<SPiece> m_Unreadable;
  bool m_Told = false;
};
