/*
 * Picks the account dialog classes for the casino code read from the main script. The member
 * dialog is the terms dialog for "KXV", the region dialog for "QRN" and the plain one otherwise.
 * The login dialog is the new-account dialog for "KXV" only.
 */
#include "casino/account/accountdialogs.h"

#include "casino/account/accepttermsdialog.h"
#include "casino/account/logindialog.h"
#include "casino/account/newaccountdialog.h"
#include "casino/account/regionmemberdialog.h"
#include "casino/startup/clientresources.h"
#include "ostrel/base/xstring.h"
#include "ostrel/resources/resdata.h"

std::string xCasinoCode() {
  CResData* res = GetMainResources();
  // Without main resources the code is read as an empty text, which matches neither casino.
  const char* code = res ? res->GetResString("STR_MEMBERTYPE", "") : "";
  return xTextOrEmpty(code);
}

std::unique_ptr<CMemberInfo> xMakeMemberDialog(const std::string& code) {
  // The comparison is exact and case-sensitive, so "kxv" gets the plain dialog.
  if (code == CASINO_CODE_TERMS) return std::make_unique<CAcceptTermsDialog>();
  if (code == CASINO_CODE_REGION) return std::make_unique<CRegionMemberDialog>();
  return std::make_unique<CMemberInfo>();
}

std::unique_ptr<CLoginDialog> xMakeLoginDialog(const std::string& code, int32_t forFun) {
  if (code == CASINO_CODE_TERMS) return std::make_unique<CNewAccountDialog>(forFun);
  return std::make_unique<CLoginDialog>(forFun);
}
