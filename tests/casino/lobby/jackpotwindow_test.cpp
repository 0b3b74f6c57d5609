// The lobby's jackpot window on the headless display, from the shipped script: the count-up of
// each amount, the requests and replies against the fake user process's jackpots on the node
// beside the client's and hosted behind a loopback link, the picks, the fold and the scroll, the options, and scripts it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "casino/lobby/jackpotreply.h"
#include "casino/lobby/jackpotwindow.h"
#include "casino/mainclient/checkedformat.h"
#include "casino/startup/appinit.h"
#include "common/options/optionids.h"
#include "common/options/options.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/crypto/random.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/frameloop.h"
#include "ostrelcomm/commlib.h"
#include "ostrelcomm/commnode.h"
#include "support/casino/hosteduserprocess.h"
#include "support/casinotest.h"
#include "support/comm/fakejackpots.h"
#include "support/comm/fakeuserprocess.h"
#include "support/screenshot.h"

namespace {
// The fake's node and the client's node share this id.
constexpr uint32_t kNodeId = 4714;
constexpr char kScript[] = "xrs/jackpotview.xrs";
// Set as the minimum frame time and passed to each SetTarget.
constexpr int32_t kFrameMs = 20;

// The random service's raw value while a test runs; a draw of n is this value mod n.
uint32_t g_RandValue = 0;
// Always hands out the test's fixed raw value and reports success.
int RandSource(uint32_t& out) {
  out = g_RandValue;
  return 1;
}
// Maps a raw value to 0 to 0.1; 500 gives 500 / 100000 = 0.005.
double FractionOf(uint32_t value) { return static_cast<double>(value % 10001) / 100000.0; }

std::string Shown(const TJackpotMoney& amount, const char* format = "%.2f") {
  char decimal[64];
  // The money is printed in full, then parsed and formatted through the checked formatter, just as
  // the item's text must be.
  TJackpotMoney::Print(amount, decimal, -1, -1);
  char text[JACKPOT_TEXT_LENGTH + 1];
  xCheckedFormatFloating(text, format, std::strtod(decimal, nullptr));
  return text;
}

// Frames of the count-up from its target and its start, r the drawn fraction: 750 / (0.95 + r)
// at 20 ms, rounded up.
int32_t ExpectedFrames(double r) { return static_cast<int32_t>(std::ceil(750.0 / (0.95 + r))); }

// For example, with r = 0 a higher target takes ceil(750 / 0.95) = 790 frames, and with r = 0.1 it
// takes ceil(750 / 1.05) = 715, each within one frame.
TEST(JackpotCountUp, AHigherTargetIsReachedInAboutFifteenSecondsAndNeverPassed) {
  for (const double r : {0.0, 0.0375, 0.1}) {
    for (const char* target : {"1250.75", "100000.00", "0.07"}) {
      SCOPED_TRACE(std::string(target) + " r=" + std::to_string(r));
      JackpotItem item(7, nullptr, "%.2f");
      EXPECT_EQ(item.IsFirst(), 1);
      item.SetTarget(TJackpotMoney("1000.00"), kFrameMs, r);
      EXPECT_EQ(item.GetShown(), TJackpotMoney("1000.00")) << "the first amount is shown as it is";
      EXPECT_EQ(item.GetText(), std::string("1000.00"));
      const TJackpotMoney goal(target);
      item.SetTarget(goal, kFrameMs, r);
      int32_t frames = 0;
      TJackpotMoney last = item.GetShown();
      while (item.GetShown() != goal && frames < 100000) {
        item.Count();
        ++frames;
        // Shown never rises above the larger of the goal and the start, and a lower goal appears
        // at once.
        ASSERT_LE(item.GetShown(), goal > TJackpotMoney("1000.00") ? goal : TJackpotMoney("1000.00"));
        ASSERT_GE(item.GetShown(), last) << "the count only goes up";
        last = item.GetShown();
        ASSERT_EQ(item.GetText(), Shown(item.GetShown()));
      }
      if (goal > TJackpotMoney("1000.00")) {
        EXPECT_GE(frames, ExpectedFrames(r) - 1);
        EXPECT_LE(frames, ExpectedFrames(r) + 1);
      } else {
        EXPECT_EQ(frames, 0) << "a lower target is shown at once";
      }
      // Once the goal is reached, the step is zero.
      EXPECT_EQ(item.GetStep(), TJackpotMoney());
    }
  }
}

TEST(JackpotCountUp, AFrameTimeOfZeroCountsAsOneMillisecond) {
  // A frame time of 0 or below counts as 1 ms, so 15000 frames result; 20 ms gives 15000 / 20 =
  // 750.
  EXPECT_EQ(JackpotFramesPerCount(0), 15000);
  EXPECT_EQ(JackpotFramesPerCount(-5), 15000);
  EXPECT_EQ(JackpotFramesPerCount(20), 750);
  JackpotItem item(1, nullptr, "%.2f");
  // The first target, 0, shows at once; 1500 then counts up over about 15000 / (0.95 + 0.05) =
  // 15000 frames, within 6 percent.
  item.SetTarget(TJackpotMoney(0), 0, 0.05);
  item.SetTarget(TJackpotMoney(1500), 0, 0.05);
  int32_t frames = 0;
  while (item.GetShown() != TJackpotMoney(1500) && frames < 100000) {
    item.Count();
    ++frames;
  }
  EXPECT_NEAR(frames, 15000 / 1.0, 15000 * 0.06);
}

// Amounts near the money's ten whole digits: the step is had without passing them, and the
// target is reached in the usual time.
TEST(JackpotCountUp, AnAmountNearTheLargestIsReachedInTheUsualTime) {
  for (const double r : {0.0, 0.05, 0.1}) {
    // The first target is the largest money with ten whole digits; the others lie near 10^10
    // divided by factors near one and near 2^32.
    for (const char* target : {"9999999999.9999999999", "9600000000", "9523809524", "4294967296"}) {
      SCOPED_TRACE(std::string(target) + " r=" + std::to_string(r));
      JackpotItem item(7, nullptr, "%.2f");
      item.SetTarget(TJackpotMoney(0), kFrameMs, r);
      const TJackpotMoney goal(target);
      item.SetTarget(goal, kFrameMs, r);
      // Working the step out for such amounts must set no error on the money.
      EXPECT_EQ(item.GetStep().GetError(), 0);
      int32_t frames = 0;
      while (item.GetShown() != goal && frames < 100000) {
        item.Count();
        ++frames;
      }
      EXPECT_GE(frames, ExpectedFrames(r) - 1);
      EXPECT_LE(frames, ExpectedFrames(r) + 1);
    }
  }
}

// A step below the money's last place would add nothing for ever: the target shows instead.
TEST(JackpotCountUp, AStepTooSmallForMoneyShowsTheTargetAtTheNextFrame) {
  // A rise of 0.0000000001 spread over about 790 frames is below the money's last place, so the
  // step is zero and the next Count shows the target.
  JackpotItem item(1, nullptr, "%.10f");
  item.SetTarget(TJackpotMoney(5), kFrameMs, 0);
  const TJackpotMoney target = TJackpotMoney(5) + TJackpotMoney("0.0000000001");
  item.SetTarget(target, kFrameMs, 0);
  EXPECT_EQ(item.GetStep(), TJackpotMoney());
  item.Count();
  EXPECT_EQ(item.GetShown(), target);
  EXPECT_EQ(item.GetText(), std::string("5.0000000001"));
}

TEST(JackpotCountUp, TheTextIsTheCheckedFormatCutToTwentyCharacters) {
  struct SCase {
    const char* m_Format;
    const char* m_Amount;
    const char* m_Text;
  } cases[] = {
      {"%.2f", "1234.5", "1234.50"},
      {"$ %.0f", "1234.5", "$ 1234"},
      {"%10.1f", "99.94", "      99.9"},
      {"%.9f", "123456789.25", "123456789.250000000"},
      {"%.10f", "123456789.25", "123456789.2500000000"},  // cut to the text's 20 characters
  };
  for (const SCase& c : cases) {
    JackpotItem item(1, nullptr, c.m_Format);
    item.SetTarget(TJackpotMoney(c.m_Amount), kFrameMs, 0);
    EXPECT_EQ(item.GetText(), std::string(c.m_Text).substr(0, JACKPOT_TEXT_LENGTH)) << c.m_Format;
  }
}

// ---- the window ----

class JackpotWindowTest : public CCasinoTest {
 protected:
  void SetUp() override {
    CCasinoTest::SetUp();
    // 500 makes the drawn fraction 0.005, so a count-up takes ceil(750 / 0.955) = 786 frames.
    g_RandValue = 500;
    xSetRandSource(RandSource);
  }
  void TearDown() override {
    // The window and the client node go before the hosted process, once the fake's node has
    // stopped.
    xSetRandSource(nullptr);
    m_pWindow.reset();
    m_Fake.StopNode();
    m_pNode.reset();
    m_Hosted.Stop();
    CCasinoTest::TearDown();
  }
  bool Start() {
    if (StartClient() != 1) return false;
    SetMinimumFrameTime(kFrameMs);
    return true;
  }
  bool StartWithNode() {
    // The fake's node comes up first at kNodeId; the client's node then takes the same id as a
    // client node.
    if (!Start() || !m_Fake.StartNode(kNodeId)) return false;
    m_pNode = std::make_unique<CCommNode>();
    if (!m_pNode->SetId(kNodeId) || !m_pNode->SetName("InfoNode") || !m_pNode->SetObjName("ClientInfoNode") ||
        !m_pNode->InitCommNode(CNODE_CLIENT))
      return false;
    m_Jackpots.Serve(m_Fake);
    return true;
  }
  // The client's node to the fake hosted as a process of its own instead.
  void StandOverLoopback() {
    ASSERT_TRUE(Start());
    ASSERT_NO_FATAL_FAILURE(m_Hosted.Start());
    ASSERT_NO_FATAL_FAILURE(m_Hosted.Connect());
    m_pNode = m_Hosted.MakeClientNode();
    ASSERT_NE(m_pNode, nullptr);
  }
  // A jackpot the fake serves, wherever it stands.
  void SetJackpot(uint32_t id, const std::string& amount, const std::string& rise) {
    // Locally the fake's table is set directly; hosted, the same values are sent as an order text.
    if (!m_Hosted.Running()) return m_Jackpots.SetJackpot(id, amount, rise);
    EXPECT_TRUE(m_Hosted.Order("jackpots " + std::to_string(id) + " " + amount + " " + rise));
  }
  // The ids of each "GetJackpots" the fake answered so far.
  std::vector<std::vector<uint32_t>> Requests() {
    if (!m_Hosted.Running()) return m_Jackpots.Requests();
    std::vector<std::vector<uint32_t>> requests;
    // Each hosted record of a request is parsed into its ids.
    for (const std::string& record : m_Hosted.Records("GetJackpots"))
      requests.push_back(CFakeJackpots::ReadRequest(record));
    return requests;
  }
  int32_t Create(const std::vector<SJackpotSaved>& saved = {}) {
    m_pWindow = std::make_unique<JackpotWindow>();
    return m_pWindow->Create(kScript, saved);
  }
  // One pass: the display and timers (the autopilot's steps), the fake, the replies, the window.
  const SJackpotPick* Frame() {
    // The display and timers run first, then the fake, then the replies, and the window is polled
    // last.
    xHandler();
    m_Fake.Ticker();
    if (m_Hosted.Running()) {
      // As beside the client: what the last pass sent is answered before this one reads.
      EXPECT_TRUE(m_Hosted.Sync(*m_pNode, [this](CKCBL&) { m_pWindow->HandleReply(m_pNode.get()); }));
    } else if (m_pNode) {
      // Every packet waiting this pass goes to the window and is freed before the next one is
      // read.
      while (m_pNode->IsDataAvailable() && m_pNode->RecvKCBLPacket()) {
        m_pWindow->HandleReply(m_pNode.get());
        m_pNode->RecvKCBLFree();
      }
    }
    const SJackpotPick* picked = nullptr;
    // Poll accepts a null node, as the count-only loop further down uses it.
    m_pWindow->Poll(m_pNode.get(), &picked);
    return picked;
  }
  // What the item's control shows.
  std::string Text(uint32_t id) const {
    const JackpotItem* item = m_pWindow->GetItem(id);
    const char* text = item && item->GetControl() ? item->GetControl()->GetTextBuffer(0) : nullptr;
    // "(none)" when no item has the id; an empty string when its control or text is missing.
    return item ? (text ? text : "") : "(none)";
  }
  std::string ControlText(int32_t controlId) const {
    CControlBase* control = m_pWindow->GetList()->GetCtrl(controlId);
    const char* text = control ? control->GetTextBuffer(0) : nullptr;
    return text ? text : "";
  }
  int32_t State(CDialog* dialog, int32_t controlId) const {
    CControlBase* control = dialog->GetCtrl(controlId);
    return control ? control->GetState() : -1;
  }
  void EditScript(const std::string& from, const std::string& to) {
    std::string script = ReadWholeFile(m_Folder.File(kScript));
    // Only the first occurrence is replaced, and the edit must find its text.
    const size_t at = script.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    script.replace(at, from.size(), to);
    m_Folder.Write(kScript, script);
  }
  // A list window lower than its rows (the shipped one shows them all), so that it scrolls.
  void ShortenList() {
    // Height 230 becomes 170, so the four rows no longer fit and GetScrollLimit turns negative.
    EditScript("    Create = \"\", 18, 160, 320, 230, XWIN_FRAME\n", "    Create = \"\", 18, 160, 320, 170, XWIN_FRAME\n");
  }
  // A reply pushed by the fake as it is written.
  void PushReply(const std::string& record) { ASSERT_TRUE(m_Fake.Push(record)); }
  void WriteOptions(int32_t open, int32_t offset) {
    CResData names;
    // Option names come from the screen options script. The options are exited in their own scope
    // before the names are freed.
    ASSERT_EQ(names.Load(SCREEN_OPTIONS_SCRIPT), 1);
    {
      COptions options(&names);
      ASSERT_EQ(options.Load(nullptr, nullptr), 1);
      ASSERT_EQ(options.SetBool(OPTION_JACKPOTLIST_OPEN, open), 1);
      ASSERT_EQ(options.SetLong(OPTION_JACKPOTLIST_OFFSET, offset), 1);
      ASSERT_EQ(options.Save(), 1);
      options.Exit();
    }
    names.Free();
  }

  std::unique_ptr<JackpotWindow> m_pWindow;
  std::unique_ptr<CCommNode> m_pNode;
  CFakeUserProcess m_Fake;
  CFakeJackpots m_Jackpots;
  CHostedUserProcess m_Hosted;
};

enum class EStand { Beside, OverLoopback };

class JackpotWindowStands : public JackpotWindowTest, public testing::WithParamInterface<EStand> {
 protected:
  void Stand() {
    // The same test body runs against the fake beside the client or hosted behind the loopback
    // link.
    if (GetParam() == EStand::OverLoopback)
      ASSERT_NO_FATAL_FAILURE(StandOverLoopback());
    else
      ASSERT_TRUE(StartWithNode());
  }
};

TEST_F(JackpotWindowTest, TheShippedScriptShowsFourJackpotsNotActiveYet) {
  ASSERT_TRUE(Start());
  ASSERT_EQ(Create(), 1);
  EXPECT_EQ(m_pWindow->NumItems(), 4);
  for (uint32_t id = 1; id <= 4; ++id) {
    EXPECT_EQ(m_pWindow->GetItem(id)->IsFirst(), 1);
    // Item id n shows in control 8170 + n - 1 as the not-active text until an amount comes.
    EXPECT_EQ(ControlText(8170 + static_cast<int32_t>(id) - 1), "Real money only") << id;
  }
  EXPECT_EQ(m_pWindow->GetFormat(), "%.2f");
  EXPECT_EQ(m_pWindow->GetScrollLimit(), 0) << "the four rows fit the list whole";
}

// Every row's panel whole inside the open list, as the player sees it: each drawn panel shows the
// same picture as the first (its coin and its rims, where no text lies), the last one too.
TEST_F(JackpotWindowTest, EveryRowIsDrawnWholeInsideTheList) {
  ASSERT_TRUE(Start());
  ASSERT_EQ(Create(), 1);
  m_pWindow->ShowWindows(1);
  m_pWindow->OpenList();
  for (int32_t frame = 0; frame < 5; ++frame) Frame();
  const TRgbImage shot = ShownPicture();
  ASSERT_GT(shot.width, 0);
  CDialog* list = m_pWindow->GetList();
  const CRect inside = list->GetCtrl(8180)->ScreenRect();
  int32_t lx = 0, ly = 0, lw = 0, lh = 0;
  list->GetPos(lx, ly);
  list->GetSize(lw, lh);
  const auto pixel = [&](int32_t x, int32_t y) {
    // Three bytes per pixel, row by row.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(shot.width) + static_cast<size_t>(x)) * 3;
    return std::string(reinterpret_cast<const char*>(shot.rgb.data()) + at, 3);
  };
  for (int32_t row = 1; row < 4; ++row) {
    SCOPED_TRACE(row);
    const CRect panel = list->GetCtrl(8180 + row)->ScreenRect();
    EXPECT_LE(panel.bottom, ly + lh - 2) << "inside the list's frame";
    ASSERT_EQ(panel.bottom - panel.top, inside.bottom - inside.top);
    int32_t differing = 0;
    for (int32_t y = 0; y < panel.bottom - panel.top; ++y)
      for (int32_t x = 0; x < panel.right - panel.left; ++x) {
        // The coin's column and the plate's top and bottom rims carry no text.
        const bool bare = x < 56 || y < 4 || y >= panel.bottom - panel.top - 4;
        if (bare && pixel(panel.left + x, panel.top + y) != pixel(inside.left + x, inside.top + y)) ++differing;
      }
    EXPECT_EQ(differing, 0);
  }
}

// In the real-money lobby a jackpot whose amount has not come yet reads as one not available, not
// as one played only for real money; a saved amount stays as it was.
TEST_F(JackpotWindowTest, ForRealMoneyTheJackpotsNotYetReportedReadNotAvailable) {
  ASSERT_TRUE(Start());
  ASSERT_EQ(Create(), 1);
  // Every amount still absent reads "Not available" in the real-money view.
  m_pWindow->ShowRealMoney();
  for (uint32_t id = 1; id <= 4; ++id)
    EXPECT_EQ(ControlText(8170 + static_cast<int32_t>(id) - 1), "Not available") << id;
}

TEST_P(JackpotWindowStands, AmountsFollowTheServersAndRequestsComeEvery675Frames) {
  ASSERT_NO_FATAL_FAILURE(Stand());
  ASSERT_EQ(Create(), 1);
  SetJackpot(3, "5000.00", "150.00");
  SetJackpot(1, "1200.50", "30.00");
  SetJackpot(99, "7.00", "1.00");  // a jackpot the window does not show
  std::vector<int32_t> requestFrames;
  size_t seen = 0;
  // Four requests fall within the 2100 frames, about 675 apart.
  for (int32_t frame = 0; frame < 2100; ++frame) {
    Frame();
    if (Requests().size() != seen) {
      seen = Requests().size();
      requestFrames.push_back(frame);
    }
    if (frame == 10) {
      // The first answer is shown as it is, the others wait.
      EXPECT_EQ(Text(3), "5000.00");
      EXPECT_EQ(Text(1), "1200.50");
      EXPECT_EQ(Text(2), "Real money only");
      EXPECT_EQ(ControlText(8172), "5000.00");
      EXPECT_EQ(m_pWindow->GetItem(99), nullptr);
    }
  }
  ASSERT_GE(requestFrames.size(), 3u);
  for (size_t i = 1; i < requestFrames.size(); ++i) {
    EXPECT_GE(requestFrames[i] - requestFrames[i - 1], 674);
    EXPECT_LE(requestFrames[i] - requestFrames[i - 1], 676);
  }
  // Each request asks for exactly the four shown ids in order, never for 99.
  for (const std::vector<uint32_t>& ids : Requests()) EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3, 4}));
  // A rise with every answer after the first.
  const int32_t rises = static_cast<int32_t>(requestFrames.size()) - 1;
  EXPECT_EQ(m_pWindow->GetItem(3)->GetTarget(), TJackpotMoney("5000.00") + TJackpotMoney("150.00") * rises);
  EXPECT_EQ(m_pWindow->GetItem(1)->GetTarget(), TJackpotMoney("1200.50") + TJackpotMoney("30.00") * rises);
  // The last answer's count-up has run its 715 to 790 frames by the end.
  ASSERT_EQ(requestFrames.size(), 4u);
  const SJackpotPick* picked = nullptr;
  // 787 polls cover the 786-frame count-up drawn from 0.005.
  for (int32_t frame = 0; frame < ExpectedFrames(FractionOf(g_RandValue)) + 1; ++frame)
    m_pWindow->Poll(nullptr, &picked);  // counting without a node: no further request
  EXPECT_EQ(Text(3), "5450.00");
  EXPECT_EQ(Text(1), "1290.50");
}

INSTANTIATE_TEST_SUITE_P(Fake, JackpotWindowStands, testing::Values(EStand::Beside, EStand::OverLoopback),
                         [](const testing::TestParamInfo<EStand>& info) {
                           // Names each instance after where the fake stands.
                           return info.param == EStand::Beside ? "Beside" : "OverLoopback";
                         });

// Each case starts from the previous case's texts. A count beyond the arrays pairs as many as both
// hold, and a missing amount, an unknown id, a non-number or a negative amount is skipped. The
// drops to 5 and 19 show at once because lower targets are not counted.
TEST_F(JackpotWindowTest, RepliesTheWindowCannotTrustChangeNothingThatIsNotThere) {
  ASSERT_TRUE(StartWithNode());
  ASSERT_EQ(Create(), 1);
  struct SCase {
    const char* m_What;
    std::string m_Record;
    std::string m_One, m_Two;  // the texts of jackpots 1 and 2 afterwards
  } cases[] = {
      {"count 0", "Jackpots = 0, { 1, 2 }, { 10, 20 }\n", "Real money only", "Real money only"},
      {"no arrays", "Jackpots = 2\n", "Real money only", "Real money only"},
      {"a count beyond both arrays", "Jackpots = 4294967295, { 1, 2 }, { 10, 20 }\n", "10.00", "20.00"},
      {"more ids than amounts", "Jackpots = 3, { 1, 2, 3 }, { 5 }\n", "5.00", "20.00"},
      {"ids no item has", "Jackpots = 2, { 77, 4294967295 }, { 8, 9 }\n", "5.00", "20.00"},
      {"amounts that are not money", "Jackpots = 2, { 1, 2 }, { lots, 12abc }\n", "5.00", "20.00"},
      {"a negative amount", "Jackpots = 2, { 1, 2 }, { -5, 19 }\n", "5.00", "19.00"},
      {"another reply", "Balance = 12\n", "5.00", "19.00"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    PushReply(c.m_Record);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(Text(1), c.m_One);
    EXPECT_EQ(Text(2), c.m_Two);
  }
}

TEST_F(JackpotWindowTest, APickHandsOutItsRecordOnceAndOneBeyondTheListNothing) {
  ASSERT_TRUE(Start());
  ASSERT_EQ(Create(), 1);
  // Row 1 (JACKPOTITEM_1) picks 1021000 with bet setting 2.
  Autopilot().Press(JACKPOT_LIST, JACKPOT_FIRST_PICK + 1);
  const SJackpotPick* picked = nullptr;
  for (int i = 0; i < 20 && !picked; ++i) picked = Frame();
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->m_Value, 1021000);
  EXPECT_EQ(picked->m_BetSetting, 2);
  // The record is handed out once, so later frames return null.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(), nullptr) << "once only";

  m_pWindow->OnControl(GUIMSG_COMMAND, JACKPOT_LIST, JACKPOT_LAST_PICK);
  EXPECT_EQ(Frame(), nullptr);
  // Row 3's pick after the empty one shows the beyond-the-list click left no stale pick behind.
  m_pWindow->OnControl(GUIMSG_COMMAND, JACKPOT_LIST, JACKPOT_FIRST_PICK + 3);
  picked = Frame();
  ASSERT_NE(picked, nullptr) << "the pick beyond the list was cleared";
  EXPECT_EQ(picked->m_Value, 1020000);
  EXPECT_EQ(picked->m_BetSetting, 0);
}

TEST_F(JackpotWindowTest, ADisabledWindowTakesNoClickUntilEnabledAgain) {
  ASSERT_TRUE(Start());
  ASSERT_EQ(Create(), 1);
  m_pWindow->EnableWindows(0);
  Autopilot().Click(JACKPOT_LIST, JACKPOT_FIRST_PICK);
  const SJackpotPick* picked = nullptr;
  for (int i = 0; i < 30 && !picked; ++i) picked = Frame();
  EXPECT_EQ(picked, nullptr);
  // The click ran but the disabled list took no pick from it.
  ASSERT_TRUE(Autopilot().ScriptDone());
  m_pWindow->EnableWindows(1);
  Autopilot().Click(JACKPOT_LIST, JACKPOT_FIRST_PICK);
  for (int i = 0; i < 30 && !picked; ++i) picked = Frame();
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->m_Value, 1020000);
  EXPECT_EQ(picked->m_BetSetting, 2);

  m_pWindow->ShowWindows(0);
  EXPECT_TRUE(m_pWindow->GetHeader()->IsHidden());
  EXPECT_TRUE(m_pWindow->GetList()->IsHidden());
  m_pWindow->ShowWindows(1);
  EXPECT_FALSE(m_pWindow->GetHeader()->IsHidden());
  EXPECT_FALSE(m_pWindow->GetList()->IsHidden()) << "the list opened by the option shows with it";
}

// The blackjack room view's jackpots (string 12011 of the game's lobby script): one per bet
// limit of the regular table, all three rows in sight.
TEST_F(JackpotWindowTest, TheRoomViewsScriptPicksEachBetLimit) {
  ASSERT_TRUE(Start());
  CResData lobby;
  ASSERT_EQ(lobby.Load("xrs/lobby_kavo.xrs"), 1);
  const std::string script = lobby.GetResString(12011, "");
  lobby.Free();
  // String 12011 of the room view's lobby script names its jackpot script.
  ASSERT_EQ(script, "xrs/kavo_jackpots.xrs");
  m_pWindow = std::make_unique<JackpotWindow>();
  ASSERT_EQ(m_pWindow->Create(script.c_str(), {}), 1);
  EXPECT_EQ(m_pWindow->NumItems(), 3);
  EXPECT_EQ(m_pWindow->GetScrollLimit(), 0);
  for (int32_t row = 0; row < 3; ++row) {
    // Row n picks the regular game, 1020000, with bet setting n.
    m_pWindow->OnControl(GUIMSG_COMMAND, JACKPOT_LIST, JACKPOT_FIRST_PICK + row);
    const SJackpotPick* picked = Frame();
    ASSERT_NE(picked, nullptr) << row;
    EXPECT_EQ(picked->m_Value, 1020000);
    EXPECT_EQ(picked->m_BetSetting, row);
  }
}

TEST_F(JackpotWindowTest, SavedItemsRestoreInANewWindowAtOnce) {
  ASSERT_TRUE(Start());
  ASSERT_EQ(Create(), 1);
  std::vector<SJackpotSaved> saved;
  // Id 2 is shown at 800.10 counting toward 900.00 by 0.25 each frame; id 55 has no item and is
  // dropped.
  SJackpotSaved two{2, TJackpotMoney("900.00"), TJackpotMoney("800.10"), TJackpotMoney("0.25")};
  SJackpotSaved stranger{55, TJackpotMoney("1.00"), TJackpotMoney("1.00"), TJackpotMoney()};
  ASSERT_EQ(Create({two, stranger}), 1);
  EXPECT_EQ(Text(2), "800.10");
  EXPECT_EQ(ControlText(8171), "800.10");
  EXPECT_EQ(m_pWindow->GetItem(2)->IsFirst(), 0);
  EXPECT_EQ(Text(1), "Real money only");
  m_pWindow->SaveItems(saved);
  // Items never told an amount are left out.
  ASSERT_EQ(saved.size(), 1u) << "only what the server told is kept";
  EXPECT_EQ(saved[0].m_Id, 2u);
  EXPECT_EQ(saved[0].m_Target, two.m_Target);
  EXPECT_EQ(saved[0].m_Shown, two.m_Shown);
  EXPECT_EQ(saved[0].m_Step, two.m_Step);
  Frame();
  // 800.10 + 0.25 = 800.35 after one frame.
  EXPECT_EQ(Text(2), "800.35") << "the saved count-up goes on";

  // The lobby's list closed for the room view and opened again without an answer in between.
  std::vector<SJackpotSaved> again;
  m_pWindow->SaveItems(again);
  // Saving again without an answer in between carries 800.35 over while the others stay not
  // active.
  ASSERT_EQ(Create(again), 1);
  EXPECT_EQ(Text(1), "Real money only");
  EXPECT_EQ(Text(3), "Real money only");
  EXPECT_EQ(Text(2), "800.35");
}

TEST_F(JackpotWindowTest, TheOptionsOpenAndScrollTheListUnlessTheScriptIgnoresThem) {
  ASSERT_TRUE(Start());
  ShortenList();
  // Closed, with a saved offset of -9 inside the shortened list's range, which the window takes as
  // it stands.
  WriteOptions(0, -9);
  ASSERT_EQ(Create(), 1);
  EXPECT_EQ(m_pWindow->IsOpen(), 0);
  EXPECT_TRUE(m_pWindow->GetList()->IsHidden());
  EXPECT_EQ(m_pWindow->GetScrollOffset(), -9);

  WriteOptions(1, -9999);
  ASSERT_EQ(Create(), 1);
  EXPECT_EQ(m_pWindow->IsOpen(), 1);
  EXPECT_FALSE(m_pWindow->GetList()->IsHidden());
  // -9999 is clamped to the scroll limit.
  EXPECT_EQ(m_pWindow->GetScrollOffset(), m_pWindow->GetScrollLimit()) << "an offset beyond the list stops at its end";

  // With this key the options are ignored, so the list is shut and the offset is 0.
  EditScript("    MIN_WINDOW_HEIGHT = 40\n", "    MIN_WINDOW_HEIGHT = 40\n    INGORE_OPTIONS = TRUE\n");
  ASSERT_EQ(Create(), 1);
  EXPECT_EQ(m_pWindow->IsOpen(), 0);
  EXPECT_EQ(m_pWindow->GetScrollOffset(), 0);
}

TEST_F(JackpotWindowTest, TheFoldBoxOpensAndShutsAndTheArrowsEnableAtTheLimits) {
  ASSERT_TRUE(Start());
  ShortenList();
  WriteOptions(0, 0);
  ASSERT_EQ(Create(), 1);
  CDialog* header = m_pWindow->GetHeader();
  int32_t w = 0, h = 0;
  header->GetSize(w, h);
  // 40 is the MIN_WINDOW_HEIGHT from the script.
  EXPECT_EQ(h, 40);
  m_pWindow->OnControl(GUIMSG_CHECKED, JACKPOT_HEADER, JACKPOT_FOLD);
  header->GetSize(w, h);
  EXPECT_EQ(h, 278) << "the height dialog 8000 has in the script";
  EXPECT_FALSE(m_pWindow->GetList()->IsHidden());
  m_pWindow->OnControl(GUIMSG_UNCHECKED, JACKPOT_HEADER, JACKPOT_FOLD);
  header->GetSize(w, h);
  EXPECT_EQ(h, 40);
  EXPECT_TRUE(m_pWindow->GetList()->IsHidden());

  m_pWindow->OnControl(GUIMSG_CHECKED, JACKPOT_HEADER, JACKPOT_FOLD);
  CDialog* list = m_pWindow->GetList();
  EXPECT_EQ(State(list, JACKPOT_SCROLL_UP), XGUI_DISABLED);
  EXPECT_EQ(State(list, JACKPOT_SCROLL_DOWN), XGUI_RELEASED);
  int32_t x = 0, y0 = 0, y = 0;
  list->GetCtrl(8170)->GetPos(x, y0);
  const int32_t limit = m_pWindow->GetScrollLimit();
  int32_t steps = 0;
  while (m_pWindow->GetScrollOffset() > limit && steps < 100) {
    Autopilot().Press(JACKPOT_LIST, JACKPOT_SCROLL_DOWN);
    for (int32_t i = 0; i < 50 && !Autopilot().ScriptDone(); ++i) Frame();
    ++steps;
  }
  // Each press scrolls 3 pixels and stops at the limit, so a limit of -10 takes (10 + 2) / 3 = 4
  // presses.
  EXPECT_EQ(steps, (-limit + 2) / 3);
  EXPECT_EQ(m_pWindow->GetScrollOffset(), limit);
  list->GetCtrl(8170)->GetPos(x, y);
  // The first row moves by exactly the scroll offset.
  EXPECT_EQ(y, y0 + limit);
  int32_t arrowX = 0, arrowY = 0, arrowY0 = 0;
  list->GetCtrl(JACKPOT_SCROLL_UP)->GetPos(arrowX, arrowY);
  EXPECT_EQ(State(list, JACKPOT_SCROLL_DOWN), XGUI_DISABLED);
  EXPECT_EQ(State(list, JACKPOT_SCROLL_UP), XGUI_RELEASED);
  m_pWindow->OnControl(GUIMSG_HELD, JACKPOT_LIST, JACKPOT_SCROLL_UP);
  // A held up arrow scrolls back 3 and enables the down arrow again.
  EXPECT_EQ(m_pWindow->GetScrollOffset(), limit + 3);
  EXPECT_EQ(State(list, JACKPOT_SCROLL_DOWN), XGUI_RELEASED);
  list->GetCtrl(JACKPOT_SCROLL_UP)->GetPos(arrowX, arrowY0);
  EXPECT_EQ(arrowY0, arrowY) << "the arrows stay where they are";
}

TEST_F(JackpotWindowTest, TheInfoBoxRunsUntilItsOk) {
  ASSERT_TRUE(Start());
  ASSERT_EQ(Create(), 1);
  Autopilot().Click(JACKPOT_INFO, JACKPOT_INFO_OK);
  // RunInfoDialog returns only after the OK click that the autopilot queued before it.
  m_pWindow->RunInfoDialog();
  EXPECT_TRUE(Autopilot().ScriptDone());
}

TEST_F(JackpotWindowTest, ScriptsTheWindowCannotStandOnAreRefused) {
  ASSERT_TRUE(Start());
  const std::string original = ReadWholeFile(m_Folder.File(kScript));
  struct SCase {
    const char* m_From;
    const char* m_To;
  } cases[] = {
      {"    NOT_ACTIVE_TEXT = \"Real money only\"\n", ""},
      {"    NOT_ACTIVE_TEXT = \"Real money only\"\n", "    NOT_ACTIVE_TEXT = \"\"\n"},
      {"    CURRENCY_FORMAT = \"%.2f\"\n", ""},
      {"    CURRENCY_FORMAT = \"%.2f\"\n", "    CURRENCY_FORMAT = \"\"\n"},
      {"    MIN_WINDOW_HEIGHT = 40\n", ""},
      {"JACKPOTITEM_1 = { 8171, 2, 1021000, 2 }", "JACKPOTITEM_1 = { 8171, 2, 1021000 }"},
      {"JACKPOTITEM_1 = { 8171, 2, 1021000, 2 }", "JACKPOTITEM_1 = { 9999, 2, 1021000, 2 }"},
      {"JACKPOTITEM_1 = { 8171, 2, 1021000, 2 }", "JACKPOTITEM_1 = { 8171, 1, 1021000, 2 }"},
      {"{ = Window, IDD_JACKPOTLIST", "{ = Window, 8199"},
  };
  // Each case starts from the shipped text, and a refused script leaves the window with no header,
  // no list and no items.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_From + std::string(" -> ") + c.m_To);
    m_Folder.Write(kScript, original);
    EditScript(c.m_From, c.m_To);
    EXPECT_EQ(Create(), 0);
    EXPECT_EQ(m_pWindow->GetHeader(), nullptr);
    EXPECT_EQ(m_pWindow->GetList(), nullptr);
    EXPECT_EQ(m_pWindow->NumItems(), 0);
  }
  m_Folder.Write(kScript, original);
  EXPECT_EQ(m_pWindow->Create("xrs/nosuch.xrs", {}), 0);

  // Items are read until one is missing.
  EditScript("    JACKPOTITEM_2 =", "    JACKPOTITEM_7 =");
  ASSERT_EQ(Create(), 1);
  EXPECT_EQ(m_pWindow->NumItems(), 2);

  // Each refused format falls back to "%.2f" without failing Create.
  for (const char* format : {"%s", "%n", "%d%d", "%.2f%s", "%*.2f"}) {
    m_Folder.Write(kScript, original);
    EditScript("    CURRENCY_FORMAT = \"%.2f\"\n", std::string("    CURRENCY_FORMAT = \"") + format + "\"\n");
    ASSERT_EQ(Create(), 1) << format;
    EXPECT_EQ(m_pWindow->GetFormat(), "%.2f") << format;
  }
  m_Folder.Write(kScript, original);
  EditScript("    CURRENCY_FORMAT = \"%.2f\"\n", "    CURRENCY_FORMAT = \"$%9.0f\"\n");
  ASSERT_EQ(Create(), 1);
  EXPECT_EQ(m_pWindow->GetFormat(), "$%9.0f");
}

TEST_F(JackpotWindowTest, Screenshot) {
  ASSERT_TRUE(StartWithNode());
  ASSERT_EQ(Create(), 1);
  m_pWindow->ShowWindows(1);
  m_Jackpots.SetJackpot(1, "48210.35", "1875.40");
  m_Jackpots.SetJackpot(2, "126744.90", "4210.00");
  m_Jackpots.SetJackpot(3, "9312.05", "310.15");
  m_Jackpots.SetJackpot(4, "1506.60", "48.20");
  // The second answer, then the count-up half way.
  for (int32_t frame = 0; frame < 676 + 380; ++frame) Frame();
  ASSERT_EQ(m_Jackpots.Requests().size(), 2u);
  const JackpotItem* item = m_pWindow->GetItem(2);
  EXPECT_GT(item->GetShown(), TJackpotMoney("126744.90"));
  EXPECT_LT(item->GetShown(), item->GetTarget());
  EXPECT_TRUE(SaveShot("jackpots.png"));
}

}  // namespace
