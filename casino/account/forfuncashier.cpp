#include "casino/account/forfuncashier.h"

#include <cstdlib>
#include <cstring>

#include "casino/account/forfuncode.h"
#include "casino/mainclient/checkedformat.h"
#include "casino/mainclient/controltext.h"
#include "casino/mainclient/percentencode.h"
#include "casino/startup/clientresources.h"
#include "ostrel/base/typedamount.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/crypto/random.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/registry.h"
#include "ostrel/system/shell.h"
#include "stova/stova.h"
#include "stova/stovaproblem.h"

namespace {
constexpr const char* kCodeValue = "Code";
constexpr const char* kCounterValue = "Counter";
constexpr size_t kUrlSize = 2048;
// Room for the counter text; ParseCounter accepts at most nine digits.
constexpr uint32_t kCounterRoom = 32;
constexpr size_t kExplanationSize = 200;
// Ten integer digits, a sign, a point and two decimals.
constexpr size_t kMoneyText = 16;

// A money item that reads and parses.
bool ReadMoney(CResData& res, const char* name, TStovaMoney& value) {
  // Read into a temporary so value is left unchanged when the item is missing or has a money
  // error.
  TStovaMoney read;
  if (!res.GetItem(name, KMONEY, &read, KEND) || read.GetError()) return false;
  value = read;
  return true;
}

// A whole decimal number without sign, as the counter is kept.
bool ParseCounter(const char* text, uint32_t& value) {
  // At most nine digits, so the largest, 999999999, fits in uint32_t and strtoul can't overflow.
  // Leading zeros are accepted.
  if (!text || !*text || std::strlen(text) > 9) return false;
  for (const char* c = text; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  value = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
  return true;
}
}  // namespace

ForFunCashierDialog::ForFunCashierDialog() { ReadSettings(); }

ForFunCashierDialog::~ForFunCashierDialog() { Close(); }

int32_t ForFunCashierDialog::ReadSettings() {
  // FINISHED is set first, so any failed read leaves a dialog that Show refuses.
  m_nState = FINISHED;
  CResData* res = GetMainResources();
  if (!res || !res->EnterDataChunk()) return 0;
  bool ok = res->GetItem("FF_CashierType", KLONG, &m_nCashierType, KEND) != 0;
  if (ok && m_nCashierType != 0) {
    int32_t interval = 0;
    ok = ReadMoney(*res, "FF_WithdrawAmount", m_WithdrawAmount) &&
         res->GetItem("FF_RequestInterval", KLONG, &interval, KEND);
    m_nRequestInterval = static_cast<uint32_t>(interval);
  } else if (ok) {
    ok = ReadMoney(*res, "FF_MaxWithdraw", m_MaxWithdraw);
  }
  // The chunk is left before the result is checked, so it is exited on failure too.
  res->ExitDataChunk();
  if (!ok) return 0;
  m_AppName = GetMainString(STR_FORFUN_APPNAME, "");
  m_RegistryPath = "Software\\" + m_AppName + "\\";
  m_nState = TO_SHOW;
  return 1;
}

int32_t ForFunCashierDialog::Close() {
  // With no dialog, Close does nothing but return 1, so the destructor's call may follow an
  // earlier one.
  if (m_pDialog) m_pDialog->HideWindow();
  m_pDialog.reset();
  return 1;
}

int32_t ForFunCashierDialog::Show() {
  // Only the first Show builds the dialog. Later calls just report 1 while it is shown and 0 once
  // it is FINISHED, including after a failed create.
  if (m_nState == TO_SHOW) {
    CResData* res = GetMainResources();
    m_pDialog = std::make_unique<CDialog>();
    const int32_t id = IsEmailWay() ? IDD_FORFUN_EMAIL : IDD_FORFUN_AMOUNT;
    if (!res || !m_pDialog->Create(res, id, Callback, 0, this)) {
      m_pDialog.reset();
      m_nState = FINISHED;
      return 0;
    }
    if (IsEmailWay()) xSetControlText(m_pDialog.get(), IDC_FORFUN_EMAIL, FORFUN_EMAIL_HINT);
    m_nState = SHOWN;
  }
  return m_nState == FINISHED ? 0 : 1;
}

int32_t ForFunCashierDialog::Refill(const TStovaMoney& amount) {
  // A zero amount stands for the scripted withdraw amount, which is how RedeemCode asks for its
  // fixed credit.
  const TStovaMoney& credit = amount.IsZero() ? m_WithdrawAmount : amount;
  // Cleared first so a refusal by the cents check below is not told as an earlier database
  // problem.
  m_RefillProblem = EFileProblem::None;
  // A balance never holds a fraction of a cent, whatever a script or a caller asks for.
  if (!xIsWholeCents(credit)) return 0;
  CStovaConn db;
  uint32_t id = 0;
  int32_t found = 0, ok = 0;
  // Each step needs the one before it; any failure, or a missing player, leaves ok at 0.
  if (db.Init() && db.GetUserId(FORFUN_PLAYER, id, found) && found) db.IncUserCash(id, credit, 0, ok, 1);
  m_RefillProblem = xStovaFileProblem(db.GetLastFailure());
  c2stovaError error;
  while (db.GetLastStovaError(error)) xprintf("ForFunCashierDialog::Refill: %s", error.GetText());
  db.Exit();
  return ok ? 1 : 0;
}

void ForFunCashierDialog::Callback(int32_t event, int32_t, int32_t controlId, int32_t value, void* user) {
  auto* self = static_cast<ForFunCashierDialog*>(user);
  if (!self) return;
  // user is the this pointer that Show gave to Create. Focus is handled only when the control
  // gains it (value 1).
  if (event == GUIMSG_COMMAND) self->Command(controlId);
  else if (event == GUIMSG_FOCUS && value == 1) self->Focus(controlId);
}

void ForFunCashierDialog::Focus(int32_t controlId) {
  if (controlId != IDC_FORFUN_EMAIL) return;
  const char* text = m_pDialog->GetTextBuffer(IDC_FORFUN_EMAIL, 0);
  // The field is cleared only while it still holds the exact hint, so a typed address survives
  // refocusing.
  if (text && std::strcmp(text, FORFUN_EMAIL_HINT) == 0) xSetControlText(m_pDialog.get(), IDC_FORFUN_EMAIL, "");
}

void ForFunCashierDialog::Command(int32_t controlId) {
  switch (controlId) {
    case IDC_FORFUN_CREDIT:
      Credit();
      break;
    case IDC_FORFUN_CLOSE:
      // This only marks the dialog finished; it is not hidden here.
      m_nState = FINISHED;
      break;
    case IDC_FORFUN_REQUEST:
      RequestCode();
      break;
    case IDC_FORFUN_REDEEM:
      RedeemCode();
      break;
    case IDC_FORFUN_PAGE:
      OpenPage(GetMainString(STR_FORFUN_PAGE_URL, ""));
      break;
    default:
      break;
  }
}

// Only an amount above 0 and within the maximum credits; any other keeps the dialog open and says
// why in it, as does a refused write.
void ForFunCashierDialog::Credit() {
  // Typed amounts belong to the amount way only.
  if (IsEmailWay()) return;
  TStovaMoney amount;
  const ETypedAmount form = xReadTypedAmount(m_pDialog->GetTextBuffer(IDC_FORFUN_AMOUNT, 0), amount);
  if (form == ETypedAmount::Empty) {
    Explain(STR_FORFUN_NO_AMOUNT);
  } else if (form == ETypedAmount::NotAnAmount || form == ETypedAmount::TooFine) {
    Explain(STR_FORFUN_NOT_AN_AMOUNT);
  } else if (form == ETypedAmount::Negative || (form == ETypedAmount::Amount && amount <= 0)) {
    Explain(STR_FORFUN_NOT_POSITIVE);
  } else if (form == ETypedAmount::TooLarge || amount > m_MaxWithdraw) {
    // Digits beyond what money holds are more than any maximum too.
    char most[kMoneyText] = {};
    TStovaMoney::Print(m_MaxWithdraw, most, -1, 2);
    char line[kExplanationSize];
    xCheckedFormatText(line, sizeof line, GetMainString(STR_FORFUN_TOO_MUCH, ""), most);
    Explain(line);
  } else if (!Refill(amount)) {
    ExplainRefused();
  } else {
    m_nState = FINISHED;
  }
}

void ForFunCashierDialog::Explain(int32_t stringId) { Explain(GetMainString(stringId, "")); }

void ForFunCashierDialog::ExplainRefused() {
  // No recorded problem means the cents check or the database refused without a file failure, so
  // the plain not-booked text is shown.
  if (m_RefillProblem == EFileProblem::None) return Explain(STR_FORFUN_NOT_BOOKED);
  // The database's refusal in the words every file problem is told with.
  Explain(PlatformFileProblemText(GetMainString(STR_FORFUN_NOT_SAVED, "The practice money could not be added"),
                                  m_RefillProblem, xStovaFilePath())
              .c_str());
}

void ForFunCashierDialog::Explain(const char* text) {
  xSetControlText(m_pDialog.get(), IDC_FORFUN_MESSAGE, text);
  if (CControlBase* message = m_pDialog->GetCtrl(IDC_FORFUN_MESSAGE)) message->Validate();
}

void ForFunCashierDialog::RequestCode() {
  if (!IsEmailWay()) return;
  const uint32_t now = xGetTime();
  // The first request always passes. A later one within m_nRequestInterval of the last is ignored
  // without a word.
  if (m_nLastRequest != 0 && xTimeDiff(m_nLastRequest, now) <= m_nRequestInterval) return;
  // The time is taken before the address is checked, so even a request without '@' starts a new
  // interval.
  m_nLastRequest = now;
  const char* address = m_pDialog->GetTextBuffer(IDC_FORFUN_EMAIL, 0);
  if (!address || !std::strchr(address, '@')) return;
  char digits[5] = {};
  // A pending code is sent again; only when none can be read is a new one made and stored.
  if (!PendingCode(digits) && !StoreNewCode(digits)) return;
  char stored[FORFUN_CODE_STORED + 1] = {};
  if (!EncodeForFunCode(digits, stored)) return;
  const std::string counter = Counter();
  const std::string encodedAddress = xPercentEncode(address);
  // These are the four texts the scripted address takes, in order: encoded address, encoded code,
  // app name, counter. A format that doesn't fit them is logged and no page opens.
  const char* values[] = {encodedAddress.c_str(), stored, m_AppName.c_str(), counter.c_str()};
  char url[kUrlSize];
  if (xCheckedFormatTexts(url, sizeof url, GetMainString(STR_FORFUN_REQUEST_URL, ""), values, 4)) OpenPage(url);
  else xprintf("ForFunCashierDialog: string %d is no address of four texts", STR_FORFUN_REQUEST_URL);
  xSetControlText(m_pDialog.get(), IDC_FORFUN_EMAIL, "");
}

// The code is spent only once the credit is booked.
void ForFunCashierDialog::RedeemCode() {
  if (!IsEmailWay()) return;
  char digits[5] = {};
  const char* typed = m_pDialog->GetTextBuffer(IDC_FORFUN_CODE, 0);
  // A missing pending code or a wrong entry just clears the field, so the player can type again.
  if (!typed || !PendingCode(digits) || std::strncmp(typed, digits, FORFUN_CODE_DIGITS) != 0) {
    xSetControlText(m_pDialog.get(), IDC_FORFUN_CODE, "");
    return;
  }
  // A failed booking keeps the code pending, so the same code can be redeemed again.
  if (!Refill(TStovaMoney())) return;
  CRegKey key;
  if (key.Create(XREG_LOCAL_MACHINE, m_RegistryPath.c_str())) key.DeleteValue(kCodeValue);
  BumpCounter();
  m_nState = FINISHED;
}

bool ForFunCashierDialog::PendingCode(char (&digits)[5]) const {
  CRegKey key;
  char stored[FORFUN_CODE_STORED + 1] = {};
  // The key is only opened, never created; all three steps must succeed for digits to hold a code.
  return key.Open(XREG_LOCAL_MACHINE, m_RegistryPath.c_str()) && key.GetString(kCodeValue, stored, sizeof stored) &&
         DecodeForFunCode(stored, digits);
}

bool ForFunCashierDialog::StoreNewCode(char (&digits)[5]) {
  // digits is written up to index FORFUN_CODE_DIGITS, so that count must stay below 5.
  for (size_t i = 0; i < FORFUN_CODE_DIGITS; ++i) digits[i] = static_cast<char>('0' + xRand(9));
  digits[FORFUN_CODE_DIGITS] = '\0';
  char stored[FORFUN_CODE_STORED + 1] = {};
  CRegKey key;
  return EncodeForFunCode(digits, stored) && key.Create(XREG_LOCAL_MACHINE, m_RegistryPath.c_str()) &&
         key.SetString(kCodeValue, stored);
}

std::string ForFunCashierDialog::Counter() {
  CRegKey key;
  if (!key.Create(XREG_LOCAL_MACHINE, m_RegistryPath.c_str())) return "0";
  char text[kCounterRoom] = {};
  uint32_t value = 0;
  // The stored text is returned as it is, so "007" stays "007". An unreadable or malformed value
  // is reset to "0".
  if (key.GetString(kCounterValue, text, sizeof text) && ParseCounter(text, value)) return text;
  key.SetString(kCounterValue, "0");
  return "0";
}

bool ForFunCashierDialog::BumpCounter() {
  uint32_t value = 0;
  // Counter always yields text that parses, so value is set. After 999999999 comes the ten-digit
  // 1000000000, which the next read rejects and resets to "0".
  ParseCounter(Counter().c_str(), value);
  CRegKey key;
  return key.Create(XREG_LOCAL_MACHINE, m_RegistryPath.c_str()) &&
         key.SetString(kCounterValue, std::to_string(value + 1).c_str());
}

void ForFunCashierDialog::OpenPage(const char* address) {
  // A null or empty address, such as a missing page string read as "", opens nothing.
  if (address && *address) xShowURL(address);
}
