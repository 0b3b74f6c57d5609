/*
 * Reads one cashier proxy entry by the client's shared proxy-setting rules.
 */
#include "cashierproxy.h"

void ReadCashierProxy(const char* description, const char* entry, TCashierProxy& proxy) {
  ReadProxySetting(description, entry, proxy);
}
