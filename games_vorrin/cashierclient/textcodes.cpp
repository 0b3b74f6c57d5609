// Text codes and player data of the "TextCodes" reply, and the placeholders they feed into the
// window texts and page templates.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cashiermessagebox.h"
#include "cashiertransfer.h"
#include "cashierwindow.h"
#include "ostrel/base/typedamount.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resdata.h"
#include "placeholders.h"

namespace {
constexpr const char* kSecCodeAmount = "SecCodeAmount";
constexpr const char* kPincode = "Pincode";
constexpr const char* kAmountControlName = "IDE_AMOUNT";
// How an amount is written: digits, and no more than the cents after the point; and the amounts
// no transfer can move, each told in its own words before anything is sent.
constexpr const char* kAmountFormat = "Please type the amount in digits, with a point before the cents, such as 250.50.";
constexpr const char* kAmountNegative = "The amount cannot be negative. Please type the amount to move, such as 250.50.";
constexpr const char* kAmountZero = "The amount must be more than 0.00. Please type the amount to move, such as 250.50.";
constexpr const char* kAmountTooLarge =
    "That amount is larger than any the cashier can move. Please type a smaller amount, such as 250.50.";
// The help text placeholder stays below this length.
constexpr size_t kHelpTextMax = 2048;

// A null text gives an empty string and a longer one is cut to field characters, e.g. "abcdef"
// with field 4 gives "abcd".
std::string Cut(const char* text, size_t field) {
  std::string cut = text ? text : "";
  if (cut.size() > field) cut.resize(field);
  return cut;
}

void ReadMoney(const char* text, TCashierMoney& amount) {
  // m_Error is 1 when Translate cannot read the text and 0 otherwise.
  amount.m_Error = TCashierMoney::Translate(text, amount) ? 0 : 1;
}
}  // namespace

int32_t CCashierWindow::ReadTextCodes(CKCBL& record) {
  // The chunk position is pushed first and popped on every return, so the caller's place in the
  // record is kept.
  record.PushChunk();
  if (!record.EnterChunk()) {
    record.PopChunk();
    return 0;
  }
  int32_t read = 1;
  // The loop ends after the item that set read to 0, so no later item is read.
  for (record.FirstItem(); record.ItemExists() && read; record.NextItem(0)) {
    // Only uncommented items of type 1 are read; the keyword is the code and string 0 is the
    // value, which is empty when missing.
    if (record.IsComment() || record.ItemType() != 1) continue;
    const std::string code = record.GetKeyword() ? record.GetKeyword() : "";
    const char* value = record.GetString(0);
    if (!value) value = "";
    // A readable SecCodeAmount is not skipped: it falls through and is also kept as a text code.
    if (xStricmp(code.c_str(), kSecCodeAmount) == 0) {
      ReadMoney(value, m_SecurityCodeAmount);
      if (m_SecurityCodeAmount.m_Error) {
        CashierMessageBox(CASHIER_CAPTION_ERROR, "Unable to retrive the secure code amount");
        read = 0;
        continue;
      }
    }
    if (xStricmp(code.c_str(), kPincode) == 0) {
      // The pincode is stored as the prefix plus at most CASHIER_PINCODE_MAX characters of the
      // value, and it is never passed to KeepPlayerData.
      read = AddTextCode(code.c_str(), (m_Prefix + Cut(value, CASHIER_PINCODE_MAX)).c_str());
      continue;
    }
    KeepPlayerData(code.c_str(), value);
    read = AddTextCode(code.c_str(), value);
  }
  record.PopChunk();
  return read;
}

void CCashierWindow::KeepPlayerData(const char* keyword, const char* value) {
  // These keywords match case-sensitively through strcmp, while the codes above use xStricmp, so a
  // keyword cased differently still becomes a text code but fills none of these fields;
  // ReversalOrder is kept uncut.
  if (std::strcmp(keyword, "UserCountryName") == 0) m_CountryName = Cut(value, CASHIER_COUNTRY_FIELD);
  if (std::strcmp(keyword, "UserEmail") == 0) m_Email = Cut(value, CASHIER_EMAIL_FIELD);
  if (std::strcmp(keyword, "FirePayCard") == 0) m_FirePayCard = Cut(value, CASHIER_CARD_FIELD);
  if (std::strcmp(keyword, "ReversalOrder") == 0) m_ReversalOrder = value;
  if (std::strcmp(keyword, "BonusBalance") == 0) ReadMoney(value, m_BonusBalance);
}

int32_t CCashierWindow::AddTextCode(const char* code, const char* text) {
  // Codes are appended without a duplicate check, and the lookups below return the first match.
  m_TextCodes.push_back({code, text});
  return 1;
}

int32_t CCashierWindow::CmdTextCode(const TArguments& a, bool) {
  if (a.size() < 2) return Stop("Malformed textcode command");
  // Every code equal to the name, ignoring case, is removed first, so the new text becomes the
  // only one and sits last in the list.
  std::erase_if(m_TextCodes, [&](const TTextCode& t) { return xStricmp(t.m_Code.c_str(), a[0].c_str()) == 0; });
  return AddTextCode(a[0].c_str(), a[1].c_str());
}

const std::string* CCashierWindow::TextCodeFor(const std::string& name) const {
  for (const TTextCode& t : m_TextCodes)
    if (!t.m_Code.empty() && xStrnicmp(name.c_str(), t.m_Code.c_str(), t.m_Code.size()) == 0) return &t.m_Text;
  return nullptr;
}

const std::string* CCashierWindow::TextCodeNamed(const char* code) const {
  for (const TTextCode& t : m_TextCodes)
    if (xStricmp(t.m_Code.c_str(), code) == 0) return &t.m_Text;
  return nullptr;
}

int32_t CCashierWindow::TextCodeNumber(const char* code, int32_t fallback) const {
  const std::string* text = TextCodeNamed(code);
  // A text that is present but not numeric gives 0 from strtol, not fallback; fallback is used
  // only when the code is missing.
  return text ? static_cast<int32_t>(std::strtol(text->c_str(), nullptr, 10)) : fallback;
}

std::string CCashierWindow::HelpTextOf(const char* windowName) const {
  std::string text;
  for (const auto& help : m_HelpTexts) {
    // Only the first help entry for the window counts, and a null window name matches none.
    if (!windowName || xStricmp(help->m_WindowName.c_str(), windowName) != 0) continue;
    for (const std::string& line : help->m_Texts) {
      if (line.size() <= 2) continue;
      // Lines of 2 characters or fewer are skipped, and each kept line adds 2 newlines; adding
      // stops before the total would reach kHelpTextMax, e.g. 2000 characters plus a 50-character
      // line plus 2 make 2052, so that line and the rest are dropped.
      if (text.size() + line.size() + 2 >= kHelpTextMax) break;
      text += line + "\n\n";
    }
    break;
  }
  return text;
}

std::string CCashierWindow::AmountText() const {
  int32_t id = 0;
  if (!ResolveId(kAmountControlName, &id)) return "";
  // The control is looked for first in the window being expanded and then through FindControl.
  CControlBase* control = m_pExpanding ? m_pExpanding->GetCtrl(id) : nullptr;
  if (!control) const_cast<CCashierWindow*>(this)->FindControl(id, &control, nullptr);
  if (!control) return "";
  // The amount as the send reads it, in cents; anything the send refuses shows as it was typed,
  // never as some other number.
  const char* text = control->GetTextBuffer(0);
  TCashierMoney amount;
  const ETypedAmount form = xReadTypedAmount(text, amount);
  if (form != ETypedAmount::Amount && form != ETypedAmount::Negative) return xTextOrEmpty(text);
  // Amounts and negative amounts are written again with TYPEDAMOUNT_DECIMALS decimals.
  return static_cast<const char*>(amount.GetString(-1, TYPEDAMOUNT_DECIMALS));
}

int32_t CCashierWindow::RefuseTypedAmount(CDialog* window) {
  int32_t id = 0;
  CControlBase* control = window && ResolveId(kAmountControlName, &id) ? window->GetCtrl(id) : nullptr;
  // The result is 0 when the send may go on (no control, an empty field, or a readable amount that
  // is not zero) and 1 after the player has been told why the amount is refused.
  if (!control) return 0;
  TCashierMoney amount;
  const char* refusal = nullptr;
  switch (xReadTypedAmount(control->GetTextBuffer(0), amount)) {
    case ETypedAmount::Empty:
      return 0;
    case ETypedAmount::Amount:
      // An amount equal to a default TCashierMoney is refused as zero.
      if (!(amount == TCashierMoney())) return 0;
      refusal = kAmountZero;
      break;
    case ETypedAmount::Negative:
      refusal = kAmountNegative;
      break;
    case ETypedAmount::TooLarge:
      refusal = kAmountTooLarge;
      break;
    case ETypedAmount::TooFine:
    case ETypedAmount::NotAnAmount:
      refusal = kAmountFormat;
      break;
  }
  CashierMessageBox(CASHIER_CAPTION_MESSAGE, refusal);
  return 1;
}

bool CCashierWindow::PlaceholderValue(const std::string& name, std::string* value) const {
  const std::pair<const char*, const std::string*> kept[] = {
      {"ACCOUNTID", &m_EWalletAccountId}, {"SECUREID", &m_EWalletSecureId},  {"GCBANK", &m_LocalBank},
      {"GCCITY", &m_LocalCity},           {"GCACCOUNTHOLDER", &m_LocalHolder}, {"GCACCOUNTNO", &m_LocalAccount},
      {"GCDEPOSITREFNO", &m_LastReferenceNumber}, {"FIREPAYCARD", &m_EWalletAccount},
      {"REVERSALORDER", &m_ReversalOrder}};
  // Stored fields are checked first, by exact and case-sensitive name.
  for (const auto& [key, text] : kept)
    if (name == key) return *value = *text, true;
  if (name == "HELPTEXT") {
    *value = HelpTextOf(m_pExpanding && m_pResData ? m_pResData->GetResName(m_pExpanding->GetID()) : nullptr);
    return true;
  }
  if (name == "AMOUNT") return *value = AmountText(), true;
  // USEREMAIL and BONUSBALANCE look up their code by its exact name and always succeed, with an
  // empty value when the code is missing; any other name uses prefix matching and fails when no
  // code matches.
  const char* codeOf = name == "USEREMAIL" ? "UserEmail" : name == "BONUSBALANCE" ? "BonusBalance" : nullptr;
  const std::string* text = codeOf ? TextCodeNamed(codeOf) : TextCodeFor(name);
  if (codeOf) return *value = text ? *text : "", true;
  if (!text) return false;
  *value = *text;
  return true;
}

int32_t CCashierWindow::ExpandPlaceholders(char* output, const char* source, int32_t size) {
  std::string expanded;
  const SPlaceholderResult result =
      ExpandPlaceholderText(source, [this](const std::string& n, std::string* v) { return PlaceholderValue(n, v); },
                            &expanded);
  if (output && size > 0) {
    // The output is cut to size - 1 characters and always terminated when size is positive, e.g.
    // size 4 and "abcdef" give "abc".
    const size_t n = std::min(expanded.size(), static_cast<size_t>(size) - 1);
    std::memcpy(output, expanded.data(), n);
    output[n] = '\0';
  }
  // The output is written even when 0 is returned; otherwise the result is the expanded length
  // plus 2, e.g. 5 for "abc".
  if (!result.m_Replaced || result.m_TooLong) return 0;
  return static_cast<int32_t>(expanded.size()) + 2;
}
