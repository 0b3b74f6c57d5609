// The control sweep: every visible control of a window, clicked at its drawn place as a player
// clicks, must either change what is drawn or be drawn disabled. A control that does neither is a
// button the player meets and that does nothing; the sweep reports it by its id.
//
// It runs inside the program's own loop as a step of the autopilot (support/autopilot.h), once
// the window is shown:
//
//   CControlSweep sweep(SSweepPlan{IDD_TABLE}.Skip(PANEL_CTRL_EXIT, "leaves: its own road")
//                           .Restore([&](int32_t id, CAutopilot& pilot) { ... return true; }));
//   Sweep(pilot, sweep);                        // a step that ends when every control was tried
//   ...run the program...
//   EXPECT_TRUE(sweep.Dead().empty()) << sweep.Report();
//
// For each control (buttons, check boxes, radio buttons, sliders, lists, edits, links; statics
// and pictures are no controls to click) the pointer goes to its centre first, so the picture it
// is judged against already shows the control lit; then a press and a release, and the picture is
// judged once it stands still again (a button that only flashes its pressed look did nothing); an
// edit is watched a whole blink of its caret, and its caret showing in any pass counts. Pixels
// that change while nobody touches anything (learned for a few passes before the first click: a
// time bar, a news line) do not count. A click that changed
// the picture is followed by the plan's restore, called each pass until it answers true, so that
// the next control meets the window as it was. Controls that end the window (a leave button) are
// named Last and clicked at the end without a restore. Points that are no control (a table's bet
// spots) are added with Point. The entries of drop-down menus are swept by a plan of their own
// (MenuEntries).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "road/kit/roadpicture.h"

class CAutopilot;

enum class ESweepOutcome { kChanged, kDisabled, kDead, kCovered, kGone };

struct SSweepResult {
  int32_t m_Section = 0;
  int32_t m_Id = 0;
  std::string m_What;
  ESweepOutcome m_Outcome = ESweepOutcome::kDead;
};

struct SSweepPlan {
  // The windows (resource sections) whose controls are swept, in this order.
  std::vector<int32_t> m_Sections;
  // Controls left out, each with the reason the report gives.
  std::vector<std::pair<int32_t, std::string>> m_Skipped;
  // Controls clicked at the end, in this order, without a restore.
  std::vector<int32_t> m_Last;
  // Controls clicked first, in this order (the others follow in the window's order).
  std::vector<int32_t> m_First;
  std::vector<int32_t> m_Kept;
  struct SPoint {
    int32_t m_Section;
    int32_t m_Id;
    std::string m_What;
    int32_t m_X, m_Y;  // a point of the screen (of ShownPicture)
  };
  std::vector<SPoint> m_Points;
  std::function<bool(const SSweepResult& clicked, CAutopilot& pilot)> m_Restore;
  // Whether the entries of the window's drop-down menus are swept instead of its other controls:
  // each entry its menu shows, the menu opened by a click at its place before the entry's turn.
  bool m_MenuEntries = false;
  // Controls (window, control) that change on their own too slowly for the first watch to learn
  // (a news line, a slide show): their places never count.
  std::vector<std::pair<int32_t, int32_t>> m_Moving;
  // Passes the picture is watched before the first click, and the most a click's effect may take
  // to stand still.
  int32_t m_QuietPasses = 25;
  int32_t m_ReactPasses = 30;

  explicit SSweepPlan(int32_t section) { m_Sections.push_back(section); }
  SSweepPlan& And(int32_t section) {
    m_Sections.push_back(section);
    return *this;
  }
  SSweepPlan& Skip(int32_t id, const std::string& why) {
    m_Skipped.emplace_back(id, why);
    return *this;
  }
  SSweepPlan& Last(int32_t id) {
    m_Last.push_back(id);
    return *this;
  }
  // After this control's change the next control is tried without a restore (it builds on it: a
  // side bet needs the bet beside it).
  SSweepPlan& Keep(int32_t id) {
    m_Kept.push_back(id);
    return *this;
  }
  SSweepPlan& First(int32_t id) {
    m_First.push_back(id);
    return *this;
  }
  SSweepPlan& Point(int32_t section, int32_t id, const std::string& what, int32_t x, int32_t y) {
    m_Points.push_back({section, id, what, x, y});
    return *this;
  }
  SSweepPlan& Moving(int32_t section, int32_t id) {
    m_Moving.emplace_back(section, id);
    return *this;
  }
  SSweepPlan& MenuEntries() {
    m_MenuEntries = true;
    return *this;
  }
  SSweepPlan& Restore(std::function<bool(const SSweepResult&, CAutopilot&)> restore) {
    m_Restore = std::move(restore);
    return *this;
  }
};

class CControlSweep {
 public:
  explicit CControlSweep(SSweepPlan plan) : m_Plan(std::move(plan)) {}

  // One pass of the program's loop: true once every control was tried.
  bool Pass(CAutopilot& pilot);
  bool Done() const { return m_Phase == kDone; }
  const std::vector<SSweepResult>& Results() const { return m_Results; }
  // The ids that neither changed the picture nor were drawn disabled.
  std::vector<int32_t> Dead() const;
  // Every control with its outcome, and the skipped ones with their reasons: for a failure.
  std::string Report() const;
  // The passes the sweep took.
  int32_t Passes() const { return m_Passes; }

 private:
  enum EPhase { kStart, kQuiet, kNext, kHover, kWatch, kRestore, kSettle, kDone };
  struct STarget {
    int32_t m_Section;
    int32_t m_Id;
    std::string m_What;
    bool m_IsPoint;
    int32_t m_X, m_Y;
    bool m_Last;
    bool m_Box;   // a check box or radio button: clicked on its box
    bool m_Edit;  // an edit: its blinking caret may show its focus in any pass of the watch
    int32_t m_Menu = 0;  // an entry's drop-down menu, opened before the entry is tried
  };

  void Collect();
  bool Locate(const STarget& target, int32_t& x, int32_t& y, int32_t& state) const;
  // True once the target's menu, if it has one, is open; until then its menu is clicked.
  bool MenuOpened(const STarget& target, CAutopilot& pilot);
  void CoverMenu(const STarget& target);
  void Finish(ESweepOutcome outcome);
  // Two equal pictures in a row outside the mask, or `most` passes.
  bool Steady(int32_t most);

  SSweepPlan m_Plan;
  EPhase m_Phase = kStart;
  std::vector<STarget> m_Targets;
  size_t m_Current = 0;
  int32_t m_Wait = 0;
  int32_t m_Still = 0;
  bool m_SawChange = false;
  int32_t m_Passes = 0;
  int32_t m_MenuWait = 0, m_MenuTries = 0;
  TRgbImage m_Before, m_Last;
  CRoadMask m_Mask;
  // The mask a click is judged by: the learned one, and for a menu's entry its menu.
  CRoadMask m_Judged;
  std::vector<SSweepResult> m_Results;
};

// The sweep as a step of the autopilot's script: it waits for the plan's first window and ends
// once every control was tried.
CAutopilot& Sweep(CAutopilot& pilot, CControlSweep& sweep);
