// Registering a wire bank: the searches by code and by name, the list of banks a search found, and
// the chosen bank shown, fixed, in the add-wire-bank window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cashierwindow.h"
#include "listsfixture.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resflags.h"
#include "support/typedtexts.h"

namespace {

// Austria is entry 1 and "United States" entry 2; the searches choose entry 2, so "United States"
// is the country they send.
const char kCountries[] =
    "{ = FoundBankCountries\n    Country = Austria, 3\n    Country = \"United States\", 2\n}\n";

// Two banks with their fields by place: address, zip, city, state, (an empty place), fund status,
// SWIFT, ABA, sorting code, bank code.
const char kTwoBanks[] =
    "{ = FoundBanks\n"
    "    CodeType = %d\n"
    "{ = \"First Bank\"\n"
    "    IDE_ADDWIREBANKADDRESS = \"1 Bank Road\"\n"
    "    IDE_ADDWIREBANKZIP = 10001\n"
    "    IDE_ADDWIREBANKCITY = \"New York\"\n"
    "    IDE_ADDWIREBANKSTATE = NY\n"
    "    ; no field here\n"
    "    IDE_ADDWIREBANKFUNDSTATUS = open\n"
    "    IDE_ADDWIREBANKSWIFTNO = FIRSUS33\n"
    "    IDE_ADDWIREBANKABAROUTINGNO = 021000021\n"
    "    IDE_ADDWIREBANKSORTINGCODENO = \"\"\n"
    "    IDE_ADDWIREBANKCODE = 021000021\n"
    "}\n"
    "{ = \"Second Bank\"\n"
    "    IDE_ADDWIREBANKADDRESS = \"2 Money Lane\"\n"
    "    IDE_ADDWIREBANKZIP = 60601\n"
    "    IDE_ADDWIREBANKCITY = Chicago\n"
    "}\n"
    "}\n";

// The %d takes the code type, so TwoBanks(-7) gives "CodeType = -7". The filled text stays far
// below the 2048 bytes.
std::string TwoBanks(int32_t codeType) {
  char text[2048];
  std::snprintf(text, sizeof text, kTwoBanks, codeType);
  return text;
}

class CashierFoundBanks : public CCashierListsTest {
 protected:
  // Every test starts with the country box filled, both the add and the select window open, and no
  // boxes recorded from that setup.
  void SetUp() override {
    CCashierListsTest::SetUp();
    Receive(kCountries);
    ASSERT_NE(Open("IDW_ADDWIREBANK"), nullptr);
    ASSERT_NE(Open("IDW_SELECTWIREBANK"), nullptr);
    RecordedBoxes().clear();
  }
  // There is no null check here, so the add window must be open when these helpers run.
  void SetText(const char* control, const char* text) { Control("IDW_ADDWIREBANK", control)->SetText(text); }
  void SelectRadio(const char* radio) {
    // A null radio selects id 0, which leaves no button of the group chosen.
    Control("IDW_ADDWIREBANK", "IDG_ADDWIREBANKSRA")->SetSelected(radio ? Id(radio) : 0);
  }
  std::string Address() {
    auto* multi = dynamic_cast<CMultiEdit*>(Control("IDW_ADDWIREBANK", "IDE_ADDWIREBANKADDRESS"));
    const char* line = multi ? multi->GetTextOnLine(1) : nullptr;
    return line ? line : "";
  }
};

TEST_F(CashierFoundBanks, TheSearchesSendWhatThePlayerGave) {
  struct SCase {
    const char* m_Radio;
    std::string m_Sent;
  };
  // Each radio button gives the code type sent first: SWIFT 1, ABA 2, sorting 3 and BLZ 4. The
  // code and the chosen country follow it.
  const SCase byCode[] = {
      {"IDB_RA_SWIFT", "ReqWireBankByCode = 1, 021000021, \"United States\""},
      {"IDB_RA_ABA", "ReqWireBankByCode = 2, 021000021, \"United States\""},
      {"IDB_RA_SORTING", "ReqWireBankByCode = 3, 021000021, \"United States\""},
      {"IDB_RA_BLZ", "ReqWireBankByCode = 4, 021000021, \"United States\""},
  };
  // Entry 2 of the country box, United States, is the country each search below sends.
  Choose("IDW_ADDWIREBANK", "IDC_ADDWIREBANKCOUNTRIES", 2);
  for (const SCase& c : byCode) {
    SCOPED_TRACE(c.m_Radio);
    SetText("IDE_ADDWIREBANKCODE", "021000021");
    SelectRadio(c.m_Radio);
    // Clearing before each search lets the last check of the test see that no search raised a box.
    RecordedBoxes().clear();
    ASSERT_EQ(RunServer("ReqWireBankByCode"), 1);
    EXPECT_EQ(Sent(), CashierPacketText({c.m_Sent}));
    // A sent search leaves the window waiting for its answer.
    EXPECT_EQ(m_pWindow->IsRequestWaiting(), 1);
  }
  // By name with no radio button chosen: code type 0 goes as it is.
  SelectRadio(nullptr);
  SetText("IDE_ADDWIREBANKNAME", "First Bank");
  dynamic_cast<CMultiEdit*>(Control("IDW_ADDWIREBANK", "IDE_ADDWIREBANKADDRESS"))->SetTextBuffer("1 Bank Road", 0);
  SetText("IDE_ADDWIREBANKCITY", "New York");
  SetText("IDE_ADDWIREBANKZIP", "10001");
  ASSERT_EQ(RunServer("ReqWireBankByName"), 1);
  // A name search sends the code type, country, name, address, city and zip in that order; the
  // state box is not part of it.
  EXPECT_EQ(Sent(), CashierPacketText({"ReqWireBankByName = 0, \"United States\", \"First Bank\", \"1 Bank Road\", "
                                       "\"New York\", 10001"}));
  // The streamed text is built only when the expectation fails, so front() is reached only when a
  // box exists.
  EXPECT_TRUE(RecordedBoxes().empty()) << BoxTexts().front();
}

// The search boxes: every text of the typed table given as the bank code, and as the name, city
// and postal code of a search by name, goes to the server as the boxes hold it, each in its place.
TEST_F(CashierFoundBanks, TypedSearchTextsGoOutAsTyped) {
  Choose("IDW_ADDWIREBANK", "IDC_ADDWIREBANKCOUNTRIES", 2);
  SelectRadio("IDB_RA_SWIFT");
  // The check is against the box's own buffer, not the typed text, so whatever the box kept is
  // what must go out.
  const auto shown = [this](const char* control) {
    const char* text = Control("IDW_ADDWIREBANK", control)->GetTextBuffer(0);
    return std::string(text ? text : "");
  };
  for (const STypedText& t : kTypedTexts) {
    SCOPED_TRACE(t.m_What);
    SetText("IDE_ADDWIREBANKCODE", t.m_Text.c_str());
    ASSERT_EQ(RunServer("ReqWireBankByCode"), 1);
    CKCBL byCode;
    // The last sent packet is parsed back, and its request is looked up inside the
    // PrivatePlayerData chunk.
    ASSERT_EQ(byCode.Import(Sent().c_str(), -1), 1);
    ASSERT_EQ(byCode.EnterChunk("PrivatePlayerData"), 1);
    int32_t type = 0;
    // The "?" starting values make a value that GetItem never wrote fail the checks. Each size
    // passed is one below its buffer.
    char code[128] = "?", country[64] = "?";
    EXPECT_EQ(byCode.GetItem("ReqWireBankByCode", KLONG, &type, KSTRING, 127, code, KSTRING, 63, country, KEND), 1);
    EXPECT_EQ(code, shown("IDE_ADDWIREBANKCODE"));
    EXPECT_STREQ(country, "United States");

    for (const char* control : {"IDE_ADDWIREBANKNAME", "IDE_ADDWIREBANKCITY", "IDE_ADDWIREBANKZIP"})
      SetText(control, t.m_Text.c_str());
    ASSERT_EQ(RunServer("ReqWireBankByName"), 1);
    CKCBL byName;
    ASSERT_EQ(byName.Import(Sent().c_str(), -1), 1);
    ASSERT_EQ(byName.EnterChunk("PrivatePlayerData"), 1);
    char name[128] = "?", address[128] = "?", city[128] = "?", zip[128] = "?";
    // A name search carries the country before the name. The code type read into type is not
    // checked here.
    EXPECT_EQ(byName.GetItem("ReqWireBankByName", KLONG, &type, KSTRING, 63, country, KSTRING, 127, name, KSTRING, 127,
                             address, KSTRING, 127, city, KSTRING, 127, zip, KEND),
              1);
    EXPECT_EQ(name, shown("IDE_ADDWIREBANKNAME"));
    EXPECT_EQ(city, shown("IDE_ADDWIREBANKCITY"));
    EXPECT_EQ(zip, shown("IDE_ADDWIREBANKZIP"));
    // Guards against a table text that leaves the box empty, since the comparisons above would
    // then pass with nothing sent.
    EXPECT_FALSE(shown("IDE_ADDWIREBANKNAME").empty());
  }
}

TEST_F(CashierFoundBanks, ASearchThatCannotBeMadeSaysWhyAndSendsNothing) {
  struct SCase {
    const char* m_Case;
    const char* m_Radio;
    const char* m_Code;
    const char* m_Close;
    const char* m_Command;
    std::string m_Message;
  };
  // Each case hits a different refusal: an empty code, no radio chosen, or the add window closed.
  // With the add window closed, both searches report the radio group they cannot find.
  const SCase cases[] = {
      {"an empty bank code", "IDB_RA_ABA", "", "", "ReqWireBankByCode", "You have to enter a bankcode"},
      {"no code type", nullptr, "123", "", "ReqWireBankByCode", "Unable to get bankcode data"},
      {"no add window", "IDB_RA_ABA", "123", "IDW_ADDWIREBANK", "ReqWireBankByCode",
       "Can not find \"IDG_ADDWIREBANKSRA\" control"},
      {"no add window, by name", nullptr, "", "IDW_ADDWIREBANK", "ReqWireBankByName",
       "Can not find \"IDG_ADDWIREBANKSRA\" control"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Case);
    // Each case starts from a closed screen and a freshly opened add window, so the previous
    // case's closing leaves nothing behind.
    ASSERT_EQ(RunServer("CloseWindows"), 1);
    ASSERT_NE(Open("IDW_ADDWIREBANK"), nullptr);
    SelectRadio(c.m_Radio);
    SetText("IDE_ADDWIREBANKCODE", c.m_Code);
    if (*c.m_Close) {
      ASSERT_EQ(RunServer(std::string("CloseWindows = ") + c.m_Close), 1);
    }
    RecordedBoxes().clear();
    // A refused search returns 0 and the script stops before ShowMessage, so the only box is the
    // refusal's message.
    EXPECT_EQ(RunServer(std::string(c.m_Command) + "\nShowMessage = on"), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.m_Message});
  }
  // The country box without entries has no country to send.
  ASSERT_EQ(RunServer("CloseWindows"), 1);
  // An empty FoundBankCountries reply leaves the country box with no entries.
  Receive("{ = FoundBankCountries\n}\n");
  ASSERT_NE(Open("IDW_ADDWIREBANK"), nullptr);
  SelectRadio("IDB_RA_SWIFT");
  SetText("IDE_ADDWIREBANKCODE", "FIRSUS33");
  RecordedBoxes().clear();
  EXPECT_EQ(RunServer("ReqWireBankByCode"), 0);
  EXPECT_EQ(RunServer("ReqWireBankByName"), 0);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Unable to get the selected country", "Unable to get the selected country"}));
  EXPECT_EQ(Sent(), "<none>");
}

TEST_F(CashierFoundBanks, TheBanksFoundAreListedWithTheirCodeType) {
  struct SCase {
    const char* m_Case;
    std::string m_Reply;
    std::vector<std::string> m_Lines;
    size_t m_Found;
    std::string m_TypeName;
    std::vector<std::string> m_Boxes;
    std::string m_City;
  };
  const std::vector<std::string> two = {"First Bank", "Second Bank"};
  // The code type chooses both the heading and the script run. 1 runs the SWIFT script and 2 the
  // ABA script. 3 and 4 both run the sorting script, with 4 getting an empty heading. -7, outside
  // 1 to 4, falls back to the SWIFT script with no heading.
  const SCase cases[] = {
      {"ABA", TwoBanks(2), two, 2, "ABA routing number: ", {"SelBanks_SetABA"}, "New York"},
      {"sorting code", TwoBanks(3), two, 2, "A bank code name longer than t: ", {"SelBanks_SetSORTING"}, "New York"},
      {"BLZ, without a name", TwoBanks(4), two, 2, "", {"SelBanks_SetSORTING"}, "New York"},
      {"SWIFT", TwoBanks(1), two, 2, "SWIFT code: ", {"SelBanks_SetSWIFT"}, "New York"},
      {"a code type out of range", TwoBanks(-7), two, 2, "", {"SelBanks_SetSWIFT"}, "New York"},
      {"no bank", "{ = FoundBanks\n    CodeType = 2\n}\n", {}, 0, "ABA routing number: ", {"SelBanks_SetABA"},
       "before"},
      // The list of banks is emptied; the list box is left as it stood.
      {"no code type", "{ = FoundBanks\n{ = \"First Bank\"\n}\n}\n", two, 0, "before",
       {"Error in FoundBanks-message: CodeType is missing"}, "before"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Case);
    // Each case first takes a full SWIFT reply and marks the heading and city "before", so any
    // reply that leaves them alone shows it.
    Receive(TwoBanks(1));
    Control("IDW_SELECTWIREBANK", "IDS_SELBANKCODETYPE")->SetText("before");
    SetText("IDE_ADDWIREBANKCITY", "before");
    RecordedBoxes().clear();
    Receive(c.m_Reply);
    // With no code type the found banks drop to 0 while the two lines stay. With no bank the city
    // keeps "before", because there is no first bank to show.
    EXPECT_EQ(Entries("IDW_SELECTWIREBANK", "IDLB_BANKNAMES"), c.m_Lines);
    EXPECT_EQ(m_pWindow->GetFoundBanks().size(), c.m_Found);
    EXPECT_EQ(Text("IDW_SELECTWIREBANK", "IDS_SELBANKCODETYPE"), c.m_TypeName);
    EXPECT_EQ(BoxTexts(), c.m_Boxes);
    EXPECT_EQ(Text("IDW_ADDWIREBANK", "IDE_ADDWIREBANKCITY"), c.m_City) << "the first bank is shown";
  }
}

TEST_F(CashierFoundBanks, AChosenBankIsShownAndFixedInTheAddWindow) {
  // The ABA reply lists both banks in the select window.
  Receive(TwoBanks(2));
  Choose("IDW_SELECTWIREBANK", "IDLB_BANKNAMES", 2);
  EXPECT_EQ(Text("IDW_ADDWIREBANK", "IDE_ADDWIREBANKCITY"), "Chicago") << "a choice shows its bank";
  // Choosing entry 2 shows Second Bank's city; entry 1 is then the bank that GetSelectedWirebank
  // fixes.
  Choose("IDW_SELECTWIREBANK", "IDLB_BANKNAMES", 1);
  SelectRadio("IDB_RA_ABA");
  RecordedBoxes().clear();
  // The command returns 1, so the script goes on to ShowMessage and the only box is "on".
  ASSERT_EQ(RunServer("GetSelectedWirebank\nShowMessage = on"), 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"on"});
  EXPECT_TRUE(Entries("IDW_SELECTWIREBANK", "IDLB_BANKNAMES").empty()) << "the list is emptied";
  // Only the chosen bank remains among the found banks, while the list box is emptied.
  ASSERT_EQ(m_pWindow->GetFoundBanks().size(), 1u);
  // First Bank's fields as its reply gave them; the sorting-code field shows empty because the
  // reply's value was an empty string.
  const std::vector<std::pair<const char*, std::string>> shown = {
      {"IDE_ADDWIREBANKNAME", "First Bank"},   {"IDE_ADDWIREBANKZIP", "10001"},
      {"IDE_ADDWIREBANKCITY", "New York"},     {"IDE_ADDWIREBANKSTATE", "NY"},
      {"IDE_ADDWIREBANKFUNDSTATUS", "open"},   {"IDE_ADDWIREBANKSWIFTNO", "FIRSUS33"},
      {"IDE_ADDWIREBANKABAROUTINGNO", "021000021"}, {"IDE_ADDWIREBANKSORTINGCODENO", ""},
  };
  for (const auto& [name, text] : shown) {
    SCOPED_TRACE(name);
    CControlBase* control = Control("IDW_ADDWIREBANK", name);
    EXPECT_EQ(Text("IDW_ADDWIREBANK", name), text);
    EXPECT_EQ(control->GetState(), XGUI_DISABLED);
    // Fixed texts are near black on a light disabled face; the base look's is dark, where black
    // could not be read, so they are white there.
    const TCntrlColor* face = control->GetLook().m_pColors[LOOK_DISABLED];
    ASSERT_NE(face, nullptr);
    // The red, green and blue of the face's third colour must add up to less than 288, an average
    // below 96 per channel, so the face is dark.
    EXPECT_LT(face->m_Col[2].r + face->m_Col[2].g + face->m_Col[2].b, 3 * 96) << "the base look's disabled face";
    const TRGBA colour = control->GetLook().m_TextColor;
    // White, with an alpha of 0.
    EXPECT_EQ((std::vector<int>{colour.r, colour.g, colour.b, colour.a}), (std::vector<int>{255, 255, 255, 0}));
  }
  EXPECT_EQ(Address(), "1 Bank Road");
  // With ABA chosen, the code box takes the bank's ABA routing number.
  EXPECT_EQ(Text("IDW_ADDWIREBANK", "IDE_ADDWIREBANKCODE"), "021000021") << "the ABA number, by the radio";
  for (const char* fixed : {"IDE_ADDWIREBANKCODE", "IDC_ADDWIREBANKCOUNTRIES", "IDB_SEARCHBYBANKCODE",
                            "IDB_SEARCHBYBANKADDRESS", "IDG_ADDWIREBANKSRA"})
    EXPECT_EQ(Control("IDW_ADDWIREBANK", fixed)->GetState(), XGUI_DISABLED) << fixed;
  EXPECT_EQ(Control("IDW_ADDWIREBANK", "IDB_REGISTERNEWWIREBANK")->GetState(), 19);
  // Focus moves past the fixed bank fields to the account name field.
  EXPECT_EQ(m_pWindow->FindWindow("IDW_ADDWIREBANK")->GetFocus(), Control("IDW_ADDWIREBANK", "IDE_ADDWIREACCOUNTNAMEFIRST"));
}

TEST_F(CashierFoundBanks, NoBankNoChoice) {
  // A reply without its code type empties the banks but leaves the lines: no line chooses one.
  Receive(TwoBanks(2));
  // A "Lost Bank" reply without a code type empties the found banks, but the two lines of the
  // first reply remain.
  Receive("{ = FoundBanks\n{ = \"Lost Bank\"\n}\n}\n");
  SetText("IDE_ADDWIREBANKCITY", "kept");
  Choose("IDW_SELECTWIREBANK", "IDLB_BANKNAMES", 2);
  RecordedBoxes().clear();
  ASSERT_EQ(RunServer("GetSelectedWirebank\nShowMessage = on"), 1);
  EXPECT_EQ(Text("IDW_ADDWIREBANK", "IDE_ADDWIREBANKCITY"), "kept");
  EXPECT_EQ(Control("IDW_ADDWIREBANK", "IDE_ADDWIREBANKCITY")->GetState(), XGUI_RELEASED);
  // An empty list chooses nothing either.
  Receive("{ = FoundBanks\n    CodeType = 2\n}\n");
  ASSERT_EQ(RunServer("GetSelectedWirebank"), 1);
  EXPECT_EQ(Text("IDW_ADDWIREBANK", "IDE_ADDWIREBANKCITY"), "kept");
  // "on" comes from the first run's ShowMessage and SelBanks_SetABA from the code-type-2 reply;
  // the second GetSelectedWirebank adds no box.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"on", "SelBanks_SetABA"}));
  // Without the list box.
  ASSERT_EQ(RunServer("CloseWindows = IDW_SELECTWIREBANK"), 1);
  RecordedBoxes().clear();
  // Without the select window the command returns 0, and a later reply cannot fill the list
  // either; each reports a box.
  EXPECT_EQ(RunServer("GetSelectedWirebank"), 0);
  Receive(TwoBanks(2));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Can not get the banksListbox control in the GetSelectedWirebank command",
                                                  "Unable to get the IDLB_BANKNAMES listbox"}));
}

TEST_F(CashierFoundBanks, AForegroundWindowOpeningForgetsTheBanksFound) {
  Receive(TwoBanks(2));
  ASSERT_EQ(m_pWindow->GetFoundBanks().size(), 2u);
  m_pWindow->SetForegroundWindowId(Id("IDW_INFO"));
  m_pWindow->SetState(CASHIER_STATE_FOREGROUND);
  // Opening a foreground window through the main handler clears the found banks.
  EXPECT_EQ(m_pWindow->MainHandler(), 1);
  EXPECT_EQ(m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT)->GetID(), Id("IDW_INFO"));
  EXPECT_TRUE(m_pWindow->GetFoundBanks().empty());
  // Returns 1 with ShowMessage run, because the stale lines have no bank behind them.
  EXPECT_EQ(RunServer("GetSelectedWirebank\nShowMessage = on"), 1) << "the old lines choose nothing";
}

}  // namespace
