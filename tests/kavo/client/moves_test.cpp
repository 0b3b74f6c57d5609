// The deal table: every pocket's lists in the order the cards need them, and each move type's
// stages, frames, start and end poses and shaping against the layout's formulas, computed here
// from the script's keys.
#include <cmath>

#include "kavoviewtable.h"

namespace {

struct SAxisWant {
  double Start, A, End, B;
};
struct SStageWant {
  int32_t Frames;
  SAxisWant Axes[POSE_AXES];
};

class Moves : public CKavoViews {
 protected:
  double At(const char* key, int32_t i) { return Keys(key)[static_cast<size_t>(i)]; }

  // The stages a move type must have, from the keys (the card's tilt as given).
  std::vector<SStageWant> Want(int32_t type, int32_t card, double tilt) {
    const double h = Key("TABLEY"), s = Key("TABLEYSTRENGTH");
    // The dealer's card of that index: the hole card lies two of his steps from the up card,
    // beside it, and every later card one step further.
    const int32_t dealerSteps = card == 0 ? 0 : card + 1;
    // The dealer is pocket 5, so his x and z come from the key pairs at 10 and 11, moved along by
    // dealerSteps; card 3, for example, sits four offsets from DECKPOS.
    const double p = At("DECKPOS", 10) + dealerSteps * At("DECKOFFSET", 10), q = At("DECKPOS", 11) + dealerSteps * At("DECKOFFSET", 11);
    const double dealerRot = At("DECKROTZ", 5);
    // r is the dealer's resting rotation with the tilt added; sx and sy are where the scan stages
    // hold the card, offset from his card's x and the table height.
    const double r = dealerRot + tilt, sx = p + Key("SCANXOFFSET"), sy = h + Key("SCANYOFFSET"), scan = Key("SCANXROT");
    const int32_t scanFrames = static_cast<int32_t>(Key("SCANSPEED")), turnFrames = static_cast<int32_t>(Key("DECK5TURNSPEED"));
    const double o[6] = {Key("DEALORGX"), Key("DEALORGY"), Key("DEALORGZ"), Key("DEALORGROTX"), Key("DEALORGROTY"), Key("DEALORGROTZ")};
    const double house[6] = {Key("CARDHOUSEX"), Key("CARDHOUSEY"), Key("CARDHOUSEZ"), Key("CARDHOUSEROTX"), Key("CARDHOUSEROTY"), Key("CARDHOUSEROTZ")};
    // The lead-in: four frames from the card house to the deal origin, unshaped on every axis.
    SStageWant leadIn{4, {}};
    for (int32_t a = 0; a < 6; ++a) leadIn.Axes[a] = {house[a], 0, o[a], 0};
    // Stages of a deal into pocket i at the seat's DECKSPEED; for pocket 2 card 3, x is DECKPOS[4]
    // + 3 * DECKOFFSET[4], and the dealer's pocket counts dealerSteps instead of the card.
    auto deal = [&](int32_t i, int32_t seat) {
      const int32_t steps = i == 5 ? dealerSteps : card;
      const double x = At("DECKPOS", 2 * i) + steps * At("DECKOFFSET", 2 * i);
      const double z = At("DECKPOS", 2 * i + 1) + steps * At("DECKOFFSET", 2 * i + 1);
      return std::vector<SStageWant>{leadIn, {static_cast<int32_t>(At("DECKSPEED", seat)),
                                              {{o[0], -0.04, x, 0}, {o[1], s, h, s}, {o[2], -0.04, z, 0.02},
                                               {o[3], 0, -90, 0}, {o[4], 0, 0, 0}, {o[5], 0, At("DECKROTZ", i), 0}}}};
    };
    // A dealer stage keeps z at q and the rotation about z fixed; only x, y and the two other
    // rotations move.
    auto dealer = [&](int32_t frames, SAxisWant x, SAxisWant y, SAxisWant rx, SAxisWant ry, double rz) {
      return SStageWant{frames, {x, y, {q, 0, q, 0}, rx, ry, {rz, 0, rz, 0}}};
    };
    // Types 0 to 5 deal into the pocket of the same number.
    if (type >= 0 && type <= 5) return deal(type, type);
    // Types 18 to 27 come two to a seat, even ones into pocket 6 + seat and odd ones into 11 +
    // seat: type 22 is seat 2 into pocket 8, type 25 is seat 3 into pocket 14, both at the seat's
    // speed.
    if (type >= 18 && type <= 27) {
      const int32_t seat = (type - 18) / 2;
      return deal((type % 2 == 0 ? 6 : 11) + seat, seat);
    }
    // Types 8 to 17 move a card from seat k's place to a hand pocket in one SPLITSPEED stage at
    // table height, with no lead-in: type 9 goes from pocket 0 to pocket 11.
    if (type >= 8 && type <= 17) {
      const int32_t k = (type - 8) / 2, to = (type % 2 == 0 ? 6 : 11) + k;
      return {{static_cast<int32_t>(Key("SPLITSPEED")),
               {{At("DECKPOS", 2 * k), 0, At("DECKPOS", 2 * to), 0}, {h, 0, h, 0},
                {At("DECKPOS", 2 * k + 1), 0, At("DECKPOS", 2 * to + 1), 0}, {-90, 0, -90, 0}, {0, 0, 0, 0},
                {At("DECKROTZ", k), 0, At("DECKROTZ", to), 0}}}};
    }
    // The dealer's own types: 6 deals the hole card, 7 turns it over, and 28 to 31 are the peek
    // stages.
    switch (type) {
      case 6:
        return {leadIn, {static_cast<int32_t>(At("DECKSPEED", 5)),
                         {{o[0], -0.05, p, 0}, {o[1], s - 0.005, h, s - 0.005}, {o[2], -0.05, q, 0.02},
                          {o[3], 0, 90, 0}, {o[4], 0, 0, 0}, {o[5], 0, r, 0}}}};
      // The turn keeps the card at its place and swings the second rotation from 0 to -180.
      case 7: return {dealer(turnFrames, {p, 0.035, p, 0}, {h, s, h, s}, {90, 0, 90, 0}, {0, 0, -180, 0}, r)};
      case 28: return {dealer(scanFrames, {p, 0, sx, 0}, {h, 0, h, 0}, {90, 0, 90, 0}, {0, 0, 0, 0}, r)};
      case 29: return {dealer(scanFrames, {sx, 0, sx, 0}, {h, 0, sy, 0}, {90, 0, scan, 0}, {0, 0, 0, 0}, r)};
      case 30:
        // The lowering stage is the one row whose z rotation subtracts the tilt rather than adding
        // it; the turn that follows adds it again.
        return {dealer(scanFrames, {sx, 0, sx, 0}, {sy, 0, h, 0}, {scan, 0, 90, 0}, {0, 0, 0, 0}, dealerRot - tilt),
                dealer(turnFrames, {sx, 0.035, p, 0}, {h, s, h, s}, {90, 0, 90, 0}, {0, 0, -180, 0}, r)};
      case 31:
        return {dealer(scanFrames, {sx, 0, sx, 0}, {sy, 0, h, 0}, {scan, 0, 90, 0}, {0, 0, 0, 0}, r),
                dealer(scanFrames, {sx, 0, p, 0}, {h, 0, h, 0}, {90, 0, 90, 0}, {0, 0, 0, 0}, r)};
      // Any other type has no stages; CreateMoveList answers such types with no list.
      default: return {};
    }
  }

  // The list plays the stages: frames, and each axis's start, end and shaping at its middle.
  void ExpectList(C3DMoveList* list, const std::vector<SStageWant>& want, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_NE(list, nullptr);
    // The list's moves must match the wanted stages in number before any of them is checked.
    ASSERT_EQ(list->GetNumMoves(), static_cast<int32_t>(want.size()));
    for (size_t m = 0; m < want.size(); ++m) {
      const C3DMove* move = list->GetMove(static_cast<int32_t>(m));
      EXPECT_EQ(move->GetFrames(), want[m].Frames) << "move " << m;
      // The middle is compared against xMoveValue's own curve, so shaping is checked beyond the
      // endpoints; with 9 steps the middle is step 4.
      const int32_t steps = move->GetSteps(), mid = steps / 2;
      double start[POSE_AXES] = {}, end[POSE_AXES] = {}, middle[POSE_AXES] = {};
      move->Apply(0, start);
      move->Apply(steps, end);
      move->Apply(mid, middle);
      for (int32_t a = 0; a < POSE_AXES; ++a) {
        const SAxisWant& w = want[m].Axes[a];
        // Every wanted stage names all POSE_AXES axes, so a move missing one fails here.
        ASSERT_TRUE(move->HasAxis(a)) << "move " << m << " axis " << a;
        EXPECT_NEAR(start[a], w.Start, 1e-9) << "move " << m << " axis " << a;
        EXPECT_NEAR(end[a], w.End, 1e-9) << "move " << m << " axis " << a;
        EXPECT_NEAR(middle[a], xMoveValue(w.Start, w.A, w.End, w.B, mid, steps), 1e-9) << "move " << m << " axis " << a;
      }
    }
  }
};

TEST_F(Moves, EveryPocketHoldsItsDealsInTheOrderItsCardsComeAndEachPlaysTheLayoutsPath) {
  // The counts below assume twenty lists for each card a pocket can hold.
  const int32_t most = static_cast<int32_t>(Key("MAXCARDSINPOCKET"));
  ASSERT_EQ(most, 20);
  CCardTable& scene = m_Table->GetCardTable();
  const double tilt = Key("CARDROTANGLE");
  int32_t lists = 0;
  // Pockets 0 to 4 are the seats, 5 the dealer and 6 to 15 the remaining hand pockets.
  for (int32_t p = 0; p < 16; ++p) {
    CPocket* pocket = scene.GetPocket(p);
    ASSERT_NE(pocket, nullptr);
    // Seats: card c; the dealer: card c, then the hole card, its turn and the four peek stages;
    // split hands: the split, then card c from 1.
    std::vector<std::pair<int32_t, int32_t>> want;  // (type, card)
    if (p < 6) {
      for (int32_t c = 0; c < most; ++c) want.emplace_back(p, c);
      // The dealer's six extra lists follow his twenty card lists at indices most to most + 5,
      // with type 31 before 30; the hole-card test reads them by those indices.
      if (p == 5)
        for (int32_t type : {6, 7, 28, 29, 31, 30}) want.emplace_back(type, 1);
    } else {
      // Pocket p opens with type p + 2 and then holds type p + 12 for cards 1 to 19: pocket 6
      // holds type 8, then type 18.
      want.emplace_back(p + 2, 0);
      for (int32_t c = 1; c < most; ++c) want.emplace_back(p + 12, c);
    }
    ASSERT_EQ(pocket->GetNumMoves(), static_cast<int32_t>(want.size())) << "pocket " << p;
    for (size_t k = 0; k < want.size(); ++k, ++lists)
      ExpectList(pocket->GetMove(static_cast<int32_t>(k)), Want(want[k].first, want[k].second, tilt),
                 "pocket " + std::to_string(p) + " list " + std::to_string(k) + " type " + std::to_string(want[k].first));
  }
  // Five seats at 20 lists, the dealer at 26 and ten hand pockets at 20: 326 lists.
  EXPECT_EQ(lists, 6 * 20 + 6 + 10 * 20);
}

TEST_F(Moves, EachTypeAndCardPlaysItsStagesWithTheTiltAddedSaveInTheTurningLowering) {
  // A tilted hole card shows the one row that takes the tilt off.
  m_Table->Layout().CardRotAngle = 7.5;
  CObject card;
  const struct {
    int32_t Type, Card;
  } cases[] = {{0, 0}, {0, 3}, {2, 1}, {4, 19}, {5, 0}, {5, 2}, {6, 1}, {7, 1},  {8, 0},  {9, 0},  {12, 0}, {17, 0},
               {18, 1}, {19, 1}, {22, 2}, {25, 4}, {27, 19}, {28, 1}, {29, 1}, {30, 1}, {31, 1}};
  for (const auto& c : cases) {
    C3DMoveList* list = m_Table->CreateMoveList(c.Type, c.Card, &card);
    ExpectList(list, Want(c.Type, c.Card, 7.5), "type " + std::to_string(c.Type) + " card " + std::to_string(c.Card));
    ASSERT_NE(list, nullptr);
    // A new list stands at its first move, and each of its moves drives the card object passed in.
    EXPECT_EQ(list->Get(), list->GetMove(0)) << "positioned at its first move";
    for (int32_t m = 0; m < list->GetNumMoves(); ++m) EXPECT_EQ(list->GetMove(m)->GetObject(), &card);
  }
}

TEST_F(Moves, OnlyCardsComingFromTheShoeTakeTheLeadInAndThePeekEndsInTwoStages) {
  CObject card;
  for (int32_t type = 0; type < 32; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    C3DMoveList* list = m_Table->CreateMoveList(type, 1, &card);
    ASSERT_NE(list, nullptr);
    // Cards from the shoe are types 0 to 6 and 18 to 27; they and the two-stage peek endings have
    // two moves, all others one.
    const bool fromShoe = type <= 6 || (type >= 18 && type <= 27);
    const bool twoStages = type == 30 || type == 31;
    ASSERT_EQ(list->GetNumMoves(), fromShoe || twoStages ? 2 : 1);
    double start[POSE_AXES] = {}, end[POSE_AXES] = {};
    list->GetMove(0)->Apply(0, start);
    list->GetMove(0)->Apply(list->GetMove(0)->GetSteps(), end);
    // The first move counts as a lead-in only when it takes four frames from the card house's x to
    // the deal origin's x and z rotation.
    const bool leadIn = list->GetMove(0)->GetFrames() == 4 && start[POSE_X] == Key("CARDHOUSEX") &&
                        end[POSE_X] == Key("DEALORGX") && end[POSE_RZ] == Key("DEALORGROTZ");
    EXPECT_EQ(leadIn, fromShoe);
  }
  // Types just outside 0 to 31 give no list.
  EXPECT_EQ(m_Table->CreateMoveList(-1, 0, &card), nullptr);
  EXPECT_EQ(m_Table->CreateMoveList(32, 0, &card), nullptr);
}

TEST_F(Moves, TheHoleCardRestsBesideTheUpCardNotOnIt) {
  CCardTable& scene = m_Table->GetCardTable();
  ASSERT_EQ(m_Table->SetCameraView(2), 1);
  CPocket* dealer = scene.GetPocket(5);
  // Card 22 is the dealer's up card and card 0 his hole card at index 1.
  ASSERT_EQ(dealer->AddCard(22), 1);
  ASSERT_EQ(dealer->AddCard(0), 1);
  CObject* hole = nullptr;
  dealer->GetCard(hole, 1);
  const int32_t most = m_Table->GetMaxCardsInPocket();
  // Dealt face down, turned, peeked at and put back, or turned at the end of the peek.
  for (int32_t list : {most, most + 1, most + 4, most + 5}) {
    ASSERT_EQ(scene.DrawLastFrame(dealer->GetMove(list), hole), 1);
    CRect up, down;
    ASSERT_EQ(dealer->GetClip(0, &up), 1);
    ASSERT_EQ(dealer->GetClip(1, &down), 1);
    // The hole card starts more than a third of the up card's width to the right and overlaps its
    // right edge.
    EXPECT_GT(down.left, up.left + up.Width() / 3) << "list " << list << ": the up card's index shows";
    EXPECT_LT(down.left, up.right) << "list " << list << ": tucked against it";
  }
}

TEST_F(Moves, ATableWithoutCardsBuildsNoDeals) {
  // A view table without a card table builds no deal table and returns 0; freeing it afterwards
  // must still work.
  CViewTable bare;
  EXPECT_EQ(bare.BuildMoveTable(), 0);
  bare.FreeMoveTable();
  // Freed and built again on the standing table: the same lists' worth.
  m_Table->FreeMoveTable();
  // The card table is set up again with its 16 pockets and textures before the rebuild, after
  // which the dealer again holds 26 lists.
  ASSERT_EQ(m_Table->GetCardTable().Init(16, 4, 13, 13), 1);
  ASSERT_EQ(m_Table->GetCardTable().LoadTextures(), 1);
  ASSERT_EQ(m_Table->BuildMoveTable(), 1);
  EXPECT_EQ(m_Table->GetCardTable().GetPocket(5)->GetNumMoves(), 26);
  // Frame counts that are not counts refuse the move.
  CObject card;
  // Both a NaN and a negative frame count for seat 0's deal make CreateMoveList return no list.
  m_Table->Layout().DeckSpeed[0] = std::nan("");
  EXPECT_EQ(m_Table->CreateMoveList(0, 0, &card), nullptr);
  m_Table->Layout().DeckSpeed[0] = -3;
  EXPECT_EQ(m_Table->CreateMoveList(0, 0, &card), nullptr);
}

}  // namespace
