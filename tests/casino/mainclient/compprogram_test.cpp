// The comp program against the fake user process: the replies lead the client from the
// please-wait window to the points window or a program's info window, to the histories, and back
// to the lobby; the rows stand in columns of the shipped row font. The routing runs twice: with
// the fake beside the client and with the fake hosted behind the client's link over loopback TLS.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "casino/mainclient/compids.h"
#include "casino/mainclient/clientmessage.h"
#include "infonodefixture.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/font.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/debug.h"
#include "support/comm/fakemember.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Six rows of three fields each, so List gives each item three strings: a description, points and
// dollars. The points window must set the second field at x 185 and the third at x 310.
const Rows kPoints = {
    {"Blackjack", "1,250", "$12.50"},         {"Super Seven Blackjack", "830", "$8.30"},
    {"Single Deck Blackjack", "2,045", "$20.45"}, {"Weekend bonus", "500", "$5.00"},
    {"Gold tier", "10,000", "$100.00"},         {"Welcome points", "75", "$0.75"},
};
// Dated rows whose second and third fields the history window must set at x 175 and x 355.
const Rows kHistory = {{"01.12.2026", "+1,250", "0"}, {"05.12.2026", "-1,000", "$10.00"}, {"09.12.2026", "+75", "0"}};
// Rows of two fields, so List takes its two-string branch; only the second field's column, x 300,
// is checked.
const Rows kCashBack = {{"Week 48", "$4.10"}, {"Week 49", "$12.75"}};

// The text of one GetCompOptions record: program type, flag, a filler string and the info text
// that the windows show as IDC_COMP_INFO_TEXT.
std::string Options(const char* type, int32_t flag, const char* info) {
  return xFakeRecordText(
      [&](CKCBL& r) { r.NewItem("GetCompOptions", KSTRING, type, KLONG, flag, KSTRING, "unused", KSTRING, info, KEND); });
}

// One item per row under the keyword, carrying as many strings as the row has fields, up to three.
// A row of any other size, empty included, gives an item with no strings.
std::string List(const char* keyword, const Rows& rows) {
  return xFakeRecordText([&](CKCBL& r) {
    for (const auto& row : rows) {
      if (row.size() == 3)
        r.NewItem(keyword, KSTRING, row[0].c_str(), KSTRING, row[1].c_str(), KSTRING, row[2].c_str(), KEND);
      else if (row.size() == 2)
        r.NewItem(keyword, KSTRING, row[0].c_str(), KSTRING, row[1].c_str(), KEND);
      else if (row.size() == 1)
        r.NewItem(keyword, KSTRING, row[0].c_str(), KEND);
      else
        r.NewItem(keyword, KEND);
    }
  });
}

// A COMP_CONVERT_POINTS reply with a true flag; its text is what the client's notice must show.
std::string Converted(const char* text) {
  return xFakeRecordText([&](CKCBL& r) { r.NewItem(COMP_CONVERT_POINTS, KBOOL, 1, KSTRING, text, KEND); });
}

std::string Failed(const char* text) {
  return xFakeRecordText([&](CKCBL& r) {
    // A null text gives a COMP_ERROR item with no string, which the client must show as an empty
    // notice text.
    if (text) r.NewItem(COMP_ERROR, KSTRING, text, KEND);
    else r.NewItem(COMP_ERROR, KEND);
  });
}

// The rows of a window's list, as their texts.
std::vector<std::string> RowTexts(int32_t section) {
  std::vector<std::string> texts;
  // A missing control, or one that is not a listbox, leaves the cast null, so the loop never runs
  // and the result is empty.
  auto* list = dynamic_cast<CListbox*>(SectionControl(section, IDC_COMP_LIST));
  // Rows are numbered from 1 up to GetNumRows; only text buffer 0 of each row is read.
  for (int32_t n = 1; list && n <= list->GetNumRows(); ++n) texts.push_back(list->GetRow(n)->GetTextBuffer(0));
  return texts;
}

int32_t Width(const std::string& text) {
  // Pixel width of the text on a single line in the default font, the font the row columns are
  // measured in.
  return xWinCtrl()->GetDefaultFont()->GetTextWidth(text.c_str(), -1, -1, TEXT_SINGLELINE);
}

// Where each value starts in the row: the text before it reaches its column, or less than one
// pad past it; before a value after the second field, the text plus the value before it.
void ExpectColumns(const std::string& row, const std::vector<std::pair<std::string, int32_t>>& values) {
  const int32_t pad = Width(std::string(1, COMP_PAD));
  // With a zero-width pad, the window [column, column + pad) checked below would be empty and
  // every check would fail.
  ASSERT_GT(pad, 0) << "the row font's pad";
  // The search starts past the previous value. For the row "01.12.2026 … +1,250 … 0", this makes
  // "0" match after "+1,250" rather than at index 0 inside the date.
  size_t from = 0;
  int32_t before = 0;
  for (const auto& [value, column] : values) {
    const size_t at = row.find(value, from);
    ASSERT_NE(at, std::string::npos) << value;
    EXPECT_GE(Width(row.substr(0, at)) + before, column) << row;
    EXPECT_LT(Width(row.substr(0, at)) + before, column + pad) << row;
    from = at + value.size();
    // For each later value, the width of the value just matched is added to the measured prefix.
    before = Width(value);
  }
}

// Records the lobby's button presses in a static list, because the callback is a plain function
// with no object.
class CompProgram : public CInfoNodeClientTest {
 protected:
  void SetUp() override {
    CInfoNodeClientTest::SetUp();
    // Cleared so that presses from an earlier test are not counted.
    s_Pressed.clear();
    m_pClient->m_pLobbyCallback = Lobby;
  }
  // The lobby's callback: the buttons pressed.
  static void Lobby(int32_t event, int32_t windowId, int32_t controlId, int32_t, void* user) {
    // Only GUIMSG_COMMAND events with a non-null user pointer are recorded.
    if (event == GUIMSG_COMMAND && user) s_Pressed.push_back(controlId);
    (void)windowId;
  }
  void AnswerPoints(const Rows& rows = kPoints) {
    // Points type with flag 0 and info "Gold club"; TheProgramTypesOfTheOptions shows that flag 1
    // leads to IDD_COMP_POINTS_INFO instead.
    Answer(COMP_GET_OPTIONS, {Options(COMP_TYPE_POINTS, 0, "Gold club")});
    Answer(COMP_GET_POINTS, {List(COMP_GET_POINTS, rows)});
  }
  // A few passes more, for what should not come.
  CAutopilot& Settle(CAutopilot& pilot) {
    // The counter is shared so that copies of the predicate count together. It first passes when
    // the count reaches 11, after ten passes in which unwanted replies could show.
    auto passes = std::make_shared<int32_t>(0);
    return pilot.When([passes] { return ++*passes > 10; }, [] {}, "a few passes");
  }

  static std::vector<int32_t> s_Pressed;
};
std::vector<int32_t> CompProgram::s_Pressed;

enum class EStand { Beside, OverLoopback };

// The replies' routing, wherever the fake stands.
class CompRouting : public CompProgram, public testing::WithParamInterface<EStand> {
 protected:
  void SetUp() override {
    CompProgram::SetUp();
    // The fake is moved behind the client's link after the base setup; ASSERT_NO_FATAL_FAILURE
    // stops SetUp if that move fails.
    if (GetParam() == EStand::OverLoopback) {
      ASSERT_NO_FATAL_FAILURE(StandOverLoopback());
    }
  }
};

// The points window with six rows in clean columns (docs/lobby/comp.png; the info window and the
// histories are comp_info.png, comp_history.png and comp_cashback.png).
TEST_P(CompRouting, PointBasedWithoutTheFlagShowsThePoints) {
  // Replies are queued before the open, so each request finds its answer waiting.
  AnswerPoints();
  m_pClient->OpenCompProgram();
  // The please-wait window exists as soon as the open returns, before any frame passes.
  EXPECT_NE(m_pClient->GetCompWaitDialog(), nullptr);
  EXPECT_TRUE(IsSectionShown(IDD_COMP_WAIT));
  Pilot()
      .Do(IDD_COMP_POINTS, [this](CDialog&) {
        // By the time the points window is shown, the wait window is already gone.
        EXPECT_EQ(m_pClient->GetCompWaitDialog(), nullptr);
        EXPECT_EQ(ControlText(IDD_COMP_POINTS, IDC_COMP_INFO_TEXT), "Gold club");
        EXPECT_EQ(ControlState(IDD_COMP_POINTS, IDC_COMP_ROW_TEMPLATE), XGUI_HIDDEN);
        const auto rows = RowTexts(IDD_COMP_POINTS);
        ASSERT_EQ(rows.size(), kPoints.size());
        for (size_t i = 0; i < rows.size(); ++i) {
          // An rfind at position 0 that returns 0 means the row starts with the description.
          EXPECT_EQ(rows[i].rfind(kPoints[i][0], 0), 0u);
          ExpectColumns(rows[i], {{kPoints[i][1], 185}, {kPoints[i][2], 310}});
        }
      }, "read the rows")
      .When([] { return true; }, [] {}, "a pass to draw")
      .Do(IDD_COMP_POINTS, [](CDialog&) { EXPECT_TRUE(SaveShot("comp.png")); }, "take its picture")
      .Click(IDD_COMP_POINTS, IDC_COMP_CLOSE)
      .When([] { return !s_Pressed.empty(); }, [] {}, "the lobby hears the close");
  Run();
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_EQ(Requests(), (std::vector<std::string>{COMP_GET_OPTIONS, COMP_GET_POINTS}));
  EXPECT_EQ(s_Pressed, std::vector<int32_t>{IDC_COMP_CLOSE});
  // Closing the program empties the dialog and the kept rows and sets the state back to MC_LOBBY.
  m_pClient->CloseCompProgram();
  EXPECT_EQ(m_pClient->GetCompDialog(), nullptr);
  EXPECT_TRUE(m_pClient->GetCompRows().empty());
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
}

TEST_P(CompRouting, TheProgramTypesOfTheOptions) {
  const struct {
    const char* m_Type;
    int32_t m_Flag;
    // A case whose window is 0 opens no window, so the client stays at the please-wait window.
    int32_t m_Window;  // 0: none
  } cases[] = {
      {COMP_TYPE_POINTS, 1, IDD_COMP_POINTS_INFO},
      {COMP_TYPE_CASHBACK, 0, IDD_COMP_CASHBACK_INFO},
      {COMP_TYPE_CASHBACK, 1, IDD_COMP_CASHBACK_INFO},
      {"Tiered", 0, 0},
      {"point based", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.m_Type) + " " + std::to_string(c.m_Flag));
    Answer(COMP_GET_OPTIONS, {Options(c.m_Type, c.m_Flag, "A very long program name")});
    m_pClient->OpenCompProgram();
    // The count is taken before the run, so the step waits for exactly one more record.
    const int32_t records = m_Records;
    Settle(Pilot().When([&] { return m_Records > records; }, [] {}, "the options"));
    Run();
    EXPECT_TRUE(Autopilot().ScriptDone());
    if (c.m_Window) {
      EXPECT_TRUE(IsSectionShown(c.m_Window));
      if (c.m_Window == IDD_COMP_POINTS_INFO) { EXPECT_TRUE(SaveShot("comp_info.png")); }
      // "A very long program " is the first 20 characters of the info: 1 + 1 + 4 + 1 + 4 + 1 + 7 +
      // 1.
      EXPECT_EQ(ControlText(c.m_Window, IDC_COMP_INFO_TEXT), "A very long program ") << "cut to its 20 characters";
      EXPECT_EQ(m_pClient->GetCompWaitDialog(), nullptr);
    } else {
      EXPECT_EQ(m_pClient->GetCompDialog(), nullptr);
      EXPECT_NE(m_pClient->GetCompWaitDialog(), nullptr) << "still waiting";
    }
    // Info windows and unknown types send only the options request, with no list after it.
    EXPECT_EQ(Requests().back(), COMP_GET_OPTIONS) << "nothing more asked";
    m_pClient->CloseCompProgram();
    // Drops this case's script before the next case.
    m_pPilot.reset();
  }
}

TEST_P(CompRouting, ConvertingOpensTheProgramAgain) {
  AnswerPoints();
  Answer(COMP_CONVERT_POINTS, {Converted("You converted 1,250 points into $12.50.")});
  m_pClient->OpenCompProgram();
  std::pair<std::string, std::string> notice;
  Pilot()
      .Do(IDD_COMP_POINTS, [this](CDialog&) { m_pClient->SendInfoRequest(COMP_CONVERT_POINTS); }, "convert")
      .When([this] { return m_pClient->GetClientMessage().IsOpen() != 0; }, [&] { notice = TakeNotice(); },
            "the message")
      .Do(IDD_COMP_POINTS, [](CDialog&) { EXPECT_EQ(RowTexts(IDD_COMP_POINTS).size(), kPoints.size()); },
          "the points again");
  Run();
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_EQ(notice.first, "Convert points");
  EXPECT_EQ(notice.second, "You converted 1,250 points into $12.50.");
  // After the conversion notice, the client asks for the options and the points again, so the
  // first two requests repeat.
  EXPECT_EQ(Requests(), (std::vector<std::string>{COMP_GET_OPTIONS, COMP_GET_POINTS, COMP_CONVERT_POINTS,
                                                  COMP_GET_OPTIONS, COMP_GET_POINTS}));
}

TEST_P(CompRouting, AnErrorReturnsToTheLobby) {
  // Both forms of Failed are tried: the one with text and the one with no string.
  for (const char* text : {"The comp program is closed today.", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(text ? text : "no text");
    Answer(COMP_GET_OPTIONS, {Failed(text)});
    // The state is set away from MC_LOBBY so that the return to the lobby shows as a change.
    m_pClient->m_nState = MC_COMPPROGRAMOPEN;
    m_pClient->OpenCompProgram();
    std::pair<std::string, std::string> notice;
    Pilot().When([this] { return m_pClient->GetClientMessage().IsOpen() != 0; }, [&] { notice = TakeNotice(); },
                 "the message");
    Run();
    EXPECT_TRUE(Autopilot().ScriptDone());
    EXPECT_EQ(notice.first, "Error");
    EXPECT_EQ(notice.second, text ? text : "");
    EXPECT_EQ(m_pClient->IsCompProgramOpen(), 0);
    EXPECT_EQ(m_pClient->GetCompWaitDialog(), nullptr);
    EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
    m_pPilot.reset();
  }
}

TEST_P(CompRouting, TheHistoriesAreFilled) {
  AnswerPoints();
  Answer(COMP_GET_HISTORY, {List(COMP_GET_HISTORY, kHistory)});
  Answer(COMP_GET_CASHBACK_HISTORY, {List(COMP_GET_CASHBACK_HISTORY, kCashBack)});
  m_pClient->OpenCompProgram();
  Pilot()
      .Do(IDD_COMP_POINTS, [this](CDialog&) { EXPECT_EQ(m_pClient->OpenCompHistoryWindow(IDD_COMP_HISTORY), 1); },
          "open the history")
      .When([] { return RowTexts(IDD_COMP_HISTORY).size() == kHistory.size(); }, [] {}, "the history's rows")
      .Do(IDD_COMP_HISTORY, [this](CDialog&) {
        const auto rows = RowTexts(IDD_COMP_HISTORY);
        for (size_t i = 0; i < rows.size(); ++i) ExpectColumns(rows[i], {{kHistory[i][1], 175}, {kHistory[i][2], 355}});
        // The history window opens over the points window, which stays shown.
        EXPECT_TRUE(IsSectionShown(IDD_COMP_POINTS)) << "the points window stays";
      }, "read it")
      .When([] { return true; }, [] {}, "a pass to draw")
      .Do(IDD_COMP_HISTORY, [this](CDialog&) {
        EXPECT_TRUE(SaveShot("comp_history.png"));
        // The history is closed before the cash-back history opens in the same place.
        m_pClient->CloseCompHistoryWindow();
        EXPECT_EQ(m_pClient->OpenCompHistoryWindow(IDD_COMP_CASHBACK_HISTORY), 1);
      }, "take its picture, open the cash back")
      .When([] { return RowTexts(IDD_COMP_CASHBACK_HISTORY).size() == kCashBack.size(); }, [] {}, "its rows")
      .Do(IDD_COMP_CASHBACK_HISTORY, [](CDialog&) {
        const auto rows = RowTexts(IDD_COMP_CASHBACK_HISTORY);
        for (size_t i = 0; i < rows.size(); ++i) ExpectColumns(rows[i], {{kCashBack[i][1], 300}});
      }, "read them")
      .When([] { return true; }, [] {}, "a pass to draw")
      .Do(IDD_COMP_CASHBACK_HISTORY, [](CDialog&) { EXPECT_TRUE(SaveShot("comp_cashback.png")); }, "its picture");
  Run();
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_FALSE(IsSectionShown(IDD_COMP_HISTORY));
  // Each history is asked for once, after the first two requests.
  EXPECT_EQ(Requests(), (std::vector<std::string>{COMP_GET_OPTIONS, COMP_GET_POINTS, COMP_GET_HISTORY,
                                                  COMP_GET_CASHBACK_HISTORY}));
}

// Replies for windows that are not open change nothing.
TEST_P(CompRouting, RepliesForClosedWindowsAreIgnored) {
  // Six replies that nobody asked for are pushed while the client stands at the info desk.
  for (const std::string& record :
       {List(COMP_GET_POINTS, kPoints), Options(COMP_TYPE_CASHBACK, 0, "x"), List(COMP_GET_HISTORY, kHistory),
        List(COMP_GET_CASHBACK_HISTORY, kCashBack), Converted("done"), Failed("no")})
    ASSERT_TRUE(Push(record));
  m_pClient->m_nState = MC_INFODESK;
  Settle(Pilot().When([this] { return m_Records >= 6; }, [] {}, "the six replies"));
  Run();
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_EQ(m_pClient->GetCompDialog(), nullptr);
  EXPECT_EQ(m_pClient->GetCompHistoryDialog(), nullptr);
  EXPECT_EQ(m_pClient->GetCompWaitDialog(), nullptr);
  EXPECT_EQ(m_pClient->GetClientMessage().IsOpen(), 0);
  EXPECT_TRUE(m_pClient->GetCompRows().empty());
  // None of these replies opens a window, keeps rows, shows a notice, changes the state or sends a
  // request.
  EXPECT_EQ(m_pClient->m_nState, MC_INFODESK);
  EXPECT_TRUE(Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Fake, CompRouting, testing::Values(EStand::Beside, EStand::OverLoopback),
                         [](const testing::TestParamInfo<EStand>& info) {
                           // Names the two parameter values in the test names.
                           return info.param == EStand::Beside ? "Beside" : "OverLoopback";
                         });

// A hostile list: many rows, long and missing fields. The window takes what it keeps and stays
// usable.
TEST_F(CompProgram, AHostileListIsCut) {
  Rows rows;
  const std::string k(1024, 'k');
  // 10,000 rows: every third one has three 1,024-character fields, and the rest have a single "p".
  for (int i = 0; i < 10000; ++i) rows.push_back(i % 3 == 0 ? Rows::value_type{k, k, k} : Rows::value_type{"p"});
  AnswerPoints(rows);
  m_pClient->OpenCompProgram();
  Pilot()
      .Do(IDD_COMP_POINTS, [](CDialog&) {
        const auto texts = RowTexts(IDD_COMP_POINTS);
        // Only COMP_MAX_ROWS rows are kept, and each row's text is at most 499 characters.
        ASSERT_EQ(texts.size(), COMP_MAX_ROWS);
        for (const std::string& text : texts) EXPECT_LE(text.size(), 499u);
        // A description wider than its column gets no pad before the first value.
        EXPECT_EQ(texts[0].substr(0, 71), std::string(71, 'k'));
        // A "p" row has no values, so after its first character it holds only pads.
        EXPECT_EQ(texts[1].find_first_not_of(COMP_PAD, 1), std::string::npos) << "missing values: only pads";
      }, "read the rows")
      .Click(IDD_COMP_POINTS, IDC_COMP_HISTORY)
      .When([] { return !s_Pressed.empty(); }, [] {}, "the lobby hears the button");
  Run();
  EXPECT_TRUE(Autopilot().ScriptDone());
}

// Without its list the window stays empty, with the diagnostic.
TEST_F(CompProgram, AWindowWithoutItsListStaysEmpty) {
  // The list is replaced by a Static control with the same id, so the window finds no listbox.
  ASSERT_NO_FATAL_FAILURE(RestartEditing("{ = Listbox, IDC_COMP_LIST\n        Create = 20, 84, 420, 206, 20, 0,",
                                         "{ = Static, IDC_COMP_LIST\n        Create = \"\", 20, 84, 420, 206,"));
  // The callback is hooked again after the restart, as SetUp did.
  m_pClient->m_pLobbyCallback = Lobby;
  AnswerPoints();
  xSetDiagnostics(1);
  testing::internal::CaptureStderr();
  m_pClient->OpenCompProgram();
  Pilot().Do(IDD_COMP_POINTS, [](CDialog&) {}, "the window");
  Run();
  const std::string said = testing::internal::GetCapturedStderr();
  xSetDiagnostics(0);
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_NE(said.find("CMainClient::DisplayCompWindow: Unable to get listbox control, aborting"), std::string::npos)
      << said;
  // The rows are still kept even though no list shows them.
  EXPECT_EQ(m_pClient->GetCompRows().size(), kPoints.size());
}

TEST_F(CompProgram, AWindowThatCannotBeMadeReturnsToTheLobby) {
  const struct {
    const char* m_Window;
    const char* m_Caption;
  } cases[] = {
      {"IDD_COMP_POINTS\n", "Error creating \"Comp Program\" window"},
      {"IDD_COMP_HISTORY\n", "Error creating \"Comp Program History\" window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_Window);
    ASSERT_NO_FATAL_FAILURE(
        RestartEditing(std::string("{ = Window, ") + c.m_Window, std::string("{ = Window, GONE_") + c.m_Window));
    AnswerPoints();
    m_pClient->m_nState = MC_COMPPROGRAMOPEN;
    m_pClient->OpenCompProgram();
    std::pair<std::string, std::string> notice;
    auto& pilot = Pilot();
    if (std::string(c.m_Window) == "IDD_COMP_HISTORY\n")
      pilot.Do(IDD_COMP_POINTS, [this](CDialog&) { EXPECT_EQ(m_pClient->OpenCompHistoryWindow(IDD_COMP_HISTORY), 0); },
               "open the history");
    pilot.When([this] { return m_pClient->GetClientMessage().IsOpen() != 0; }, [&] { notice = TakeNotice(); },
               "the message");
    Run();
    EXPECT_TRUE(Autopilot().ScriptDone());
    EXPECT_EQ(notice.first, c.m_Caption);
    // Both windows give the same notice text; only the caption names the window.
    EXPECT_EQ(notice.second, "Resource data is missing!");
    EXPECT_EQ(m_pClient->IsCompProgramOpen(), 0);
    EXPECT_EQ(m_pClient->GetCompDialog(), nullptr);
    EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
    // The name is restored so that the next case, and the next test, find the script whole.
    ASSERT_NO_FATAL_FAILURE(
        RestartEditing(std::string("{ = Window, GONE_") + c.m_Window, std::string("{ = Window, ") + c.m_Window));
  }
}

}  // namespace
