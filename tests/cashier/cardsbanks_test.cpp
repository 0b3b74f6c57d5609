// The server's lists of cards and banks: what the readers keep of each reply, the boxes that show
// the lists, the choices made in them, the change windows, the bank search and the chosen bank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cashierwindow.h"
#include "common/info/countrylist.h"
#include "listsfixture.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "support/tables.h"

namespace {

using TFields = std::vector<std::pair<int32_t, std::string>>;

// Flattens each field to its id and text so a whole field list compares in one EXPECT_EQ, and a
// failure prints both lists.
TFields FieldsOf(const std::vector<TCashierField>& fields) {
  TFields pairs;
  for (const TCashierField& f : fields) pairs.emplace_back(f.m_Id, f.m_Text);
  return pairs;
}

// A card chunk: name, number, expiry year and month, valid-from year and month, listing flag.
std::string Card(const std::string& values, const std::string& fields = "") {
  // The values go on the chunk's header line, and each field line must bring its own newline. For
  // example, Card("B0, 1") gives "{ = B0, 1\n}\n", a wire bank with no fields.
  return "{ = " + values + "\n" + fields + "}\n";
}

// Four cards in a fixed order: two listed cards with fields, an unlisted one that the box must
// skip, and a placeholder numbered -1 with an empty card number. Because the unlisted card is
// skipped, box entries 1, 2 and 3 are the Visa, the Master and the placeholder.
const char kCards[] =
    "{ = ReggedCreditcards\n"
    "{ = \"Visa 1111\", 17, 2029, 05, 2021, 01, TRUE\n"
    "    IDE_CARDNUMBER = \"4111 1111 1111 1111\"\n"
    "    IDS_CARDTYPE = \"Visa\"\n"
    "    IDE_CARDHOLDER = \"Bob Player\"\n"
    "}\n"
    "{ = \"Master 5555\", 18, 2027, 01, 2022, 05, TRUE\n"
    "    IDE_CARDNUMBER = \"5555 5555 5555 4444\"\n"
    "    IDS_CARDTYPE = \"Master\"\n"
    "}\n"
    "{ = \"Hidden 9999\", 19, 2028, 01, 2020, 01, FALSE\n"
    "}\n"
    "{ = \"<No usable card>\", -1, 0, 0, 0, 0, TRUE\n"
    "    IDE_CARDNUMBER = \"\"\n"
    "}\n"
    "}\n";
// Each type is a name and two flags, kept as m_IssueDate and m_IssueNumber. So Visa asks for an
// issue number only and Master for an issue date only, which decides the Show and Hide scripts
// below.
const char kCardTypes[] =
    "{ = CardTypes\n"
    "    Type = Visa, FALSE, TRUE\n"
    "    Type = Master, TRUE, FALSE\n"
    "}\n";
// The address text holds an escaped line break, so after reading it spans two lines of a
// multi-line edit. The second bank is a placeholder numbered -1.
const char kWireBanks[] =
    "{ = ReggedWirebanks\n"
    "{ = \"Home bank\", 3\n"
    "    IDE_WIREACCOUNT = \"AT61 1904\"\n"
    "    IDM_WIREADDRESS = \"Main street 1\\nGraz\"\n"
    "}\n"
    "{ = \"<No wire banks registered>\", -1\n"
    "}\n"
    "}\n";
// The tests below pair each code type with a script: 3 with the sorting code, 4 with the BLZ, 0
// with a choice, 2 with the ABA routing number, 1 with SWIFT, and -1 with the disabled mode.
const char kBankCountries[] =
    "{ = FoundBankCountries\n"
    "    Country = Austria, 3\n"
    "    Country = Germany, 4\n"
    "    Country = Nowhere, -1\n"
    "    Country = Anywhere, 0\n"
    "    Country = \"United States\", 2\n"
    "    Country = Switzerland, 1\n"
    "}\n";
// Each account has seven values, in the order checked below. The codes AT and at differ only in
// case and fall into one group.
const char kAccounts[] =
    "{ = GlobalCollectAccounts\n"
    "    Account = AT, \"Bank Austria\", Wien, \"AT12 3456\", SP1, BKAUATWW, EUR\n"
    "    Account = DE, \"Deutsche Bank\", Berlin, \"DE89 3704\", SP2, DEUTDEFF, EUR\n"
    "    Account = at, \"Erste Bank\", Graz, \"AT98 7654\", SP3, GIBAATWW, EUR\n"
    "}\n";

class CashierCardsAndBanks : public CCashierListsTest {
 protected:
  // All five chunks arrive in one reply. The recorded message boxes are cleared afterwards, so
  // each test sees only the boxes its own steps show.
  void ReceiveAll() {
    Receive(std::string(kCardTypes) + kCards + kWireBanks + kBankCountries + kAccounts);
    RecordedBoxes().clear();
  }
};

TEST_F(CashierCardsAndBanks, TheRepliesFillTheirLists) {
  ReceiveAll();
  const auto& types = m_pWindow->GetCardTypes();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].m_Name, "Visa");
  EXPECT_FALSE(types[0].m_IssueDate);
  EXPECT_TRUE(types[0].m_IssueNumber);
  const auto& cards = m_pWindow->GetReggedCards();
  ASSERT_EQ(cards.size(), 4u);
  EXPECT_EQ(cards[0].m_Name, "Visa 1111");
  EXPECT_EQ(cards[0].m_Number, 17);
  // Year and month are kept as text, so the month keeps its leading zero: "2029" + "/" + "05"
  // gives "2029/05".
  EXPECT_EQ(cards[0].m_ExpireYear + "/" + cards[0].m_ExpireMonth, "2029/05");
  EXPECT_EQ(cards[0].m_FromYear + "/" + cards[0].m_FromMonth, "2021/01");
  EXPECT_TRUE(cards[0].m_Listed);
  // The unlisted card is still stored; only the box leaves it out.
  EXPECT_FALSE(cards[2].m_Listed);
  EXPECT_EQ(cards[3].m_Number, -1);
  EXPECT_EQ(FieldsOf(cards[0].m_Fields),
            (TFields{{Id("IDE_CARDNUMBER"), "4111 1111 1111 1111"}, {Id("IDS_CARDTYPE"), "Visa"},
                     {Id("IDE_CARDHOLDER"), "Bob Player"}}));
  ASSERT_EQ(m_pWindow->GetWireBanks().size(), 2u);
  EXPECT_EQ(m_pWindow->GetWireBanks()[1].m_Number, -1);
  ASSERT_EQ(m_pWindow->GetBankCountries().size(), 6u);
  EXPECT_EQ(m_pWindow->GetBankCountries()[2].m_CodeType, -1);
  ASSERT_EQ(m_pWindow->GetCollectAccounts().size(), 3u);
  const TCollectAccount& a = m_pWindow->GetCollectAccounts()[1];
  EXPECT_EQ((std::vector<std::string>{a.m_CountryCode, a.m_Bank, a.m_City, a.m_Account, a.m_SpecialId, a.m_Swift,
                                      a.m_Currency}),
            (std::vector<std::string>{"DE", "Deutsche Bank", "Berlin", "DE89 3704", "SP2", "DEUTDEFF", "EUR"}));
  // Reading the replies alone shows no message box.
  EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(CashierCardsAndBanks, FieldsAreTakenByPlace) {
  std::string many;
  // Twenty-five fields with the same name, told apart by their texts, to pass the limit of twenty.
  for (int i = 1; i <= 25; ++i) many += "    IDE_CARDNUMBER = \"field " + std::to_string(i) + "\"\n";
  struct SCase {
    const char* m_Case;
    std::string m_Fields;
    TFields m_Expected;
  };
  const int32_t number = Id("IDE_CARDNUMBER"), holder = Id("IDE_CARDHOLDER");
  TFields twenty;
  for (int i = 1; i <= 20; ++i) twenty.emplace_back(number, "field " + std::to_string(i));
  // Each field line takes the next place whether or not it is read. An unknown name or a comment
  // leaves id 0 and an empty text, so the fields after it keep their positions.
  const SCase cases[] = {
      {"25 fields keep the first 20", many, twenty},
      {"an unknown name keeps its place empty", "    IDE_NOSUCH = x\n    IDE_CARDHOLDER = Bob\n",
       {{0, ""}, {holder, "Bob"}}},
      {"a comment keeps its place empty", "    ; a note\n    IDE_CARDHOLDER = Bob\n", {{0, ""}, {holder, "Bob"}}},
      {"a field without a value is empty", "    IDE_CARDHOLDER\n", {{holder, ""}}},
      {"a long text is cut to 99", "    IDE_CARDHOLDER = \"" + std::string(10240, 'x') + "\"\n",
       {{holder, std::string(99, 'x')}}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Case);
    // Each reply replaces the list, so every case finds its one card at index 0.
    Receive("{ = ReggedCreditcards\n" + Card("Card, 1, 2030, 01, 2020, 01, TRUE", c.m_Fields) + "}\n");
    ASSERT_EQ(m_pWindow->GetReggedCards().size(), 1u);
    EXPECT_EQ(FieldsOf(m_pWindow->GetReggedCards()[0].m_Fields), c.m_Expected);
  }
}

TEST_F(CashierCardsAndBanks, ListsAndTextsAreBounded) {
  std::string cards = "{ = ReggedCreditcards\n", banks = "{ = ReggedWirebanks\n";
  // The loop runs CASHIER_LIST_MAX + 1 times, one entry past the limit, to show that the extra
  // entry is dropped from both lists.
  for (size_t i = 0; i <= CASHIER_LIST_MAX; ++i) {
    cards += Card("C" + std::to_string(i) + ", 1, 2030, 01, 2020, 01, TRUE");
    banks += Card("B" + std::to_string(i) + ", 1");
  }
  const std::string huge(10240, 'y');
  // The card type's name is 10240 characters long and its second value is no flag. The country's
  // name is as long, and its code type does not fit in 32 bits.
  Receive(cards + "}\n" + banks + "}\n{ = CardTypes\n    Type = \"" + huge + "\", \"" + huge +
          "\"\n}\n{ = FoundBankCountries\n    Country = \"" + huge + "\", 99999999999\n}\n");
  EXPECT_EQ(m_pWindow->GetReggedCards().size(), CASHIER_LIST_MAX);
  EXPECT_EQ(m_pWindow->GetWireBanks().size(), CASHIER_LIST_MAX);
  ASSERT_EQ(m_pWindow->GetCardTypes().size(), 1u);
  // The type name is cut to 30 characters and, below, the country name to 70.
  EXPECT_EQ(m_pWindow->GetCardTypes()[0].m_Name.size(), 30u);
  EXPECT_FALSE(m_pWindow->GetCardTypes()[0].m_IssueDate) << "a value that is no flag is clear";
  EXPECT_EQ(m_pWindow->GetBankCountries()[0].m_Name.size(), 70u);
  ASSERT_NE(Open("IDW_CARDS"), nullptr);
  // The box is filled from the stored list, so it too ends at the limit.
  EXPECT_EQ(Entries("IDW_CARDS", "IDC_REGGEDCARDS").size(), CASHIER_LIST_MAX);
}

TEST_F(CashierCardsAndBanks, EachReplyReplacesItsListAndEndsItsDisabledMode) {
  ReceiveAll();
  // Each disabled mode is set by hand so the replies below can be seen to end it.
  m_pWindow->SetCardAmountDisabled(1);
  m_pWindow->SetWireBankAmountDisabled(1);
  m_pWindow->SetCodeTypeDisabled(1);
  // An empty CardTypes chunk empties that list alone.
  Receive("{ = CardTypes\n}\n");
  EXPECT_TRUE(m_pWindow->GetCardTypes().empty());
  EXPECT_EQ(m_pWindow->GetReggedCards().size(), 4u) << "a reply without the chunk leaves the list";
  // The card mode stays on because this reply held no card chunk.
  EXPECT_EQ(m_pWindow->GetCardAmountDisabled(), 1);
  // Empty chunks still count as replies: each list is emptied, and the three modes are expected to
  // add up to 0.
  Receive("{ = ReggedCreditcards\n}\n{ = ReggedWirebanks\n}\n{ = FoundBankCountries\n}\n");
  EXPECT_TRUE(m_pWindow->GetReggedCards().empty());
  EXPECT_TRUE(m_pWindow->GetWireBanks().empty());
  EXPECT_TRUE(m_pWindow->GetBankCountries().empty());
  EXPECT_EQ(m_pWindow->GetCardAmountDisabled() + m_pWindow->GetWireBankAmountDisabled() +
                m_pWindow->GetCodeTypeDisabled(),
            0);
}

TEST_F(CashierCardsAndBanks, CollectionAccountsAreGroupedByCountryName) {
  // Without a country list the codes name the groups, compared without regard to case.
  ReceiveAll();
  std::vector<std::string> groups;
  // Each group is written as its name and its number of accounts.
  for (const TCountryGroup& g : m_pWindow->GetCountryGroups()) groups.push_back(g.m_Name + ":" + std::to_string(g.m_Accounts.size()));
  // The accounts coded AT and at make one group of two, named AT.
  EXPECT_EQ(groups, (std::vector<std::string>{"AT:2", "DE:1"}));
  // Two codes whose country names differ only in case fall into one group.
  WriteWholeFile(m_Folder.File("countries.xrs"),
                 "{ = CountryList\n    Country = \"Austria\", AT\n    Country = \"AUSTRIA\", XA\n"
                 "    Country = \"Germany\", DE\n}\n");
  // The country list is loaded from the file just written and installed through
  // CCountryList::LoadFromRes, which returns 1 here.
  CResData countries;
  ASSERT_EQ(countries.Load("countries.xrs"), 1);
  ASSERT_EQ(CCountryList::LoadFromRes(&countries), 1);
  // These accounts carry only a code and a bank name. ZZ has no entry in the country list, so its
  // code names its group.
  Receive("{ = GlobalCollectAccounts\n    A = AT, One\n    A = XA, Two\n    A = ZZ, Three\n    A = DE, Four\n}\n");
  CCountryList::DumpList();
  groups.clear();
  for (const TCountryGroup& g : m_pWindow->GetCountryGroups()) {
    std::string members;
    // A group holds indices into the collection accounts, which are looked up here to list the
    // bank names.
    for (const size_t i : g.m_Accounts) members += " " + m_pWindow->GetCollectAccounts()[i].m_Bank;
    groups.push_back(g.m_Name + ":" + members);
  }
  // Groups keep the order in which their first account arrived: Austria from AT, then ZZ, then
  // Germany. XA joins Austria because AUSTRIA matches it without regard to case.
  EXPECT_EQ(groups, (std::vector<std::string>{"Austria: One Two", "ZZ: Three", "Germany: Four"}));
}

TEST_F(CashierCardsAndBanks, TheBoxesShowTheLists) {
  ReceiveAll();
  ASSERT_NE(Open("IDW_CARDS"), nullptr);
  EXPECT_EQ(Entries("IDW_CARDS", "IDC_REGGEDCARDS"),
            (std::vector<std::string>{"Visa 1111", "Master 5555", "<No usable card>"}))
      << "only listed cards";
  // The window keeps the very control that shows its registered cards.
  EXPECT_EQ(m_pWindow->GetReggedCardsBox(), Control("IDW_CARDS", "IDC_REGGEDCARDS"));
  ASSERT_NE(Open("IDW_BOXES"), nullptr);
  EXPECT_EQ(Entries("IDW_BOXES", "IDC_CARDTYPES"), (std::vector<std::string>{"Visa", "Master"}));
  ASSERT_NE(Open("IDW_WIREBANKS"), nullptr);
  EXPECT_EQ(Entries("IDW_WIREBANKS", "IDC_WIREBANKS"),
            (std::vector<std::string>{"Home bank", "<No wire banks registered>"}));
  ASSERT_EQ(RunServer("CloseWindows = IDW_WIREBANKS"), 1);
  ASSERT_NE(Open("IDW_WLOCALBANK"), nullptr);
  // The local bank box leaves out the -1 placeholder.
  EXPECT_EQ(Entries("IDW_WLOCALBANK", "IDC_WLOCALBANKS"), std::vector<std::string>{"Home bank"});
  ASSERT_NE(Open("IDW_ADDWIREBANK"), nullptr);
  // Every country from the reply is offered, including those with code types -1 and 0.
  EXPECT_EQ(Entries("IDW_ADDWIREBANK", "IDC_ADDWIREBANKCOUNTRIES"),
            (std::vector<std::string>{"Austria", "Germany", "Nowhere", "Anywhere", "United States", "Switzerland"}));
  ASSERT_NE(Open("IDW_ADDLOCALBANK"), nullptr);
  EXPECT_EQ(Entries("IDW_ADDLOCALBANK", "IDC_ADDWIREBANKCOUNTRIES"), (std::vector<std::string>{"Germany", "Austria"}))
      << "the local bank's own countries";
  ASSERT_NE(Open("IDW_COLLECT"), nullptr);
  // Without a country list the groups are named by their codes.
  EXPECT_EQ(Entries("IDW_COLLECT", "IDC_COLLECTCOUNTRIES"), (std::vector<std::string>{"AT", "DE"}));
  EXPECT_TRUE(RecordedBoxes().empty()) << BoxTexts().front();
}

TEST_F(CashierCardsAndBanks, ChoosingACardFillsItsFieldsAndSetsTheAmountMode) {
  ReceiveAll();
  ASSERT_NE(Open("IDW_CARDS"), nullptr);
  // Entries are counted from 1, so entry 2 is the Master card.
  Choose("IDW_CARDS", "IDC_REGGEDCARDS", 2);
  EXPECT_EQ(Text("IDW_CARDS", "IDE_CARDNUMBER"), "5555 5555 5555 4444");
  EXPECT_EQ(Text("IDW_CARDS", "IDS_CARDTYPE"), "Master");
  // The Master card's type wants an issue date but no issue number.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"ShowDepositCCIssueDate", "HideDepositCCIssueNumber"}));
  RecordedBoxes().clear();
  // Entry 3 is the placeholder numbered -1. It starts the disabled amount mode, runs no issue
  // scripts and leaves the card number empty.
  Choose("IDW_CARDS", "IDC_REGGEDCARDS", 3);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"SetCCAmount_disablemode"});
  EXPECT_EQ(m_pWindow->GetCardAmountDisabled(), 1);
  EXPECT_EQ(Text("IDW_CARDS", "IDE_CARDNUMBER"), "");
  RecordedBoxes().clear();
  // The next choice ends the mode: the box's first entry goes, and the chosen card is still the one.
  Choose("IDW_CARDS", "IDC_REGGEDCARDS", 1);
  // The enable script comes before the issue scripts of the newly chosen Visa card.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"SetCCAmount_enablemode", "HideDepositCCIssueDate",
                                                  "ShowDepositCCIssueNumber"}));
  EXPECT_EQ(Entries("IDW_CARDS", "IDC_REGGEDCARDS"), (std::vector<std::string>{"Master 5555", "<No usable card>"}));
  EXPECT_EQ(Text("IDW_CARDS", "IDE_CARDNUMBER"), "4111 1111 1111 1111");
  EXPECT_EQ(m_pWindow->GetCardAmountDisabled(), 0);
}

TEST_F(CashierCardsAndBanks, ChoosingACardTypeOrAWireBank) {
  ReceiveAll();
  ASSERT_NE(Open("IDW_BOXES"), nullptr);
  // Choosing Visa and then Master runs each type's pair of add-window scripts, in the order the
  // types were chosen.
  Choose("IDW_BOXES", "IDC_CARDTYPES", 1);
  Choose("IDW_BOXES", "IDC_CARDTYPES", 2);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"HideAddCCIssueDate", "ShowAddCCIssueNumber", "ShowAddCCIssueDate",
                                                  "HideAddCCIssueNumber"}));
  RecordedBoxes().clear();
  ASSERT_NE(Open("IDW_WIREBANKS"), nullptr);
  Choose("IDW_WIREBANKS", "IDC_WIREBANKS", 1);
  EXPECT_EQ(Text("IDW_WIREBANKS", "IDE_WIREACCOUNT"), "AT61 1904");
  // The address is read back through the multi-line edit rather than as one text.
  auto* address = dynamic_cast<CMultiEdit*>(Control("IDW_WIREBANKS", "IDM_WIREADDRESS"));
  ASSERT_NE(address, nullptr);
  EXPECT_STREQ(address->GetTextOnLine(2), "Graz") << "a multi-line edit takes the text as lines";
  // The placeholder starts the disabled mode. The next choice ends it and removes the box's first
  // entry, the real bank.
  Choose("IDW_WIREBANKS", "IDC_WIREBANKS", 2);
  Choose("IDW_WIREBANKS", "IDC_WIREBANKS", 1);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"SetWBAmount_disablemode", "SetWBAmount_enablemode"}));
  EXPECT_EQ(Entries("IDW_WIREBANKS", "IDC_WIREBANKS"), std::vector<std::string>{"<No wire banks registered>"});
}

TEST_F(CashierCardsAndBanks, ACollectionCountryOffersItsBanksAndABankItsAccount) {
  ReceiveAll();
  ASSERT_NE(Open("IDW_DLOCALBANK"), nullptr);
  // The box starts with entries that are not in the reply, followed by the reply's group codes, so
  // entry 4 is AT.
  EXPECT_EQ(Entries("IDW_DLOCALBANK", "IDC_GLOBALCOLLECTCOUNTRY"),
            (std::vector<std::string>{"Germany", "Austria", "France", "AT", "DE"}));
  EXPECT_TRUE(Entries("IDW_DLOCALBANK", "IDC_GLOBALCOLLECTBANKS").empty()) << "no country chosen yet";
  // The button is disabled by hand so the test can see a country choice release it.
  Control("IDW_DLOCALBANK", "IDB_LOCALBANKTRANSFER_PROCEED")->SetState(XGUI_DISABLED);
  Choose("IDW_DLOCALBANK", "IDC_GLOBALCOLLECTCOUNTRY", 4);
  // Both the AT and the at accounts are offered for AT.
  EXPECT_EQ(Entries("IDW_DLOCALBANK", "IDC_GLOBALCOLLECTBANKS"),
            (std::vector<std::string>{"Bank Austria", "Erste Bank"}));
  EXPECT_EQ(Control("IDW_DLOCALBANK", "IDB_LOCALBANKTRANSFER_PROCEED")->GetState(), XGUI_RELEASED);
  Choose("IDW_DLOCALBANK", "IDC_GLOBALCOLLECTBANKS", 2);
  const std::vector<std::string> shown = {Text("IDW_DLOCALBANK", "IDE_GC_BANK"), Text("IDW_DLOCALBANK", "IDE_GC_CITY"),
                                          Text("IDW_DLOCALBANK", "IDE_GC_ACCOUNTNO"),
                                          Text("IDW_DLOCALBANK", "IDE_GC_ACCOUNTHOLDER"),
                                          Text("IDW_DLOCALBANK", "IDE_GC_CURRENCY")};
  // The account holder shown is the same text for every account. The other texts come from the
  // chosen Erste Bank account.
  EXPECT_EQ(shown, (std::vector<std::string>{"Erste Bank", "Graz", "AT98 7654", "GlobalCollect", "EUR"}));
  // The reference request takes the chosen account.
  CCashierWindow::ControlEvent(GUIMSG_COMMAND, Id("IDW_DLOCALBANK_CONFIRM"), Id("IDB_LOCALBANKTRANSFER_GETREFNO"), 0,
                               m_pWindow.get());
  const std::vector<std::string> request = {
      Text("IDW_DLOCALBANK", "IDE_GC_AMOUNT"), Text("IDW_DLOCALBANK", "IDE_GC_CUSTID"),
      Text("IDW_DLOCALBANK", "IDE_GC_SPECIALID"), Text("IDW_DLOCALBANK", "IDE_GC_SWIFTCODE"),
      Text("IDW_DLOCALBANK", "IDE_GC_ISO"), Text("IDW_DLOCALBANK", "IDE_GC_CURRENCY")};
  // The special id, SWIFT code, ISO code and currency come from the chosen account, with the ISO
  // code kept in lower case as received.
  EXPECT_EQ(request, (std::vector<std::string>{"0", "4711", "SP3", "GIBAATWW", "at", "EUR"}));
  // A country without accounts offers one blank line, and no account.
  Choose("IDW_DLOCALBANK", "IDC_GLOBALCOLLECTCOUNTRY", 3);
  EXPECT_EQ(Entries("IDW_DLOCALBANK", "IDC_GLOBALCOLLECTBANKS"), std::vector<std::string>{" "});
  Choose("IDW_DLOCALBANK", "IDC_GLOBALCOLLECTBANKS", 1);
  EXPECT_EQ(Text("IDW_DLOCALBANK", "IDE_GC_BANK"), " ");
  EXPECT_TRUE(RecordedBoxes().empty()) << BoxTexts().front();
}

TEST_F(CashierCardsAndBanks, AWireBankCountrySetsTheCodeTypes) {
  ReceiveAll();
  ASSERT_NE(Open("IDW_ADDWIREBANK"), nullptr);
  const struct {
    int32_t m_Entry;
    std::vector<std::string> m_Scripts;
  } cases[] = {
      {1, {"SetRA_SORTINGCODEonly"}}, {2, {"SetRA_BLZonly"}},      {4, {"SetRA_selectable"}},
      {5, {"SetRA_ABAROUTINGonly"}},  {6, {"SetRA_SWIFTonly"}},    {3, {"SetRA_disablemode"}},
      // The mode ends with the next choice, whose box loses its first entry.
      {2, {"SetRA_enablemode", "SetRA_BLZonly"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Entry);
    // Text is typed into the code edit before each choice to show that the choice clears it.
    Control("IDW_ADDWIREBANK", "IDE_ADDWIREBANKCODE")->SetText("typed");
    RecordedBoxes().clear();
    Choose("IDW_ADDWIREBANK", "IDC_ADDWIREBANKCOUNTRIES", c.m_Entry);
    EXPECT_EQ(BoxTexts(), c.m_Scripts);
    EXPECT_EQ(Text("IDW_ADDWIREBANK", "IDE_ADDWIREBANKCODE"), "") << "the add windows' edits are cleared";
  }
  // The disabled-mode case removed Austria, the box's first entry, so Germany now leads.
  EXPECT_EQ(Entries("IDW_ADDWIREBANK", "IDC_ADDWIREBANKCOUNTRIES").front(), "Germany");
}

// A second suite name, on the same fixture, for the tests of the change windows.
class CashierChangeWindows : public CashierCardsAndBanks {};

TEST_F(CashierChangeWindows, AChosenCardFillsTheChangeWindow) {
  // With the server year 2026 and two expiry years, the expiry box offers 2026 to 2028. A from
  // year that is not offered leaves 2024 selected.
  ASSERT_EQ(ReadTextCodes("ServerYear = 2026\nCardFromYears = 2\nCardExpireYears = 2"), 1);
  ReceiveAll();
  ASSERT_NE(Open("IDW_CARDS"), nullptr);
  ASSERT_NE(Open("IDW_CHANGECC"), nullptr);
  EXPECT_EQ(Entries("IDW_CHANGECC", "IDC_CHANGECARDEXPYEAR"), (std::vector<std::string>{"2026", "2027", "2028"}));
  struct SCase {
    int32_t m_Card;
    std::vector<std::string> m_Shown;
    std::vector<std::string> m_ExpireYears;
    std::vector<std::string> m_Scripts;
  };
  // Each case lists the name, old name, number and type, then the selected from year, from month,
  // expiry year and expiry month.
  const SCase cases[] = {
      // The expiry year 2029 is not offered: it is added and chosen. Valid from 2021 is not added.
      {1,
       {"Visa 1111", "Visa 1111", "4111 1111 1111 1111", "Visa", "2024", "01 January", "2029", "05 May"},
       {"2026", "2027", "2028", "2029"},
       {"HideChangeCCIssueDate", "ShowChangeCCIssueNumber"}},
      {2,
       {"Master 5555", "Master 5555", "5555 5555 5555 4444", "Master", "2024", "05 May", "2027", "01 January"},
       {"2026", "2027", "2028", "2029"},
       {"ShowChangeCCIssueDate", "HideChangeCCIssueNumber"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Card);
    Choose("IDW_CARDS", "IDC_REGGEDCARDS", c.m_Card);
    RecordedBoxes().clear();
    // The message after the command shows that the script goes on past it.
    ASSERT_EQ(RunServer("ChangeCreditcard = IDC_REGGEDCARDS\nShowMessage = \"went on\""), 1);
    std::vector<std::string> shown = {Text("IDW_CHANGECC", "IDE_CHANGECARDNAME"), Text("IDW_CHANGECC", "IDE_CARDNAMEOLD"),
                                      Text("IDW_CHANGECC", "IDE_CARDNUMBER"), Text("IDW_CHANGECC", "IDS_CARDTYPE")};
    for (const char* box : {"IDC_CHANGECARDFROMYEAR", "IDC_CHANGECARDFROMMONTH", "IDC_CHANGECARDEXPYEAR",
                            "IDC_CHANGECARDEXPMONTH"}) {
      const int32_t line = SelectedLine("IDW_CHANGECC", box);
      const std::vector<std::string> entries = Entries("IDW_CHANGECC", box);
      shown.push_back(line >= 1 && line <= static_cast<int32_t>(entries.size()) ? entries[line - 1] : "<none>");
    }
    EXPECT_EQ(shown, c.m_Shown);
    // The year 2029 added for the first card stays in the box for the second.
    EXPECT_EQ(Entries("IDW_CHANGECC", "IDC_CHANGECARDEXPYEAR"), c.m_ExpireYears);
    std::vector<std::string> scripts = c.m_Scripts;
    scripts.push_back("went on");
    EXPECT_EQ(BoxTexts(), scripts);
  }
}

TEST_F(CashierChangeWindows, AChosenWireBankFillsItsChangeWindow) {
  ReceiveAll();
  ASSERT_NE(Open("IDW_WIREBANKS"), nullptr);
  ASSERT_NE(Open("IDW_CHANGEWIREBANK"), nullptr);
  // No bank was chosen, yet the change window shows the first one.
  ASSERT_EQ(RunServer("ChangeWireBank = IDC_WIREBANKS"), 1);
  EXPECT_EQ(Text("IDW_CHANGEWIREBANK", "IDE_CHANGEWIREREFERNAME"), "Home bank");
  EXPECT_EQ(Text("IDW_CHANGEWIREBANK", "IDE_WIREREFERNAMEOLD"), "Home bank");
  EXPECT_EQ(Text("IDW_CHANGEWIREBANK", "IDE_WIREACCOUNT"), "AT61 1904");
  EXPECT_TRUE(RecordedBoxes().empty()) << BoxTexts().front();
}

TEST_F(CashierChangeWindows, CommandsWithoutAChoiceOrAWindow) {
  ReceiveAll();
  struct SCase {
    const char* m_Open;
    const char* m_Commands;
    std::vector<std::string> m_Boxes;
    int32_t m_Result;
  };
  const SCase cases[] = {
      // A control that is not open, or a box without entries, gives no text: nothing happens.
      {"", "ChangeCreditcard = IDC_REGGEDCARDS\nRemoveCreditcard = IDC_REGGEDCARDS\nChangeWireBank = IDC_WIREBANKS\n"
           "RemoveWirebank = IDC_WIREBANKS\nShowMessage = on", {"on"}, 1},
      {"IDW_DLOCALBANK", "ChangeCreditcard = IDC_GLOBALCOLLECTBANKS\nShowMessage = on", {"on"}, 1},
      {"", "ChangeCreditcard = IDC_NOSUCH", {"Unknow resource id in the ChangeCreditcard command"}, 0},
      {"", "RemoveCreditcard", {"Unknow resource id in the RemoveCreditcard command"}, 0},
      {"", "ChangeWireBank = IDC_NOSUCH", {"Unknow resource id in the ChangeWireBank command"}, 0},
      {"", "RemoveWirebank = IDC_NOSUCH", {"Unknow resource id in the RemoveWirebank command"}, 0},
      // The routines' messages let the script go on.
      {"IDW_CARDS", "ChangeCreditcard = IDC_REGGEDCARDS\nShowMessage = on",
       {"Unable to find the Change Creditcard dialog in the windows list", "on"}, 1},
      {"IDW_DEPOSIT", "ChangeCreditcard = IDC_CURRENCY\nShowMessage = on",
       {"Unable to find this card in the creditcard list", "on"}, 1},
      {"IDW_WIREBANKS", "ChangeWireBank = IDC_WIREBANKS",
       {"Unable to find the Change Wire Bank dialog in the windows list"}, 1},
      {"IDW_DEPOSIT", "ChangeWireBank = IDC_CURRENCY", {"Unable to find this wire bank in the wire bank list"}, 1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Commands);
    // All windows are closed first so each case starts from the same state.
    ASSERT_EQ(RunServer("CloseWindows"), 1);
    // An empty window name opens nothing.
    if (*c.m_Open) {
      ASSERT_NE(Open(c.m_Open), nullptr);
    }
    RecordedBoxes().clear();
    EXPECT_EQ(RunServer(c.m_Commands), c.m_Result);
    EXPECT_EQ(BoxTexts(), c.m_Boxes);
  }
  // No case sent a packet.
  EXPECT_EQ(Sent(), "<none>");
}

TEST_F(CashierChangeWindows, TheChangeWindowsMessages) {
  // This is the expiry year box's whole definition, so one case can put an edit with the same id
  // in its place.
  const std::string expireYear = "    { = Combobox, IDC_CHANGECARDEXPYEAR\n        Create = 16, 160, 100, 22, 80, NULL, "
                                 "CNTRL_EXTRUDED\n    }\n";
  const std::string expireMonth = "    { = Combobox, IDC_CHANGECARDEXPMONTH\n";
  struct SCase {
    std::string m_From;
    std::string m_To;
    bool m_Everywhere;
    std::string m_Message;
    bool m_AfterTheScripts;
  };
  const SCase cases[] = {
      {"IDE_CHANGECARDNAME", "IDE_CHANGECARDNAMX", true, "Unable to find the IDE_CHANGECARDNAME resource id", false},
      {"IDE_CARDNAMEOLD", "IDE_CARDNAMEOLX", true, "Unable to find the IDE_CARDNAMEOLD resource id", false},
      {"IDS_CARDTYPE", "IDS_CARDTYPX", true, "Unable to find the IDS_CARDTYPE resource id", false},
      {"IDC_CHANGECARDFROMYEAR", "IDC_CHANGECARDFROMYEAX", true, "Unable to find the IDC_CHANGECARDFROMYEAR resource id",
       true},
      {expireMonth, "    { = Combobox, IDC_OTHERMONTHS\n", false, "Unable to find the IDC_CHANGECARDEXPMONTH control",
       true},
      {expireYear, "    { = Edit, IDC_CHANGECARDEXPYEAR\n        Create = \"\", 16, 160, 100, 22, 4, 0\n    }\n", false,
       "Unable to get the IDC_CHANGECARDEXPYEAR combobox control", true},
      // No script edited: the card's type is not among the card types.
      {"", "", false, "Unable to find the cardtype", false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Message);
    StageCashierFiles(m_Folder.Path());
    std::string script = ReadWholeFile(m_Folder.File("xrs/cashier.xrs"));
    // An empty search text is found at position 0, so the last case passes this check and edits
    // nothing.
    ASSERT_NE(script.find(c.m_From), std::string::npos);
    // Replaces only the first match, or every match when m_Everywhere is set.
    while (!c.m_From.empty() && script.find(c.m_From) != std::string::npos) {
      script.replace(script.find(c.m_From), c.m_From.size(), c.m_To);
      if (!c.m_Everywhere) break;
    }
    // The month box renamed needs its own define.
    script.replace(script.find("{ = Defines\n") + 12, 0, "    IDC_OTHERMONTHS = 2399\n");
    WriteWholeFile(m_Folder.File("xrs/cashier.xrs"), script);
    // The cashier is set up again from the edited script, with its node.
    SetUpWithPrefix("VOR", &m_pNodes->m_Cashier);
    ReceiveAll();
    // The type list is replaced by Master alone, so the Visa card's type is no longer known.
    if (c.m_From.empty()) Receive("{ = CardTypes\n    Type = Master, TRUE, FALSE\n}\n");
    ASSERT_NE(Open("IDW_CHANGECC"), nullptr);
    RecordedBoxes().clear();
    // The call fails in every case.
    EXPECT_EQ(m_pWindow->ChangeCreditcard("Visa 1111"), 0);
    std::vector<std::string> boxes;
    // Failures found after the issue scripts ran come after those scripts' messages.
    if (c.m_AfterTheScripts) boxes = {"HideChangeCCIssueDate", "ShowChangeCCIssueNumber"};
    boxes.push_back(c.m_Message);
    EXPECT_EQ(BoxTexts(), boxes);
  }
}

TEST_F(CashierChangeWindows, RemovalsAreSentWithTheChosenName) {
  ReceiveAll();
  ASSERT_NE(Open("IDW_CARDS"), nullptr);
  ASSERT_NE(Open("IDW_WIREBANKS"), nullptr);
  Choose("IDW_CARDS", "IDC_REGGEDCARDS", 2);
  RecordedBoxes().clear();
  ASSERT_EQ(RunServer("RemoveCreditcard = IDC_REGGEDCARDS"), 1);
  // The chosen card's name is sent in quotes.
  EXPECT_EQ(Sent(), CashierPacketText({"RemoveCreditcard = \"Master 5555\""}));
  // After sending, the window waits for the server's reply.
  EXPECT_EQ(m_pWindow->IsRequestWaiting(), 1);
  ASSERT_EQ(RunServer("RemoveWirebank = IDC_WIREBANKS"), 1);
  EXPECT_EQ(Sent(), CashierPacketText({"RemoveWirebank = \"Home bank\""}));
  // Without a node nothing can be sent: the script stops.
  SetUpWithPrefix("VOR");
  ReceiveAll();
  ASSERT_NE(Open("IDW_CARDS"), nullptr);
  // The command returns 0, and the message after it is never shown.
  EXPECT_EQ(RunServer("RemoveCreditcard = IDC_REGGEDCARDS\nShowMessage = on"), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to init sending of a KCBL packet"});
}

}  // namespace
