#include "kavoroad.h"

#include "client/clienttable.h"
#include "client/playerdata.h"
#include "common/tables/clienttablebase.h"
#include "common/widgets/panel.h"
#include "server/scripteddeck.h"
#include "server/servertable.h"
#include "support/controlreaders.h"
#include "support/tableplayer/scriptedplayer.h"

namespace {
CKavoScriptedDeck* g_pShoe = nullptr;

// The table's server half when it is a blackjack table (the module's own class, the same code as
// the suite's copy of it).
CBlackJackServerTable* BlackjackServer() {
  CServerTableBase* server = CServerTableBase::GetCurrentServerTable();
  const char* name = server ? server->GetGameName() : nullptr;
  return name && std::string(name).find("KAVO") != std::string::npos ? static_cast<CBlackJackServerTable*>(server)
                                                                      : nullptr;
}
}  // namespace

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

bool KavoRoadSpot(int32_t game, bool side, int32_t& x, int32_t& y) {
  const int32_t seat = KavoRoadOwnSeat();
  // The table is seen from the player's seat.
  const CBlackJackClientTable* table = KavoRoadClient();
  return seat >= 0 && table &&
         KavoSpotPoint(KavoRoadSpotPrefix(game), table->GetViewIndex(), seat + (side ? 6 : 1), x, y);
}

int64_t KavoRoadSeatCash() {
  const int32_t seat = KavoRoadOwnSeat();
  if (seat < 0) return -1;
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
  if (!table || seat < 0 || std::string(table->GetGameName()) != KAVO_GAME_SUPERSEVEN) return false;
  const auto* record = static_cast<CSuperSevenPlayerData*>(table->GetPlayerRecord(seat));
  return record && record->GetSideBet();
}
