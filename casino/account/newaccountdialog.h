// The new account of the "KXV" casino: beside the name and password, the answer to a reminder
// question, the mother's maiden name and a currency, which go with the account as an XML text;
// its member details ask for the terms and the age.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "casino/account/logindialog.h"

// The account text: the two security answers and the currency, the last three characters of the
// chosen currency entry (its ISO code; the whole entry when it is shorter). What the player typed
// is escaped, so it stays text.
std::string xNewAccountXml(const std::string& reminder, const std::string& maidenName,
                           const std::string& currencyEntry);

class CNewAccountDialog : public CLoginDialog {
 public:
  explicit CNewAccountDialog(int32_t forFun) : CLoginDialog(forFun) {}

  std::unique_ptr<CMemberInfo> MakeMemberInfo() override;
  int32_t CheckInput() override;

 private:
  // The chosen currency entry's text; empty while the first entry (the prompt) is chosen.
  std::string ChosenCurrency() const;
};
