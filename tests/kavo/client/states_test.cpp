// The client table's round against the in-process server table: each game state as the server
// announces it, the player's decisions and insurance answers as the server receives them, the
// turn's time-out with the link's lag, and records that are bad or arrive where no state expects
// them. The test clock and rigged shoes make every round the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "../server/kavoserverkit.h"
#include "client/clienttable.h"
#include "client/playerdata.h"
#include "common/info/translate.h"
#include "ostrel/controls/scrolltext.h"
#include "fennic/move.h"
#include "fennic/pocket.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/timediff.h"
#include "server/scripteddeck.h"

namespace {
// Drives a CStateTable, a client table with its set-up stubbed, against the server table that
// CKavoTableTest starts, passing records through the two tables' nodes. CKavoStatesTest seats the
// player on both sides, queues server records with ServerSends and State, and runs client frames
// with Frame and Pump, keeping each animation number it ends. SentToServer drains what the client
// sent, in flattened form, so tests can compare it with Action and Insurance strings.
// Parameterised fixtures rerun one scenario over tables of cases. Card codes here run from 0 for
// the ace to 12 for the king.
constexpr int32_t A = 0, C2 = 1, C5 = 4, C6 = 5, C7 = 6, C8 = 7, C9 = 8, T = 9, K = 12;
constexpr int32_t kMoveListsPerPocket = 18;  // the deal lists and the dealer's six extra ones

// Stands in for the message box so that every prompt is answered with 1 and no dialog blocks a
// frame.
int32_t AcceptBox(const char*, const char*) { return 1; }

// The client table with the table's own set-up left out: no scripts or pictures, a scene of 16
// pockets with empty move lists (a card lands where its list ends at once), and the other
// concerns' operations recorded where the states call them.
class CStateTable : public CBlackJackClientTable {
 public:
  // Gives every pocket kMoveListsPerPocket lists of Init(1, 1), so that a dealt card finds the
  // list it is routed to.
  CStateTable() {
    m_CardTable.Init(KAVO_HAND_POSITIONS, 4, 13, 13);
    m_Layout.MaxCardsInPocket = 12;
    for (int32_t p = 0; p < KAVO_HAND_POSITIONS; ++p)
      for (int32_t k = 0; k < kMoveListsPerPocket; ++k) {
        // Pockets receive only a raw pointer, so m_Lists owns the lists for as long as the card
        // table uses them.
        auto list = std::make_unique<C3DMoveList>();
        list->Init(1, 1);
        m_CardTable.GetPocket(p)->AddMove(list.get());
        m_Lists.push_back(std::move(list));
      }
  }
  // A derived destructor's body runs before its members are destroyed, so Exit runs while m_Lists
  // still holds the move lists the pockets point at.
  ~CStateTable() override { m_CardTable.Exit(); }

  // Set-up and round-activity calls succeed without loading anything, so only the state logic is
  // exercised.
  int32_t InitClientGame() override { return 1; }
  int32_t ExitClientGame() override { return 1; }
  int32_t SetRoundActive(int32_t) override { return 1; }
  int32_t IsPanelTableRemote() override { return Remote; }
  // Records every requested view; setting CameraWorks to 0 makes the switch fail, which
  // ANewRoundFailsWhenTheViewCannotBeSwitched relies on.
  int32_t SetCameraView(int32_t view) override {
    Views.push_back(view);
    return CameraWorks;
  }
  // Logs each (seat, amount) pair, so split and double tests can count the added bets without
  // running the chip concern.
  int32_t ChangeBet(int32_t amount, int32_t seat, int32_t) override {
    BetChanges.push_back({seat, amount});
    return 1;
  }
  // Records "seat amount" text so a test can compare which seat showed which insurance stake.
  void ShowInsuranceChips(int32_t seat, const TMoney& amount) override {
    InsuranceChips.push_back(std::to_string(seat) + " " + std::string(amount.GetString()));
  }

  void SetCurrencyPattern(const char* pattern) {
    m_pCurrency = std::make_unique<CTranslate>();
    m_pCurrency->SetCurrency(pattern);
  }
  // The framework's step that takes its own records off the table node.
  int32_t CheckState() { return CheckChangeState(); }
  void SetMoney(int32_t seat, const char* amount) { m_Money[static_cast<size_t>(seat)] = TMoney(amount); }
  void UseTimeDiff() { m_pTimeDiff = new CTimeDiffClient; }
  void SetRealMoney() { m_RealMoney = 1; }
  void SetTurn(int32_t seat) { m_TurnSeat = seat; }
  void Press(int32_t button) { ActionButtonPressed(button); }
  int32_t Deal(int32_t card, int32_t seat) { return DealCard(card, seat); }
  CCommNode* Node() const { return m_pTableNode; }
  // Sets every round field to a value that is not its reset value, so a test can see that state 1
  // cleared each of them. The numbers only need to differ from the defaults.
  void Prime() {
    m_PendingAction = KAVO_ACTION_DOUBLE;
    m_TurnSeat = 1;
    m_LastValueCtrl = 161;
    m_LastValueTotal = 17;
    m_InsuranceOffered = m_InsuranceRoundDone = 1;
    m_InsuranceAnswered[3] = 1;
    m_InsurancePays = 1;
    m_ScannedCard = 4;
    m_ActionSent = m_SplitSeen = m_DoubleSeen = m_BustSeen = m_SpotLit = 1;
    m_HoleCardDealt = m_ShowHoleCard = m_DealtToDealer = 1;
    m_HitStandEnabled = m_SplitEnabled = m_DoubleEnabled = 1;
    m_ClearMode = 3;
  }

  int32_t Remote = 0;
  int32_t CameraWorks = 1;
  std::vector<int32_t> Views;
  std::vector<std::pair<int32_t, int32_t>> BetChanges;
  std::vector<std::string> InsuranceChips;

 private:
  std::vector<std::unique_ptr<C3DMoveList>> m_Lists;
};

class CKavoStatesTest : public CKavoTableTest {
 protected:
  // The order matters here. The message box and protection limits are reset before the server
  // table starts, and the client is initialised with the server's table id so both nodes join the
  // same table. Bot mode and the player id must be in place before InitTable.
  void SetUp() override {
    CKavoTableTest::SetUp();
    CClientTableBase::SetMessageBoxFunc(AcceptBox);
    CClientTableBase::Protection() = {};
    StartTable();
    m_pTable->SetState(SERVERSTATE_GAMEPLAY);
    m_pClient = std::make_unique<CStateTable>();
    m_pClient->SetBotMode(1);
    m_pClient->SetPlayerId(m_Ann);
    // InitTable and CreatePlayerRecords must both return 1; otherwise no test body runs, because
    // ASSERT in SetUp ends the test.
    ASSERT_EQ(m_pClient->InitTable(static_cast<int32_t>(m_pTable->GetTableId()), 0, 0, 0, 0), 1);
    ASSERT_EQ(m_pClient->CreatePlayerRecords(), 1);
  }
  void TearDown() override {
    // The client leaves its table before the server side is torn down, and the shared protection
    // limits and message box are restored so that the next test starts clean.
    if (m_pClient) m_pClient->ExitTable();
    m_pClient.reset();
    CClientTableBase::Protection() = {};
    CClientTableBase::SetMessageBoxFunc(nullptr);
    CKavoTableTest::TearDown();
  }

  // The player at the seat on both tables, with a bet on the server's.
  void SitDown(int32_t seat, const char* bet = "10") {
    // Seats the player and places the bet on the server, then mirrors both on the client: a slot,
    // a hand-1 bet of the same amount and 1000 in money. Tests that change the money or the cards
    // do so after this call.
    Seat(seat, m_Ann);
    PlaceBet(seat, bet);
    ASSERT_NE(m_pClient->AllocateSlot(seat, m_Ann), 0);
    Rec(seat).SetBet(KAVO_HAND_1, TMoney(bet));
    m_pClient->SetMoney(seat, "1000");
  }
  CBlackJackPlayerData& Rec(int32_t seat) { return *m_pClient->GetPlayerRecord(seat); }
  void Cards(int32_t seat, std::initializer_list<int32_t> codes) {
    // Each code is added to the seat's current hand, and the test stops if the record refuses a
    // card.
    for (int32_t c : codes) ASSERT_EQ(Rec(seat).AddCard(c), 1);
  }

  // A record from the server table's node, as the server sends its own.
  void ServerSends(const std::string& text) {
    // SendInit opens the packet and SendPacket writes the text. A failure of either is a fatal
    // test failure, not a silent loss.
    CCommNode* node = m_pTable->GetTableNode();
    ASSERT_TRUE(node->SendInit());
    ASSERT_TRUE(node->SendPacket(text.c_str(), static_cast<uint32_t>(text.size())));
  }
  // Queues the state change alone. Records the state reads must follow with ServerSends, in the
  // order the client is to read them.
  void State(int32_t state) { ServerSends("ChangeGameState = " + std::to_string(state) + "\n"); }

  // One frame of the table as the framework runs it: its own records first, then the game state
  // unless an animation runs. Animations end at once; their numbers are kept.
  int32_t Frame() {
    // CheckState takes the framework's own records. A 0 from it ends the frame with 0, which is
    // how tests see a bad record fail the table.
    if (!m_pClient->IsAnimationRunning() && !m_pClient->CheckState()) return 0;
    int32_t result = 1;
    // The game handler runs only in the game client state and only while no animation blocks it,
    // as in the framework's frame.
    if (m_pClient->GetClientState() == TABLE_CLIENTSTATE_GAME && !m_pClient->IsAnimationRunning())
      result = m_pClient->GameStateHandler();
    // Every animation started in this frame is logged by number and ended, so the next frame is
    // never held back waiting for it.
    if (const int32_t animation = m_pClient->IsAnimationRunning()) {
      m_Animations.push_back(animation);
      m_pClient->EndAnimation();
    }
    return result;
  }
  // Frames until nothing waits on the client's table node; the last frame's result.
  int32_t Pump(int32_t atMost = 60) {
    int32_t result = 1;
    for (int32_t i = 0; i < atMost && result; ++i) {
      result = Frame();
      if (m_pClient->Node()->NumWaitingPackets() == 0) break;
    }
    return result;
  }
  int32_t Waiting() const { return m_pClient->Node()->NumWaitingPackets(); }
  // The server table's steps until it reaches the round state.
  void ServeUntil(int32_t roundState) {
    // Each server step must succeed. After at most 40 steps the round state must be the one asked
    // for, otherwise the test stops.
    for (int32_t i = 0; i < 40 && m_pTable->GetRoundState() != roundState; ++i) ASSERT_EQ(m_pTable->GameHandler(), 1);
    ASSERT_EQ(m_pTable->GetRoundState(), roundState);
  }

  // What the client sent the server table, flattened, oldest first.
  std::vector<std::string> SentToServer() {
    std::vector<std::string> out;
    CCommNode* node = m_pTable->GetTableNode();
    // Reads until the server's node has no more data or a receive fails. Each packet is freed with
    // xFree and RecvFree after it has been copied, so the list holds only strings.
    while (node->IsDataAvailable()) {
      void* data = nullptr;
      uint32_t size = 0;
      if (!node->RecvPacket(data, size)) break;
      out.push_back(Flat(std::string(static_cast<const char*>(data), size)));
      xFree(data);
      node->RecvFree();
    }
    return out;
  }
  // The flattened form of a player action for the seat, as SentToServer returns it, so whole sends
  // can be compared by equality.
  std::string Action(int32_t seat, int32_t action) const {
    return "{ = PrivatePlayerData, KavoPlayerAction, " + std::to_string(m_Ann) + ", " + std::to_string(seat) +
           "; Action = " + std::to_string(action) + "; }";
  }
  std::string Insurance(int32_t seat, int32_t take) const {
    return "{ = PrivatePlayerData, KavoInsurance, " + std::to_string(m_Ann) + ", " + std::to_string(seat) +
           "; Insurance = " + std::to_string(take) + "; }";
  }
  // The server's insurance-result record for the seat; the amount goes through TMoney so it has
  // the same text form the client parses.
  std::string InsuranceWin(int32_t seat, const char* amount) const {
    return "{ = PlayerData, KavoInsuranceWin, " + std::to_string(m_Ann) + ", " + std::to_string(seat) +
           "\n WinAmount = " + std::string(TMoney(amount).GetString()) + "\n}\n";
  }

  // The player's turn at the seat with the decision time running.
  void OwnTurn(int32_t seat, int32_t timeLeftMs = 30000) {
    // Sets the turn seat and gives it timeLeftMs of a 30000 ms turn. A timeLeftMs of 0 makes the
    // turn time out on the next decision frame.
    m_pClient->SetTurn(seat);
    m_pClient->SetTimeoutTime(timeLeftMs, 30000);
    m_pClient->StartTimer();
  }

  std::unique_ptr<CStateTable> m_pClient;
  std::vector<int32_t> m_Animations;
};

// ---- state 1 ----

TEST_F(CKavoStatesTest, ANewRoundResetsTheTurnInsuranceAndValueTexts) {
  // The seat is 3, so the reset is expected to turn both the view index and the recorded camera
  // view to 3 and to leave the turn with KAVO_NUM_SEATS, which is no seat.
  SitDown(3);
  m_pClient->Prime();
  State(KAVO_GS_DEALSTART);
  EXPECT_EQ(Pump(), 1);
  CBlackJackClientTable& t = *m_pClient;
  EXPECT_EQ(t.GetViewIndex(), 3) << "the view turns to the player's seat";
  EXPECT_EQ(m_pClient->Views, std::vector<int32_t>{3});
  EXPECT_EQ(t.GetPendingAction(), KAVO_ACTION_NONE);
  EXPECT_EQ(t.GetTurnSeat(), KAVO_NUM_SEATS);
  EXPECT_EQ(t.GetLastValueCtrl(), -1);
  EXPECT_EQ(t.GetLastValueTotal(), -1);
  EXPECT_EQ(t.GetActionButtons(), 0);
  EXPECT_EQ(t.IsActionSent() | t.IsSplitSeen() | t.IsDoubleSeen() | t.IsSpotLit() | t.IsHoleCardDealt() |
                t.IsHoleCardToShow() | t.IsDealtToDealer() | t.IsInsuranceOffered() | t.IsInsuranceRoundDone() |
                t.IsInsuranceAnswered(3) | t.GetInsurancePays() | t.GetClearMode(),
            0);
  EXPECT_EQ(t.GetScannedCard(), -1);
  EXPECT_EQ(t.GetInsuranceDealerCard(), -1);
}

// With the camera refusing, state 1's handler returns 0 and Pump passes that result through.
TEST_F(CKavoStatesTest, ANewRoundFailsWhenTheViewCannotBeSwitched) {
  SitDown(4);
  m_pClient->CameraWorks = 0;
  State(KAVO_GS_DEALSTART);
  EXPECT_EQ(Pump(), 0);
}

// ---- dealing: states 2 and 3 ----

TEST_F(CKavoStatesTest, TheFirstPassDealsTheDealersFaceDownCardOnce) {
  // The flag and the object are checked first. The extra Frame afterwards proves that a repeated
  // pass does not fly the card again: the animation count stays at 1.
  SitDown(2);
  m_pClient->SetTurn(2);
  State(KAVO_GS_FIRSTPASSDONE);
  EXPECT_EQ(Pump(), 1);
  EXPECT_EQ(m_pClient->IsHoleCardDealt(), 1);
  EXPECT_NE(m_pClient->GetHoleCardObject(), nullptr);
  EXPECT_EQ(m_Animations, std::vector<int32_t>{1}) << "the face-down card flies";
  EXPECT_EQ(Rec(KAVO_DEALER).GetNumCards(), 0) << "the face-down card is no card of the dealer's hand";
  EXPECT_EQ(Frame(), 1);
  EXPECT_EQ(m_Animations.size(), 1u) << "dealt once";
}

// Calls DealCard directly, with no server, to show how each card is routed. The seat's second card
// stands in for the missed first-pass end, and the dealer's second card is the one that sets the
// hole card to show.
TEST_F(CKavoStatesTest, CardsLandInTheirPocketsAndTheHoleCardIsTurnedToItsPlace) {
  SitDown(2);
  CPocket* seat = m_pClient->GetCardTable().GetPocket(2);
  CPocket* dealer = m_pClient->GetCardTable().GetPocket(KAVO_DEALER);
  ASSERT_EQ(m_pClient->Deal(C9, 2), 1);
  EXPECT_EQ(m_pClient->IsHoleCardDealt(), 0);
  // The first pass's end passed unseen: the second pass deals the face-down card first.
  ASSERT_EQ(m_pClient->Deal(T, 2), 1);
  EXPECT_EQ(m_pClient->IsHoleCardDealt(), 1);
  EXPECT_EQ(m_pClient->GetTurnSeat(), KAVO_NUM_SEATS) << "the deal is nobody's turn";
  ASSERT_EQ(m_pClient->Deal(C7, KAVO_DEALER), 1);
  EXPECT_EQ(m_pClient->IsDealtToDealer(), 1);
  EXPECT_EQ(m_pClient->IsHoleCardToShow(), 0);
  ASSERT_EQ(m_pClient->Deal(C8, KAVO_DEALER), 1);
  EXPECT_EQ(m_pClient->IsHoleCardToShow(), 1) << "the hole card turned";
  ASSERT_EQ(m_pClient->Deal(K, KAVO_DEALER), 1);
  ASSERT_EQ(seat->GetNumCards(), 2);
  EXPECT_EQ(seat->GetCard(0), C9);
  EXPECT_EQ(seat->GetCard(1), T);
  ASSERT_EQ(dealer->GetNumCards(), 3);
  EXPECT_EQ(dealer->GetCard(0), C7);
  EXPECT_EQ(dealer->GetCard(1), C8);
  EXPECT_EQ(dealer->GetCard(2), K);
  // Code 52 lies past the king of the fourth suit range that the constants use, so the deal is
  // refused with 0.
  EXPECT_EQ(m_pClient->Deal(52, KAVO_DEALER), 0) << "a card off the deck";
  EXPECT_EQ(m_pClient->IsAnimationRunning(), 1) << "the card flies";
  m_pClient->EndAnimation();
  // The face-down card was already dealt by the second pass, so this late first-pass end starts no
  // animation.
  State(KAVO_GS_FIRSTPASSDONE);
  ASSERT_EQ(Pump(), 1);
  EXPECT_EQ(m_Animations, std::vector<int32_t>{}) << "the face-down card is not dealt twice";
}

// The whole deal as the server table sends it: the seat's cards, the dealer's up card and the
// face-down one; then the player stands by the button, and the dealer's own play turns the hole
// card to the second place and draws.
TEST_F(CKavoStatesTest, TheDealPutsTheCardsTheServerSentWhereTheyBelong) {
  SitDown(2);
  // With this shoe the seat gets 9 and 10 (19), the dealer shows 7 with 8 face down (15), and K is
  // the dealer's draw after the stand, leaving the dealer 3 cards.
  RigShoe({C9, T, C7, C8, K});
  ServeUntil(KAVO_RS_AWAITACTION);
  ASSERT_EQ(Pump(), 1);
  CPocket* seat = m_pClient->GetCardTable().GetPocket(2);
  CPocket* dealer = m_pClient->GetCardTable().GetPocket(KAVO_DEALER);
  ASSERT_EQ(seat->GetNumCards(), 2);
  EXPECT_EQ(seat->GetCard(0), C9);
  EXPECT_EQ(seat->GetCard(1), T);
  ASSERT_EQ(dealer->GetNumCards(), 1);
  EXPECT_EQ(dealer->GetCard(0), C7);
  EXPECT_EQ(m_pClient->IsHoleCardDealt(), 1);
  EXPECT_EQ(m_pClient->IsHoleCardToShow(), 0);
  EXPECT_EQ(m_pClient->GetTurnSeat(), 2) << "the player's turn";
  EXPECT_EQ(m_pClient->GetActionButtons() & 1, 1) << "hit and stand offered";
  // 156 is the button that the stake tests show sends a stand. The Frame sends it, and the server
  // table then plays the dealer's hand.
  m_pClient->Press(156);
  ASSERT_EQ(Frame(), 1);
  ServeUntil(KAVO_RS_ENDOFROUND);
  ASSERT_EQ(Pump(), 1);
  ASSERT_EQ(dealer->GetNumCards(), 3);
  EXPECT_EQ(dealer->GetCard(0), C7);
  EXPECT_EQ(dealer->GetCard(1), C8);
  EXPECT_EQ(dealer->GetCard(2), K);
  EXPECT_EQ(m_pClient->IsHoleCardToShow(), 1);
  EXPECT_EQ(seat->GetNumCards(), 2) << "the dealer's cards stay out of the seat's pocket";
}

// ---- state 4 ----

TEST_F(CKavoStatesTest, EveryTurnShowsItsSeatOnlyTheOwnLightsTheSpot) {
  // Seat 3 is given to player 77, so its turn record belongs to someone else. Both turns still set
  // the turn seat and the value text, 159 plus the seat's number, but only the player's own turn
  // lights the spot.
  SitDown(1);
  ASSERT_NE(m_pClient->AllocateSlot(3, 77), 0);  // another player
  Cards(1, {C9, C7});
  Cards(3, {T, C6});
  State(KAVO_GS_TURN);
  ServerSends("{ = PlayerData, Turn, 77, 3\n Split = 0\n}\n");
  ASSERT_EQ(Pump(), 1);
  EXPECT_EQ(m_pClient->GetTurnSeat(), 3);
  EXPECT_EQ(m_pClient->IsSpotLit(), 0) << "another player's turn";
  EXPECT_EQ(m_pClient->GetLastValueCtrl(), 159 + 3);
  State(KAVO_GS_TURN);
  ServerSends("{ = PlayerData, Turn, " + std::to_string(m_Ann) + ", 1\n Split = 0\n}\n");
  ASSERT_EQ(Pump(), 1);
  EXPECT_EQ(m_pClient->GetTurnSeat(), 1);
  EXPECT_EQ(m_pClient->IsSpotLit(), 1);
  EXPECT_EQ(m_pClient->IsActionSent(), 0);
}

// ---- state 5: decision time ----

struct SDecisionCase {
  // What names the case for gtest, Cards go into hand 1 at seat 2, TimeLeftMs is given to OwnTurn,
  // and Sent is the action code expected in the single send, or 0 when nothing may be sent.
  const char* What;
  std::vector<int32_t> Cards;
  int32_t TimeLeftMs;
  int32_t Sent;  // the action the server gets, 0 none
};

class CKavoDecisionTest : public CKavoStatesTest, public ::testing::WithParamInterface<SDecisionCase> {};

TEST_P(CKavoDecisionTest, TheTurnEndsAsTheHandAndTheClockSay) {
  const SDecisionCase& c = GetParam();
  SitDown(2);
  for (int32_t card : c.Cards) ASSERT_EQ(Rec(2).AddCard(card), 1);
  OwnTurn(2, c.TimeLeftMs);
  State(KAVO_GS_WAITACTION);
  // Four frames leave room for the state change, the decision, the send and one more frame, so the
  // test also proves the action is not sent twice.
  for (int32_t i = 0; i < 4; ++i) ASSERT_EQ(Frame(), 1);
  const std::vector<std::string> sent = SentToServer();
  if (c.Sent)
    EXPECT_EQ(sent, std::vector<std::string>{Action(2, c.Sent)}) << "sent once";
  else
    EXPECT_TRUE(sent.empty());
  EXPECT_EQ(m_pClient->IsActionSent(), 1) << "the turn is closed";
  EXPECT_EQ(m_pClient->GetPendingAction(), KAVO_ACTION_NONE);
  EXPECT_EQ(m_pClient->GetActionButtons(), 0);
}

// Worked values: 9+7 is 16 and times out into a stand; 10+6+K is 26 and sends nothing; 5+6+10 and
// A+K are 21 and stand at once; 10+8+9 is 27, a bust, which wins over the expired clock so nothing
// is sent. Every case still closes the turn.
INSTANTIATE_TEST_SUITE_P(States, CKavoDecisionTest,
                         ::testing::Values(SDecisionCase{"time out", {C9, C7}, 0, KAVO_ACTION_STAND},
                                           SDecisionCase{"hard over 21", {T, C6, K}, 20000, 0},
                                           SDecisionCase{"hard 21", {C5, C6, T}, 20000, KAVO_ACTION_STAND},
                                           SDecisionCase{"soft 21", {A, K}, 20000, KAVO_ACTION_STAND},
                                           SDecisionCase{"bust beats the clock", {T, C8, C9}, 0, 0}),
                         [](const auto& info) {
                           // gtest parameter names may hold only letters, digits and underscores,
                           // so "time out" becomes time_out. The unsigned char cast keeps isalnum
                           // defined for negative chars.
                           std::string name = info.param.What;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST_F(CKavoStatesTest, AnotherPlayersTurnSendsNothingAndOnlyMovesTheBar) {
  SitDown(2);
  Cards(3, {T, C9});
  // Runs the turn at seat 3 with no time left. The player sits at 2, so the time-out must send
  // nothing for seat 3.
  OwnTurn(3, 0);
  State(KAVO_GS_WAITACTION);
  ASSERT_EQ(Pump(), 1);
  ASSERT_EQ(Frame(), 1);
  EXPECT_TRUE(SentToServer().empty());
  EXPECT_EQ(m_pClient->IsActionSent(), 0);
  EXPECT_EQ(m_pClient->GetActionButtons(), 0);
}

// Each case clears hand 1, deals again and reopens the turn, so the button mask is always computed
// from a fresh decision state.
TEST_F(CKavoStatesTest, TheButtonsFollowTheHandAndTheMoney) {
  struct SCase {
    std::vector<int32_t> Cards;
    const char* Money;
    int32_t Buttons;  // 1 hit/stand, 2 split, 4 double
  } cases[] = {
      {{C8, C8}, "1000", 1 | 2 | 4},
      {{C8, C9}, "1000", 1 | 4},
      {{C8, C8}, "15", 1},  // neither a second bet nor a double is covered
      {{C8, C8, C2}, "1000", 1},
  };
  SitDown(2);
  for (const SCase& c : cases) {
    Rec(2).RemoveCards();
    for (int32_t card : c.Cards) ASSERT_EQ(Rec(2).AddCard(card), 1);
    m_pClient->SetMoney(2, c.Money);
    OwnTurn(2);
    State(KAVO_GS_WAITACTION);
    ASSERT_EQ(Pump(), 1);
    EXPECT_EQ(m_pClient->GetActionButtons(), c.Buttons) << c.Cards.size() << " cards, " << c.Money;
    EXPECT_TRUE(SentToServer().empty());
  }
}

struct SStakeCase {
  const char* What;
  int32_t Button;
  int32_t Action;
};

class CKavoStakeTest : public CKavoStatesTest, public ::testing::WithParamInterface<SStakeCase> {
 protected:
  // Real money turns on the protection checks. The pair of eights offers both split and double,
  // and LossThisDay is set only after the Pump, so what these tests see comes from the button
  // press alone.
  void SetUp() override {
    CKavoStatesTest::SetUp();
    m_pClient->SetRealMoney();
    SitDown(2);
    Cards(2, {C8, C8});
    OwnTurn(2);
    State(KAVO_GS_WAITACTION);
    ASSERT_EQ(Pump(), 1);
    CClientTableBase::Protection().LossThisDay = TMoney("20");
  }
};

TEST_P(CKavoStakeTest, GoesThroughPlayerProtection) {
  m_pClient->Press(GetParam().Button);
  ASSERT_EQ(Frame(), 1);
  EXPECT_EQ(SentToServer(), std::vector<std::string>{Action(2, GetParam().Action)});
  // 20 already lost plus the second stake of 10 gives 30.
  EXPECT_EQ(CClientTableBase::Protection().LossThisDay, TMoney("30")) << "the second bet counts";
  EXPECT_EQ(m_pClient->IsActionSent(), 1);
}

TEST_P(CKavoStakeTest, ARefusalSendsNothingAndKeepsTheTurnOpen) {
  // 20 plus 10 would be 30, above the 25 limit, so the press is refused before anything is sent,
  // and the stand that follows still goes through.
  CClientTableBase::Protection().LossPerDay = TMoney("25");
  m_pClient->Press(GetParam().Button);
  ASSERT_EQ(Frame(), 1);
  EXPECT_TRUE(SentToServer().empty());
  EXPECT_EQ(CClientTableBase::Protection().LossThisDay, TMoney("20"));
  EXPECT_EQ(m_pClient->IsActionSent(), 0);
  EXPECT_EQ(m_pClient->GetPendingAction(), KAVO_ACTION_NONE);
  EXPECT_EQ(m_pClient->GetActionButtons() & 1, 1) << "hit and stand still offered";
  m_pClient->Press(156);
  ASSERT_EQ(Frame(), 1);
  EXPECT_EQ(SentToServer(), std::vector<std::string>{Action(2, KAVO_ACTION_STAND)});
}

// A failed send ends the table and leaves the limits as they were: the server never had the
// choice and forfeits the hand on its time-out.
TEST_P(CKavoStakeTest, AFailedSendFailsTheHandlerAndStakesNothing) {
  // An opened send that is never finished blocks the next SendInit. The action's send fails, the
  // frame returns 0, and the limits and the action flag stay as they were.
  ASSERT_TRUE(m_pClient->Node()->SendInit());  // a send left open: the next one cannot start
  m_pClient->Press(GetParam().Button);
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(CClientTableBase::Protection().LossThisDay, TMoney("20"));
  EXPECT_EQ(m_pClient->IsActionSent(), 0);
}

INSTANTIATE_TEST_SUITE_P(States, CKavoStakeTest,
                         ::testing::Values(SStakeCase{"Double", 158, KAVO_ACTION_DOUBLE},
                                           SStakeCase{"Split", 157, KAVO_ACTION_SPLIT}),
                         [](const auto& info) { return std::string(info.param.What); });

// The same blocked send as in the stake tests, for an action that carries no stake: the handler
// fails and the turn stays open.
TEST_F(CKavoStatesTest, AFailedSendOfAStandFailsTheHandler) {
  SitDown(2);
  Cards(2, {T, C7});
  OwnTurn(2);
  State(KAVO_GS_WAITACTION);
  ASSERT_EQ(Pump(), 1);
  ASSERT_TRUE(m_pClient->Node()->SendInit());
  m_pClient->Press(156);
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(m_pClient->IsActionSent(), 0);
}

// ---- state 10: the turn's time-out ----

TEST(KavoDecisionTimeLeft, LagBeyondSevenSecondsIsLost) {
  // Worked values, with a 7000 ms allowance: a lag of 0, 6000 or 7000 loses nothing; 9000 loses
  // 2000, so 30000 becomes 28000. A negative lag adds nothing. 12000 against 3000 loses 5000 and
  // is held at 0. INT32_MAX gives 0 without overflow.
  struct SCase {
    int32_t Total, Lag, Left;
  } cases[] = {
      {30000, 0, 30000},   {30000, 6000, 30000}, {30000, 7000, 30000}, {30000, 9000, 28000},
      {30000, -4000, 30000}, {3000, 12000, 0},   {0, 9000, 0},         {3600000, INT32_MAX, 0},
  };
  for (const SCase& c : cases)
    EXPECT_EQ(CBlackJackClientTable::DecisionTimeLeft(c.Total, c.Lag), c.Left) << c.Total << " " << c.Lag;
}

class CKavoTimeOutTest : public CKavoStatesTest {
 protected:
  void SetUp() override {
    CKavoStatesTest::SetUp();
    // The server-time stamp is read only through the time-difference client, so it is created
    // before any time-out record.
    m_pClient->UseTimeDiff();
    SitDown(1);
  }
  // "PlayerTimeOut" stamped lagMs before the client reads it.
  int32_t TimeOut(const std::string& seconds, int32_t lagMs) {
    const std::string stamp = std::to_string(m_Clock.Now());
    State(KAVO_GS_TIMEOUT);
    ServerSends("Command = PlayerTimeOut\nTimeOut = " + seconds + "\nServerTime = " + stamp + "\n");
    m_Clock.Advance(static_cast<uint32_t>(lagMs));
    return Pump();
  }
};

TEST_F(CKavoTimeOutTest, TheServersStampSetsTheMeter) {
  struct SCase {
    const char* Seconds;
    int32_t Lag, Left, Total;
  } cases[] = {
      {"30", 6000, 30000, 30000},
      {"30", 9000, 28000, 30000},
      // Beyond an hour the milliseconds would overflow: the time is held at an hour.
      {"2147484", 0, 3600000, 3600000},
      {"-5", 0, 0, 0},
  };
  for (const SCase& c : cases) {
    ASSERT_EQ(TimeOut(c.Seconds, c.Lag), 1) << c.Seconds;
    EXPECT_EQ(m_pClient->GetTimeoutTime(), c.Left) << c.Seconds << " " << c.Lag;
    EXPECT_EQ(m_pClient->GetRoundLength(), c.Total) << c.Seconds;
    // The meter restarts on the record, so TimeLeft is the adjusted value with no further time
    // gone.
    EXPECT_EQ(m_pClient->TimeLeft(), c.Left) << "the meter starts now";
  }
}

TEST_F(CKavoTimeOutTest, ARemotePlayerWithUnderFiveSecondsLeaves) {
  m_pClient->Remote = 1;
  m_pClient->SetTurn(1);
  // 10 s with 12500 ms lag loses 5500 beyond the 7000 allowance, which leaves 4500 ms, under five
  // seconds. The remote player on his own turn leaves, and the frame returns 0.
  EXPECT_EQ(TimeOut("10", 12500), 0);
  EXPECT_EQ(m_pClient->IsLeaving(), 1);
}

TEST_F(CKavoTimeOutTest, OnlyARemoteTableOnTheOwnTurnOrInsuranceLeaves) {
  struct SCase {
    const char* What;
    int32_t Remote, Turn, Offered, Reconnecting;
    int32_t Leaves;
  } cases[] = {
      {"local table", 0, 1, 0, 0, 0},
      {"another player's turn", 1, 3, 0, 0, 0},
      {"reconnecting", 1, 1, 0, 1, 0},
      {"insurance whose offer passed unseen", 1, KAVO_NUM_SEATS, 0, 0, 1},
      {"insurance offered", 1, KAVO_NUM_SEATS, 1, 0, 1},
  };
  // The cases share one client, and reconnecting is turned off after each so it cannot carry into
  // the next. In every case that stays, the offer is expected to be cleared.
  for (const SCase& c : cases) {
    m_pClient->Remote = c.Remote;
    m_pClient->SetTurn(c.Turn);
    m_pClient->SetReconnecting(c.Reconnecting);
    // Only the offered case announces the offer first; the case before it leaves without the offer
    // ever having been seen.
    if (c.Offered) {
      State(KAVO_GS_INSURANCEOFFER);
      ASSERT_EQ(Pump(), 1);
    }
    EXPECT_EQ(TimeOut("10", 12500), c.Leaves ? 0 : 1) << c.What;
    EXPECT_EQ(m_pClient->IsLeaving(), c.Leaves) << c.What;
    if (!c.Leaves) { EXPECT_EQ(m_pClient->IsInsuranceOffered(), 0) << c.What; }
    m_pClient->SetReconnecting(0);
  }
}

// ---- insurance: states 16, 11 and 12 ----

class CKavoInsuranceTest : public CKavoStatesTest {
 protected:
  void SetUp() override {
    CKavoStatesTest::SetUp();
    m_pClient->SetRealMoney();
    SitDown(1);
    SitDown(3);
    // Seat 4 belongs to the player but has no stake, so it must get no insurance window and no
    // automatic decline.
    ASSERT_NE(m_pClient->AllocateSlot(4, m_Ann), 0);  // a seat without a bet
  }
  // The server's order: the offer announced, its time-out, then the wait for the answers, sent
  // in one frame and seen by the game one state a frame.
  void Offer() {
    State(KAVO_GS_INSURANCEOFFER);
    State(KAVO_GS_TIMEOUT);
    ServerSends("Command = PlayerTimeOut\nTimeOut = 30\nServerTime = " + std::to_string(m_Clock.Now()) + "\n");
    State(KAVO_GS_WAITINSURANCE);
    ASSERT_EQ(Pump(), 1);
  }
};

TEST_F(CKavoInsuranceTest, EveryOwnSeatWithAStakeGetsAWindow) {
  Offer();
  EXPECT_EQ(m_pClient->IsInsuranceOffered(), 1);
  for (int32_t seat = 0; seat < KAVO_NUM_SEATS; ++seat)
    EXPECT_EQ(m_pClient->IsInsuranceWindowShown(seat), seat == 1 || seat == 3) << seat;
  EXPECT_TRUE(SentToServer().empty());
}

TEST_F(CKavoInsuranceTest, TheTakeButtonNeedsHalfTheBetMore) {
  // Half the bet of 10 comes on top of what the seat has bet already.
  m_pClient->SetMoney(1, "1000");
  EXPECT_EQ(m_pClient->CanAffordInsurance(1), 1);
  m_pClient->SetMoney(1, "4.99");
  EXPECT_EQ(m_pClient->CanAffordInsurance(1), 0);
  // Runs only when the client counts exactly the bet of 10; then 15 is 10 plus 5 and is just
  // enough, while 14.99 is not.
  if (m_pClient->PlayerTotalBet(1) == TMoney("10")) {
    m_pClient->SetMoney(1, "15");
    EXPECT_EQ(m_pClient->CanAffordInsurance(1), 1);
    m_pClient->SetMoney(1, "14.99");
    EXPECT_EQ(m_pClient->CanAffordInsurance(1), 0);
  }
}

TEST_F(CKavoInsuranceTest, TheTimeOutDeclinesForEveryOpenSeatOnce) {
  Offer();
  // Seat 1 answers before the time runs out, which leaves seat 3 as the only staked seat still
  // open.
  ASSERT_EQ(m_pClient->SendInsurance(1, 1), 1);
  EXPECT_EQ(SentToServer(), std::vector<std::string>{Insurance(1, 1)});
  // The time left is set to 0 of 32000. The two frames let the time-out decline seat 3 exactly
  // once and close the round; seat 4 has no stake and seat 1 has already answered.
  m_pClient->SetTimeoutTime(0, 32000);
  ASSERT_EQ(Frame(), 1);
  ASSERT_EQ(Frame(), 1);
  EXPECT_EQ(SentToServer(), std::vector<std::string>{Insurance(3, 0)});
  EXPECT_EQ(m_pClient->IsInsuranceRoundDone(), 1);
  EXPECT_EQ(m_pClient->IsInsuranceOffered(), 0);
}

// The seat is insured on the server's answer alone: a refused stake leaves it uninsured.
TEST_F(CKavoInsuranceTest, ASeatIsInsuredOnlyByTheServersAnswer) {
  Offer();
  ASSERT_EQ(m_pClient->SendInsurance(1, 1), 1);
  ASSERT_EQ(m_pClient->SendInsurance(3, 1), 1);
  EXPECT_EQ(Rec(1).IsInsured(), 0) << "asked, not yet answered";
  EXPECT_EQ(Rec(3).IsInsured(), 0);
  EXPECT_EQ(m_pClient->IsInsuranceWindowShown(1), 0);
  // The server refuses seat 1 and accepts seat 3; only the accepted seat is insured and shows
  // chips, for half the bet of 10, that is 5.
  ServerSends("Slot = 1\nInsurance = 0\n");
  ServerSends("Slot = 3\nInsurance = 1\n");
  ASSERT_EQ(Pump(), 1);
  EXPECT_EQ(Rec(1).IsInsured(), 0) << "refused by the server";
  EXPECT_EQ(Rec(3).IsInsured(), 1);
  EXPECT_EQ(m_pClient->InsuranceChips, std::vector<std::string>{"3 " + std::string(TMoney("5").GetString())});
}

TEST_F(CKavoInsuranceTest, TheStakeGoesThroughPlayerProtection) {
  Offer();
  CClientTableBase::Protection().LossPerDay = TMoney("100");
  CClientTableBase::Protection().LossThisDay = TMoney("97");
  // 97 plus the half-bet of 5 is 102, over the limit of 100. The call still returns 1 but sends
  // nothing, and the seat stays unanswered so it can try again.
  EXPECT_EQ(m_pClient->SendInsurance(1, 1), 1);
  EXPECT_TRUE(SentToServer().empty()) << "refused: nothing sent";
  EXPECT_EQ(m_pClient->IsInsuranceAnswered(1), 0);
  CClientTableBase::Protection().LossThisDay = TMoney("90");
  // From 90 the stake of 5 fits, giving 95 after the send.
  EXPECT_EQ(m_pClient->SendInsurance(1, 1), 1);
  EXPECT_EQ(SentToServer(), std::vector<std::string>{Insurance(1, 1)});
  EXPECT_EQ(CClientTableBase::Protection().LossThisDay, TMoney("95"));
  ASSERT_TRUE(m_pClient->Node()->SendInit());  // the next send cannot start
  // With the send blocked the call returns 0, so 95 stays unchanged and seat 3 remains open.
  EXPECT_EQ(m_pClient->SendInsurance(3, 1), 0);
  EXPECT_EQ(CClientTableBase::Protection().LossThisDay, TMoney("95")) << "a failed send stakes nothing";
  EXPECT_EQ(m_pClient->IsInsuranceAnswered(3), 0);
}

TEST_F(CKavoInsuranceTest, APaidResultIsCreditedToPlayerProtection) {
  Offer();
  CClientTableBase::Protection().LossThisDay = TMoney("50");
  State(KAVO_GS_INSURANCERESOLVED);
  // Seat 1 wins 10 and seat 3 wins 0. Pays set to 1 with card 12 turns the hole card to show, and
  // animation 6 is the resolution.
  ServerSends(InsuranceWin(1, "10") + InsuranceWin(3, "0") + "Pays = 1\nCard = 12\n");
  ASSERT_EQ(Pump(), 1);
  // The win of 10 comes off the day's loss, 50 minus 10 giving 40, and nothing is left pending as
  // a protection win.
  EXPECT_EQ(CClientTableBase::Protection().LossThisDay, TMoney("40"));
  EXPECT_EQ(m_pClient->PlayerProtectionGetWin(), TMoney());
  EXPECT_EQ(Rec(1).GetInsuranceStake(), TMoney("10"));
  EXPECT_EQ(m_pClient->GetInsurancePays(), 1);
  EXPECT_EQ(m_pClient->GetInsuranceDealerCard(), 12);
  EXPECT_EQ(m_pClient->IsHoleCardToShow(), 1);
  EXPECT_EQ(m_Animations, std::vector<int32_t>{6});
}

TEST_F(CKavoInsuranceTest, ALostInsuranceCreditsNothing) {
  Offer();
  CClientTableBase::Protection().LossThisDay = TMoney("50");
  State(KAVO_GS_INSURANCERESOLVED);
  // Pays set to 0 brings no card and no credit, so the loss stays at 50 and the hole card stays
  // hidden. The resolution still plays animation 6.
  ServerSends(InsuranceWin(1, "0") + "Pays = 0\n");
  ASSERT_EQ(Pump(), 1);
  EXPECT_EQ(CClientTableBase::Protection().LossThisDay, TMoney("50"));
  EXPECT_EQ(m_pClient->GetInsurancePays(), 0);
  EXPECT_EQ(m_pClient->IsHoleCardToShow(), 0);
  EXPECT_EQ(m_Animations, std::vector<int32_t>{6});
}

TEST_F(CKavoInsuranceTest, TheServersWholeInsuranceRound) {
  // Seats 1 and 3 each get 9 and 10, the dealer shows the ace, and the king lies under it. Two
  // server steps deal and then offer, and the client sees the windows for both staked seats.
  RigShoe({C9, T, C9, T, A, K});
  ASSERT_EQ(m_pTable->GameHandler(), 1) << m_pTable->GetRoundState();  // dealt, the ace up
  ASSERT_EQ(m_pTable->GameHandler(), 1) << m_pTable->GetRoundState();  // offered
  ASSERT_EQ(Pump(), 1);
  EXPECT_EQ(m_pClient->IsInsuranceWindowShown(1), 1);
  EXPECT_EQ(m_pClient->IsInsuranceWindowShown(3), 1);
  ASSERT_EQ(m_pClient->SendInsurance(3, 1), 1);
  ASSERT_EQ(m_pClient->SendInsurance(1, 0), 1);
  // The server's results are not checked here; four steps take it through the answers to the
  // resolution, which the client then reads.
  for (int32_t i = 0; i < 4; ++i) m_pTable->GameHandler();
  ASSERT_EQ(Pump(), 1);
  EXPECT_EQ(Rec(3).IsInsured(), 1);
  EXPECT_EQ(Rec(1).IsInsured(), 0);
  EXPECT_EQ(m_pClient->GetInsurancePays(), 1) << "the king under the ace";
  EXPECT_EQ(m_pClient->GetInsuranceDealerCard(), K);
  EXPECT_EQ(Rec(3).GetInsuranceStake(), TMoney("10"));
}

// ---- state 13: the peek ----

TEST_F(CKavoStatesTest, ThePeekKeepsTheScannedCard) {
  SitDown(2);
  struct SCase {
    int32_t Hole, Scanned;
  } cases[] = {{A, 0}, {C7, -1}};
  for (const SCase& c : cases) {
    // An ace under the dealer's king is scanned as its code 0; a seven reports -1. Both peeks play
    // animation 7.
    const int32_t scanned = c.Scanned;
    // Each case starts a new server round with a new bet and a scripted shoe that gives 9 and 10
    // to the seat, K up to the dealer and the case's hole card.
    m_pTable->NewRoundStarted();
    m_pTable->SetRoundState(KAVO_RS_DEAL);
    PlaceBet(2, "10");
    m_pTable->SetShoe(new CKavoScriptedDeck({C9, T, K, c.Hole}));
    ASSERT_EQ(m_pTable->GameHandler(), 1);
    ASSERT_EQ(m_pTable->GameHandler(), 1);
    m_Animations.clear();
    ASSERT_EQ(Pump(), 1);
    EXPECT_EQ(m_pClient->GetScannedCard(), scanned);
    EXPECT_NE(std::find(m_Animations.begin(), m_Animations.end(), 7), m_Animations.end());
  }
}

// ---- hand values ----

TEST_F(CKavoStatesTest, EachHandWritesItsOwnValueText) {
  SitDown(1);
  SitDown(2);
  Cards(1, {C9, C7});
  Cards(KAVO_DEALER, {K});
  Cards(2, {C8, C8});
  // Splitting 8 and 8 and then adding an ace to hand 1 gives 8+A, 19, and leaves hand 2 holding 8.
  ASSERT_EQ(Rec(2).DoSplit(), 0);
  ASSERT_EQ(Rec(2).AddCard(A), 1);
  struct SCase {
    int32_t Seat, Hand, Control, Total;
  } cases[] = {
      {1, 0, 159 + 1, 16}, {KAVO_DEALER, 0, 164, 10}, {2, KAVO_HAND_1, 165 + 2, 19}, {2, KAVO_HAND_2, 170 + 2, 8},
  };
  for (const SCase& c : cases) {
    if (c.Hand) Rec(c.Seat).SetCurrentHand(c.Hand);
    m_pClient->ShowSeatHandValue(c.Seat);
    EXPECT_EQ(m_pClient->GetLastValueCtrl(), c.Control) << c.Seat << " " << c.Hand;
    EXPECT_EQ(m_pClient->GetLastValueTotal(), c.Total) << c.Seat << " " << c.Hand;
  }
}

// ---- states 6 to 9 ----

// The message line's control, as far as the table writes to it.
class CRecordingScroll : public CScrollText {
 public:
  // Keeps only the last text; a null becomes an empty string, so Shown can always be searched.
  int32_t SetText(const char* text) override {
    Shown = text ? text : "";
    return 1;
  }
  std::string Shown;
};

TEST_F(CKavoStatesTest, TheSettlementTellsTheWinInTheTablesCurrency) {
  // The scroll control is a local, so the handler is pointed at it and must be Exited before the
  // test returns and the local goes away.
  CRecordingScroll scroll;
  m_pClient->GetScrollHandler().Init(&scroll);
  m_pClient->SetCurrencyPattern("EUR %s");
  SitDown(2);
  // The seat holds 19. The player's action record goes straight into the server table. The
  // dealer's 7 and 8 draw K to 25, so the seat's net win is 10, written with the "EUR %s" pattern.
  RigShoe({C9, T, C7, C8, K});
  ASSERT_EQ(m_pTable->GameHandler(), 1);
  for (int32_t i = 0; i < 10 && m_pTable->GetRoundState() != KAVO_RS_AWAITACTION; ++i) m_pTable->GameHandler();
  SendClient(m_Ann, 2, KAVO_MSG_PLAYERACTION, "Action = 2\n");
  for (int32_t i = 0; i < 40 && m_pTable->GetRoundState() != KAVO_RS_ENDOFROUND; ++i) m_pTable->GameHandler();
  m_Animations.clear();
  ASSERT_EQ(Pump(), 1);
  EXPECT_EQ(m_pClient->PlayerRoundNet(2), TMoney("10"));
  EXPECT_EQ(scroll.Shown.rfind("Player wins EUR 10.00", 0), 0u) << scroll.Shown;
  EXPECT_EQ(Rec(2).GetCurrentHand(), KAVO_HAND_1);
  EXPECT_EQ(m_Animations.back(), 2);
  m_pClient->GetScrollHandler().Exit();
}

TEST_F(CKavoStatesTest, ANaturalIsPaidAtOnce) {
  SitDown(2);
  // A and K come to the seat, so after at most ten server steps the round has either reached the
  // decision or ended. The natural's payout animation 3 must be among those played.
  RigShoe({A, K, C7, C8});
  for (int32_t i = 0; i < 10 && m_pTable->GetRoundState() != KAVO_RS_AWAITACTION &&
                      m_pTable->GetRoundState() != KAVO_RS_ENDOFROUND;
       ++i)
    m_pTable->GameHandler();
  ASSERT_EQ(Pump(), 1);
  EXPECT_NE(std::find(m_Animations.begin(), m_Animations.end(), 3), m_Animations.end());
}

TEST_F(CKavoStatesTest, ASplitAndADoubleAddTheBetOnceMore) {
  SitDown(2);
  // The split record doubles the seat's stake with one added bet of 10, and its deal plays one
  // animation.
  Cards(2, {C8, C8});
  m_pClient->SetTurn(2);
  State(KAVO_GS_SPLIT);
  ServerSends("{ = PlayerData, Split, " + std::to_string(m_Ann) + ", 2\n}\n");
  ASSERT_EQ(Pump(), 1);
  EXPECT_EQ(Rec(2).IsSplit(), 1);
  EXPECT_EQ(m_pClient->IsSplitSeen(), 1);
  EXPECT_EQ(m_pClient->BetChanges, (std::vector<std::pair<int32_t, int32_t>>{{2, 10}}));
  EXPECT_EQ(m_Animations, std::vector<int32_t>{1});
  // The first hand gets its second card before it can double.
  State(KAVO_GS_DOUBLE);
  ServerSends("{ = PlayerData, Double, " + std::to_string(m_Ann) + ", 2\n}\n");
  // Right after the split, hand 1 holds a single 8, so the double record fails the handler and
  // Pump returns 0.
  EXPECT_EQ(Pump(), 0) << "a hand of one card cannot double";
  EXPECT_EQ(Rec(2).IsDoubled(), 0);
  ASSERT_EQ(Rec(2).GetCurrentHand(), KAVO_HAND_1);
  // 8 and 2 make a two-card hand 1, so the double now applies to hand 1 alone and adds one more
  // bet of 10.
  Cards(2, {C2});
  State(KAVO_GS_DOUBLE);
  ServerSends("{ = PlayerData, Double, " + std::to_string(m_Ann) + ", 2\n}\n");
  ASSERT_EQ(Pump(), 1);
  EXPECT_EQ(Rec(2).IsDoubledHand1(), 1);
  EXPECT_EQ(Rec(2).IsDoubledHand2(), 0);
  EXPECT_EQ(m_pClient->IsDoubleSeen(), 1);
  EXPECT_EQ(m_pClient->BetChanges, (std::vector<std::pair<int32_t, int32_t>>{{2, 10}, {2, 10}}));
  // Seen once per state: a second record in the same state is dropped unread.
  ServerSends("{ = PlayerData, Double, " + std::to_string(m_Ann) + ", 2\n}\n");
  ASSERT_EQ(Pump(), 1);
  EXPECT_EQ(m_pClient->BetChanges.size(), 2u);
  EXPECT_EQ(Waiting(), 0);
}

// ---- states 14 to 17 ----

// An unsplit hand is done as hand 0 whatever its record's current hand says; a split seat's
// current hand alone.
TEST_F(CKavoStatesTest, ABustClosesTheTurnSeatsHand) {
  struct SCase {
    bool Split;
    int32_t Hand;
    int32_t Done[3];  // unsplit, hand 1, hand 2
  } cases[] = {{false, KAVO_HAND_2, {1, 0, 0}}, {true, KAVO_HAND_1, {0, 1, 0}}, {true, KAVO_HAND_2, {0, 0, 1}}};
  SitDown(2);
  for (const SCase& c : cases) {
    // State 1 between the cases resets the round flags, and Reset clears the seat's record, so
    // each case starts from a fresh hand.
    State(KAVO_GS_DEALSTART);
    ASSERT_EQ(Pump(), 1);
    Rec(2).Reset();
    Cards(2, {C8, C8});
    if (c.Split) {
      ASSERT_EQ(Rec(2).DoSplit(), 0);
      Rec(2).SetCurrentHand(c.Hand);
      // The two cards go to the chosen split hand, making 8+6+K, 24. The unsplit case's 8+8+K is
      // 26.
      Cards(2, {C6, K});
    } else {
      Rec(2).SetCurrentHand(c.Hand);
      Cards(2, {K});
    }
    m_pClient->SetTurn(2);
    m_Animations.clear();
    State(KAVO_GS_BUST);
    ServerSends("{ = PlayerData, Bust, " + std::to_string(m_Ann) + ", 2\n}\n");
    ASSERT_EQ(Pump(), 1);
    for (int32_t hand = 0; hand < 3; ++hand)
      EXPECT_EQ(Rec(2).IsDone(hand), c.Done[hand]) << "split " << c.Split << ", hand " << c.Hand << ": " << hand;
    // An unsplit bust is reported as KAVO_HAND_UNSPLIT, even though the record's current hand was
    // set to hand 2. Every case sets clear mode 3 and plays animation 15.
    EXPECT_EQ(m_pClient->GetBustHand(), c.Split ? c.Hand : KAVO_HAND_UNSPLIT);
    EXPECT_EQ(m_pClient->GetClearMode(), 3);
    EXPECT_EQ(m_Animations, std::vector<int32_t>{15});
    EXPECT_EQ(m_pClient->IsSpotLit(), 0);
  }
}

// A hand the server takes without its going over 21 was forfeited on the server's time-out: the
// player is told his time ran out (once), on the message line and by the dealer. A true bust, or
// another player's forfeit, says nothing of time.
TEST_F(CKavoStatesTest, AForfeitedHandTellsThePlayerHisTimeRanOut) {
  struct SCase {
    const char* What;
    int32_t Seat;
    std::vector<int32_t> Cards;
    bool Told;
  } const cases[] = {{"own forfeit", 2, {C8, C8}, true},
                     {"own bust", 2, {T, C6, K}, false},
                     {"another's forfeit", 3, {C8, C8}, false}};
  const std::string told = "Your time ran out: your hand is lost.";
  SitDown(2);
  // Each case has its own scroll control, attached here and Exited at the end of the loop, and
  // state 1 resets the round before the case's cards are dealt.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.What);
    CRecordingScroll scroll;
    m_pClient->GetScrollHandler().Init(&scroll);
    State(KAVO_GS_DEALSTART);
    ASSERT_EQ(Pump(), 1);
    Rec(c.Seat).Reset();
    for (int32_t card : c.Cards) ASSERT_EQ(Rec(c.Seat).AddCard(card), 1);
    m_pClient->SetTurn(c.Seat);
    // The dealer's line is read before the state, so a change afterwards can be tied to this bust
    // record alone.
    const std::string before = m_pClient->GetLastDealerLine();
    State(KAVO_GS_BUST);
    // Seat 3's record carries a different player id, so it is another player's forfeit and tells
    // nothing of time.
    ServerSends("{ = PlayerData, Bust, " + std::to_string(c.Seat == 2 ? m_Ann : m_Ann + 1) + ", " +
                std::to_string(c.Seat) + "\n}\n");
    ASSERT_EQ(Pump(), 1);
    EXPECT_EQ(scroll.Shown.rfind(told, 0) == 0, c.Told) << scroll.Shown;
    const std::string dealer = m_pClient->GetLastDealerLine();
    EXPECT_EQ(dealer != before && dealer.find(told) != std::string::npos, c.Told) << dealer;
    m_pClient->GetScrollHandler().Exit();
  }
}

// No seat is taken. The extra Frame checks that the clear is not repeated: clear mode 2 and a
// single animation 14.
TEST_F(CKavoStatesTest, NoSettlementClearsTheDealerOnce) {
  State(KAVO_GS_NOSETTLE);
  ASSERT_EQ(Pump(), 1);
  ASSERT_EQ(Frame(), 1);
  EXPECT_EQ(m_pClient->GetClearMode(), 2);
  EXPECT_EQ(m_Animations, std::vector<int32_t>{14});
}

TEST_F(CKavoStatesTest, TheOfferIsAnnouncedBeforeItsTimeOut) {
  State(KAVO_GS_INSURANCEOFFER);
  ASSERT_EQ(Pump(), 1);
  EXPECT_EQ(m_pClient->IsInsuranceOffered(), 1);
  EXPECT_TRUE(m_Animations.empty());
}

TEST_F(CKavoStatesTest, TheTripleSevenBonusFliesItsChips) {
  SitDown(2);
  // The bonus record carries a win of 10 for seat 2, unsplit, and its chips fly as animation 21.
  State(KAVO_GS_TRIPLESEVEN);
  ServerSends("{ = PlayerData, KavoPlayerWin, " + std::to_string(m_Ann) + ", 2\n WinAmount = " +
              std::string(TMoney("10").GetString()) + "\n Split = 0\n}\n");
  ASSERT_EQ(Pump(), 1);
  EXPECT_EQ(m_Animations, std::vector<int32_t>{21});
}

// ---- records the state does not expect, and bad values ----

struct SRecordCase {
  const char* What;
  int32_t State;
  const char* Record;
  int32_t Result;
};

class CKavoRecordCheckTest : public CKavoStatesTest, public ::testing::WithParamInterface<SRecordCase> {};

// ANN in a record is replaced by the player's id before it is sent. Whether the state fails the
// record or ignores it, the client's node must be left empty.
TEST_P(CKavoRecordCheckTest, IsCheckedOrFreedUnread) {
  const SRecordCase& c = GetParam();
  SitDown(2);
  m_pClient->UseTimeDiff();
  State(c.State);
  std::string record = c.Record;
  const size_t at = record.find("ANN");
  if (at != std::string::npos) record.replace(at, 3, std::to_string(m_Ann));
  ServerSends(record);
  EXPECT_EQ(Pump(), c.Result);
  EXPECT_EQ(Waiting(), 0) << "nothing left behind";
  // After a record that does not belong to the state, every value it could have set must still
  // hold its default.
  if (c.Result) {
    EXPECT_EQ(m_pClient->GetScannedCard(), -1);
    EXPECT_EQ(Rec(2).IsInsured(), 0);
    EXPECT_EQ(m_pClient->GetRoundLength(), 0);
    EXPECT_EQ(m_pClient->GetInsurancePays(), 0);
  }
}

// The cases that expect 0 are records the state expects, with a value out of range or missing:
// seat 5 or -1, card 52 or below -1, a payout with no card, seat 9, a negative win, a time-out
// with no stamp. The cases that expect 1 put a valid record in a state that does not read it.
INSTANTIATE_TEST_SUITE_P(
    States, CKavoRecordCheckTest,
    ::testing::Values(
        SRecordCase{"AnswerForSeatFive", KAVO_GS_WAITINSURANCE, "Slot = 5\nInsurance = 1\n", 0},
        SRecordCase{"AnswerForSeatMinusOne", KAVO_GS_WAITINSURANCE, "Slot = -1\nInsurance = 0\n", 0},
        SRecordCase{"AnswerWithoutDecision", KAVO_GS_WAITINSURANCE, "Slot = 2\n", 0},
        SRecordCase{"ResultCardOffTheDeck", KAVO_GS_INSURANCERESOLVED, "Pays = 1\nCard = 52\n", 0},
        SRecordCase{"ResultPaidWithoutCard", KAVO_GS_INSURANCERESOLVED, "Pays = 1\nCard = -1\n", 0},
        SRecordCase{"ResultPaidCardMissing", KAVO_GS_INSURANCERESOLVED, "Pays = 1\n", 0},
        SRecordCase{"ResultSeatNine", KAVO_GS_INSURANCERESOLVED,
                    "{ = PlayerData, KavoInsuranceWin, ANN, 9\n WinAmount = 1\n}\nPays = 0\n", 0},
        SRecordCase{"ResultNegativeWin", KAVO_GS_INSURANCERESOLVED,
                    "{ = PlayerData, KavoInsuranceWin, ANN, 2\n WinAmount = -1\n}\nPays = 0\n", 0},
        SRecordCase{"ScanCardOffTheDeck", KAVO_GS_PEEK, "ScanCard = 52\n", 0},
        SRecordCase{"ScanCardBelowNone", KAVO_GS_PEEK, "ScanCard = -2\n", 0},
        SRecordCase{"TimeOutWithoutStamp", KAVO_GS_TIMEOUT, "Command = PlayerTimeOut\nTimeOut = 30\n", 0},
        SRecordCase{"ScanCardInTheTimeOut", KAVO_GS_TIMEOUT, "ScanCard = 3\n", 1},
        SRecordCase{"TimeOutInThePeek", KAVO_GS_PEEK, "Command = PlayerTimeOut\nTimeOut = 30\nServerTime = 1\n", 1},
        SRecordCase{"AnswerInTheDecision", KAVO_GS_WAITACTION, "Slot = 2\nInsurance = 1\n", 1},
        SRecordCase{"ScanCardInTheOffer", KAVO_GS_WAITINSURANCE, "ScanCard = 3\n", 1},
        SRecordCase{"AnswerInTheResult", KAVO_GS_INSURANCERESOLVED, "Slot = 2\nInsurance = 1\n", 1},
        SRecordCase{"ResultInTheNewRound", KAVO_GS_DEALSTART, "Pays = 1\nCard = 3\n", 1}),
    [](const auto& info) { return std::string(info.param.What); });

}  // namespace
