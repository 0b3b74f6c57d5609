// Which addresses the cashier's scripts may open in the browser, and the deposit address built
// from a pattern the server sends.
#pragma once

#include <cstdint>
#include <string>

// The local page of the local-bank deposit.
inline constexpr const char* CASHIER_LOCAL_BANK_PAGE = ".\\help\\gcdepositinfo.html";

// 1 for "help/page", ".\\help\\page" and the like: a relative name inside the help folder.
int32_t IsHelpPage(const std::string& address);
// 1 for "http:" and "https:" addresses (any case); scripts of the cashier's own resource script
// (own 1) may also open pages under "help/" of the install folder.
int32_t IsOpenableAddress(const std::string& address, bool own);
// The pattern with its first "%s" replaced by the key ("%%" stands for "%"); 0 when the pattern
// holds any other "%" directive.
int32_t FormatDepositAddress(const std::string& pattern, const std::string& key, std::string* address);
