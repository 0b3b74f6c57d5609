// The player-protection dialog against the fake user process in this process: the check rules
// (what is asked and what is sent), the display of the limits, and the confirmation that cannot
// be shown.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "casino/account/accountids.h"
#include "casino/account/playerprotection.h"
#include "casino/mainclient/controltext.h"
#include "casino/startup/clientresources.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "protectionfixture.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"
#include "support/typedtexts.h"

namespace {

// The messages of the shipped script, put together as the dialog does.
const std::string kTitle = "Responsible gaming";
// Builds the message for entries under their bound: a fixed heading, one "* line.\n" per entry,
// then a blank line and the OK/Cancel prompt. With one line "X" the middle is "* X.\n", so the
// expected lines leave out the period the dialog adds.
std::string Raise(const std::vector<std::string>& lines) {
  std::string text = "Some limits are below the smallest the casino allows:\n";
  for (const std::string& line : lines) text += "* " + line + ".\n";
  return text + "\nPress OK to use the smallest allowed, or Cancel to change your entry.";
}
// Builds the waiting message: the opening, the 7 waiting days, then one "* caption\n" per row with
// no period. The 7 must agree with the pending days the settings reply gives, which another test
// reads back as 7.
std::string Pending(const std::vector<std::string>& captions, const char* opening = nullptr) {
  std::string text = std::string(opening ? opening : "A higher limit, or one that is being removed, takes effect after ") +
                     "7 days:\n";
  for (const std::string& caption : captions) text += "* " + caption + "\n";
  return text;
}
// Same list under the removal opening, so a removal and a raise differ only in their first words.
std::string Removal(const std::vector<std::string>& captions) {
  return Pending(captions, "Removing a limit takes effect after ");
}
// The one hint shared by the three loss rows; the session and exclusion rows each have their own.
const std::string kLossFormat = "Please type each loss limit in whole dollars, in digits, such as 500.";
// The row captions as the messages quote them, both in the below-the-bound lines and in the
// waiting lists.
const std::string kDay = "Maximum loss per day", kWeek = "Maximum loss per week", kMonth = "Maximum loss per month",
                  kSession = "Maximum session (minutes)";

// The set request's record as the fake logged it.
std::string Losses(const std::string& items) {
  // Wraps item lines, each "    Key = value\n", in the SetTotalLosses chunk. With no items it
  // gives the empty chunk "{ = SetTotalLosses\n}\n", which a press with nothing typed still sends.
  return "CS_SetPlayerProtectionLimits = 1\n{ = SetTotalLosses\n" + items + "}\n";
}

// Each test starts on the in-process fake; the tests that rename a script section restart the
// client and call StandInProcess again themselves.
class PlayerProtection : public CProtectionTest {
 protected:
  void SetUp() override {
    CProtectionTest::SetUp();
    // Starts the fake's node and a client node on the same id, which OpenDialog hands to the
    // dialog.
    StandInProcess();
  }

  // Opens the dialog, types into its entry fields, presses the button and gives each answer to
  // the message that comes, then closes the dialog: the title and text of each message shown.
  std::vector<std::pair<std::string, std::string>> Press(const std::vector<std::pair<int32_t, std::string>>& typed,
                                                         int32_t button, const std::vector<int32_t>& answers) {
    // Counted before anything is sent, so SentSince sees only what this press caused.
    m_Before = SetRequests().size();
    // Reset for each press, so AfterReplies waits for this dialog's own two replies rather than
    // ones counted earlier.
    m_Replies = 0;
    std::vector<std::pair<std::string, std::string>> shown;
    EXPECT_TRUE(OpenDialog());
    // Create failed; the EXPECT above has recorded it, and with no dialog there is nothing to
    // drive.
    if (!m_pDialog) return shown;
    // The typing waits for the replies, because a limits reply empties the row's entry field (the
    // display test sees "77" become ""), which would wipe text typed earlier.
    AfterReplies();
    for (const auto& [control, text] : typed) Autopilot().SetText(IDD_PROTECTION, control, text);
    // A click: the command opens a loop of its own, which must not run inside the autopilot.
    Autopilot().Click(IDD_PROTECTION, button);
    // One read and one press per answer, queued in order, so shown lists the messages in the order
    // they came. A message that never comes leaves its step undone, and ScriptDone fails below.
    for (const int32_t answer : answers) {
      Autopilot()
          .Do(IDD_PROT_MESSAGE,
              [&shown](CDialog&) {
                shown.emplace_back(ControlText(IDD_PROT_MESSAGE, IDC_PROT_MESSAGE_TITLE),
                                   ControlText(IDD_PROT_MESSAGE, IDC_PROT_MESSAGE_TEXT));
              },
              "read the message")
          .Press(IDD_PROT_MESSAGE, answer);
    }
    // Room for what the press sends to arrive, and for a message that should not come.
    int32_t settle = 0;
    // The predicate counts its own calls and is true on the ninth, giving eight passes before the
    // close.
    Autopilot().When([&] { return ++settle > 8; }, [] {}, "a few passes").Press(IDD_PROTECTION, IDC_PROT_CLOSE);
    // Runs frames until the dialog's handler stops or the client asks to quit.
    RunDialog();
    EXPECT_TRUE(Autopilot().ScriptDone());
    // Dropped so that the next press opens a new dialog that asks for the limits afresh.
    m_pDialog.reset();
    return shown;
  }
  // One field typed, one message expected and answered OK: the message's text, or none.
  std::vector<std::string> Typed(int32_t entry, const std::string& text, int32_t button, bool told) {
    std::vector<std::string> texts;
    for (const auto& [title, message] :
         Press({{entry, text}}, button, told ? std::vector<int32_t>{IDC_PROT_MESSAGE_OK} : std::vector<int32_t>{})) {
      EXPECT_EQ(title, kTitle);
      texts.push_back(message);
    }
    return texts;
  }
  // The set requests that reached the fake since the last press.
  std::vector<std::string> SentSince() const {
    const std::vector<std::string> sets = SetRequests();
    // The slice starts at the count taken when Press began; the cast is for the iterator
    // arithmetic.
    return std::vector<std::string>(sets.begin() + static_cast<long>(m_Before), sets.end());
  }

  // The number of set requests the fake held when the current press began.
  size_t m_Before = 0;
};

// One row of the check table; the loss, session and exclusion rows share the dialog, so each case
// names the button it presses.
struct SCheckCase {
  const char* name;
  std::vector<std::pair<const char*, int32_t>> inForce;  // written into the row beforehand
  std::vector<std::pair<const char*, int32_t>> pending;  // waiting in the fake (-1 removal)
  std::vector<std::pair<int32_t, const char*>> typed;    // entry fields
  // The button clicked after the typing.
  int32_t button;
  std::vector<std::pair<std::string, int32_t>> asked;  // each message and the answer (833 OK, 834 cancel)
  std::vector<std::string> sent;                       // the set requests that reach the fake
};

// Reading a case: with 100 in force per day, typing 150 there and 20 per week first asks about the
// week's 20 under its bound of 50, then lists the day's raise as waiting. With both answered OK,
// one request carries 150 and the raised 50. The bounds the table shows are 10 per day, 50 per
// week, 100 per month (100 itself passes), 10 session minutes and at most 365 exclusion days.
TEST_F(PlayerProtection, TheCheckRulesAskAndSendAsTheyShould) {
  const SCheckCase cases[] = {
      {"nothing typed: an empty chunk", {}, {}, {}, IDC_PROT_SET_LOSSES, {}, {Losses("")}},
      {"below the bound, OK: the bound is sent",
       {}, {}, {{IDC_PROT_DAY_ENTRY, "5"}}, IDC_PROT_SET_LOSSES,
       {{Raise({kDay + ": you entered 5, the smallest allowed is 10"}), IDC_PROT_MESSAGE_OK}},
       {Losses("    LossPerDay = 10\n")}},
      {"below the bound, cancel: nothing", {}, {}, {{IDC_PROT_WEEK_ENTRY, "49"}}, IDC_PROT_SET_LOSSES,
       {{Raise({kWeek + ": you entered 49, the smallest allowed is 50"}), IDC_PROT_MESSAGE_CANCEL}}, {}},
      {"the bound itself passes", {}, {}, {{IDC_PROT_MONTH_ENTRY, "100"}}, IDC_PROT_SET_LOSSES, {},
       {Losses("    LossPerMonth = 100\n")}},
      {"daily 100 in force, 100 again: pending", {{"LossPerDay", 100}}, {}, {{IDC_PROT_DAY_ENTRY, "100"}},
       IDC_PROT_SET_LOSSES, {{Pending({kDay}), IDC_PROT_MESSAGE_OK}}, {Losses("    LossPerDay = 100\n")}},
      {"weekly 100 in force, 100 again: no message", {{"LossPerWeek", 100}}, {}, {{IDC_PROT_WEEK_ENTRY, "100"}},
       IDC_PROT_SET_LOSSES, {}, {Losses("    LossPerWeek = 100\n")}},
      {"monthly raise: pending, cancel", {{"LossPerMonth", 200}}, {}, {{IDC_PROT_MONTH_ENTRY, "201"}},
       IDC_PROT_SET_LOSSES, {{Pending({kMonth}), IDC_PROT_MESSAGE_CANCEL}}, {}},
      {"a lower limit goes at once", {{"LossPerDay", 100}}, {}, {{IDC_PROT_DAY_ENTRY, "50"}}, IDC_PROT_SET_LOSSES, {},
       {Losses("    LossPerDay = 50\n")}},
      {"a row pending removal: any value waits", {{"LossPerWeek", 300}}, {{"LossPerWeek", -1}},
       {{IDC_PROT_WEEK_ENTRY, "60"}}, IDC_PROT_SET_LOSSES, {{Pending({kWeek}), IDC_PROT_MESSAGE_OK}},
       {Losses("    LossPerWeek = 60\n")}},
      {"below the bound and a raise: both asked, the bound sent", {{"LossPerDay", 100}}, {},
       {{IDC_PROT_DAY_ENTRY, "150"}, {IDC_PROT_WEEK_ENTRY, "20"}}, IDC_PROT_SET_LOSSES,
       {{Raise({kWeek + ": you entered 20, the smallest allowed is 50"}), IDC_PROT_MESSAGE_OK},
        {Pending({kDay}), IDC_PROT_MESSAGE_OK}},
       {Losses("    LossPerDay = 150\n    LossPerWeek = 50\n")}},
      {"blanks around the digits are no part of them", {}, {}, {{IDC_PROT_DAY_ENTRY, " 50 "}}, IDC_PROT_SET_LOSSES,
       {}, {Losses("    LossPerDay = 50\n")}},
      {"one field of three typed otherwise: nothing of the three is sent", {}, {},
       {{IDC_PROT_DAY_ENTRY, "500"}, {IDC_PROT_MONTH_ENTRY, "1,000"}}, IDC_PROT_SET_LOSSES,
       {{kLossFormat, IDC_PROT_MESSAGE_OK}}, {}},
      {"remove with nothing in force: nothing", {}, {}, {}, IDC_PROT_CLEAR_LOSSES, {}, {}},
      {"remove the loss limits, OK", {{"LossPerDay", 100}, {"LossPerMonth", 900}}, {}, {}, IDC_PROT_CLEAR_LOSSES,
       {{Removal({kDay, kMonth}), IDC_PROT_MESSAGE_OK}},
       {"CS_SetPlayerProtectionLimits = 1\nClearTotalLosses = 1\n"}},
      {"remove the loss limits, cancel", {{"LossPerWeek", 100}}, {}, {}, IDC_PROT_CLEAR_LOSSES,
       {{Removal({kWeek}), IDC_PROT_MESSAGE_CANCEL}}, {}},
      {"session: nothing typed, an empty chunk", {}, {}, {}, IDC_PROT_SET_SESSION, {},
       {"CS_SetPlayerProtectionLimits = 1\n{ = SetMaxSessionTime\n}\n"}},
      {"session below the bound, OK", {}, {}, {{IDC_PROT_SESSION_ENTRY, "5"}}, IDC_PROT_SET_SESSION,
       {{Raise({kSession + ": you entered 5 minutes, the shortest allowed is 10 minutes"}), IDC_PROT_MESSAGE_OK}},
       {"CS_SetPlayerProtectionLimits = 1\n{ = SetMaxSessionTime\n    MaxSessionTime = 10\n}\n"}},
      {"session raise: pending, OK", {{"MaxSessionTime", 30}}, {}, {{IDC_PROT_SESSION_ENTRY, "60"}},
       IDC_PROT_SET_SESSION, {{Pending({kSession}), IDC_PROT_MESSAGE_OK}},
       {"CS_SetPlayerProtectionLimits = 1\n{ = SetMaxSessionTime\n    MaxSessionTime = 60\n}\n"}},
      {"remove the session limit", {{"MaxSessionTime", 30}}, {}, {}, IDC_PROT_CLEAR_SESSION,
       {{Removal({kSession}), IDC_PROT_MESSAGE_OK}}, {"CS_SetPlayerProtectionLimits = 1\nClearMaxSessionTime = 1\n"}},
      {"self-exclusion past the longest, OK: the longest", {}, {}, {{IDC_PROT_EXCLUSION_ENTRY, "400"}},
       IDC_PROT_SET_EXCLUSION,
       {{"You can exclude yourself for at most 365 days.\nPress OK to exclude yourself for 365 days.",
         IDC_PROT_MESSAGE_OK}},
       {"CS_SetPlayerProtectionLimits = 1\n{ = SetSelfExclusion\n    SelfExclusion = 365\n}\n"}},
      {"self-exclusion: nothing typed, an empty chunk", {}, {}, {}, IDC_PROT_SET_EXCLUSION, {},
       {"CS_SetPlayerProtectionLimits = 1\n{ = SetSelfExclusion\n}\n"}},
      {"end a self-exclusion that is none: nothing", {}, {}, {}, IDC_PROT_CLEAR_EXCLUSION, {}, {}},
  };
  // Every case starts from nothing in force and nothing waiting, so a limit or pending removal
  // from one case cannot change the messages or requests of the next.
  for (const SCheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* key : {"LossPerDay", "LossPerWeek", "LossPerMonth", "MaxSessionTime", "SelfExclusion"})
      ASSERT_TRUE(m_pService->SetInForce(key, 0));
    m_pService->EndPendingDays();
    for (const auto& [key, value] : c.inForce) ASSERT_TRUE(m_pService->SetInForce(key, value));
    for (const auto& [key, value] : c.pending) m_pService->SetPending(key, value);
    std::vector<int32_t> answers;
    // Only the answers drive Press; the message texts are compared afterwards.
    for (const auto& asked : c.asked) answers.push_back(asked.second);
    // Press takes strings, so the table's char pointers are copied into them.
    std::vector<std::pair<int32_t, std::string>> typed(c.typed.begin(), c.typed.end());
    const auto shown = Press(typed, c.button, answers);
    // An ASSERT, so the loop below never indexes past either list.
    ASSERT_EQ(shown.size(), c.asked.size());
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].first, kTitle);
      EXPECT_EQ(shown[i].second, c.asked[i].first);
    }
    // The whole list is compared, so an extra or missing request fails as much as a wrong one.
    EXPECT_EQ(SentSince(), c.sent);
  }
}

// Every entry takes digits alone. Anything else that a hand may type for a number (grouping, a
// decimal comma or point, a sign, an exponent, letters, typed texts) is refused with the row's own
// words and nothing goes out; a number too large for a limit is refused too. Never a limit other
// than the one the player sees.
TEST_F(PlayerProtection, EveryEntryTakesDigitsAloneAndSaysHowOtherwise) {
  const std::string session = "Please type the session limit in whole minutes, in digits, such as 60.";
  const std::string exclusion = "Please type the self-exclusion in whole days, in digits, such as 30.";
  const std::string tooLarge = "That number is larger than a limit can be. Please type a smaller one.";
  // Each row's entry field, the button that submits it and its refusal hint; m_Hint refers to the
  // strings above, which outlive the table.
  struct SRow {
    int32_t m_Entry, m_Button;
    const std::string& m_Hint;
  } const rows[] = {
      {IDC_PROT_DAY_ENTRY, IDC_PROT_SET_LOSSES, kLossFormat},
      {IDC_PROT_WEEK_ENTRY, IDC_PROT_SET_LOSSES, kLossFormat},
      {IDC_PROT_MONTH_ENTRY, IDC_PROT_SET_LOSSES, kLossFormat},
      {IDC_PROT_SESSION_ENTRY, IDC_PROT_SET_SESSION, session},
      {IDC_PROT_EXCLUSION_ENTRY, IDC_PROT_SET_EXCLUSION, exclusion},
  };
  std::vector<std::string> refused = {"1,000", "150,000", "1 000", "1e3",  "12,50", "12.50", "12.00", "12.",
                                      "12a",   "-5",      "+5",    "0x10", "$500",  "500$",  "\xBD"};
  // The shared typed texts are added, so the entries must refuse them as well.
  for (const STypedText& t : kTypedTexts) refused.push_back(t.m_Text);
  // Each text in one row, the rows taken in turn (a dialog opened for each keeps the run short).
  for (size_t i = 0; i < refused.size(); ++i) {
    // Round robin: text i goes to row i % 5, so "1,000" goes to the day row, "12,50" (the fifth)
    // to the exclusion row and "12.50" (the sixth) to the day row again. Each text is tried in one
    // row only.
    const SRow& row = rows[i % std::size(rows)];
    SCOPED_TRACE("field " + std::to_string(row.m_Entry) + ": \"" + refused[i] + "\"");
    EXPECT_EQ(Typed(row.m_Entry, refused[i], row.m_Button, true), (std::vector<std::string>{row.m_Hint}));
    EXPECT_TRUE(SentSince().empty());
  }
  for (const SRow& row : rows) {
    SCOPED_TRACE("field " + std::to_string(row.m_Entry));
    // 99999999999 is past 2147483647, the value the display test clamps the same text to; here it
    // must be refused with no request.
    EXPECT_EQ(Typed(row.m_Entry, "99999999999", row.m_Button, true), (std::vector<std::string>{tooLarge}));
    EXPECT_TRUE(SentSince().empty());
    // Digits alone go out as they stand (above every bound, below the longest self-exclusion).
    const bool days = row.m_Entry == IDC_PROT_EXCLUSION_ENTRY;
    // "0300" carries a leading zero and " 2000 " carries blanks; told is false, so no message may
    // come. 2000 is above every bound, and 300 is under 365.
    EXPECT_TRUE(Typed(row.m_Entry, days ? "0300" : " 2000 ", row.m_Button, false).empty());
    const std::vector<std::string> sent = SentSince();
    ASSERT_EQ(sent.size(), 1u);
    // The values must go out as " = 300" and " = 2000": the zero and the blanks are dropped.
    EXPECT_NE(sent[0].find(days ? " = 300\n" : " = 2000\n"), std::string::npos) << sent[0];
  }
}

// What the limits reply shows, row by row.
TEST_F(PlayerProtection, ALimitIsShownAsTheReplyGivesIt) {
  ASSERT_TRUE(OpenDialog());
  CPlayerProtectionDialog& d = *m_pDialog;
  CDialog& w = *d.Dialog();
  // A control with no text buffer reads as "?", so a missing field fails the comparison instead of
  // dereferencing null.
  const auto text = [&w](int32_t id) { const char* t = w.GetTextBuffer(id, 0); return std::string(t ? t : "?"); };
  ASSERT_NE(w.GetCtrl(IDC_PROT_DAY_ENTRY), nullptr);
  // Filled beforehand, so the first case can show that a limits reply empties the row's entry.
  xSetControlText(&w, IDC_PROT_DAY_ENTRY, "77");
  // A 10 KiB value, pending value and note, each of which must be shown whole.
  const std::string big(10 * 1024, '7');
  // Each case gives the reply's name, value, pending value and note, the row, the expected
  // m_Current and m_PendingRemoval, and each control's expected text. For example, "99999999999"
  // is shown as "$99999999999" while m_Current holds 2147483647; "abc" gives 0 but still shows as
  // "$abc"; a pending "-1" shows "<clear>" and sets m_PendingRemoval to 1. Session rows carry no
  // "$".
  const struct {
    const char *name, *value, *pending, *note;
    int32_t row;
    int32_t current, removal;
    std::vector<std::pair<int32_t, std::string>> fields;
  } cases[] = {
      {"LossPerDay", "100", " ", "", CPlayerProtectionDialog::ROW_DAY, 100, 0,
       {{IDC_PROT_DAY_CURRENT, "$100"}, {IDC_PROT_DAY_PENDING, " "}, {IDC_PROT_DAY_NOTE, ""}, {IDC_PROT_DAY_ENTRY, ""}}},
      {"LossPerWeek", "250", "300", "in 7 days", CPlayerProtectionDialog::ROW_WEEK, 250, 0,
       {{IDC_PROT_WEEK_CURRENT, "$250"}, {IDC_PROT_WEEK_PENDING, "$300"}, {IDC_PROT_WEEK_NOTE, "in 7 days"}}},
      {"LossPerMonth", "900", "-1", "removed soon", CPlayerProtectionDialog::ROW_MONTH, 900, 1,
       {{IDC_PROT_MONTH_CURRENT, "$900"}, {IDC_PROT_MONTH_PENDING, "<clear>"}, {IDC_PROT_MONTH_NOTE, "removed soon"}}},
      {"MaxSessionTime", "30", "-1", "n", CPlayerProtectionDialog::ROW_SESSION, 30, 1,
       {{IDC_PROT_SESSION_CURRENT, "30"}, {IDC_PROT_SESSION_PENDING, "<clear>"}, {IDC_PROT_SESSION_NOTE, "n"}}},
      {"MaxSessionTime", "", "45", "", CPlayerProtectionDialog::ROW_SESSION, 0, 0,
       {{IDC_PROT_SESSION_CURRENT, ""}, {IDC_PROT_SESSION_PENDING, "45"}}},
      {"LossPerDay", "99999999999", " ", "", CPlayerProtectionDialog::ROW_DAY, 2147483647, 0,
       {{IDC_PROT_DAY_CURRENT, "$99999999999"}}},
      {"LossPerDay", "abc", "12a", "", CPlayerProtectionDialog::ROW_DAY, 0, 0,
       {{IDC_PROT_DAY_CURRENT, "$abc"}, {IDC_PROT_DAY_PENDING, "$12a"}}},
      {"LossPerWeek", big.c_str(), big.c_str(), big.c_str(), CPlayerProtectionDialog::ROW_WEEK, 2147483647, 0,
       {{IDC_PROT_WEEK_CURRENT, "$" + big}, {IDC_PROT_WEEK_PENDING, "$" + big}, {IDC_PROT_WEEK_NOTE, big}}},
      // Names are compared exactly: nothing changes.
      {"lossperday", "5", " ", "", CPlayerProtectionDialog::ROW_DAY, 0, 0, {{IDC_PROT_DAY_CURRENT, "$abc"}}},
  };
  // The cases run on one dialog and build on each other: the last one expects the "$abc" left by
  // an earlier case.
  for (const auto& c : cases) {
    // The trace is cut to 20 characters so the 10 KiB case stays readable.
    SCOPED_TRACE(std::string(c.name) + " " + std::string(c.value).substr(0, 20));
    d.SetLimit(c.name, c.value, c.pending, c.note);
    EXPECT_EQ(d.Row(c.row).m_Current, c.current);
    EXPECT_EQ(d.Row(c.row).m_PendingRemoval, c.removal);
    for (const auto& [id, expected] : c.fields) EXPECT_EQ(text(id), expected) << id;
  }
}

TEST_F(PlayerProtection, ASelfExclusionInForceLocksItsEntryUntilAReplyShowsNone) {
  ASSERT_TRUE(OpenDialog());
  CDialog& w = *m_pDialog->Dialog();
  // Reads the entry field and its set button together; both move between XGUI_RELEASED and
  // XGUI_DISABLED.
  const auto states = [&w] {
    return std::vector<int32_t>{w.GetCtrl(IDC_PROT_EXCLUSION_ENTRY)->GetState(),
                                w.GetCtrl(IDC_PROT_SET_EXCLUSION)->GetState()};
  };
  const std::vector<int32_t> open{XGUI_RELEASED, XGUI_RELEASED}, locked{XGUI_DISABLED, XGUI_DISABLED};
  int32_t settle = 0;
  AfterReplies()
      .Do(IDD_PROTECTION, [&](CDialog&) { EXPECT_EQ(states(), open); }, "check it open")
      .SetText(IDD_PROTECTION, IDC_PROT_EXCLUSION_ENTRY, "14")
      .Click(IDD_PROTECTION, IDC_PROT_SET_EXCLUSION)
      .When([&] { return m_pService->InForce("SelfExclusion") == 14 && m_Replies >= 3; }, [] {}, "the exclusion")
      .Do(IDD_PROTECTION, [&](CDialog&) {
        EXPECT_EQ(states(), locked);
        EXPECT_EQ(ControlText(IDD_PROTECTION, IDC_PROT_EXCLUSION_CURRENT), "14");
        // Its end is asked for; it waits, and the field stays locked.
      }, "check it locked")
      .Click(IDD_PROTECTION, IDC_PROT_CLEAR_EXCLUSION)
      .Press(IDD_PROT_MESSAGE, IDC_PROT_MESSAGE_OK)
      .When([&] { return m_Replies >= 4; }, [] {}, "the reply to the removal")
      .Do(IDD_PROTECTION, [&](CDialog&) {
        EXPECT_EQ(states(), locked);
        // Ending the waiting days clears the exclusion in the fake, and the pushed limits record
        // becomes the fifth reply, the one that shows none.
        m_pService->EndPendingDays();
        ASSERT_TRUE(m_Fake.Push(m_pService->LimitsRecord()));
      }, "end the waiting days")
      .When([&] { return m_Replies >= 5; }, [] {}, "the limits without the exclusion")
      .Do(IDD_PROTECTION, [&](CDialog&) {
        EXPECT_EQ(states(), open);
        EXPECT_EQ(ControlText(IDD_PROTECTION, IDC_PROT_EXCLUSION_CURRENT), "");
      }, "check it open again")
      .When([&] { return ++settle > 2; }, [] {}, "a pass")
      .Press(IDD_PROTECTION, IDC_PROT_CLOSE);
  RunDialog();
  EXPECT_TRUE(Autopilot().ScriptDone());
  // The fake's own row confirms that the removal took effect.
  EXPECT_EQ(m_pService->InForce("SelfExclusion"), 0);
}

// A limit written into the row before the dialog opens is what its current column shows.
TEST_F(PlayerProtection, TheRowInForceFillsTheCurrentColumn) {
  // Written into the fake before the dialog exists, so only the opening replies can bring these
  // values to the screen.
  ASSERT_TRUE(m_pService->SetInForce("LossPerMonth", 1500));
  ASSERT_TRUE(m_pService->SetInForce("MaxSessionTime", 90));
  ASSERT_TRUE(OpenDialog());
  AfterReplies().Do(IDD_PROTECTION, [](CDialog&) {
    EXPECT_EQ(ControlText(IDD_PROTECTION, IDC_PROT_MONTH_CURRENT), "$1500");
    // A zero loss limit shows as "$0", while a zero exclusion shows nothing.
    EXPECT_EQ(ControlText(IDD_PROTECTION, IDC_PROT_DAY_CURRENT), "$0");
    EXPECT_EQ(ControlText(IDD_PROTECTION, IDC_PROT_SESSION_CURRENT), "90");
    EXPECT_EQ(ControlText(IDD_PROTECTION, IDC_PROT_EXCLUSION_CURRENT), "");
  }, "read the columns").Press(IDD_PROTECTION, IDC_PROT_CLOSE);
  RunDialog();
  EXPECT_TRUE(Autopilot().ScriptDone());
  // Both come from the settings reply: 7 waiting days and a longest exclusion of 365 days.
  EXPECT_EQ(m_pDialog->PendingDays(), 7);
  EXPECT_EQ(m_pDialog->Row(CPlayerProtectionDialog::ROW_EXCLUSION).m_Bound, 365);
  // The two gets went first, settings before limits, each once.
  ASSERT_GE(m_Fake.Received().size(), 2u);
  EXPECT_EQ(std::string(m_Fake.Received()[0].c_str()), "CS_GetPlayerProtectionSettings = 1\n");
  EXPECT_EQ(std::string(m_Fake.Received()[1].c_str()), "CS_GetPlayerProtectionLimits = 1\n");
  // Checked last: exactly two records, so nothing else went out while the dialog was open and
  // closing.
  EXPECT_EQ(m_Fake.Received().size(), 2u);
}

// The dialog as the player sees it, filled from the fake (docs/lobby/protection.png).
TEST_F(PlayerProtection, ThePictureOfTheFilledDialog) {
  // The fills give one raise waiting (week 400 to 600) and one removal waiting (month).
  ASSERT_TRUE(m_pService->SetInForce("LossPerDay", 100));
  ASSERT_TRUE(m_pService->SetInForce("LossPerWeek", 400));
  m_pService->SetPending("LossPerWeek", 600);
  ASSERT_TRUE(m_pService->SetInForce("LossPerMonth", 1500));
  m_pService->SetPending("LossPerMonth", -1);
  ASSERT_TRUE(m_pService->SetInForce("MaxSessionTime", 120));
  ASSERT_TRUE(OpenDialog());
  AfterReplies()
      .SetText(IDD_PROTECTION, IDC_PROT_DAY_ENTRY, "80")
      .Do(IDD_PROTECTION, [](CDialog&) {
        EXPECT_EQ(ControlText(IDD_PROTECTION, IDC_PROT_WEEK_PENDING), "$600");
        EXPECT_EQ(ControlText(IDD_PROTECTION, IDC_PROT_MONTH_PENDING), "<clear>");
        EXPECT_EQ(ControlText(IDD_PROTECTION, IDC_PROT_MONTH_NOTE), "in 7 days");
      }, "read the pending column")
      .When([] { return true; }, [] {}, "a pass to draw")
      .Do(IDD_PROTECTION, [](CDialog&) { EXPECT_TRUE(SaveShot("protection.png")); }, "take its picture")
      .Press(IDD_PROTECTION, IDC_PROT_CLOSE);
  RunDialog();
  EXPECT_TRUE(Autopilot().ScriptDone());
}

// Without section 830 no removal goes out: a confirmation that cannot be shown is no consent.
TEST_F(PlayerProtection, WithoutTheConfirmationTheRemovalIsNotSent) {
  // Renaming the window header hides the message dialog from the script. RestartEditing drops the
  // node, so StandInProcess makes it again.
  ASSERT_NO_FATAL_FAILURE(RestartEditing("{ = Window, IDD_PROT_MESSAGE", "{ = Window, IDD_PROT_MESSAGE_GONE"));
  StandInProcess();
  ASSERT_TRUE(m_pService->SetInForce("LossPerDay", 100));
  ASSERT_TRUE(OpenDialog());
  int32_t settle = 0;
  // A Click, as in Press, since the command may open a loop of its own; the passes give time for a
  // message or request that must not come.
  AfterReplies()
      .Click(IDD_PROTECTION, IDC_PROT_CLEAR_LOSSES)
      .When([&] { return ++settle > 8; }, [] {}, "a few passes")
      .Press(IDD_PROTECTION, IDC_PROT_CLOSE);
  RunDialog();
  EXPECT_TRUE(Autopilot().ScriptDone());
  // Not a single set request went out, and the fake's row keeps its 100.
  EXPECT_EQ(SetRequests(), std::vector<std::string>{});
  EXPECT_EQ(m_pService->InForce("LossPerDay"), 100);
}

// The owner hears of every command before the dialog acts on it.
TEST_F(PlayerProtection, TheObserverHearsEachCommandFirst) {
  // The observer logs the two numbers and the dialog's run state at each call.
  struct SObserver : IPlayerProtectionObserver {
    void SetControlStates(int32_t a, int32_t b) override {
      calls.push_back(std::to_string(a) + "," + std::to_string(b) + " state " + std::to_string(dialog->RunState()));
    }
    CPlayerProtectionDialog* dialog = nullptr;
    std::vector<std::string> calls;
  } observer;
  m_pDialog = std::make_unique<CPlayerProtectionDialog>();
  // Create gives 1 here with the observer passed in; the observer's dialog pointer is set just
  // after.
  ASSERT_EQ(m_pDialog->Create(GetMainResources(), m_pNode.get(), &observer), 1);
  observer.dialog = m_pDialog.get();
  // OpenDialog is bypassed, so the per-pass Serve must be installed here.
  Autopilot().EachPass([this](int32_t) { Serve(); });
  // A Press is enough for the clear: with nothing in force no message opens, as the check table
  // shows.
  AfterReplies().Press(IDD_PROTECTION, IDC_PROT_CLEAR_LOSSES).Press(IDD_PROTECTION, IDC_PROT_CLOSE);
  RunDialog();
  // Two calls, each in state 1: both the clear and the close were reported before the close
  // changed the state, which ends as RUN_CLOSED.
  EXPECT_EQ(observer.calls, (std::vector<std::string>{"0,0 state 1", "0,0 state 1"}));
  EXPECT_EQ(m_pDialog->RunState(), CPlayerProtectionDialog::RUN_CLOSED);
}

// A script without the title string still gives the confirmation a title.
TEST_F(PlayerProtection, TheConfirmationsTitleHasADefault) {
  // With the string id renamed, the title lookup finds nothing and the dialog falls back to its
  // own title.
  ASSERT_NO_FATAL_FAILURE(RestartEditing("STR_PROT_MESSAGE_TITLE = 13405,", "STR_PROT_MESSAGE_TITLE_GONE = 13499,"));
  StandInProcess();
  ASSERT_TRUE(m_pService->SetInForce("MaxSessionTime", 30));
  ASSERT_TRUE(OpenDialog());
  std::string title;
  AfterReplies()
      .Click(IDD_PROTECTION, IDC_PROT_CLEAR_SESSION)
      .Do(IDD_PROT_MESSAGE, [&title](CDialog&) { title = ControlText(IDD_PROT_MESSAGE, IDC_PROT_MESSAGE_TITLE); },
          "read the title")
      .Press(IDD_PROT_MESSAGE, IDC_PROT_MESSAGE_CANCEL)
      .Press(IDD_PROTECTION, IDC_PROT_CLOSE);
  RunDialog();
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_EQ(title, "Personal Limit Message");
  // The confirmation was cancelled, so no request may have gone out.
  EXPECT_EQ(SetRequests(), std::vector<std::string>{}) << "cancelled";
}

TEST_F(PlayerProtection, WithoutSection800TheDialogIsNotMade) {
  // Without its window section, Create gives 0 and leaves no dialog, here with a null node and
  // observer.
  ASSERT_NO_FATAL_FAILURE(RestartEditing("{ = Window, IDD_PROTECTION", "{ = Window, IDD_PROTECTION_GONE"));
  CPlayerProtectionDialog dialog;
  EXPECT_EQ(dialog.Create(GetMainResources(), nullptr, nullptr), 0);
  EXPECT_EQ(dialog.Dialog(), nullptr);
}

}  // namespace
