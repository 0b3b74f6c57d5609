// The account dialogs by casino code (the main script's "STR_MEMBERTYPE"): "KXV" asks for the
// terms and the age and takes security answers and a currency with a new account, "QRN" keeps a
// region and the member pages on the casino's site, any other code has the plain dialogs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CLoginDialog;
class CMemberInfo;

inline constexpr const char CASINO_CODE_TERMS[] = "KXV";
inline constexpr const char CASINO_CODE_REGION[] = "QRN";

// The main script's casino code; empty while it has none.
std::string xCasinoCode();
std::unique_ptr<CMemberInfo> xMakeMemberDialog(const std::string& code);
std::unique_ptr<CLoginDialog> xMakeLoginDialog(const std::string& code, int32_t forFun);
