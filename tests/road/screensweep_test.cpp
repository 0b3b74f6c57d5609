// The control sweep of the windows a for-fun player meets before a table: the start screen, the
// member form of the first start, the lobby with its game menus' entries, the member form of
// "My details" and the room view of a game. Each visible control,
// clicked at its drawn place, must change what is drawn or be drawn disabled. A click that opens
// another window is undone by closing that window as a player does (its close box, else its
// cancel, else its OK); a list dropped open is closed by its drop button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "casino/account/forfuncashier.h"
#include "casino/account/memberids.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "forfunlobby.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/dialogs/dialog.h"
#include "road/kit/roadkit.h"
#include "roadfixture.h"
#include "support/autopilot.h"
#include "support/casino/memberformfill.h"
#include "support/controlreaders.h"

namespace {

constexpr int32_t kCloseBox = 1002;
constexpr int32_t kRegularMenu = 1020000, kMenuJoin = 910;
// Passes a control's new state takes to the screen.
constexpr int32_t kRedrawPasses = 3;
// The places of a room.
constexpr int32_t kRoomPlaces = 8;
// Passes the lobby is watched before a sweep: two turns of its chip.
constexpr int32_t kLobbyQuietPasses = 120;

class ScreenSweep : public CRoadTest {
 protected:
  // The windows shown while the swept window stands as the player found it.
  void NoteTheWindows(int32_t section) {
    Pilot().When([section] { return IsSectionShown(section); }, [this] { m_Standing = ShownSections(); },
                 "the windows noted");
  }

  // One step back to the windows noted: a list dropped open is closed, then the newest window
  // over them by its close box, its cancel or its OK.
  bool BackToTheWindows(CAutopilot& pilot) {
    // A click queued goes out over passes and its window closes a pass later.
    if (pilot.MouseQueued()) {
      m_Settle = kSettlePasses;
      return false;
    }
    if (m_Settle > 0) {
      --m_Settle;
      return false;
    }
    // The swept window closed by its own button is opened again the way the player opened it,
    // from the furthest window of that way still shown.
    if (!IsSectionShown(m_Swept))
      for (auto step = m_WayIn.rbegin(); step != m_WayIn.rend(); ++step) {
        int32_t x = 0, y = 0;
        if (IsSectionShown(step->first) && ControlCentre(step->first, step->second, x, y)) {
          pilot.QueueClick(x, y);
          return false;
        }
      }
    for (const int32_t section : m_Standing) {
      CDialog* dialog = ShownSection(section);
      if (!dialog) continue;
      for (dialog->First(); dialog->Exists(); dialog->Next()) {
        const TGuiCtrl* record = dialog->CurrentGuiCtrl();
        auto* combo = record ? dynamic_cast<CCombobox*>(record->m_pCntrl) : nullptr;
        int32_t x = 0, y = 0;
        if (combo && combo->IsOpen() && ControlDrop(section, record->m_Id, x, y)) {
          pilot.QueueClick(x, y);
          return false;
        }
      }
    }
    // A window's tab page or panel closes with the window that holds it.
    std::vector<int32_t> opened;
    for (const int32_t section : ShownSections()) {
      if (std::find(m_Standing.begin(), m_Standing.end(), section) != m_Standing.end()) continue;
      opened.push_back(section);
      for (const int32_t way : {kCloseBox, IDC_LOBBY_CANCEL, IDC_FORFUN_CLOSE, IDC_INFODESK_CLOSE, IDC_LOBBY_OK}) {
        int32_t x = 0, y = 0;
        if (ControlState(section, way) != XGUI_HIDDEN && ControlCentre(section, way, x, y)) {
          pilot.QueueClick(x, y);
          return false;
        }
      }
    }
    EXPECT_EQ(opened, std::vector<int32_t>{}) << "windows opened that have no way to close";
    // An edit clicked keeps the focus and its caret blinks: a click on the window's bare ground
    // takes it, so the next control's change is its own.
    if (!m_Unfocused) {
      m_Unfocused = true;
      int32_t x = 0, y = 0;
      if (BareGround(m_Standing.back(), x, y)) {
        int32_t wx = 0, wy = 0;
        RoadWindowPoint(x, y, wx, wy);
        pilot.QueueClick(wx, wy);
        return false;
      }
    }
    m_Unfocused = false;
    return true;
  }

  // A point of the shown window (in the screen's picture) that no control covers.
  static bool BareGround(int32_t section, int32_t& x, int32_t& y) {
    CDialog* dialog = ShownSection(section);
    if (!dialog) return false;
    // Below the title bar, which drags the window.
    const CRect window = dialog->GetRect();
    for (y = window.top + kTitleHeight; y < window.bottom; y += kGroundStep)
      for (x = window.left + kGroundStep; x < window.right; x += kGroundStep) {
        bool covered = false;
        for (dialog->First(); dialog->Exists() && !covered; dialog->Next()) {
          const TGuiCtrl* record = dialog->CurrentGuiCtrl();
          covered = record && record->m_pCntrl && record->m_pCntrl->ScreenRect().IsPntInRect(x, y);
        }
        if (!covered) return true;
      }
    return false;
  }

  SSweepPlan& Undone(SSweepPlan& plan) {
    return plan.Restore([this](const SSweepResult&, CAutopilot& pilot) { return BackToTheWindows(pilot); });
  }

  static void Expect(const CControlSweep& sweep) {
    EXPECT_TRUE(sweep.Done()) << sweep.Report();
    EXPECT_EQ(sweep.Dead(), std::vector<int32_t>{}) << sweep.Report();
    std::printf("%s", sweep.Report().c_str());
  }

  static constexpr int32_t kSettlePasses = 3, kGroundStep = 8, kTitleHeight = 40;
  std::vector<int32_t> m_Standing;
  // The window swept, and the controls (window, control) clicked in turn to open it.
  int32_t m_Swept = 0;
  std::vector<std::pair<int32_t, int32_t>> m_WayIn;
  int32_t m_Settle = 0;
  bool m_Unfocused = false;
};

TEST_F(ScreenSweep, TheStartScreenAndTheMemberForm) {
  NoteTheWindows(RES_STARTDIALOG);
  SSweepPlan start(RES_STARTDIALOG);
  Undone(start).Skip(kCloseBox, "ends the program: the start screen's own road").Last(IDB_FORFUN);
  CControlSweep startSweep(start);
  Sweep(Pilot(), startSweep);
  Pilot().When([] { return IsSectionShown(IDD_MEMBERINFO); }, [] {}, "the member form");
  NoteTheWindows(IDD_MEMBERINFO);
  // The first name has the focus: its blinking caret is taken first, so that it counts as the
  // first name's change when that is clicked.
  Pilot().ClickWhere(IDD_MEMBERINFO, [](int32_t& x, int32_t& y) { return BareGround(IDD_MEMBERINFO, x, y); },
                     "the form's bare ground");
  SSweepPlan form(IDD_MEMBERINFO);
  // Male is ticked: female first, then male takes it back.
  Undone(form).First(IDC_MEMBER_FEMALE).Skip(IDC_MEMBER_CANCEL, "ends the program at the first start").Skip(kCloseBox, "ends the program at the first start").Skip(IDC_MEMBER_OK, "fills nothing: the form's own roads");
  CControlSweep formSweep(form);
  Sweep(Pilot(), formSweep);
  FillMemberForm(Pilot());
  Pilot().Click(IDD_MEMBERINFO, IDC_MEMBER_OK)
      .When([] { return IsSectionShown(IDD_LOBBY); }, [] {}, "the lobby");
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);
  Expect(startSweep);
  Expect(formSweep);
}

// The windows of the for-fun lobby, each swept in a run of its own from the lobby.
struct SLobbyScreen {
  const char* m_Name;
  int32_t m_Section;
  // The controls (window, control) clicked in turn from the lobby to open the window.
  std::vector<std::pair<int32_t, int32_t>> m_WayIn;
  std::function<void(SSweepPlan&)> m_Plan;
  // From the window as the sweep leaves it to the program's end.
  std::function<void(CAutopilot&)> m_Leave;
};

const SLobbyScreen kLobbyScreens[] = {
    {"TheLobby", IDD_LOBBY, {},
     [](SSweepPlan& plan) { plan.Skip(IDC_LOBBY_PLAYREAL, "leaves the for-fun lobby: its own road").Last(kCloseBox); },
     [](CAutopilot& pilot) { pilot.Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK); }},
    // Every entry each game's menu shows, its menu opened by a click first.
    {"TheGameMenus", IDD_LOBBY, {}, [](SSweepPlan& plan) { plan.MenuEntries(); }, LeaveTheLobby},
    // Its OK, cancel and close box close it: it is opened again for the next control.
    {"TheMemberFormOfMyDetails", IDD_MEMBERINFO, {{IDD_LOBBY, IDC_LOBBY_INFODESK}, {IDD_INFODESK, IDC_INFODESK_DETAILS}},
     // Male is ticked: female first, then male takes it back before the form is opened anew.
     [](SSweepPlan& plan) { plan.First(IDC_MEMBER_FEMALE).First(IDC_MEMBER_MALE); },
     [](CAutopilot& pilot) {
       pilot.Click(IDD_MEMBERINFO, IDC_MEMBER_CANCEL).Click(IDD_INFODESK, IDC_INFODESK_CLOSE);
       LeaveTheLobby(pilot);
     }},
};

void PrintTo(const SLobbyScreen& row, std::ostream* out) { *out << row.m_Name; }

class LobbyScreenSweep : public ScreenSweep, public ::testing::WithParamInterface<SLobbyScreen> {};

TEST_P(LobbyScreenSweep, EveryControlAnswers) {
  const SLobbyScreen& screen = GetParam();
  m_Swept = screen.m_Section;
  m_WayIn = screen.m_WayIn;
  ToTheForFunLobby(Pilot());
  for (const auto& [section, control] : m_WayIn) Pilot().Click(section, control);
  NoteTheWindows(m_Swept);
  // An edit focused as the window opens blinks its caret: the caret is taken first, so that it
  // counts as that edit's change when the edit is clicked.
  Pilot().ClickWhere(m_Swept, [this](int32_t& x, int32_t& y) { return BareGround(m_Swept, x, y); },
                     "the window's bare ground");
  SSweepPlan plan(m_Swept);
  // The lobby stands behind each window: its news line and slide shows change every few seconds,
  // its chip turns in a second.
  for (const int32_t moving : {IDC_LOBBY_NEWS, IDC_LOBBY_FIRST_SLIDESHOW, IDC_LOBBY_FIRST_SLIDESHOW + 1})
    plan.Moving(IDD_LOBBY, moving);
  plan.m_QuietPasses = kLobbyQuietPasses;
  screen.m_Plan(Undone(plan));
  CControlSweep sweep(plan);
  Sweep(Pilot(), sweep);
  screen.m_Leave(Pilot());
  EXPECT_EQ(RunMain(), 1);
  Expect(sweep);
}

INSTANTIATE_TEST_SUITE_P(ForFun, LobbyScreenSweep, ::testing::ValuesIn(kLobbyScreens),
                         [](const ::testing::TestParamInfo<SLobbyScreen>& info) { return std::string(info.param.m_Name); });

TEST_F(ScreenSweep, TheRoomView) {
  ToTheForFunLobby(Pilot());
  Pilot()
      .Click(IDD_LOBBY, kRegularMenu)
      .Click(IDD_LOBBY, kRegularMenu + kMenuJoin)
      .When([] { return IsSectionShown(TABLEVIEW_WINDOW); }, [] {}, "the room");
  NoteTheWindows(TABLEVIEW_WINDOW);
  // For fun there is no room beyond the first: the arrows to the other rooms say so by their look
  // at their place, not only by their state (each drawn live for a moment to compare).
  std::vector<int64_t> greyedPixels;
  for (const int32_t arrow : {TABLEVIEW_PREVIOUS, TABLEVIEW_NEXT}) {
    auto greyed = std::make_shared<TRgbImage>();
    auto shown = std::make_shared<int32_t>(0);
    Pilot()
        .When([arrow] { return ControlState(TABLEVIEW_WINDOW, arrow) == XGUI_DISABLED; },
              [arrow, greyed] {
                *greyed = ShownPicture();
                SectionControl(TABLEVIEW_WINDOW, arrow)->SetState(XGUI_RELEASED);
              },
              "the arrow greyed")
        .When([shown] { return ++*shown > kRedrawPasses; },
              [arrow, greyed, &greyedPixels] {
                const CRect r = SectionControl(TABLEVIEW_WINDOW, arrow)->ScreenRect();
                greyedPixels.push_back(RoadDifference(*greyed, ShownPicture(), {r.left, r.top, r.right + 1, r.bottom + 1}));
                SectionControl(TABLEVIEW_WINDOW, arrow)->SetState(XGUI_DISABLED);
              },
              "the arrow live");
  }
  SSweepPlan room(TABLEVIEW_WINDOW);
  Undone(room)
      .Skip(TABLEVIEW_CASHIER, "leaves the room for the lobby's practice money, swept with the lobby")
      .Last(TABLEVIEW_CANCEL);
  // Every place offers the same create, which starts a table: the table sweeps' road clicks the
  // first place's at its drawn place.
  for (int32_t place = 1; place <= kRoomPlaces; ++place)
    room.Skip(TableCellId(place, TABLECELL_PART_CREATE), "starts a table at its place");
  CControlSweep sweep(room);
  Sweep(Pilot(), sweep);
  Pilot().When([] { return IsSectionShown(IDD_LOBBY) && !IsSectionShown(TABLEVIEW_WINDOW); }, [] {}, "the lobby again");
  LeaveTheLobby(Pilot());
  EXPECT_EQ(RunMain(), 1);
  Expect(sweep);
  ASSERT_EQ(greyedPixels.size(), 2u);
  EXPECT_GT(greyedPixels[0], 0) << "the previous room's arrow looks live";
  EXPECT_GT(greyedPixels[1], 0) << "the next room's arrow looks live";
}

}  // namespace
