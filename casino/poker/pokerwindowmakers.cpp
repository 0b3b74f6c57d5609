// The poker lobby's windows as the view makes them.
#include "casino/poker/pokerlistwindow.h"
#include "casino/poker/pokertablewindow.h"
#include "casino/poker/pokerwindows.h"

std::unique_ptr<CPokerListWindowBase> MakePokerListWindow(const SPokerWindowLinks& links) {
  return std::make_unique<CPokerListWindow>(links);
}

std::unique_ptr<CPokerTableWindowBase> MakePokerTableWindow(const SPokerWindowLinks& links, const TPokerTable& table) {
  return std::make_unique<CPokerTableWindow>(links, table);
}
