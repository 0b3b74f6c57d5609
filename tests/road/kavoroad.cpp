/*
 * Helpers the road tests use to read a blackjack table and to act at it through the autopilot. A
 * table is taken as blackjack when its game name contains "KAVO". The client half is then read for
 * seats, spots, cards and the message line, and the server half for its shoe. The only shared
 * state is `g_pShoe`, the last deck `KavoRoadDeal` gave the server, which `KavoRoadCardsLeft`
 * counts only while the server still holds it. Each click helper adds a `When` step whose
 * condition waits until its target can be found and whose action queues the click, so nothing is
 * clicked before the pilot's passes reach it.
 */
#include "kavoroad.h"

#include "casino/account/memberids.h"
#include "casino/account/tablesettingswindow.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tablejoinview.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "client/clienttable.h"
#include "client/playerdata.h"
#include "common/tables/clienttablebase.h"
#include "common/widgets/scrollhandler.h"
#include "common/widgets/panel.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resflags.h"
#include "road/kit/roadpicture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "server/scripteddeck.h"
#include "server/servertable.h"
#include "support/controlreaders.h"
#include "support/tableplayer/scriptedplayer.h"

namespace {
// The deck last set by KavoRoadDeal; a later call overwrites the pointer, and only the table's
// current shoe is counted.
CKavoScriptedDeck* g_pShoe = nullptr;

// The table's server half when it is a blackjack table (the module's own class, the same code as
// the suite's copy of it).
CBlackJackServerTable* BlackjackServer() {
  CServerTableBase* server = CServerTableBase::GetCurrentServerTable();
  const char* name = server ? server->GetGameName() : nullptr;
  // Any other game name, or no server table, gives null, so KavoRoadDeal returns false and
  // KavoRoadCardsLeft -1.
  return name && std::string(name).find("KAVO") != std::string::npos ? static_cast<CBlackJackServerTable*>(server)
                                                                      : nullptr;
}
}  // namespace

// 1021 is the side-bet maps and 1022 the one-deck maps; every other game, 1020 included, falls to
// "kavo_".
std::string KavoRoadSpotPrefix(int32_t game) {
  switch (game) {
    case 1021: return "kavo_ss_";
    case 1022: return "kavo_onedeck_";
    default: return "kavo_";
  }
}

int32_t KavoRoadOwnSeat() {
  const CClientTableBase* table = CClientTableBase::GetCurrentClientTable();
  return table ? table->GetIndex() : -1;
}

std::vector<int32_t> KavoRoadOwnSeats() {
  std::vector<int32_t> seats;
  const CClientTableBase* table = CClientTableBase::GetCurrentClientTable();
  int32_t own[KAVO_NUM_SEATS] = {};
  // GetIndex fills a flag per seat and returns a negative value for none; seats are collected
  // upwards, so front() is the lowest own seat.
  if (table && table->GetIndex(own) >= 0)
    for (int32_t s = 0; s < KAVO_NUM_SEATS; ++s)
      if (own[s]) seats.push_back(s);
  return seats;
}

int32_t KavoRoadFreeSeatBelowHis() {
  const CClientTableBase* table = CClientTableBase::GetCurrentClientTable();
  const std::vector<int32_t> own = KavoRoadOwnSeats();
  if (!table || own.empty()) return -1;
  // Counting down from just below his lowest seat, the first free seat met is the highest one
  // below it: own {3}, seat 2 taken, seat 1 free gives 1. From seat 0 the loop never runs and -1
  // follows.
  for (int32_t s = own.front() - 1; s >= 0; --s)
    if (table->GetSlotStatus(s) == TABLE_SLOTSTATUS_FREE) return s;
  return -1;
}

bool KavoRoadSeatSpot(int32_t game, int32_t seat, bool side, int32_t& x, int32_t& y) {
  // The table is seen from the view it shows.
  const CBlackJackClientTable* table = KavoRoadClient();
  return seat >= 0 && table &&
         KavoSpotPoint(KavoRoadSpotPrefix(game), table->GetViewIndex(), seat + (side ? 6 : 1), x, y);
}

bool KavoRoadSpot(int32_t game, bool side, int32_t& x, int32_t& y) {
  return KavoRoadSeatSpot(game, KavoRoadOwnSeat(), side, x, y);
}

int64_t KavoRoadSeatCash() {
  const int32_t seat = KavoRoadOwnSeat();
  if (seat < 0) return -1;
  // The plate control is 175 + seat (seat 2: 177); empty text gives -1, so "no plate" differs from
  // a plate showing 0.
  const std::string text = ControlText(KAVOROAD_TABLE, KAVOROAD_CASH_FIRST + seat);
  return text.empty() ? -1 : CentsOf(text.c_str());
}

bool KavoRoadDeal(const std::vector<int32_t>& cards) {
  CBlackJackServerTable* table = BlackjackServer();
  if (!table) return false;
  g_pShoe = new CKavoScriptedDeck(cards);
  table->SetShoe(g_pShoe);
  return true;
}

int32_t KavoRoadCardsLeft() {
  const CBlackJackServerTable* table = BlackjackServer();
  // -1 without a blackjack server, before any deal, or once the table's shoe is no longer the
  // road's deck.
  return table && g_pShoe && table->GetShoe() == g_pShoe ? static_cast<int32_t>(g_pShoe->CardsLeft()) : -1;
}

int64_t KavoRoadTotalBet() {
  const std::string text = ControlText(PANEL_SECTION_BETAREA, PANEL_CTRL_TOTALBET);
  return text.empty() ? -1 : CentsOf(text.c_str());
}

CBlackJackClientTable* KavoRoadClient() {
  CClientTableBase* table = CClientTableBase::GetCurrentClientTable();
  const char* name = table ? table->GetGameName() : nullptr;
  return name && std::string(name).find("KAVO") != std::string::npos ? static_cast<CBlackJackClientTable*>(table)
                                                                      : nullptr;
}

bool KavoRoadSideBet() {
  CBlackJackClientTable* table = KavoRoadClient();
  const int32_t seat = KavoRoadOwnSeat();
  // Only the Super Seven game's records are read as side-bet records; any other game gives false.
  if (!table || seat < 0 || std::string(table->GetGameName()) != KAVO_GAME_SUPERSEVEN) return false;
  const auto* record = static_cast<CSuperSevenPlayerData*>(table->GetPlayerRecord(seat));
  return record && record->GetSideBet();
}

SRoadRect KavoRoadControlRect(int32_t section, int32_t control) {
  CControlBase* box = SectionControl(section, control);
  const CRect r = box ? box->ScreenRect() : CRect();
  return {r.left, r.top, r.right, r.bottom};
}

bool KavoRoadEnabled(int32_t section, int32_t control) {
  const int32_t state = ControlState(section, control);
  // -1 is a control not found; disabled or hidden count as not enabled, and any other state,
  // pressed or lit, counts as enabled.
  return state != -1 && state != XGUI_DISABLED && state != XGUI_HIDDEN;
}

void KavoRoadClickEnabled(CAutopilot& pilot, int32_t section, int32_t control) {
  pilot.When(
      [section, control] {
        int32_t x = 0, y = 0;
        return KavoRoadEnabled(section, control) && ControlCentre(section, control, x, y);
      },
      [&pilot, section, control] {
        int32_t x = 0, y = 0;
        ControlCentre(section, control, x, y);
        pilot.QueueClick(x, y);
      },
      "click " + std::to_string(section) + "." + std::to_string(control) + " once enabled");
}

void KavoRoadAnswerInsurance(CAutopilot& pilot, bool take) {
  const int32_t answer = take ? KAVOROAD_INSURE_YES : KAVOROAD_INSURE_NO;
  // The insurance window is 203 + seat (seat 1: 204); the own seat is checked first, so a missing
  // seat never builds a window number.
  pilot.When([answer] { return KavoRoadOwnSeat() >= 0 && KavoRoadEnabled(KAVOROAD_INSURANCE_FIRST + KavoRoadOwnSeat(), answer); },
             [&pilot, answer] {
               int32_t x = 0, y = 0;
               ControlCentre(KAVOROAD_INSURANCE_FIRST + KavoRoadOwnSeat(), answer, x, y);
               pilot.QueueClick(x, y);
             },
             take ? "insurance taken" : "insurance declined");
}

void KavoRoadClickSeatSpot(CAutopilot& pilot, int32_t game, int32_t seat) {
  pilot.When(
      [game, seat] {
        int32_t x = 0, y = 0;
        return KavoRoadSeatSpot(game, seat, false, x, y);
      },
      [&pilot, game, seat] {
        int32_t x = 0, y = 0, wx = 0, wy = 0;
        KavoRoadSeatSpot(game, seat, false, x, y);
        // Spots come in screen points and go through RoadWindowPoint; the click is held
        // KAVOROAD_SPOT_HOLD passes.
        RoadWindowPoint(x, y, wx, wy);
        pilot.QueueClick(wx, wy, false, KAVOROAD_SPOT_HOLD);
      },
      "click the bet spot of seat " + std::to_string(seat));
}

void KavoRoadClickSpot(CAutopilot& pilot, int32_t game, bool side, bool right) {
  pilot.When(
      [game, side] {
        int32_t x = 0, y = 0;
        return KavoRoadSpot(game, side, x, y);
      },
      [&pilot, game, side, right] {
        int32_t x = 0, y = 0, wx = 0, wy = 0;
        KavoRoadSpot(game, side, x, y);
        RoadWindowPoint(x, y, wx, wy);
        pilot.QueueClick(wx, wy, right, KAVOROAD_SPOT_HOLD);
      },
      std::string("click the ") + (side ? "side-bet spot" : "bet spot"));
}

int32_t KavoRoadOwnCards() {
  CBlackJackClientTable* table = KavoRoadClient();
  const int32_t seat = KavoRoadOwnSeat();
  // No blackjack table or no seat reads 0, the same as a seat without cards.
  CBlackJackPlayerData* record = table && seat >= 0 ? table->GetPlayerRecord(seat) : nullptr;
  return record ? record->GetNumCards() : 0;
}

std::string KavoRoadMessageLine() {
  // The line scrolls through its control: what it shows is the scroll handler's message.
  CClientTableBase* table = CClientTableBase::GetCurrentClientTable();
  const char* shown = table ? table->GetScrollHandler().GetShown() : nullptr;
  return shown ? shown : "";
}

void KavoRoadToTable(CAutopilot& pilot, int32_t game, int32_t seat) {
  // The game's menu is game * 1000 and its join entry adds 910: game 1020 clicks 1020000, then
  // 1020910.
  constexpr int32_t kStartScreen = 4000, kPlayForFun = 4002, kMenuJoin = 910;
  pilot.Click(kStartScreen, kPlayForFun);
  FillMemberForm(pilot);
  pilot.Press(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).empty(); }, [] {},
            "the lobby with its balance")
      .Click(IDD_LOBBY, game * 1000)
      .Click(IDD_LOBBY, game * 1000 + kMenuJoin);
  // With a seat, the create waits until the join view reports that seat; without one, the room's
  // settings stay as shipped.
  if (seat >= 0)
    pilot.Click(TABLEJOIN_SETTINGS_PANEL, TABLESETTINGS_GROUP_POSITION + seat)
        .When([seat] { return GetMainClient()->GetJoinView() && GetMainClient()->GetJoinView()->GetChosenSeat() == seat; },
              [] {}, "the seat chosen in the room");
  pilot.Click(TABLEVIEW_WINDOW, TableCellId(1, TABLECELL_PART_CREATE));
}

void KavoRoadDealUnlessStarted(CAutopilot& pilot) {
  const auto dealable = [] { return KavoRoadEnabled(PANEL_SECTION_BETAREA, PANEL_CTRL_BET1); };
  const auto started = [] {
    // Chip 5 drawn disabled means betting has closed, so the deal has begun without DEAL.
    const int32_t chips = ControlState(PANEL_SECTION_CHIPS, KAVOROAD_CHIP5);
    return chips == XGUI_DISABLED;
  };
  // The step ends either way, but it clicks only while BET1 is enabled, so a run-out betting time
  // passes with no click.
  pilot.When([dealable, started] { return dealable() || started(); },
             [&pilot, dealable] {
               int32_t x = 0, y = 0;
               if (dealable() && ControlCentre(PANEL_SECTION_BETAREA, PANEL_CTRL_BET1, x, y)) pilot.QueueClick(x, y);
             },
             "DEAL, unless the deal started");
}

bool KavoRoadResultTold() {
  const CBlackJackClientTable* table = KavoRoadClient();
  const std::string& result = table ? table->GetResultLine() : std::string();
  // rfind at position 0 is a prefix test: the message line must begin with the result line, and an
  // empty result never counts.
  return !result.empty() && KavoRoadMessageLine().rfind(result, 0) == 0;
}

bool KavoRoadBettingOpen() {
  const int32_t state = ControlState(PANEL_SECTION_CHIPS, KAVOROAD_CHIP5);
  // Open needs his plate cash shown and chip 5 found and not disabled; lit or pressed chips still
  // count.
  return KavoRoadSeatCash() >= 0 && state != -1 && state != XGUI_DISABLED;
}

// His turn is read from STAND in the actions window alone.
bool KavoRoadHisTurn() { return KavoRoadEnabled(KAVOROAD_ACTIONS, KAVOROAD_STAND); }

// The lobby counts only while the table's window is no longer shown over it.
bool KavoRoadAtLobby() { return IsSectionShown(IDD_LOBBY) && !IsSectionShown(KAVOROAD_TABLE); }
