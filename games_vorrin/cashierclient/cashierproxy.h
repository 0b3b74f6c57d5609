// The cashier's two proxy settings from the client's proxy description: "CashierProxy" for the
// entry server's link (its second value switches that link's encryption on) and "CpProxy" for the
// process link (its second value is read and not used). Values: use flag, second flag, host, port.
#pragma once

#include "common/info/proxyentry.h"

inline constexpr const char* CASHIER_PROXY_ENTRY = "CashierProxy";
inline constexpr const char* CASHIER_PROCESS_PROXY_ENTRY = "CpProxy";

using TCashierProxy = TProxySetting;

// ReadProxySetting's rules, shared with the client's own settings.
void ReadCashierProxy(const char* description, const char* entry, TCashierProxy& proxy);
