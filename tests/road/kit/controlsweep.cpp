#include "road/kit/controlsweep.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/menu.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/globals.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"

namespace {
// The kinds a player clicks; statics, pictures, bars and frames are none.
bool Clickable(int32_t type) {
  switch (type) {
    case GUICTRL_BUTTON:
    case GUICTRL_RADIO:
    case GUICTRL_SLIDER:
    case GUICTRL_COMBOBOX:
    case GUICTRL_EDIT:
    case GUICTRL_CHECKBOX:
    case GUICTRL_LISTBOX:
    case GUICTRL_MULTIEDIT:
    case GUICTRL_URL:
    case GUICTRL_MENU:
      return true;
    default:
      return false;
  }
}

const char* OutcomeName(ESweepOutcome outcome) {
  switch (outcome) {
    case ESweepOutcome::kChanged: return "changed the picture";
    case ESweepOutcome::kDisabled: return "drawn disabled";
    case ESweepOutcome::kDead: return "DID NOTHING";
    case ESweepOutcome::kCovered: return "covered by another window";
    case ESweepOutcome::kGone: return "not shown when its turn came";
  }
  return "?";
}

// Passes after the click before it is judged (the press and the release reach the window), and
// the passes the picture must then stand still.
constexpr int32_t kReleasePasses = 4, kStillPasses = 4, kHoldPasses = 3;
// An edit is watched a whole blink of its caret (200 ms a phase, 20 ms a pass) and a little more.
constexpr int32_t kCaretPasses = 2 * 10 + 2;
// Passes a click on a closed menu is given to open it before it is clicked again.
constexpr int32_t kMenuPasses = 10, kMenuTries = 3;
// Where a box is clicked, from its control's left edge.
constexpr int32_t kBoxInset = 6;

bool Contains(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }
}  // namespace

void CControlSweep::Collect() {
  std::vector<STarget> first, middle, last;
  int32_t width = 0, height = 0;
  RoadScreenSize(width, height);
  for (const int32_t section : m_Plan.m_Sections) {
    CDialog* dialog = ShownSection(section);
    if (!dialog) continue;
    for (dialog->First(); dialog->Exists(); dialog->Next()) {
      const TGuiCtrl* record = dialog->CurrentGuiCtrl();
      if (!record || !record->m_pCntrl || !Clickable(record->m_Type)) continue;
      if (record->m_pCntrl->GetState() == XGUI_HIDDEN) continue;
      if (m_Plan.m_MenuEntries) {
        // What the menu shows once open; a menu drawn disabled opens to nothing.
        auto* menu = record->m_Type == GUICTRL_MENU ? dynamic_cast<CMenu*>(record->m_pCntrl) : nullptr;
        if (!menu || menu->GetState() == XGUI_DISABLED) continue;
        for (int32_t more = menu->FirstChild(); more; more = menu->NextChild())
          if (!menu->IsCurrChildHidden() && menu->GetChild())
            middle.push_back({section, menu->GetChild()->GetID(),
                              "entry " + std::to_string(section) + "." + std::to_string(menu->GetChild()->GetID()),
                              false, 0, 0, false, false, false, record->m_Id});
        continue;
      }
      const CRect r = record->m_pCntrl->ScreenRect();
      // Off the screen (a panel waiting below it) is not visible.
      const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
      if (r.right <= r.left || r.bottom <= r.top || x < 0 || y < 0 || x >= width || y >= height) continue;
      const int32_t id = record->m_Id;
      bool skipped = false;
      for (const auto& skip : m_Plan.m_Skipped) skipped = skipped || skip.first == id;
      if (skipped) continue;
      const bool box = record->m_Type == GUICTRL_CHECKBOX || record->m_Type == GUICTRL_RADIO;
      const bool edit = record->m_Type == GUICTRL_EDIT || record->m_Type == GUICTRL_MULTIEDIT;
      const STarget target{section, id, "control " + std::to_string(section) + "." + std::to_string(id), false,
                           0, 0, Contains(m_Plan.m_Last, id), box, edit};
      if (target.m_Last)
        last.push_back(target);
      else if (Contains(m_Plan.m_First, id))
        first.push_back(target);
      else
        middle.push_back(target);
    }
  }
  const auto rank = [](const std::vector<int32_t>& order) {
    return [&order](const STarget& a, const STarget& b) {
      return std::find(order.begin(), order.end(), a.m_Id) < std::find(order.begin(), order.end(), b.m_Id);
    };
  };
  std::stable_sort(first.begin(), first.end(), rank(m_Plan.m_First));
  std::stable_sort(last.begin(), last.end(), rank(m_Plan.m_Last));
  m_Targets = first;
  m_Targets.insert(m_Targets.end(), middle.begin(), middle.end());
  for (const auto& point : m_Plan.m_Points)
    m_Targets.push_back({point.m_Section, point.m_Id, point.m_What, true, point.m_X, point.m_Y, false, false, false});
  m_Targets.insert(m_Targets.end(), last.begin(), last.end());
}

bool CControlSweep::Locate(const STarget& target, int32_t& x, int32_t& y, int32_t& state) const {
  if (!IsSectionShown(target.m_Section)) return false;
  if (target.m_IsPoint) {
    x = target.m_X;
    y = target.m_Y;
    state = XGUI_RELEASED;
    return true;
  }
  state = ControlState(target.m_Section, target.m_Id);
  CControlBase* c = SectionControl(target.m_Section, target.m_Id);
  if (!c || state == XGUI_HIDDEN) return false;
  const CRect r = c->ScreenRect();
  // A check box or radio button takes a click on its box; its caption only as far as its text goes.
  x = target.m_Box ? r.left + kBoxInset : (r.left + r.right) / 2;
  y = (r.top + r.bottom) / 2;
  return true;
}

bool CControlSweep::MenuOpened(const STarget& target, CAutopilot& pilot) {
  if (!target.m_Menu) return true;
  auto* menu = dynamic_cast<CMenu*>(SectionControl(target.m_Section, target.m_Menu));
  // Opened by a click for each entry: a menu left open may be closing already (the pointer left
  // it), and would close under the entry's click. A menu that never shows the entry leaves it: not
  // shown when its turn came.
  const bool shown = ControlState(target.m_Section, target.m_Id) != XGUI_HIDDEN;
  if (!menu || (m_MenuTries > 0 && menu->IsOpen() && shown) || m_MenuTries >= kMenuTries) {
    m_MenuTries = 0;
    return true;
  }
  // A click queued goes out over passes; the menu opens on its press.
  if (pilot.MouseQueued() || m_MenuWait-- > 0) return false;
  const CRect r = menu->ScreenRect();
  int32_t wx = 0, wy = 0;
  RoadWindowPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2, wx, wy);
  pilot.QueueClick(wx, wy);
  m_MenuWait = kMenuPasses;
  ++m_MenuTries;
  return false;
}

// An entry is judged by what it does beyond its menu: a menu closes after any click on an entry,
// and its button and entries change their look meanwhile.
void CControlSweep::CoverMenu(const STarget& target) {
  auto* menu = dynamic_cast<CMenu*>(SectionControl(target.m_Section, target.m_Menu));
  if (!menu) return;
  const auto cover = [this](const CRect& r) { m_Judged.Cover({r.left, r.top, r.right + 1, r.bottom + 1}); };
  cover(menu->ScreenRect());
  for (int32_t more = menu->FirstChild(); more; more = menu->NextChild())
    if (menu->GetChild() && !menu->IsCurrChildHidden()) cover(menu->GetChild()->ScreenRect());
}

void CControlSweep::Finish(ESweepOutcome outcome) {
  const STarget& target = m_Targets[m_Current];
  m_Results.push_back({target.m_Section, target.m_Id, target.m_What, outcome});
}

bool CControlSweep::Steady(int32_t most) {
  TRgbImage now = ShownPicture();
  const bool same = RoadDifference(m_Last, now, {}, &m_Mask) == 0;
  m_Last = std::move(now);
  ++m_Wait;
  return (same && m_Wait > 1) || m_Wait >= most;
}

bool CControlSweep::Pass(CAutopilot& pilot) {
  ++m_Passes;
  static const bool trace = std::getenv("VORRIN_SWEEP_TRACE") != nullptr;
  if (trace)
    std::fprintf(stderr, "sweep pass %d phase %d target %zu/%zu %s wait %d\n", m_Passes, m_Phase, m_Current,
                 m_Targets.size(), m_Current < m_Targets.size() ? m_Targets[m_Current].m_What.c_str() : "-", m_Wait);
  switch (m_Phase) {
    case kStart:
      if (m_Plan.m_Sections.empty() || !IsSectionShown(m_Plan.m_Sections.front())) return false;
      Collect();
      m_Last = ShownPicture();
      m_Wait = 0;
      m_Phase = kQuiet;
      return false;
    case kQuiet: {
      TRgbImage now = ShownPicture();
      m_Mask.Learn(m_Last, now);
      m_Last = std::move(now);
      if (++m_Wait < m_Plan.m_QuietPasses) return false;
      for (const auto& [section, id] : m_Plan.m_Moving)
        if (CControlBase* moving = SectionControl(section, id)) {
          const CRect r = moving->ScreenRect();
          m_Mask.Cover({r.left, r.top, r.right + 1, r.bottom + 1});
        }
      m_Phase = kNext;
      return false;
    }
    case kNext: {
      if (m_Current >= m_Targets.size()) {
        m_Phase = kDone;
        return true;
      }
      const STarget& target = m_Targets[m_Current];
      if (!MenuOpened(target, pilot)) return false;
      int32_t x = 0, y = 0, state = 0;
      if (!Locate(target, x, y, state)) {
        Finish(ESweepOutcome::kGone);
        ++m_Current;
        return false;
      }
      CControlBase* control = target.m_IsPoint ? nullptr : SectionControl(target.m_Section, target.m_Id);
      // A read-only control is drawn in the disabled face, whatever its state.
      if (state == XGUI_DISABLED || (control && (control->GetFlags() & CNTRL_READONLY))) {
        Finish(ESweepOutcome::kDisabled);
        ++m_Current;
        return false;
      }
      CWindowBase* top = glb && glb->m_pWinCtrl ? glb->m_pWinCtrl->GetTopmostWindowAtPoint(x, y) : nullptr;
      CDialog* own = ShownSection(target.m_Section);
      if (top && own && top != own) {
        m_Targets[m_Current].m_What += " (under window " + std::to_string(top->GetID()) + ")";
        Finish(ESweepOutcome::kCovered);
        ++m_Current;
        return false;
      }
      int32_t wx = 0, wy = 0;
      RoadWindowPoint(x, y, wx, wy);
      pilot.QueueMove(wx, wy);
      m_Wait = 0;
      m_Phase = kHover;
      return false;
    }
    case kHover: {
      if (!Steady(15)) return false;
      const STarget& target = m_Targets[m_Current];
      int32_t x = 0, y = 0, state = 0;
      if (!Locate(target, x, y, state)) {
        Finish(ESweepOutcome::kGone);
        ++m_Current;
        m_Phase = kNext;
        return false;
      }
      m_Before = m_Last;
      m_Judged = m_Mask;
      if (target.m_Menu) CoverMenu(target);
      // Held as a hand holds it: what reads the mouse once a frame (a table's spots) sees it.
      int32_t wx = 0, wy = 0;
      RoadWindowPoint(x, y, wx, wy);
      pilot.QueueClick(wx, wy, false, kHoldPasses);
      m_Wait = 0;
      m_Still = 0;
      m_SawChange = false;
      m_Phase = kWatch;
      return false;
    }
    case kWatch: {
      // Judged once the click has had its effect: a button that only flashes its pressed look
      // comes back to the picture it had under the pointer.
      TRgbImage now = ShownPicture();
      const bool same = RoadDifference(m_Last, now, {}, &m_Mask) == 0;
      const bool edit = m_Targets[m_Current].m_Edit;
      // A focused edit shows it by its caret, which blinks: any pass of a whole blink counts.
      if (edit && m_Wait >= kReleasePasses) m_SawChange = m_SawChange || RoadDifference(m_Before, now, {}, &m_Judged) > 0;
      m_Still = same ? m_Still + 1 : 0;
      m_Last = std::move(now);
      ++m_Wait;
      if (m_Wait < kReleasePasses || (m_Still < kStillPasses && m_Wait < m_Plan.m_ReactPasses)) return false;
      if (edit && m_Wait < kCaretPasses) return false;
      const bool changed = m_SawChange || RoadDifference(m_Before, m_Last, {}, &m_Judged) > 0;
      if (m_Targets[m_Current].m_Id == 1020921) { RoadKeepShot("b921.png", m_Before); RoadKeepShot("a921.png", m_Last); }
      Finish(changed ? ESweepOutcome::kChanged : ESweepOutcome::kDead);
      m_Wait = 0;
      if (!changed) {
        ++m_Current;
        m_Phase = kNext;
      } else {
        const STarget& target = m_Targets[m_Current];
        m_Phase = target.m_Last || Contains(m_Plan.m_Kept, target.m_Id) ? kSettle : kRestore;
      }
      return false;
    }
    case kRestore:
      if (m_Plan.m_Restore && !m_Plan.m_Restore(m_Results.back(), pilot)) return false;
      m_Wait = 0;
      m_Phase = kSettle;
      return false;
    case kSettle:
      if (!Steady(100)) return false;
      ++m_Current;
      m_Phase = kNext;
      return false;
    case kDone:
      return true;
  }
  return true;
}

std::vector<int32_t> CControlSweep::Dead() const {
  std::vector<int32_t> ids;
  for (const SSweepResult& result : m_Results)
    if (result.m_Outcome == ESweepOutcome::kDead) ids.push_back(result.m_Id);
  return ids;
}

std::string CControlSweep::Report() const {
  std::ostringstream out;
  out << "sweep of window";
  for (const int32_t section : m_Plan.m_Sections) out << " " << section;
  out << " (" << m_Passes << " passes):\n";
  for (const SSweepResult& result : m_Results)
    out << "  " << result.m_What << ": " << OutcomeName(result.m_Outcome) << "\n";
  for (const auto& skip : m_Plan.m_Skipped) out << "  control " << skip.first << " skipped: " << skip.second << "\n";
  if (m_Phase != kDone) out << "  (the sweep did not finish)\n";
  return out.str();
}

CAutopilot& Sweep(CAutopilot& pilot, CControlSweep& sweep) {
  return pilot.When([&pilot, &sweep] { return sweep.Pass(pilot); }, [] {}, "the control sweep");
}
