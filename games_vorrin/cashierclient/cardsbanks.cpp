// Cards and banks, reversals and the cashier log: the commands and readers of the server's lists.
// They come with the lists themselves; until then each command and reader does nothing and
// succeeds, and no list holds anything.
#include "cashierwindow.h"

int32_t CCashierWindow::CmdChangeCreditcard(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdRemoveCreditcard(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdChangeWireBank(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdRemoveWirebank(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdGetSelectedWirebank(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdReqWireBankByCode(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdReqWireBankByName(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdReverseOrder(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdReverseAllOrders(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::CmdReqReversalList(const TArguments&, bool) { return 1; }
int32_t CCashierWindow::ReadReversalList(CKCBL&) { return 1; }
int32_t CCashierWindow::ReadCardTypes(CKCBL&) { return 1; }
int32_t CCashierWindow::ReadReggedCreditcards(CKCBL&) { return 1; }
int32_t CCashierWindow::ReadReggedWirebanks(CKCBL&) { return 1; }
int32_t CCashierWindow::ReadFoundBanks(CKCBL&) { return 1; }
int32_t CCashierWindow::ReadFoundBankCountries(CKCBL&) { return 1; }
int32_t CCashierWindow::ReadGlobalCollectAccounts(CKCBL&) { return 1; }
int32_t CCashierWindow::ReadCashierLog(CKCBL&) { return 1; }
void CCashierWindow::ReleaseLists() {}
