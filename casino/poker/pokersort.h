// The order of the poker table list: a header button (900 to 922) picks a primary and a secondary
// key, and with the for-fun filter the tables of one game stay together. The list is a doubly
// linked list of records; it is sorted in place, stably, so tables that tie keep their order.
#pragma once

#include <cstdint>
#include <vector>

struct TPokerTable;

enum EPokerSortKey : int32_t {
  POKERSORT_NONE = 0,
  POKERSORT_NAME = 1,     // text, ascending
  POKERSORT_LIMIT = 2,    // limit kind, then the two limits, ascending
  POKERSORT_AVGPOT = 3,   // money, busiest first
  POKERSORT_HANDS = 4,    // busiest first
  POKERSORT_SEATED = 5,   // busiest first
  POKERSORT_WAITING = 6,  // busiest first
  POKERSORT_FLOP = 7,     // busiest first
  POKERSORT_VALUE5 = 8,   // money, ascending
  POKERSORT_VALUE6 = 9,   // money, ascending
  POKERSORT_VALUE7 = 10,  // ascending
  POKERSORT_VALUE8 = 11,  // ascending
};

inline constexpr int32_t POKER_SORT_FIRST_BUTTON = 900;
inline constexpr int32_t POKER_SORT_LAST_BUTTON = 922;

struct SPokerSort {
  int32_t m_Primary = POKERSORT_NAME;
  int32_t m_Secondary = POKERSORT_NONE;
};

// The keys of a header button; false (sort left as it was) for any other id.
bool PokerSortOfButton(int32_t button, SPokerSort& sort);

class CPokerTableOrder {
 public:
  CPokerTableOrder() = default;
  CPokerTableOrder(SPokerSort sort, bool groupByGame) : m_Sort(sort), m_GroupByGame(groupByGame) {}
  // Below 0 when a goes first, above 0 when b does, 0 for a tie.
  int32_t Compare(const TPokerTable& a, const TPokerTable& b) const;
  bool operator()(const TPokerTable* a, const TPokerTable* b) const { return Compare(*a, *b) < 0; }
  SPokerSort GetSort() const { return m_Sort; }
  // Whether the order reads that key.
  bool Uses(int32_t key) const { return m_Sort.m_Primary == key || m_Sort.m_Secondary == key; }

 private:
  SPokerSort m_Sort;
  bool m_GroupByGame = false;
};

// One key's comparison in its direction.
int32_t ComparePokerTablesBy(const TPokerTable& a, const TPokerTable& b, int32_t key);

// Sorts the list from head (linked by m_pNext and m_pPrev) stably; the new head, and the new tail
// in *tail when given.
TPokerTable* SortPokerTables(TPokerTable* head, const CPokerTableOrder& order, TPokerTable** tail);

// A list kept as record numbers (slots into records) in its order. Resort sorts it again after a
// few of its records changed or were appended, at the price of placing those few: what
// std::stable_sort of the whole list would make, provided the list was so sorted before except
// for the records flagged as moved.
class CPokerResort {
 public:
  void Resort(std::vector<int32_t>& listed, const std::vector<TPokerTable*>& records,
              const std::vector<uint8_t>& moved, const CPokerTableOrder& order);
  // The whole list sorted stably.
  void Sort(std::vector<int32_t>& listed, const std::vector<TPokerTable*>& records, const CPokerTableOrder& order);

 private:
  struct SAt {
    int32_t m_Slot;
    int32_t m_Was;  // its place before
  };
  struct SByAddress {
    const TPokerTable* m_pTable;
    int32_t m_Slot;
  };
  std::vector<SAt> m_Stayed, m_Moved;
  std::vector<SByAddress> m_Sorting;
};
// The records linked (m_pNext, m_pPrev) in the slots' order; the head, and the tail in *tail.
TPokerTable* LinkPokerSlots(const std::vector<int32_t>& listed, const std::vector<TPokerTable*>& records,
                            TPokerTable** tail);
