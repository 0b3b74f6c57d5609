/*
 * Orders the poker table list. A header button id maps through a fixed table to a primary and a
 * secondary key. CPokerTableOrder compares two records by game (when grouping) and then by those
 * keys, and std::stable_sort uses it so that ties keep their order. SortPokerTables sorts a linked
 * list by collecting its pointers and linking them again. CPokerResort works on slot numbers
 * instead: it either sorts them whole or places only the flagged records, and LinkPokerSlots turns
 * the slot order back into links.
 */
#include "casino/poker/pokersort.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "casino/poker/pokertable.h"

namespace {
struct SButtonKeys {
  int32_t m_Button;
  SPokerSort m_Sort;
};
// Buttons 900 to 910 pick one key each, from POKERSORT_NAME up to POKERSORT_VALUE8. Buttons 911 to
// 922 pair two of keys 8 to 11; for example, 911 sorts by POKERSORT_VALUE5 and breaks ties by
// POKERSORT_VALUE6.
constexpr SButtonKeys kButtons[] = {
    {900, {1, 0}},  {901, {2, 0}},  {902, {3, 0}},  {903, {4, 0}},   {904, {5, 0}},   {905, {6, 0}},
    {906, {7, 0}},  {907, {8, 0}},  {908, {9, 0}},  {909, {10, 0}},  {910, {11, 0}},  {911, {8, 9}},
    {912, {8, 10}}, {913, {8, 11}}, {914, {9, 8}},  {915, {9, 10}},  {916, {9, 11}},  {917, {10, 8}},
    {918, {10, 9}}, {919, {10, 11}}, {920, {11, 8}}, {921, {11, 9}}, {922, {11, 10}},
};

template <class T>
int32_t Ascending(const T& a, const T& b) {
  // Only operator< is used, in both directions, so two values with neither below the other compare
  // as 0.
  return a < b ? -1 : (b < a ? 1 : 0);
}

// A figure that is not a number sorts as the least of all, so the order stays a strict one.
int32_t AscendingFigure(double a, double b) {
  const bool nanA = std::isnan(a), nanB = std::isnan(b);
  // Example: (NaN, 3.0) gives -1. Under the negation for POKERSORT_HANDS this becomes 1, so a NaN
  // table ends up last in the busiest-first list.
  if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? -1 : 1);
  return Ascending(a, b);
}

int32_t CompareNames(const TPokerTable& a, const TPokerTable& b) {
  // The compare is bounded by the array's size, and strncmp's result of any size is folded to -1,
  // 0 or 1.
  const int32_t c = std::strncmp(a.m_Name, b.m_Name, sizeof a.m_Name);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int32_t CompareLimits(const TPokerTable& a, const TPokerTable& b) {
  // The limit kind decides first. Within one kind, 2/4 comes before 5/10, and 2/4 before 2/6.
  if (const int32_t c = Ascending(a.m_LimitKind, b.m_LimitKind)) return c;
  if (const int32_t c = Ascending(a.m_LowLimit, b.m_LowLimit)) return c;
  return Ascending(a.m_HighLimit, b.m_HighLimit);
}
}  // namespace

bool PokerSortOfButton(int32_t button, SPokerSort& sort) {
  // A linear search over the table. On a miss, sort is not written.
  for (const SButtonKeys& keys : kButtons)
    if (keys.m_Button == button) {
      sort = keys.m_Sort;
      return true;
    }
  return false;
}

// Busiest-first keys negate the ascending result. For example, 6 seated against 3 seated gives 1,
// negated to -1, so the 6-seated table goes first. POKERSORT_NONE and unknown keys give 0, which
// leaves the tie to the stable sort.
int32_t ComparePokerTablesBy(const TPokerTable& a, const TPokerTable& b, int32_t key) {
  switch (key) {
    case POKERSORT_NAME: return CompareNames(a, b);
    case POKERSORT_LIMIT: return CompareLimits(a, b);
    case POKERSORT_AVGPOT: return -Ascending(a.m_AveragePot, b.m_AveragePot);
    case POKERSORT_HANDS: return -AscendingFigure(a.m_HandsPerHour, b.m_HandsPerHour);
    case POKERSORT_SEATED: return -Ascending(a.m_Seated, b.m_Seated);
    case POKERSORT_WAITING: return -Ascending(a.m_Waiting, b.m_Waiting);
    case POKERSORT_FLOP: return -AscendingFigure(a.m_PlayersFlop, b.m_PlayersFlop);
    case POKERSORT_VALUE5: return Ascending(a.m_Option1, b.m_Option1);
    case POKERSORT_VALUE6: return Ascending(a.m_Option2, b.m_Option2);
    case POKERSORT_VALUE7: return Ascending(a.m_Option3, b.m_Option3);
    case POKERSORT_VALUE8: return Ascending(a.m_Option4, b.m_Option4);
    default: return 0;
  }
}

int32_t CPokerTableOrder::Compare(const TPokerTable& a, const TPokerTable& b) const {
  // With grouping, game ids ascend ahead of any chosen key, so a game's tables never interleave
  // with another's.
  if (m_GroupByGame)
    if (const int32_t c = Ascending(a.m_GameId, b.m_GameId)) return c;
  if (const int32_t c = ComparePokerTablesBy(a, b, m_Sort.m_Primary)) return c;
  return ComparePokerTablesBy(a, b, m_Sort.m_Secondary);
}

// The records in a vector for the library's stable sort, then linked again in its order.
TPokerTable* SortPokerTables(TPokerTable* head, const CPokerTableOrder& order, TPokerTable** tail) {
  std::vector<TPokerTable*> records;
  for (TPokerTable* t = head; t; t = t->m_pNext) records.push_back(t);
  std::stable_sort(records.begin(), records.end(), order);
  // prev starts as null, so the first record's m_pPrev is cleared. An empty list returns null and
  // writes null to *tail.
  TPokerTable* prev = nullptr;
  for (TPokerTable* t : records) {
    t->m_pPrev = prev;
    if (prev) prev->m_pNext = t;
    prev = t;
  }
  if (prev) prev->m_pNext = nullptr;
  if (tail) *tail = prev;
  return records.empty() ? nullptr : records.front();
}

// The records' addresses sorted beside their slots: no look-up of a slot's record in each
// comparison.
void CPokerResort::Sort(std::vector<int32_t>& listed, const std::vector<TPokerTable*>& records,
                        const CPokerTableOrder& order) {
  m_Sorting.clear();
  // Every slot in listed must be a valid index into records.
  for (int32_t slot : listed) m_Sorting.push_back({records[static_cast<size_t>(slot)], slot});
  std::stable_sort(m_Sorting.begin(), m_Sorting.end(),
                   [&](const SByAddress& a, const SByAddress& b) { return order.Compare(*a.m_pTable, *b.m_pTable) < 0; });
  // listed is rewritten in place with the same length. Ties keep their earlier places because the
  // sort is stable.
  for (size_t i = 0; i < m_Sorting.size(); ++i) listed[i] = m_Sorting[i].m_Slot;
}

TPokerTable* LinkPokerSlots(const std::vector<int32_t>& listed, const std::vector<TPokerTable*>& records,
                            TPokerTable** tail) {
  TPokerTable *head = nullptr, *prev = nullptr;
  for (int32_t slot : listed) {
    TPokerTable* t = records[static_cast<size_t>(slot)];
    t->m_pPrev = prev;
    (prev ? prev->m_pNext : head) = t;
    prev = t;
  }
  if (prev) prev->m_pNext = nullptr;
  if (tail) *tail = prev;
  return head;
}

// The records that stayed are in order; each moved one goes where the stable sort would put it:
// behind those of its stayed equals that stood before it.
void CPokerResort::Resort(std::vector<int32_t>& listed, const std::vector<TPokerTable*>& records,
                          const std::vector<uint8_t>& moved, const CPokerTableOrder& order) {
  m_Stayed.clear();
  m_Moved.clear();
  for (int32_t i = 0; i < static_cast<int32_t>(listed.size()); ++i)
    (moved[static_cast<size_t>(listed[i])] ? m_Moved : m_Stayed).push_back({listed[i], i});
  const auto before = [&](const SAt& a, const SAt& b) {
    const int32_t c = order.Compare(*records[static_cast<size_t>(a.m_Slot)], *records[static_cast<size_t>(b.m_Slot)]);
    // A tie is broken by the old place, so this order equals what a stable sort of the whole list
    // would give.
    return c < 0 || (c == 0 && a.m_Was < b.m_Was);
  };
  std::sort(m_Moved.begin(), m_Moved.end(), before);
  listed.clear();
  auto from = m_Stayed.cbegin();
  for (const SAt& m : m_Moved) {
    // Because the moved records are sorted, from only ever advances. Example: stayed A (was 0) and
    // C (was 2) tie with moved B (was 1); lower_bound stops at C, so the result is A, B, C. An
    // appended record has the largest old place, so it goes behind all its equals.
    const auto to = std::lower_bound(from, m_Stayed.cend(), m, before);
    for (; from != to; ++from) listed.push_back(from->m_Slot);
    listed.push_back(m.m_Slot);
  }
  for (; from != m_Stayed.cend(); ++from) listed.push_back(from->m_Slot);
}
