#include "casino/poker/pokersort.h"

#include <cmath>
#include <cstring>

#include "casino/poker/pokertable.h"

namespace {
struct SButtonKeys {
  int32_t m_Button;
  SPokerSort m_Sort;
};
constexpr SButtonKeys kButtons[] = {
    {900, {1, 0}},  {901, {2, 0}},  {902, {3, 0}},  {903, {4, 0}},   {904, {5, 0}},   {905, {6, 0}},
    {906, {7, 0}},  {907, {8, 0}},  {908, {9, 0}},  {909, {10, 0}},  {910, {11, 0}},  {911, {8, 9}},
    {912, {8, 10}}, {913, {8, 11}}, {914, {9, 8}},  {915, {9, 10}},  {916, {9, 11}},  {917, {10, 8}},
    {918, {10, 9}}, {919, {10, 11}}, {920, {11, 8}}, {921, {11, 9}}, {922, {11, 10}},
};

template <class T>
int32_t Ascending(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// A figure that is not a number sorts as the least of all, so the order stays a strict one.
int32_t AscendingFigure(double a, double b) {
  const bool nanA = std::isnan(a), nanB = std::isnan(b);
  if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? -1 : 1);
  return Ascending(a, b);
}

int32_t CompareNames(const TPokerTable& a, const TPokerTable& b) {
  const int32_t c = std::strncmp(a.m_Name, b.m_Name, sizeof a.m_Name);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int32_t CompareLimits(const TPokerTable& a, const TPokerTable& b) {
  if (const int32_t c = Ascending(a.m_LimitKind, b.m_LimitKind)) return c;
  if (const int32_t c = Ascending(a.m_LowLimit, b.m_LowLimit)) return c;
  return Ascending(a.m_HighLimit, b.m_HighLimit);
}
}  // namespace

bool PokerSortOfButton(int32_t button, SPokerSort& sort) {
  for (const SButtonKeys& keys : kButtons)
    if (keys.m_Button == button) {
      sort = keys.m_Sort;
      return true;
    }
  return false;
}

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
  if (m_GroupByGame)
    if (const int32_t c = Ascending(a.m_GameId, b.m_GameId)) return c;
  if (const int32_t c = ComparePokerTablesBy(a, b, m_Sort.m_Primary)) return c;
  return ComparePokerTablesBy(a, b, m_Sort.m_Secondary);
}

namespace {
// Merges two sorted runs linked by m_pNext; on a tie the left run's record goes first.
TPokerTable* Merge(TPokerTable* left, TPokerTable* right, const CPokerTableOrder& order) {
  TPokerTable* merged = nullptr;
  TPokerTable** link = &merged;
  while (left && right) {
    TPokerTable*& taken = order.Compare(*right, *left) < 0 ? right : left;
    *link = taken;
    link = &taken->m_pNext;
    taken = taken->m_pNext;
  }
  *link = left ? left : right;
  return merged;
}
}  // namespace

// Bottom-up merge sort over the next links: no recursion, no allocation; the back links are set
// once at the end.
TPokerTable* SortPokerTables(TPokerTable* head, const CPokerTableOrder& order, TPokerTable** tail) {
  constexpr int kLevels = 64;
  TPokerTable* runs[kLevels] = {};
  int used = 0;
  while (head) {
    TPokerTable* run = head;
    head = head->m_pNext;
    run->m_pNext = nullptr;
    int level = 0;
    for (; level < used && runs[level]; ++level) {
      run = Merge(runs[level], run, order);
      runs[level] = nullptr;
    }
    if (level == kLevels) level = kLevels - 1;
    runs[level] = run;
    if (level >= used) used = level + 1;
  }
  TPokerTable* sorted = nullptr;
  for (int level = 0; level < used; ++level)
    if (runs[level]) sorted = sorted ? Merge(runs[level], sorted, order) : runs[level];
  TPokerTable* prev = nullptr;
  for (TPokerTable* t = sorted; t; t = t->m_pNext) {
    t->m_pPrev = prev;
    prev = t;
  }
  if (tail) *tail = prev;
  return sorted;
}
