/*
 * Plays the cashier server for one demonstration account. Install gives a fixed "Login" reply and
 * hands every record that begins with a chunk to Respond. Respond reads the cashier chunk and
 * sends each request item it knows to a handler, and each handler appends its answer to one
 * outgoing cashier chunk, which goes back as a single record. The handlers share the balance, the
 * card and bank lists, the history and the next order number, so a transfer or reversal changes
 * what later StartUp, Log and Reversals answers show. Amounts are kept in cents throughout.
 */
#include "support/comm/fakecashierdemo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "ostrel/kcbl/kcbl.h"
#include "support/comm/faketables.h"

namespace {

// Seconds in a day (86400), used to date the seeded history back from m_Now.
constexpr int64_t kDay = 24 * 60 * 60;
// Names of the list boxes' prompt entries. Transfer prefixes the chosen entry with "Card " and the
// like, so picking the prompt gives a method such as "Card Choose one of your cards", which
// Deposit and Withdraw detect with find.
constexpr const char* kChooseCard = "Choose one of your cards";
constexpr const char* kChooseBank = "Choose one of your banks";

// The value of the first item with this keyword, or "" when there is none, so a missing amount
// parses as -1 and a missing name counts as empty.
std::string Value(const std::vector<std::pair<std::string, std::string>>& items, const char* keyword) {
  for (const auto& [key, value] : items)
    if (key == keyword) return value;
  return "";
}

// Keeps only the digits and returns the last four, or all of them when there are fewer: "4000 1234
// 5678 9010" gives "9010", and "12-3" gives "123", which the card registration rejects.
std::string Last4(const std::string& number) {
  std::string digits;
  for (char c : number)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  return digits.size() >= 4 ? digits.substr(digits.size() - 4) : digits;
}

// The help lines of a window, as the operator writes them.
struct SHelp {
  const char* m_Window;
  const char* m_Control;
  std::vector<const char*> m_Lines;
};
// Looked up by window name in HelpTexts; each window's lines are sent numbered from 1.
const SHelp kHelp[] = {
    {"IDW_DCREDITCARD", "IDS_WINDOW_HELP",
     {"Choose one of your registered cards and enter the amount.",
      "The card security code is the three or four digits on the back of your card.",
      "Deposits of up to 1,000.00 at a time are credited at once."}},
    {"IDW_WCREDITCARD", "IDS_WINDOW_HELP",
     {"A withdrawal stays pending for 48 hours; until it is paid out you can reverse it",
      "from your history and the amount is back in your account at once."}},
    {"IDW_WWIRETRANSFER", "IDS_WINDOW_HELP",
     {"Choose one of your registered banks, or register a new one.",
      "A wire transfer reaches your bank in three to five working days."}},
    {"IDW_ADDCC", "IDS_WINDOW_HELP",
     {"Register a card in your own name. Give it a name you will recognise,",
      "such as \"My blue card\"."}},
    {"IDW_ADDWIREBANK", "IDS_WINDOW_HELP", {"Find your bank by its code or by its name and address."}},
    {"IDW_DFIREPAY", "IDS_WINDOW_HELP", {"Enter the number of your e-wallet and the amount."}},
    {"IDW_DNETELLER", "IDS_WINDOW_HELP", {"Enter your wallet account, its secure id and the amount."}},
    {"IDW_DLOCALBANK", "IDS_WINDOW_HELP",
     {"Pay from your own bank account: choose the bank, then ask for a reference number",
      "and quote it with your transfer."}},
    {"IDW_WLOCALBANK", "IDS_WINDOW_HELP", {"Withdrawals to a local bank arrive within two working days."}},
    {"IDW_SECCODE", "IDS_WINDOW_HELP",
     {"Deposits and withdrawals of 500.00 or more ask for your security code.",
      "Choose a code that you do not use anywhere else."}},
    {"IDW_INFO", "IDS_INFO",
     {"Deposits: by card, e-wallet, online wallet or local bank transfer; up to 1,000.00 at a time.",
      "Withdrawals: to your card, by wire transfer or to a local bank; at most your balance.",
      "History: every deposit and withdrawal, by period. Pending withdrawals can be reversed.",
      "Questions? Our support desk answers every day from 8:00 to 24:00.",
      "All amounts are in euro."}},
};

}  // namespace

// Seeds two cards, one bank and a history dated back from now, so the log's time frames have
// entries to filter.
CFakeCashierDemo::CFakeCashierDemo(int32_t loginValue, std::time_t now) : m_LoginValue(loginValue), m_Now(now) {
  m_Cards = {{"My card 1111", "**** **** **** 1111", "Card", "Alex Vorrin", 2029, 5, 2023, 1},
             {"Travel card 2222", "**** **** **** 2222", "Card with issue number", "Alex Vorrin", 2028, 11, 2024, 3}};
  m_Banks = {{"My savings bank", "**** 4321", "Hafengasse 12\n1010 Vienna"}};
  // Oldest first; Log walks it backwards. Only the last entry is pending, and it takes order 1001,
  // so the next order number is 1002 after construction.
  m_History = {
      {m_Now - 200 * kDay, "Deposit", "Card My card 1111", 7500, "Accepted", ""},
      {m_Now - 100 * kDay, "Deposit", "E-wallet", 3000, "Accepted", ""},
      {m_Now - 45 * kDay, "Deposit", "Card My card 1111", 10000, "Accepted", ""},
      {m_Now - 12 * kDay, "Withdrawal", "Wire transfer My savings bank", 2000, "Paid out", ""},
      {m_Now - 2 * kDay, "Deposit", "Card Travel card 2222", 5000, "Accepted", ""},
      {m_Now - 1 * kDay, "Withdrawal", "Card My card 1111", 4000, "Pending", std::to_string(m_NextOrder++)},
  };
}

// Works on the magnitude and adds the sign at the end. Example: -123450 gives whole 123450, units
// "1234", then "1,234", fraction ".50", and the result "-1,234.50".
std::string CFakeCashierDemo::Money(int64_t cents) {
  const bool negative = cents < 0;
  const uint64_t whole = static_cast<uint64_t>(negative ? -cents : cents);
  std::string units = std::to_string(whole / 100);
  // Commas go in from the right in steps of three, so each insertion leaves the earlier positions
  // valid: "1234567" becomes "1234,567" and then "1,234,567".
  for (int i = static_cast<int>(units.size()) - 3; i > 0; i -= 3) units.insert(static_cast<size_t>(i), ",");
  char fraction[8];
  // ".dd" plus the terminator fits the 8-byte buffer.
  std::snprintf(fraction, sizeof fraction, ".%02u", static_cast<unsigned>(whole % 100));
  return (negative ? "-" : "") + units + fraction;
}

// Builds the number from its digits and counts the decimals after the point. Spaces are skipped
// anywhere and commas only before the point. A second point, a comma after the point, a third
// decimal, a 13th digit or any other character returns -1.
int64_t CFakeCashierDemo::ParseAmount(const std::string& text) {
  int64_t units = 0;
  int digits = 0, decimals = -1;
  for (char c : text) {
    if (c == ',' && decimals < 0) continue;
    if (c == '.' && decimals < 0) {
      decimals = 0;
    } else if (std::isdigit(static_cast<unsigned char>(c)) && decimals < 2 && digits < 12) {
      units = units * 10 + (c - '0');
      ++digits;
      if (decimals >= 0) ++decimals;
    } else if (c != ' ') {
      return -1;
    }
  }
  // "", "." and "  " contain no digit and are no amount.
  if (digits == 0) return -1;
  // Scales the digits to cents. "10" (no point) is multiplied by 100 to 1000. "10.5" has one
  // decimal and becomes 105 × 10 = 1050. "1,000.00" becomes 100000. The 12-digit cap keeps the
  // result well inside int64.
  for (int d = decimals < 0 ? 0 : decimals; d < 2; ++d) units *= 10;
  return units;
}

// Formats in UTC as "YYYY-MM-DD HH:MM", the format of the log and reversal list.
std::string CFakeCashierDemo::Date(std::time_t when) const {
  std::tm tm{};
  gmtime_r(&when, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
  return text;
}

// The Login reply carries the login value, which every reply chunk repeats. Every cashier packet's
// first keyword is "{", so one responder for "{" receives them all; the lambda captures this.
void CFakeCashierDemo::Install(CFakeUserProcess& fake) {
  CKCBL login;
  login.NewItem("Login", KEND);
  login.NewItem("Success", KLONG, m_LoginValue, KEND);
  fake.Answer("Login", {RecordText(login)});
  fake.AnswerWith("{", [this](const std::string& record) { return Respond(record); });
}

// Answers with at most one record, holding the answers to every known request in the packet, in
// the packet's order.
std::vector<std::string> CFakeCashierDemo::Respond(const std::string& record) {
  CKCBL in;
  // An unreadable record, or one without the PrivatePlayerData/Cashier chunk, gets no answer.
  if (!in.Import(record.c_str(), static_cast<int32_t>(record.size())) || !in.MainChunk() || !in.FirstItem() ||
      !in.FindSubChunk("PrivatePlayerData", "Cashier") || !in.EnterChunk())
    return {};
  CKCBL out;
  // The reply chunk carries the same header the cashier sends: PrivatePlayerData, Cashier, the
  // login value and 0.
  out.NewChunk(KSTRING, "PrivatePlayerData", KSTRING, "Cashier", KLONG, m_LoginValue, KLONG, 0, KEND);
  bool answered = false;
  // Walks the items of the received cashier chunk; each handler appends to the same out chunk.
  for (bool more = in.FirstItem(); more; more = in.NextItem(0)) {
    const std::string keyword = in.GetKeyword() ? in.GetKeyword() : "";
    const std::string value0 = in.GetString(0) ? in.GetString(0) : "";
    const std::string value1 = in.GetString(1) ? in.GetString(1) : "";
    // A transfer arrives as a sub-chunk named "ReqTransfer" whose second value is the window that
    // sent it.
    if (in.ItemType() == 2 && value0 == "ReqTransfer") {
      TItems items;
      if (in.EnterChunk()) {
        // Collects the transfer's fields as keyword and first value. ExitChunk returns to the
        // cashier chunk, so the outer NextItem continues after the transfer.
        for (bool item = in.FirstItem(); item; item = in.NextItem(0))
          if (in.GetKeyword()) items.emplace_back(in.GetKeyword(), in.GetString(0) ? in.GetString(0) : "");
        in.ExitChunk();
      }
      Transfer(out, value1, items);
    } else if (keyword == "ReqTextCodes") {
      StartUp(out);
    } else if (keyword == "ReqTextData") {
      HelpTexts(out, value0);
    } else if (keyword == "ReqLog") {
      // atoi gives 0 for missing or non-numeric text, and Log then counts nothing back for that
      // field.
      Log(out, std::atoi(value0.c_str()), std::atoi(value1.c_str()));
    } else if (keyword == "ReqReversalList") {
      Reversals(out);
    } else if (keyword == "ReqReverseOrder") {
      Reverse(out, value0);
    } else if (keyword == "ReqReverseAllOrders") {
      ReverseAll(out);
    } else if (keyword == "RemoveCreditcard") {
      // Removes every card with that name, duplicates included, and resends the list; the cards
      // after it are numbered again.
      std::erase_if(m_Cards, [&](const SCard& c) { return c.m_Name == value0; });
      Cards(out);
    } else if (keyword == "RemoveWirebank") {
      std::erase_if(m_Banks, [&](const SBank& b) { return b.m_Name == value0; });
      Banks(out);
    } else if (keyword == "ReqWireBankByCode" || keyword == "ReqWireBankByName") {
      // A non-numeric code type parses as 0, which FoundBanks sends as 1.
      FoundBanks(out, static_cast<uint32_t>(std::strtoul(value0.c_str(), nullptr, 10)));
    } else {
      // Skipping here keeps the item from counting as answered.
      continue;  // the start-up packet's other requests come with "ReqTextCodes"
    }
    answered = true;
  }
  out.ExitChunk();
  // With no known request the fake stays silent rather than sending an empty chunk.
  if (!answered) return {};
  return {RecordText(out)};
}

// Sends everything the cashier loads at start: text codes, per-window transfer info, card types,
// both registered lists, bank countries and collection accounts.
void CFakeCashierDemo::StartUp(CKCBL& out) {
  std::tm tm{};
  gmtime_r(&m_Now, &tm);
  out.NewChunk(KSTRING, "TextCodes", KEND);
  // The year comes from m_Now in UTC, the same clock as the history.
  out.NewItem("ServerYear", KSTRING, std::to_string(tm.tm_year + 1900).c_str(), KEND);
  // Amounts from which the security code is asked for, the card deposit's and each method's.
  for (const char* code : {"SecCodeAmount", "FirePaySecCodeAmount", "NetellerSecCodeAmount", "WithCreditCardSecAmount",
                           "WithWiretransferSecAmount"})
    out.NewItem(code, KSTRING, "500.00", KEND);
  out.NewItem("UserCountryName", KSTRING, "Austria", KEND);
  out.NewItem("UserEmail", KSTRING, "alex@vorrin.example", KEND);
  out.NewItem("BonusBalance", KSTRING, "0.00", KEND);
  // Read from the current balance, so a start-up after transfers shows their effect.
  out.NewItem("Balance", KSTRING, Money(m_Balance).c_str(), KEND);
  out.ExitChunk();
  out.NewChunk(KSTRING, "TransferInfo", KEND);
  // Each window gets an empty chunk of its own.
  for (const char* window : {"IDW_DCREDITCARD", "IDW_WCREDITCARD", "IDW_WWIRETRANSFER", "IDW_DFIREPAY", "IDW_DNETELLER",
                             "IDW_DLOCALBANK", "IDW_WLOCALBANK", "IDW_SECCODE"}) {
    out.NewChunk(KSTRING, window, KEND);
    out.ExitChunk();
  }
  out.ExitChunk();
  out.NewChunk(KSTRING, "CardTypes", KEND);
  // The type names must match the m_Type values the cards carry.
  out.NewItem("Type", KSTRING, "Card", KBOOL, 0, KBOOL, 0, KEND);
  out.NewItem("Type", KSTRING, "Card with issue number", KBOOL, 1, KBOOL, 1, KEND);
  out.ExitChunk();
  Cards(out);
  Banks(out);
  out.NewChunk(KSTRING, "FoundBankCountries", KEND);
  // The -1 entry is the box's prompt, as in the card and bank lists.
  out.NewItem("Country", KSTRING, "Choose the bank's country", KLONG, -1, KEND);
  out.NewItem("Country", KSTRING, "Austria", KLONG, 4, KEND);
  out.NewItem("Country", KSTRING, "Switzerland", KLONG, 1, KEND);
  out.NewItem("Country", KSTRING, "United Kingdom", KLONG, 3, KEND);
  out.NewItem("Country", KSTRING, "United States", KLONG, 2, KEND);
  out.NewItem("Country", KSTRING, "Other countries", KLONG, 0, KEND);
  out.ExitChunk();
  out.NewChunk(KSTRING, "GlobalCollectAccounts", KEND);
  out.NewItem("Account", KSTRING, "AT", KSTRING, "Harbour Savings Bank", KSTRING, "Vienna", KSTRING, "100200300",
              KSTRING, "VIC-01", KSTRING, "HSBVATWW", KSTRING, "EUR", KEND);
  out.NewItem("Account", KSTRING, "AT", KSTRING, "Alpine Cooperative Bank", KSTRING, "Graz", KSTRING, "400500600",
              KSTRING, "VIC-02", KSTRING, "ACBVATGR", KSTRING, "EUR", KEND);
  out.NewItem("Account", KSTRING, "DE", KSTRING, "Rhine Merchant Bank", KSTRING, "Cologne", KSTRING, "700800900",
              KSTRING, "VIC-03", KSTRING, "RMBVDEKK", KSTRING, "EUR", KEND);
  out.ExitChunk();
}

// The list opens with the prompt entry, and the cards follow numbered from 1 in list order.
void CFakeCashierDemo::Cards(CKCBL& out) {
  out.NewChunk(KSTRING, "ReggedCreditcards", KEND);
  // The box's prompt: an entry that is no card (number -1), as the operator's list begins.
  out.NewChunk(KSTRING, kChooseCard, KLONG, -1, KSTRING, "", KLONG, 0, KSTRING, "", KLONG, 0, KBOOL, 1, KEND);
  out.ExitChunk();
  int32_t number = 1;
  for (const SCard& card : m_Cards) {
    // Years go as text and months as numbers, in the order expiry and then valid-from.
    out.NewChunk(KSTRING, card.m_Name.c_str(), KLONG, number++, KSTRING, std::to_string(card.m_ExpYear).c_str(),
                 KLONG, card.m_ExpMonth, KSTRING, std::to_string(card.m_FromYear).c_str(), KLONG, card.m_FromMonth,
                 KBOOL, 1, KEND);
    out.NewItem("IDS_CARDTYPE", KSTRING, card.m_Type.c_str(), KEND);
    out.NewItem("IDE_CARDHOLDER", KSTRING, card.m_Holder.c_str(), KEND);
    out.NewItem("IDE_CARDNUMBER", KSTRING, card.m_Number.c_str(), KEND);
    out.ExitChunk();
  }
  out.ExitChunk();
}

// Same layout as Cards: the prompt with -1, then each bank numbered from 1 with its masked account
// and address.
void CFakeCashierDemo::Banks(CKCBL& out) {
  out.NewChunk(KSTRING, "ReggedWirebanks", KEND);
  out.NewChunk(KSTRING, kChooseBank, KLONG, -1, KEND);
  out.ExitChunk();
  int32_t number = 1;
  for (const SBank& bank : m_Banks) {
    out.NewChunk(KSTRING, bank.m_Name.c_str(), KLONG, number++, KEND);
    out.NewItem("IDE_WIREACCOUNT", KSTRING, bank.m_Account.c_str(), KEND);
    out.NewItem("IDM_WIREADDRESS", KSTRING, bank.m_Address.c_str(), KEND);
    out.ExitChunk();
  }
  out.ExitChunk();
}

void CFakeCashierDemo::HelpTexts(CKCBL& out, const std::string& window) {
  out.NewChunk(KSTRING, "HelpTexts", KEND);
  out.NewChunk(KSTRING, window.c_str(), KEND);
  const SHelp* help = nullptr;
  // The last match wins. An unknown window still gets its chunk with the default CtrlID and no
  // lines.
  for (const SHelp& h : kHelp)
    if (window == h.m_Window) help = &h;
  out.NewItem("CtrlID", KSTRING, help ? help->m_Control : "IDS_WINDOW_HELP", KEND);
  if (help) {
    int32_t line = 1;
    // The item keywords are the line numbers "1", "2" and so on.
    for (const char* text : help->m_Lines) out.NewItem(std::to_string(line++).c_str(), KSTRING, text, KEND);
  }
  out.ExitChunk();
  out.ExitChunk();
}

// Each command is an item with no values, such as "ReverseOrderDone".
void CFakeCashierDemo::RunScripts(CKCBL& out, const std::vector<std::string>& commands) {
  out.NewChunk(KSTRING, "CashierScript", KEND);
  for (const std::string& command : commands) out.NewItem(command.c_str(), KEND);
  out.ExitChunk();
}

// The balance is read when this runs, so handlers call it after changing m_Balance.
void CFakeCashierDemo::Result(CKCBL& out, const std::string& text) {
  out.NewChunk(KSTRING, "CashierScript", KEND);
  out.NewItem("TextCode", KSTRING, "TransferResult", KSTRING, text.c_str(), KEND);
  out.NewItem("TextCode", KSTRING, "Balance", KSTRING, Money(m_Balance).c_str(), KEND);
  out.NewItem("Windows", KSTRING, "IDW_RESULT", KEND);
  out.ExitChunk();
}

// Dispatches on the sending window; every transfer field is read by its control name.
void CFakeCashierDemo::Transfer(CKCBL& out, const std::string& window, const TItems& items) {
  const std::string amount = Value(items, "IDE_AMOUNT");
  if (window == "IDW_DCREDITCARD") {
    // The method holds the chosen box entry's text, which is the prompt's text when no card was
    // picked.
    Deposit(out, "Card " + Value(items, "IDC_REGGEDCARDS"), amount);
  } else if (window == "IDW_DFIREPAY") {
    Deposit(out, "E-wallet", amount);
  } else if (window == "IDW_DNETELLER") {
    Deposit(out, "Online wallet", amount);
  } else if (window == "IDW_WCREDITCARD") {
    Withdraw(out, "Card " + Value(items, "IDC_REGGEDCARDS"), amount);
  } else if (window == "IDW_WWIRETRANSFER") {
    Withdraw(out, "Wire transfer " + Value(items, "IDC_WIREBANKS"), amount);
  } else if (window == "IDW_WLOCALBANK") {
    // The kChooseBank check in Withdraw applies here only when this box's entry carries that text.
    Withdraw(out, "Local bank " + Value(items, "IDC_WLOCALBANKS"), amount);
  } else if (window == "IDW_ADDCC") {
    const std::string name = Value(items, "IDE_ADDCARDNAME");
    const std::string number = Value(items, "IDE_CARDNUMBER");
    // Requires a name and at least four digits; otherwise nothing is registered.
    if (name.empty() || Last4(number).size() < 4) {
      Result(out, "Please give the card a name and enter its whole number.");
      return;
    }
    // Stores only the masked last four digits. Missing date fields become 0 through atoi.
    m_Cards.push_back({name, "**** **** **** " + Last4(number), Value(items, "IDC_CARDTYPES"),
                       Value(items, "IDE_CARDHOLDER"), std::atoi(Value(items, "IDC_EXPYEAR").c_str()),
                       std::atoi(Value(items, "IDC_EXPMONTH").c_str()), std::atoi(Value(items, "IDC_FROMYEAR").c_str()),
                       std::atoi(Value(items, "IDC_FROMMONTH").c_str())});
    // The refreshed list goes ahead of the result script in the same reply.
    Cards(out);
    Result(out, "Your card \"" + name + "\" has been registered.");
  } else if (window == "IDW_CHANGECC") {
    const std::string from = Value(items, "IDE_CARDNAMEOLD"), to = Value(items, "IDE_CHANGECARDNAME");
    // Renames every card with the old name. An empty new name or no match changes nothing, but the
    // reply still says the card is saved.
    for (SCard& card : m_Cards)
      if (card.m_Name == from && !to.empty()) card.m_Name = to;
    Cards(out);
    Result(out, "Your card has been saved.");
  } else if (window == "IDW_ADDWIREBANK") {
    const std::string name = Value(items, "IDE_ADDWIREBANKNAME");
    // An empty name becomes "New bank"; the account is masked with whatever Last4 returns.
    m_Banks.push_back({name.empty() ? "New bank" : name, "**** " + Last4(Value(items, "IDE_ADDWIREACCOUNTNAMEFIRST")),
                       Value(items, "IDE_ADDWIREBANKADDRESS")});
    Banks(out);
    // back() gives the stored name, which may be the "New bank" default.
    Result(out, "Your bank \"" + m_Banks.back().m_Name + "\" has been registered.");
  } else if (window == "IDW_CHANGEWIREBANK") {
    const std::string from = Value(items, "IDE_WIREREFERNAMEOLD"), to = Value(items, "IDE_CHANGEWIREREFERNAME");
    for (SBank& bank : m_Banks)
      if (bank.m_Name == from && !to.empty()) bank.m_Name = to;
    Banks(out);
    Result(out, "Your bank has been saved.");
  } else if (window == "IDW_SECCODE") {
    Result(out, Value(items, "IDE_SECCODE_NEW").empty() ? "Please enter a new security code."
                                                        : "Your security code has been changed.");
  } else if (window == "IDW_DLOCALBANK") {
    // A local bank deposit only hands out a reference number. It uses up an order number but
    // changes neither the balance nor the history.
    out.NewChunk(KSTRING, "GlobalCollectRefNo", KEND);
    out.NewItem("RefNo", KSTRING, ("VR-" + std::to_string(m_NextOrder++)).c_str(), KEND);
    out.ExitChunk();
  } else {
    Result(out, "This kind of transfer is not offered.");
  }
}

// Order of checks: prompt chosen, then a valid amount, then the limit.
void CFakeCashierDemo::Deposit(CKCBL& out, const std::string& method, const std::string& amountText) {
  if (method.find(kChooseCard) != std::string::npos) return Result(out, "Please choose one of your cards first.");
  const int64_t amount = ParseAmount(amountText);
  // Covers both -1 (no amount) and 0.
  if (amount <= 0) return Result(out, "Please enter the amount to deposit, such as 25.00.");
  // The limit itself passes: 100000 (1,000.00) is accepted, 100001 is refused. A refusal is logged
  // but leaves the balance unchanged.
  if (amount > kDepositLimit) {
    m_History.push_back({m_Now, "Deposit", method, amount, "Refused", ""});
    return Result(out, "Your deposit of " + Money(amount) + " was refused: at most " + Money(kDepositLimit) +
                           " can be deposited at a time.");
  }
  m_Balance += amount;
  m_History.push_back({m_Now, "Deposit", method, amount, "Accepted", ""});
  Result(out, "Your deposit of " + Money(amount) + " has been accepted. Your balance is now " + Money(m_Balance) + ".");
}

// Same order as Deposit, except that the balance, not a fixed limit, caps the amount.
void CFakeCashierDemo::Withdraw(CKCBL& out, const std::string& method, const std::string& amountText) {
  if (method.find(kChooseCard) != std::string::npos) return Result(out, "Please choose one of your cards first.");
  if (method.find(kChooseBank) != std::string::npos) return Result(out, "Please choose one of your banks first.");
  const int64_t amount = ParseAmount(amountText);
  if (amount <= 0) return Result(out, "Please enter the amount to withdraw, such as 25.00.");
  // An amount equal to the balance is accepted and leaves 0.
  if (amount > m_Balance) {
    m_History.push_back({m_Now, "Withdrawal", method, amount, "Refused", ""});
    return Result(out, "Your withdrawal of " + Money(amount) + " was refused: your balance is " + Money(m_Balance) +
                           ".");
  }
  // The money leaves the balance at once; the pending entry's order number is what Reverse matches
  // to put it back.
  m_Balance -= amount;
  m_History.push_back({m_Now, "Withdrawal", method, amount, "Pending", std::to_string(m_NextOrder++)});
  Result(out, "Your withdrawal of " + Money(amount) + " is pending; you can reverse it from your history until it " +
                  "is paid out. Your balance is now " + Money(m_Balance) + ".");
}

// Counts back from m_Now in UTC and lists the history from that point on, newest first.
void CFakeCashierDemo::Log(CKCBL& out, int32_t days, int32_t months) {
  std::tm tm{};
  gmtime_r(&m_Now, &tm);
  // Negative counts are treated as 0. timegm normalises the out-of-range fields: 7 days back from
  // the 3rd gives day -4, which is the 27th of a 31-day previous month. With both counts 0, only
  // entries stamped at m_Now, the transfers made this session, are listed.
  tm.tm_mon -= std::max(months, 0);
  tm.tm_mday -= std::max(days, 0);
  const std::time_t from = timegm(&tm);
  // Column header ids for the log table, sent ahead of the entries.
  out.NewItem("CashierLogIds", KSTRING, "IDS_LOGDATE", KSTRING, "IDS_LOGTYPE", KSTRING, "IDS_LOGAMOUNT", KSTRING,
              "IDS_LOGSTATE", KSTRING, "IDS_LOGTEXT", KEND);
  out.NewChunk(KSTRING, "CashierLog", KEND);
  // The newest first, as a statement reads.
  for (auto entry = m_History.rbegin(); entry != m_History.rend(); ++entry) {
    if (entry->m_When < from) continue;
    // Withdrawals carry their order number in the text column.
    const std::string detail = entry->m_Method + (entry->m_Order.empty() ? "" : ", order " + entry->m_Order);
    out.NewItem("Entry", KSTRING, Date(entry->m_When).c_str(), KSTRING, entry->m_Type.c_str(), KSTRING,
                Money(entry->m_Amount).c_str(), KSTRING, entry->m_State.c_str(), KSTRING, detail.c_str(), KEND);
  }
  out.ExitChunk();
}

// Lists the pending withdrawals oldest first, with the order number the cashier sends back to
// reverse one.
void CFakeCashierDemo::Reversals(CKCBL& out) {
  out.NewChunk(KSTRING, "ReversalList", KEND);
  for (const SLogEntry& entry : m_History)
    if (entry.m_State == "Pending")
      out.NewItem("Order", KSTRING, Date(entry.m_When).c_str(), KSTRING, entry.m_Method.c_str(), KSTRING,
                  entry.m_Order.c_str(), KSTRING, Money(entry.m_Amount).c_str(), KEND);
  out.ExitChunk();
}

// Reverses the first pending entry with this order number and returns its amount to the balance.
void CFakeCashierDemo::Reverse(CKCBL& out, const std::string& order) {
  for (SLogEntry& entry : m_History) {
    if (entry.m_State != "Pending" || entry.m_Order != order) continue;
    entry.m_State = "Reversed";
    m_Balance += entry.m_Amount;
    return RunScripts(out, {"ReverseOrderDone"});
  }
  // An unknown order, or one no longer pending, gets a message and a refreshed list, so the
  // cashier drops the stale entry.
  out.NewChunk(KSTRING, "CashierScript", KEND);
  out.NewItem("ShowMessage", KSTRING, "That withdrawal can no longer be reversed.", KEND);
  out.ExitChunk();
  Reversals(out);
}

// Returns every pending withdrawal; the done script is sent even when none was pending.
void CFakeCashierDemo::ReverseAll(CKCBL& out) {
  for (SLogEntry& entry : m_History)
    if (entry.m_State == "Pending") {
      entry.m_State = "Reversed";
      m_Balance += entry.m_Amount;
    }
  RunScripts(out, {"ReverseAllOrdersDone"});
}

// The same two banks are found whatever was searched; only the code type is echoed.
void CFakeCashierDemo::FoundBanks(CKCBL& out, uint32_t codeType) {
  // The list of banks found opens first; the reply's list then fills it.
  out.NewChunk(KSTRING, "CashierScript", KEND);
  out.NewItem("Windows", KSTRING, "IDW_SELECTWIREBANK", KEND);
  out.ExitChunk();
  out.NewChunk(KSTRING, "FoundBanks", KEND);
  // 0, which includes unparsable input, is sent as 1.
  out.NewItem("CodeType", KLONG, static_cast<int32_t>(codeType == 0 ? 1 : codeType), KEND);
  // Fields by place, as the chosen bank is read back: address, zip, city, state, a place left
  // empty, fund status, SWIFT, ABA routing and sorting (or BLZ) codes, and the code searched.
  const char* banks[][8] = {{"Harbour Savings Bank", "Hafengasse 12", "1010", "Vienna", "HSBVATWW", "", "12000", "12000"},
                            {"Alpine Cooperative Bank", "Hauptplatz 3", "8010", "Graz", "ACBVATGR", "", "38000", "38000"}};
  for (const auto& bank : banks) {
    out.NewChunk(KSTRING, bank[0], KEND);
    out.NewItem("IDE_ADDWIREBANKADDRESS", KSTRING, bank[1], KEND);
    out.NewItem("IDE_ADDWIREBANKZIP", KSTRING, bank[2], KEND);
    out.NewItem("IDE_ADDWIREBANKCITY", KSTRING, bank[3], KEND);
    out.NewItem("IDE_ADDWIREBANKSTATE", KSTRING, "", KEND);
    out.NewItem("Branch", KSTRING, "", KEND);
    out.NewItem("IDE_ADDWIREBANKFUNDSTATUS", KSTRING, "Takes transfers", KEND);
    out.NewItem("IDE_ADDWIREBANKSWIFTNO", KSTRING, bank[4], KEND);
    out.NewItem("IDE_ADDWIREBANKABAROUTINGNO", KSTRING, bank[5], KEND);
    out.NewItem("IDE_ADDWIREBANKSORTINGCODENO", KSTRING, bank[6], KEND);
    out.NewItem("IDE_ADDWIREBANKCODE", KSTRING, bank[7], KEND);
    out.ExitChunk();
  }
  out.ExitChunk();
}
