// A player's evening at the table: round after round in one process (the headless client table,
// the in-process server table on the player database, the test clock, rigged shoes), checked for
// what only shows over many rounds or between them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kavoroundfixture.h"
#include "kavoscriptedplayer.h"
#include "ostrel/dialogs/dialog.h"

namespace {
constexpr int32_t kSeat = 2;
constexpr int32_t Card(int32_t rank, int32_t suit = 0) { return suit * 13 + rank; }
constexpr int32_t kTen = 9, kNine = 8, kEight = 7, kSeven = 6;

using CPlayer = CKavoScriptedPlayer<>;

class KavoRoundsInARow : public CKavoRoundFixture {
 protected:
  CPlayer& Player() { return TableAs<CPlayer>(); }
  void BetweenHalves() override { Player().Decide(kSeat); }
  void OpenTable() { Open(std::make_unique<CPlayer>(), std::make_unique<CBlackJackServerTable>(), KAVO_TEST_TABLE_ID, kSeat); }

  // A round from the bet of 25 to the end of its presentation.
  void PlayRound(const std::vector<int32_t>& shoe, std::vector<int32_t> decisions) {
    SetShoe(shoe);
    Player().m_Decisions.assign(decisions.begin(), decisions.end());
    const int32_t presented = Player().m_Presented;
    ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; })) << "betting";
    ASSERT_EQ(Player().ChangeBet(25, kSeat, 1), 1);
    ASSERT_TRUE(RunUntil([&] { return Player().m_Presented > presented; })) << "presented";
  }
};

TEST_F(KavoRoundsInARow, TheActionDialogComesToRestAtItsHomeEveryRound) {
  OpenTable();
  if (HasFatalFailure()) return;
  CDialog* dialog = Player().GetActionDialog();
  ASSERT_NE(dialog, nullptr);
  int32_t home = 0, parked = 0;
  dialog->GetPos(home, parked);
  for (int32_t round = 0; round < 6; ++round) {
    PlayRound({Card(kTen), Card(kNine), Card(kNine, 1), Card(kEight)}, {KAVO_ACTION_STAND});
    if (HasFatalFailure()) return;
    int32_t x = 0, y = 0;
    // On the next turn it stands where it stood on the first.
    ASSERT_TRUE(RunUntil([&] { return Player().IsBettingOpen() != 0; }));
    dialog->GetPos(x, y);
    EXPECT_EQ(x, home) << "after round " << round + 1;
  }
}
}  // namespace
