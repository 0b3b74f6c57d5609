// The order of the poker table list: a header button (900 to 922) picks a primary and a secondary
// key, and with the for-fun filter the tables of one game stay together. The list is a doubly
// linked list of records; it is sorted in place, stably, so tables that tie keep their order.
#pragma once

#include <cstdint>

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

 private:
  SPokerSort m_Sort;
  bool m_GroupByGame = false;
};

// One key's comparison in its direction.
int32_t ComparePokerTablesBy(const TPokerTable& a, const TPokerTable& b, int32_t key);

// Sorts the list from head (linked by m_pNext and m_pPrev) stably; the new head, and the new tail
// in *tail when given.
TPokerTable* SortPokerTables(TPokerTable* head, const CPokerTableOrder& order, TPokerTable** tail);
