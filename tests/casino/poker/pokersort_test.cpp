// The poker list's order: every header button's two keys with their directions, ties left in the
// order they came, the for-fun grouping by game, and the linked-list sort against std::stable_sort
// over random records with many ties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "casino/poker/pokersort.h"
#include "casino/poker/pokertable.h"

namespace {

// Gives the table the key's value v (a larger v is "more" in the key's own sense).
void SetKey(TPokerTable& t, int32_t key, int32_t v) {
  switch (key) {
    case POKERSORT_NAME: std::snprintf(t.m_Name, sizeof t.m_Name, "T%03d", v); break;
    case POKERSORT_LIMIT: t.m_LowLimit = v; break;
    case POKERSORT_AVGPOT: t.m_AveragePot = CHugeFixedPoint<10, 10>(v); break;
    case POKERSORT_HANDS: t.m_HandsPerHour = v + 0.5; break;
    case POKERSORT_SEATED: t.m_Seated = v; break;
    case POKERSORT_WAITING: t.m_Waiting = v; break;
    case POKERSORT_FLOP: t.m_PlayersFlop = v * 1.25; break;
    case POKERSORT_VALUE5: t.m_Option1 = CHugeFixedPoint<10, 10>(v); break;
    case POKERSORT_VALUE6: t.m_Option2 = CHugeFixedPoint<10, 10>(v); break;
    case POKERSORT_VALUE7: t.m_Option3 = v; break;
    case POKERSORT_VALUE8: t.m_Option4 = v; break;
    default: break;
  }
}

// The readings: text and limits up, the busy figures (3 to 7) down, values 5 to 8 up.
bool Ascends(int32_t key) { return key <= POKERSORT_LIMIT || key >= POKERSORT_VALUE5; }

TEST(PokerSort, EachHeaderButtonSortsByItsTwoKeys) {
  struct SCase {
    int32_t m_Button, m_Primary, m_Secondary;
  } const cases[] = {
      {900, 1, 0},   {901, 2, 0},   {902, 3, 0},   {903, 4, 0},   {904, 5, 0},   {905, 6, 0},
      {906, 7, 0},   {907, 8, 0},   {908, 9, 0},   {909, 10, 0},  {910, 11, 0},  {911, 8, 9},
      {912, 8, 10},  {913, 8, 11},  {914, 9, 8},   {915, 9, 10},  {916, 9, 11},  {917, 10, 8},
      {918, 10, 9},  {919, 10, 11}, {920, 11, 8},  {921, 11, 9},  {922, 11, 10},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Button);
    SPokerSort sort;
    ASSERT_TRUE(PokerSortOfButton(c.m_Button, sort));
    const CPokerTableOrder order(sort, false);
    // The primary key decides against the secondary.
    TPokerTable low, high;
    SetKey(low, c.m_Primary, 1);
    SetKey(high, c.m_Primary, 2);
    if (c.m_Secondary) {
      SetKey(low, c.m_Secondary, 9);
      SetKey(high, c.m_Secondary, 1);
    }
    EXPECT_EQ(order(&low, &high), Ascends(c.m_Primary));
    EXPECT_EQ(order(&high, &low), !Ascends(c.m_Primary));
    // On a tie the secondary decides; without one it is a tie.
    TPokerTable a, b;
    SetKey(a, c.m_Primary, 5);
    SetKey(b, c.m_Primary, 5);
    if (c.m_Secondary) {
      SetKey(a, c.m_Secondary, 1);
      SetKey(b, c.m_Secondary, 2);
      EXPECT_EQ(order(&a, &b), Ascends(c.m_Secondary));
    } else {
      EXPECT_EQ(order.Compare(a, b), 0);
    }
  }
  SPokerSort untouched{7, 9};
  for (int32_t other : {0, 899, 923, 106, 573}) {
    EXPECT_FALSE(PokerSortOfButton(other, untouched));
    EXPECT_EQ(untouched.m_Primary, 7);
  }
}

// Money compares as money (1.10 above 1.09), limits by kind first, names as text.
TEST(PokerSort, MoneyLimitsAndNamesCompareByTheirKind) {
  TPokerTable a, b;
  a.m_AveragePot = CHugeFixedPoint<10, 10>("1.10");
  b.m_AveragePot = CHugeFixedPoint<10, 10>("1.09");
  EXPECT_LT(ComparePokerTablesBy(a, b, POKERSORT_AVGPOT), 0) << "the larger pot first";
  a.m_Option1 = CHugeFixedPoint<10, 10>("1000000.01");
  b.m_Option1 = CHugeFixedPoint<10, 10>("999999.99");
  EXPECT_GT(ComparePokerTablesBy(a, b, POKERSORT_VALUE5), 0);
  a.m_LimitKind = 0;
  a.m_LowLimit = 50;
  b.m_LimitKind = 1;
  b.m_LowLimit = 1;
  EXPECT_LT(ComparePokerTablesBy(a, b, POKERSORT_LIMIT), 0);
  b.m_LimitKind = 0;
  b.m_LowLimit = 50;
  b.m_HighLimit = 1;
  a.m_HighLimit = 2;
  EXPECT_GT(ComparePokerTablesBy(a, b, POKERSORT_LIMIT), 0);
  std::snprintf(a.m_Name, sizeof a.m_Name, "Blue");
  std::snprintf(b.m_Name, sizeof b.m_Name, "Aurora");
  EXPECT_GT(ComparePokerTablesBy(a, b, POKERSORT_NAME), 0);
}

// Random records with few distinct values (many ties), figures that are no numbers among them:
// the list sorts as std::stable_sort does, for every button, with and without the grouping by
// game, and its back links and tail follow.
TEST(PokerSort, TheListSortsAsStableSortWithGroupingByGame) {
  std::mt19937 random(5183);
  for (int32_t round = 0; round < 20; ++round) {
    const size_t count = 1 + random() % 300;
    std::vector<TPokerTable> records(count);
    for (size_t i = 0; i < count; ++i) {
      TPokerTable& t = records[i];
      SetPokerTableId(t, (1050 + static_cast<int32_t>(random() % 3)) * 1000 + static_cast<int32_t>(i));
      for (int32_t key = POKERSORT_NAME; key <= POKERSORT_VALUE8; ++key) SetKey(t, key, static_cast<int32_t>(random() % 4));
      if (random() % 10 == 0) t.m_HandsPerHour = std::numeric_limits<double>::quiet_NaN();
    }
    for (int32_t button = POKER_SORT_FIRST_BUTTON; button <= POKER_SORT_LAST_BUTTON; ++button) {
      for (bool group : {false, true}) {
        SPokerSort sort;
        ASSERT_TRUE(PokerSortOfButton(button, sort));
        const CPokerTableOrder order(sort, group);
        std::vector<TPokerTable*> expected;
        for (TPokerTable& t : records) expected.push_back(&t);
        for (size_t i = 0; i < count; ++i) {
          records[i].m_pNext = i + 1 < count ? &records[i + 1] : nullptr;
          records[i].m_pPrev = i ? &records[i - 1] : nullptr;
        }
        std::stable_sort(expected.begin(), expected.end(), order);
        TPokerTable* tail = nullptr;
        std::vector<TPokerTable*> got;
        for (TPokerTable* t = SortPokerTables(&records[0], order, &tail); t; t = t->m_pNext) {
          EXPECT_EQ(t->m_pPrev, got.empty() ? nullptr : got.back());
          got.push_back(t);
        }
        ASSERT_EQ(got, expected) << "button " << button << " grouped " << group;
        EXPECT_EQ(tail, got.back());
        if (group) {
          for (size_t i = 1; i < got.size(); ++i) EXPECT_LE(got[i - 1]->m_GameId, got[i]->m_GameId);
        }
      }
    }
  }
  EXPECT_EQ(SortPokerTables(nullptr, CPokerTableOrder(), nullptr), nullptr);
}

}  // namespace
