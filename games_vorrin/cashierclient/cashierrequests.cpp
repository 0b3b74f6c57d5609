/*
 * Builds the cashier's request items in a record: each request is one item named by its
 * CASHIER_REQ_ constant, carrying no values, strings or two longs. Each adder passes on NewItem's
 * result, so 0 tells the caller the item did not go in.
 */
#include "cashierrequests.h"

#include "ostrel/base/xstring.h"
#include "ostrel/kcbl/kcbl.h"

// A null name adds nothing and gives 0.
int32_t AddCashierRequest(CKCBL& record, const char* name) { return name ? record.NewItem(name, KEND) : 0; }

int32_t AddLoginRequest(CKCBL& record, const char* userName, const char* password, const char* machineAddress) {
  // Null texts are sent as empty strings, so the item carries three strings.
  return record.NewItem(CASHIER_REQ_LOGIN, KSTRING, xTextOrEmpty(userName), KSTRING, xTextOrEmpty(password), KSTRING,
                        xTextOrEmpty(machineAddress), KEND);
}

int32_t AddWireBankCountriesRequest(CKCBL& record) {
  // The request carries one empty string as its value.
  return record.NewItem(CASHIER_REQ_WIREBANKCOUNTRIES, KSTRING, "", KEND);
}

// The startup requests in a fixed order; the first failing item stops the batch and gives 0, with
// the earlier items left in the record.
int32_t AddStartupRequests(CKCBL& record) {
  for (const char* name : {CASHIER_REQ_TEXTCODES, CASHIER_REQ_CARDTYPES, CASHIER_REQ_REGGEDCARDS,
                           CASHIER_REQ_REGGEDWIREBANKS, CASHIER_REQ_TRANSFERINFO, CASHIER_REQ_OVERRIDES})
    if (!AddCashierRequest(record, name)) return 0;
  return AddWireBankCountriesRequest(record) && AddCashierRequest(record, CASHIER_REQ_COLLECTACCOUNTS) ? 1 : 0;
}

int32_t AddTextDataRequest(CKCBL& record, const char* windowName) {
  return record.NewItem(CASHIER_REQ_TEXTDATA, KSTRING, xTextOrEmpty(windowName), KEND);
}

int32_t AddLogRequest(CKCBL& record, int32_t first, int32_t second) {
  return record.NewItem(CASHIER_REQ_LOG, KLONG, first, KLONG, second, KEND);
}
