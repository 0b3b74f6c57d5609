// A blackjack table as the roads meet it in the client: its windows and controls as the table's
// scripts number them, the player's own seat, the points of its bet spots, and a shoe that deals
// the cards a road needs (on the table's server half, which runs in the test's process for fun).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Windows of the table's scripts.
inline constexpr int32_t KAVOROAD_TABLE = 110;
inline constexpr int32_t KAVOROAD_ACTIONS = 138;
inline constexpr int32_t KAVOROAD_INSURANCE_FIRST = 203;  // + seat
// Controls.
inline constexpr int32_t KAVOROAD_HIT = 155, KAVOROAD_STAND = 156, KAVOROAD_SPLIT = 157, KAVOROAD_DOUBLE = 158;
inline constexpr int32_t KAVOROAD_INSURE_YES = 208, KAVOROAD_INSURE_NO = 209;
inline constexpr int32_t KAVOROAD_CASH_FIRST = 175;  // + seat: the seat's name plate cash
inline constexpr int32_t KAVOROAD_CLOSE_BOX = 1002;
inline constexpr int32_t KAVOROAD_TABLE_INFO = 301;
// The chips 1, 5, 25, 100, 500 of the panel's chip rack.
inline constexpr int32_t KAVOROAD_CHIP5 = 501, KAVOROAD_CHIP25 = 502;
// Passes a click on the table's spots is held: the table reads the mouse once a frame.
inline constexpr int32_t KAVOROAD_SPOT_HOLD = 4;

// The spot maps' prefix of a game (1020, 1021, 1022).
std::string KavoRoadSpotPrefix(int32_t game);
// The player's first own seat at the table shown, -1 for none.
int32_t KavoRoadOwnSeat();
// All his seats, and the highest free seat below his first one (-1 for none).
std::vector<int32_t> KavoRoadOwnSeats();
int32_t KavoRoadFreeSeatBelowHis();
// The point of a spot of the own seat as the table shows it from its view (side = its side-bet
// spot), in screen points (RoadWindowPoint turns them into the window's, where a click lands).
bool KavoRoadSpot(int32_t game, bool side, int32_t& x, int32_t& y);
// The same for any seat (0..4), the player's or not.
bool KavoRoadSeatSpot(int32_t game, int32_t seat, bool side, int32_t& x, int32_t& y);
// The own seat's name plate cash in cents (-1 when none shows).
int64_t KavoRoadSeatCash();
// From now on the table's server half deals these card codes in this order (rank = code % 13:
// 0 ace, 1-8 two to nine, 9-12 ten-value); false without a blackjack server table.
bool KavoRoadDeal(const std::vector<int32_t>& cards);
// Cards left of the road's shoe (-1 without one).
int32_t KavoRoadCardsLeft();
// The TOTAL BET of the panel in cents (-1 when it shows none).
int64_t KavoRoadTotalBet();
// Whether the own seat has its side bet placed (the side-bet table).
bool KavoRoadSideBet();
// The client table shown (the module's own class), null without one.
class CBlackJackClientTable;
CBlackJackClientTable* KavoRoadClient();

// Where a control of a shown window is drawn, in screen points (empty when it is not there).
struct SRoadRect;
SRoadRect KavoRoadControlRect(int32_t section, int32_t control);

class CAutopilot;
// The control is shown and takes clicks (lit under the pointer or not).
bool KavoRoadEnabled(int32_t section, int32_t control);
// Betting is open for the seated player (his cash shown, the chips live); his turn (STAND live);
// the lobby in front with no table.
bool KavoRoadBettingOpen();
bool KavoRoadHisTurn();
bool KavoRoadAtLobby();
// Steps of a player at the table, each taken once what it needs is drawn: a control clicked once
// it is enabled (a disabled one takes no click), a spot of his seat clicked (held as a hand holds
// it; `right` takes a chip off).
void KavoRoadClickEnabled(CAutopilot& pilot, int32_t section, int32_t control);
void KavoRoadClickSpot(CAutopilot& pilot, int32_t game, bool side, bool right = false);
// YES (or NO) of the own seat's insurance question clicked once it is offered.
void KavoRoadAnswerInsurance(CAutopilot& pilot, bool take);
// The bet spot of any seat clicked once the table shows it (a free one asks for the seat).
void KavoRoadClickSeatSpot(CAutopilot& pilot, int32_t game, int32_t seat);
// Cards of the own seat's hands as the table holds them (both hands after a split), and whether
// an own spot shows chips.
int32_t KavoRoadOwnCards();
// The message line's text (the round's result and the table's notices).
std::string KavoRoadMessageLine();
// The round's result stands on the message line.
bool KavoRoadResultTold();
// The road from the start screen to a table of the game, as a new player takes it: "Play for
// fun", the member form of the first start, the lobby, the game's menu and "Join a table", and the
// room's first "Open a table" (a private table at the seat and limits the room's settings hold as
// shipped: seat 3, bets from 5 to 500; or at `seat` (0..4), chosen first in the room's "Your seat").
void KavoRoadToTable(CAutopilot& pilot, int32_t game, int32_t seat = -1);
// DEAL, unless the betting time ran out first and the deal has started without it.
void KavoRoadDealUnlessStarted(CAutopilot& pilot);
