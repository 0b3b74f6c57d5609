// Text codes and player data, the transfer commands, a window's values kept and put back, and
// the pages written from a template under help/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cashiertransfer.h"
#include "cashierwindow.h"
#include "contentsfixture.h"
#include "listsfixture.h"
#include "ostrel/controls/checkbox.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/base/types.h"
#include "support/tempdir.h"
#include "support/typedtexts.h"

namespace {

// Reads text codes into the fixture's window and looks them up by code.
class CashierTextCodes : public CCashierContentsTest {
 protected:
  std::string Code(const char* code) {
    for (const TTextCode& t : m_pWindow->GetTextCodes())
      if (t.m_Code == code) return t.m_Text;
    return "<none>";
  }
};

TEST_F(CashierTextCodes, PincodeTakesThePrefix) {
  struct SCase {
    const char* m_Prefix;
    const char* m_Item;
    const char* m_Code;
    std::string m_Text;
  };
  // The setup prefix goes in front of the pincode, and the key keeps its spelling. In the last
  // case only the first 30 of the 40 digits remain after "VOR".
  const SCase cases[] = {
      {"VOR", "Pincode = 1234", "Pincode", "VOR1234"},
      {"", "Pincode = 1234", "Pincode", "1234"},
      {"VOR", "PINCODE = 77", "PINCODE", "VOR77"},
      {"VOR", "Pincode = \"1234567890123456789012345678901234567890\"", "Pincode", "VOR123456789012345678901234567890"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_Item);
    // Each case sets the window up again with its own prefix, so no codes carry over between
    // cases.
    SetUpWithPrefix(c.m_Prefix);
    ASSERT_EQ(ReadTextCodes(c.m_Item), 1);
    EXPECT_EQ(Code(c.m_Code), c.m_Text);
  }
}

TEST_F(CashierTextCodes, PlayerDataIsCutToItsFields) {
  // 200 characters is longer than any of the fields below, so each one shows its own cut.
  const std::string longText(200, 'q');
  ASSERT_EQ(ReadTextCodes("UserCountryName = \"" + longText + "\"\nUserEmail = \"" + longText + "\"\nFirePayCard = \"" +
                          longText + "\"\nReversalOrder = \"R-1\"\nBonusBalance = \"12.5\"\nseccodeamount = \"250\""),
            1);
  // Country name is cut to 50 characters, e-mail to 60 and the card to 16.
  EXPECT_EQ(m_pWindow->GetCountryName(), std::string(50, 'q'));
  EXPECT_EQ(m_pWindow->GetEmail(), std::string(60, 'q'));
  EXPECT_EQ(m_pWindow->GetFirePayCard(), std::string(16, 'q'));
  EXPECT_EQ(m_pWindow->GetReversalOrder(), "R-1");
  EXPECT_EQ(m_pWindow->GetBonusBalance(), TCashierMoney("12.5"));
  // A readable amount leaves m_Error at 0; the unreadable "lots" below sets it to 1 without
  // failing the read.
  EXPECT_EQ(m_pWindow->GetBonusBalance().m_Error, 0);
  EXPECT_EQ(m_pWindow->GetSecurityCodeAmount(), TCashierMoney("250"));
  // The cut applies only to the player field; the text code keeps all 200 characters.
  EXPECT_EQ(Code("UserEmail"), longText) << "the text code keeps the whole text";
  ASSERT_EQ(ReadTextCodes("BonusBalance = \"lots\""), 1);
  EXPECT_EQ(m_pWindow->GetBonusBalance().m_Error, 1);
}

TEST_F(CashierTextCodes, AnUnreadableSecurityCodeAmountStopsTheReading) {
  // An unreadable SecCodeAmount makes the read return 0 and show a box. Codes read before it stay;
  // it and every code after it are not stored.
  EXPECT_EQ(ReadTextCodes("First = a\nSecCodeAmount = x\nAfter = b"), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Unable to retrive the secure code amount"});
  EXPECT_EQ(Code("First"), "a");
  EXPECT_EQ(Code("SecCodeAmount"), "<none>");
  EXPECT_EQ(Code("After"), "<none>");
  EXPECT_EQ(m_pWindow->GetSecurityCodeAmount().m_Error, 1);
}

TEST_F(CashierTextCodes, TheTextCodeCommand) {
  // Two codes differ only in case.
  ASSERT_EQ(ReadTextCodes("Greeting = one\ngreeting = two\nOther = three"), 1);
  EXPECT_EQ(RunServer("TextCode = GREETING, \"new\""), 1);
  // The command matched both spellings regardless of case and left one entry, under the command's
  // own spelling "GREETING".
  ASSERT_EQ(m_pWindow->GetTextCodes().size(), 2u);
  EXPECT_EQ(Code("Other"), "three");
  EXPECT_EQ(Code("GREETING"), "new");
  // A TextCode with no text returns 0 and stops the script, so the ShowMessage after it never
  // runs.
  EXPECT_EQ(RunServer("TextCode = Lonely\nShowMessage = \"not reached\""), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Malformed textcode command"});
}

class CashierTransfers : public CCashierContentsTest {};

TEST_F(CashierTransfers, NewAndOldTransfers) {
  // Without a window name the command fails with a box.
  EXPECT_EQ(RunServer("NewTransfer"), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Corrupt \"New transfer\" command"});
  RecordedBoxes().clear();
  // An unknown window name still returns 1, but no transfer record is made.
  EXPECT_EQ(RunServer("NewTransfer = IDW_NOWHERE"), 1);
  EXPECT_TRUE(m_pWindow->GetTransfers().empty());

  ASSERT_EQ(RunServer("NewTransfer = IDW_DEPOSIT"), 1);
  TTransferRecord* first = m_pWindow->GetCurrentTransfer();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_WindowId, Id("IDW_DEPOSIT"));
  // An item put in the request here shows below that the record and its request survive the second
  // NewTransfer.
  first->m_pRequest->NewItem("IDE_NAME", KSTRING, "Bob", KEND);
  // The same window again: the one record, now also the previous one.
  ASSERT_EQ(RunServer("NewTransfer = IDW_DEPOSIT"), 1);
  EXPECT_EQ(m_pWindow->GetTransfers().size(), 1u);
  EXPECT_EQ(m_pWindow->GetCurrentTransfer(), first);
  EXPECT_EQ(m_pWindow->GetPreviousTransfer(), first);
  EXPECT_EQ(RequestLines(), std::vector<std::string>{"IDE_NAME = Bob"});

  // A different window makes a new record, and the previous one becomes the earlier record.
  ASSERT_EQ(RunServer("NewTransfer = IDW_INFO"), 1);
  TTransferRecord* second = m_pWindow->GetCurrentTransfer();
  EXPECT_NE(second, first);
  EXPECT_EQ(m_pWindow->GetPreviousTransfer(), first);
  // OldTransfer makes the previous record current again and clears the previous one, so a second
  // OldTransfer finds nothing to go back to.
  ASSERT_EQ(RunServer("OldTransfer"), 1);
  EXPECT_EQ(m_pWindow->GetCurrentTransfer(), first);
  EXPECT_EQ(m_pWindow->GetPreviousTransfer(), nullptr);
  ASSERT_EQ(RunServer("OldTransfer"), 1);
  EXPECT_EQ(m_pWindow->GetCurrentTransfer(), first) << "the second does nothing";
  EXPECT_TRUE(RecordedBoxes().empty());
}

TEST_F(CashierTransfers, SendingWithTheWindowClosedSendsAndShowsNothing) {
  // With no transfer at all, SendTransfer still returns 1 and does nothing.
  ASSERT_EQ(RunServer("SendTransfer"), 1) << "no transfer";
  ASSERT_EQ(RunServer("NewTransfer = IDW_DEPOSIT\nSendTransfer"), 1);
  EXPECT_TRUE(RecordedBoxes().empty());
  // No window of the transfer is open, so nothing is sent and no request waits for an answer.
  EXPECT_EQ(m_pWindow->IsRequestWaiting(), 0);
}

class CashierTransferSend : public CCashierListsTest {};

// "SendTransfer" sends the values of every open window of the transfer's id, each window in a
// packet of its own.
TEST_F(CashierTransferSend, EveryOpenWindowOfTheTransferSendsItsOwnValues) {
  // The setup with the cashier node makes the packets sent readable through Sent.
  SetUpWithPrefix("VOR", &m_pNodes->m_Cashier);
  // Opens two windows of the same id in two slots.
  ASSERT_EQ(RunServer("Windows = IDW_DEPOSIT, IDW_DEPOSIT"), 1);
  std::vector<CDialog*> open;
  for (int32_t slot = 0; slot < CASHIER_WINDOW_SLOTS; ++slot)
    if (CDialog* window = m_pWindow->GetWindow(slot); window && window->GetID() == Id("IDW_DEPOSIT"))
      open.push_back(window);
  ASSERT_EQ(open.size(), 2u);
  open[0]->GetCtrl(Id("IDE_NAME"))->SetText("Zelda");
  open[1]->GetCtrl(Id("IDE_NAME"))->SetText("Quincy");
  ASSERT_EQ(RunServer("NewTransfer = IDW_DEPOSIT\nSendTransfer"), 1);
  const std::string first = Sent(), second = Sent();
  EXPECT_NE(first.find("ReqTransfer"), std::string::npos) << first;
  EXPECT_NE(first.find("Zelda"), std::string::npos) << first;
  EXPECT_EQ(first.find("Quincy"), std::string::npos) << first;
  EXPECT_NE(second.find("ReqTransfer"), std::string::npos) << second;
  EXPECT_NE(second.find("Quincy"), std::string::npos) << second;
  EXPECT_EQ(Sent(), "<none>");
  EXPECT_TRUE(RecordedBoxes().empty());
}

// An amount typed finer than a cent, or not as an amount, is not sent: the player is told how an
// amount is written. One in cents, or none, goes as typed.
TEST_F(CashierTransferSend, AnAmountFinerThanACentIsNotSentAndSaysHowToWriteOne) {
  SetUpWithPrefix("VOR", &m_pNodes->m_Cashier);
  ASSERT_EQ(RunServer("Windows = IDW_DEPOSIT"), 1);
  CDialog* window = nullptr;
  for (int32_t slot = 0; slot < CASHIER_WINDOW_SLOTS && !window; ++slot)
    if (CDialog* open = m_pWindow->GetWindow(slot); open && open->GetID() == Id("IDW_DEPOSIT")) window = open;
  ASSERT_NE(window, nullptr);
  const char* const format = "Please type the amount in digits, with a point before the cents, such as 250.50.";
  const char* const negative = "The amount cannot be negative. Please type the amount to move, such as 250.50.";
  const char* const zero = "The amount must be more than 0.00. Please type the amount to move, such as 250.50.";
  const char* const large =
      "That amount is larger than any the cashier can move. Please type a smaller amount, such as 250.50.";
  // Each amount no transfer can move is refused before sending, in its own words (null: sent).
  const struct {
    const char* m_Typed;
    const char* m_Refusal;
  } cases[] = {{"12.345", format}, {"0.005", format}, {"1,000", format},  {"-5", negative},
               {"-0.01", negative}, {"0", zero},      {"0.00", zero},     {" 0.0 ", zero},
               {"12345678901", large}, {"12.50", nullptr}, {"12.340", nullptr}, {"0.01", nullptr}, {"", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Typed);
    // The count taken before each case lets the check look only at the box this case added.
    const size_t boxes = RecordedBoxes().size();
    window->GetCtrl(Id("IDE_AMOUNT"))->SetText(c.m_Typed);
    ASSERT_EQ(RunServer("NewTransfer = IDW_DEPOSIT\nSendTransfer"), 1);
    const std::string sent = Sent();
    // A request goes out exactly when no refusal is expected.
    EXPECT_EQ(sent.find("ReqTransfer") != std::string::npos, c.m_Refusal == nullptr) << sent;
    if (!c.m_Refusal) {
      EXPECT_EQ(RecordedBoxes().size(), boxes);
      continue;
    }
    ASSERT_EQ(RecordedBoxes().size(), boxes + 1);
    EXPECT_EQ(RecordedBoxes().back().m_Text, c.m_Refusal);
  }
}

// The cashier's fields: every text of the typed table given as the name and the note of a deposit
// goes to the server as the fields hold it, each under its own name.
TEST_F(CashierTransferSend, TypedTextsInTheFieldsGoOutAsTyped) {
  SetUpWithPrefix("VOR", &m_pNodes->m_Cashier);
  ASSERT_EQ(RunServer("Windows = IDW_DEPOSIT"), 1);
  CDialog* window = nullptr;
  for (int32_t slot = 0; slot < CASHIER_WINDOW_SLOTS && !window; ++slot)
    if (CDialog* open = m_pWindow->GetWindow(slot); open && open->GetID() == Id("IDW_DEPOSIT")) window = open;
  ASSERT_NE(window, nullptr);
  window->GetCtrl(Id("IDE_AMOUNT"))->SetText("12.50");
  // Each typed text is put both in the one-line name edit and in the multi-line note.
  for (const STypedText& t : kTypedTexts) {
    SCOPED_TRACE(t.m_What);
    CControlBase* name = window->GetCtrl(Id("IDE_NAME"));
    name->SetText(t.m_Text.c_str());
    dynamic_cast<CMultiEdit*>(window->GetCtrl(Id("IDM_NOTE")))->SetTextBuffer(t.m_Text.c_str(), 0);
    ASSERT_EQ(RunServer("NewTransfer = IDW_DEPOSIT\nSendTransfer"), 1);
    CKCBL sent;
    ASSERT_EQ(sent.Import(Sent().c_str(), -1), 1);
    ASSERT_EQ(sent.EnterChunk("PrivatePlayerData"), 1);
    ASSERT_EQ(sent.FindSubChunk("ReqTransfer"), 1);
    ASSERT_EQ(sent.EnterChunk(), 1);
    // The buffers start as "?" so that a missing item would show. The lengths passed are one less
    // than each buffer.
    char typed[128] = "?", note[128] = "?", amount[32] = "?";
    EXPECT_EQ(sent.GetItem("IDE_NAME", KSTRING, 127, typed, KEND), 1);
    // The value sent equals both the edit's own content and the original text, so nothing was cut
    // or changed on the way.
    EXPECT_EQ(typed, std::string(name->GetTextBuffer(0)));
    EXPECT_EQ(typed, t.m_Text);
    EXPECT_EQ(sent.GetItem("IDM_NOTE", KSTRING, 127, note, KEND), 1);
    EXPECT_EQ(note, t.m_Text);
    EXPECT_EQ(sent.GetItem("IDE_AMOUNT", KSTRING, 31, amount, KEND), 1);
    EXPECT_STREQ(amount, "12.50");
  }
}

// hashlib.md5(b"4711").hexdigest()
constexpr const char* kPinDigest = "b52340b4de4566b804c9880aa0b4af5f";

class CashierWindowValues : public CCashierContentsTest {
 protected:
  // The deposit window with a value in each of its controls.
  CDialog* FillDeposit() {
    // Open returns null when the window cannot be opened, and FillDeposit passes that on.
    CDialog* window = Open("IDW_DEPOSIT");
    if (!window) return nullptr;
    Control("IDW_DEPOSIT", "IDE_AMOUNT")->SetText("12.50");
    Control("IDW_DEPOSIT", "IDE_PIN")->SetText("4711");
    Control("IDW_DEPOSIT", "IDE_NAME")->SetText("Bob \"the\" Player");
    // A combo box is selected by entry number, a radio group by the id of its button.
    Control("IDW_DEPOSIT", "IDC_CURRENCY")->SetSelected(2);
    dynamic_cast<CMultiEdit*>(Control("IDW_DEPOSIT", "IDM_NOTE"))->SetTextBuffer("first line", 0);
    Control("IDW_DEPOSIT", "IDG_SPEED")->SetSelected(Id("IDB_SLOW"));
    Control("IDW_DEPOSIT", "IDK_TERMS")->SetState(XGUI_CHECKED);
    return window;
  }
};

TEST_F(CashierWindowValues, EachControlKindIsKept) {
  CDialog* window = FillDeposit();
  ASSERT_NE(window, nullptr);
  // The PIN is kept as a digest, not as typed. The combo box is kept as its entry's text and the
  // radio group as its button's name.
  EXPECT_EQ(StoredLines(window),
            (std::vector<std::string>{"IDE_AMOUNT = 12.50", "IDE_PIN = " + std::string(kPinDigest),
                                      "IDE_NAME = Bob \"the\" Player", "IDC_CURRENCY = USD", "IDM_NOTE = first line",
                                      "IDG_SPEED = IDB_SLOW", "IDK_TERMS = 6"}));
}

TEST_F(CashierWindowValues, TheValuesComeBackWhenTheWindowOpensAgain) {
  ASSERT_EQ(RunServer("NewTransfer = IDW_DEPOSIT"), 1);
  CDialog* window = FillDeposit();
  ASSERT_NE(window, nullptr);
  // The request of the current transfer is where the values are kept.
  ASSERT_EQ(m_pWindow->StoreWindowValues(m_pWindow->GetCurrentTransfer()->m_pRequest.get(), window), 1);
  // Stored twice: each control keeps one item.
  ASSERT_EQ(m_pWindow->StoreWindowValues(m_pWindow->GetCurrentTransfer()->m_pRequest.get(), window), 1);
  // Seven controls give seven items, even after storing twice.
  EXPECT_EQ(RequestLines().size(), 7u);
  // Closing and reopening gives a fresh window, so every value seen afterwards comes from the
  // restore.
  ASSERT_EQ(RunServer("CloseWindows = IDW_DEPOSIT"), 1);
  window = Open("IDW_DEPOSIT");
  ASSERT_NE(window, nullptr);
  RecordedBoxes().clear();
  ASSERT_EQ(m_pWindow->RestoreWindowValues(window), 1);
  // The amount is not restored; the messages give the reasons for it and the PIN.
  EXPECT_EQ(Text("IDW_DEPOSIT", "IDE_AMOUNT"), "") << "not persistent";
  EXPECT_EQ(Text("IDW_DEPOSIT", "IDE_PIN"), "") << "a digest put back would be hashed again";
  EXPECT_EQ(Text("IDW_DEPOSIT", "IDE_NAME"), "Bob \"the\" Player");
  EXPECT_EQ(Control("IDW_DEPOSIT", "IDC_CURRENCY")->GetSelected(), 2);
  char* note = nullptr;
  ASSERT_EQ(dynamic_cast<CMultiEdit*>(Control("IDW_DEPOSIT", "IDM_NOTE"))->GetTextBuffer(note), 1);
  // The multi-line note comes back with a line end after its one line.
  EXPECT_STREQ(note, "first line\n") << "one line, as it was";
  xFree(note);
  EXPECT_EQ(Control("IDW_DEPOSIT", "IDG_SPEED")->GetSelected(), Id("IDB_SLOW"));
  EXPECT_NE(Control("IDW_DEPOSIT", "IDK_TERMS")->GetState(), XGUI_CHECKED) << "check boxes are not put back";
  // Restoring the IDB_SLOW selection shows no box, since that button has no script.
  EXPECT_TRUE(RecordedBoxes().empty()) << "IDB_SLOW has no script";
}

TEST_F(CashierWindowValues, RestoreEdgeCases) {
  ASSERT_EQ(RunServer("NewTransfer = IDW_DEPOSIT"), 1);
  CKCBL& request = *m_pWindow->GetCurrentTransfer()->m_pRequest;
  // CHF is not among the currency entries, so the selection made below must stay.
  request.NewItem("IDC_CURRENCY", KSTRING, "CHF", KEND);
  request.NewItem("IDG_SPEED", KSTRING, "IDB_FAST", KEND);
  // The 100 characters are cut to the edit's 40 on restore.
  request.NewItem("IDE_NAME", KSTRING, std::string(100, 'n').c_str(), KEND);
  CDialog* window = Open("IDW_DEPOSIT");
  ASSERT_NE(window, nullptr);
  Control("IDW_DEPOSIT", "IDC_CURRENCY")->SetSelected(3);
  RecordedBoxes().clear();
  ASSERT_EQ(m_pWindow->RestoreWindowValues(window), 1);
  EXPECT_EQ(Control("IDW_DEPOSIT", "IDC_CURRENCY")->GetSelected(), 3) << "a value not among the entries";
  EXPECT_EQ(Control("IDW_DEPOSIT", "IDG_SPEED")->GetSelected(), Id("IDB_FAST"));
  // Restoring IDB_FAST runs that radio button's script, which shows its name in a box.
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"IDB_FAST"}) << "the radio button's script ran";
  EXPECT_EQ(Text("IDW_DEPOSIT", "IDE_NAME"), std::string(40, 'n')) << "cut to the edit's length";
  // A null window returns 0.
  EXPECT_EQ(m_pWindow->RestoreWindowValues(nullptr), 0);
  // Setting up again leaves no current transfer, so a restore returns 0 even with the window open.
  SetUpWithPrefix("VOR");
  window = Open("IDW_DEPOSIT");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(m_pWindow->RestoreWindowValues(window), 0) << "no current transfer";
}

TEST_F(CashierWindowValues, ARadioScriptThatClosesTheForegroundWindowEndsItsOpening) {
  ASSERT_EQ(RunServer("NewTransfer = IDW_DEPOSIT"), 1);
  CKCBL& request = *m_pWindow->GetCurrentTransfer()->m_pRequest;
  // The IDB_CLOSE radio script closes the window being restored; the IDE_NAME item after it must
  // not be applied to a closed window.
  request.NewItem("IDG_SPEED", KSTRING, "IDB_CLOSE", KEND);
  request.NewItem("IDE_NAME", KSTRING, "after the close", KEND);
  m_pWindow->SetForegroundWindowId(Id("IDW_DEPOSIT"));
  m_pWindow->SetState(CASHIER_STATE_FOREGROUND);
  EXPECT_EQ(m_pWindow->MainHandler(), 1);
  EXPECT_EQ(m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT), nullptr) << "closed, and nothing more done to it";
  // The foreground id is reset to 0 along with the empty slot.
  EXPECT_EQ(m_pWindow->GetForegroundWindowId(), 0);
}

TEST_F(CashierWindowValues, StoredAndClearedEntries) {
  ASSERT_NE(Open("IDW_DNETELLER"), nullptr);
  Control("IDW_DNETELLER", "IDE_SECUREID")->SetText("S-1");
  Control("IDW_DNETELLER", "IDE_ACCOUNTID")->SetText("A-2");
  ASSERT_NE(Open("IDW_DLOCALBANK"), nullptr);
  Control("IDW_DLOCALBANK", "IDE_GC_CITY")->SetText("Graz");
  Control("IDW_DLOCALBANK", "IDE_GC_ACCOUNTHOLDER")->SetText("Bob");
  Control("IDW_DLOCALBANK", "IDE_GC_ACCOUNTNO")->SetText("AT-99");
  // The two commands copy the open windows' fields into values that the placeholders below expand
  // to.
  ASSERT_EQ(RunServer("StoreDNetellerValues\nStoreLocalBankValues"), 1);
  EXPECT_EQ(m_pWindow->ExpandPlaceholders(nullptr, "%SECUREID%", 0), 5);
  std::vector<char> out(64);
  m_pWindow->ExpandPlaceholders(out.data(), "%SECUREID%/%ACCOUNTID%/%GCBANK%/%GCCITY%/%GCACCOUNTHOLDER%/%GCACCOUNTNO%",
                                64);
  // The bank box has no entries, so %GCBANK% expands to nothing.
  EXPECT_STREQ(out.data(), "S-1/A-2//Graz/Bob/AT-99") << "the bank box without entries leaves its entry";
  ASSERT_NE(Open("IDW_DLOCALBANK_CONFIRM"), nullptr);
  Control("IDW_DLOCALBANK_CONFIRM", "IDE_GC_DEPOSITREFNO")->SetText("REF");
  ASSERT_EQ(RunServer("LocalBankDepositFailed"), 1);
  // A failed local bank deposit sets the reference field to a single space, not to empty.
  EXPECT_EQ(Text("IDW_DLOCALBANK_CONFIRM", "IDE_GC_DEPOSITREFNO"), " ");
  ASSERT_EQ(m_pWindow->ClearEdits(m_pWindow->FindWindow("IDW_DLOCALBANK")), 1);
  EXPECT_EQ(Text("IDW_DLOCALBANK", "IDE_GC_CITY"), "");
  // Returns null both for a window that is not open and for an unknown control.
  EXPECT_EQ(m_pWindow->FindWindowControl("IDW_DEPOSIT", "IDE_AMOUNT"), nullptr) << "not open";
  EXPECT_EQ(m_pWindow->FindWindowControl("IDW_DLOCALBANK", "IDE_NOWHERE"), nullptr);
}

class CashierTemplatePages : public CCashierContentsTest {
 protected:
  void SetUp() override {
    CCashierContentsTest::SetUp();
    // The help folder must exist, since writes into a missing subfolder are refused.
    std::filesystem::create_directories(m_Folder.File("help"));
  }
  std::string Written(const char* name) {
    const std::string path = m_Folder.File(name);
    return std::filesystem::exists(path) ? ReadWholeFile(path) : "<none>";
  }
};

TEST_F(CashierTemplatePages, OnlyNamesUnderHelpAreReadOrWritten) {
  WriteWholeFile(m_Folder.File("help/page.html"), "<p>%GCDEPOSITREFNO% %%</p>");
  WriteWholeFile(m_Folder.File("secret.txt"), "secret");
  WriteWholeFile(m_Folder.File("help/empty.html"), "");
  struct SCase {
    const char* m_Template;
    const char* m_Output;
    int32_t m_Result;
    std::vector<std::string> m_Boxes;
  };
  // Backslashes and upper-case "HELP" are accepted as the help folder. Templates outside help,
  // through "..", or missing give the template box. Outputs that leave help, are absolute, lie
  // outside it or sit in a missing subfolder give the output box.
  const SCase cases[] = {
      {".\\help\\page.html", ".\\help\\out.html", 1, {}},
      {"help/page.html", "HELP/out2.html", 1, {}},
      {"help/empty.html", "help/out3.html", 1, {}},
      {"secret.txt", "help/out4.html", 0, {"Unable to open template file"}},
      {"help/../secret.txt", "help/out5.html", 0, {"Unable to open template file"}},
      {"help/missing.html", "help/out6.html", 0, {"Unable to open template file"}},
      {"help/page.html", "../x", 0, {"Unable to create output file"}},
      {"help/page.html", "help/../../x", 0, {"Unable to create output file"}},
      {"help/page.html", "/tmp/x", 0, {"Unable to create output file"}},
      {"help/page.html", "out7.html", 0, {"Unable to create output file"}},
      {"help/page.html", "help/nofolder/out8.html", 0, {"Unable to create output file"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.m_Template) + " -> " + c.m_Output);
    RecordedBoxes().clear();
    EXPECT_EQ(m_pWindow->CreateFileFromTemplate(c.m_Template, c.m_Output), c.m_Result);
    EXPECT_EQ(BoxTexts(), c.m_Boxes);
  }
  // With no reference number stored, the placeholder expands to nothing, and "%%" becomes a single
  // "%".
  EXPECT_EQ(Written("help/out.html"), "<p> %</p>") << "no reference number yet";
  // "HELP/out2.html" is written as help/out2.html.
  EXPECT_EQ(Written("help/out2.html"), Written("help/out.html"));
  EXPECT_EQ(Written("help/out3.html"), "");
  // No refused case left a file behind, and the file outside help is untouched.
  for (const char* never : {"help/out4.html", "help/out5.html", "out7.html", "x"}) EXPECT_EQ(Written(never), "<none>") << never;
  EXPECT_EQ(Written("secret.txt"), "secret");
}

TEST_F(CashierTemplatePages, ATemplateOfManyPlaceholdersIsWrittenWhole) {
  ASSERT_EQ(ReadTextCodes("Word = \"abcdefghij\""), 1);
  std::string source, expected;
  // Each 7-byte "%Word%;" becomes 11 bytes, so the 70000-byte template writes 110000 bytes.
  for (int i = 0; i < 10000; ++i) {
    source += "%Word%;";
    expected += "abcdefghij;";
  }
  WriteWholeFile(m_Folder.File("help/many.html"), source);
  // The page already there must be replaced entirely, not appended to.
  WriteWholeFile(m_Folder.File("help/many_out.html"), "old page");
  ASSERT_EQ(RunServer("CreateFileFromTemplate = help/many.html, help/many_out.html"), 1);
  EXPECT_EQ(Written("help/many_out.html"), expected) << "more than the template's size plus 1000 bytes";
  // With no output name, the command returns 0 and shows its own box.
  EXPECT_EQ(RunServer("CreateFileFromTemplate = help/many.html"), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CreateFileFromTemplate: No output file name found"});
}

}  // namespace
