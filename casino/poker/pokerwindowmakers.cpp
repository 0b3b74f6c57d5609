// The poker lobby's windows as the view makes them. The table list and the table picture are not
// part of this client yet: without them the view lists nothing and still plays a table it is
// told of.
#include "casino/poker/pokerwindows.h"
#include "ostrel/system/debug.h"

std::unique_ptr<CPokerListWindowBase> MakePokerListWindow(const SPokerWindowLinks&) {
  xprintf("MakePokerListWindow: no poker table list in this client");
  return nullptr;
}

std::unique_ptr<CPokerTableWindowBase> MakePokerTableWindow(const SPokerWindowLinks&, const TPokerTable&) {
  xprintf("MakePokerTableWindow: no poker table picture in this client");
  return nullptr;
}
