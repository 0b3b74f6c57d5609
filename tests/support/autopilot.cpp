/*
 * Drives a headless GUI run from a timer, doing at most one thing per pass. On each pass, the
 * first queued mouse or key event is handed to the headless display, or, if no event is queued,
 * the first script step runs once its ready check holds. Steps are appended in order by builder
 * methods that return the autopilot, and each step's description is recorded in m_Taken when it
 * runs. A click queued by a step therefore plays out over the following passes before the next
 * step can start. A pass budget bounds the run: reaching it fails the test and asks the program to
 * quit, and kBudgetGrace passes later the process aborts.
 */
#include "support/autopilot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/input/keyboard.h"
#include "ostrel/input/keycodes.h"
#include "ostrel/screens/dibscreen.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/sysservices.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "support/controlreaders.h"
#include "support/tempdir.h"

namespace {
constexpr uint32_t kPassMs = 20;
// Exit code posted when the pass budget runs out.
constexpr int32_t kQuitCode = 1;

// Formats a position as section.control, for example 12.3.
std::string Where(int32_t section, int32_t control) {
  return std::to_string(section) + "." + std::to_string(control);
}

// Lists the ids of the shown sections, each after a space, or " none". The list ends the budget
// failure message.
std::string ShownList() {
  std::ostringstream out;
  for (int32_t id : ShownSections()) out << " " << id;
  const std::string list = out.str();
  return list.empty() ? " none" : list;
}

void AskToQuit() {
  xSetUserWantToQuit(1);
  PlatformDisplay()->PostMessage({XMSG_CLOSE, 0, 0});
}
}  // namespace

// The timer that calls TimerHandler is added here; the destructor removes it.
CAutopilot::CAutopilot(int32_t passBudget) : m_Budget(passBudget) { AddTimer(kPassMs); }

CAutopilot::~CAutopilot() { RemoveAllTimers(); }

CAutopilot& CAutopilot::Add(SStep step) {
  m_Steps.push_back(std::move(step));
  return *this;
}

CAutopilot& CAutopilot::When(const std::function<bool()>& ready, const std::function<void()>& act,
                             const std::string& what) {
  return Add({ready, act, what});
}

// The step is ready at once. Its action blocks the loop's thread in real time, polling the answer
// every 1 ms. After realTimeoutMs (for example 500) it records a failure, and the script goes on
// regardless.
CAutopilot& CAutopilot::HoldUntil(const std::function<bool()>& answered, const std::string& what,
                                  int32_t realTimeoutMs) {
  return Add({[] { return true; },
              [answered, what, realTimeoutMs] {
                const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
                while (!answered()) {
                  if (std::chrono::steady_clock::now() >= end) {
                    ADD_FAILURE() << "held the pass " << realTimeoutMs << " ms for " << what << " in vain";
                    return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
              },
              "hold for " + what});
}

// Waits until the section is shown, and fetches the dialog again when acting. If the section has
// gone by then, nothing is done.
CAutopilot& CAutopilot::Do(int32_t section, const std::function<void(CDialog&)>& action, const std::string& what) {
  return Add({[section] { return IsSectionShown(section); },
              [section, action] {
                if (CDialog* dialog = ShownSection(section)) action(*dialog);
              },
              what + " " + std::to_string(section)});
}

// Writes straight into the control's buffer, with no key events. One extra byte holds the
// terminator, and formatting and validation follow as after an edit. If the buffer cannot be
// allocated, the step does nothing.
CAutopilot& CAutopilot::SetText(int32_t section, int32_t control, const std::string& text) {
  return Add({[section, control] { return SectionControl(section, control) != nullptr; },
              [section, control, text] {
                CControlBase* c = SectionControl(section, control);
                char* buffer = c ? c->AllocBuffer(static_cast<int32_t>(text.size() + 1)) : nullptr;
                if (!buffer) return;
                text.copy(buffer, text.size());
                buffer[text.size()] = '\0';
                c->FormatText();
                c->Validate();
              },
              "set the text of " + Where(section, control)});
}

// Clears the text and gives up if that fails. It then sends focus gain, one pressed-key message
// per character, and focus loss, so the control handles the same messages as typing. The cast
// through uint8_t keeps bytes above 127 from turning negative.
void CAutopilot::TypeKeys(CControlBase* c, int32_t id, const std::string& text) {
  if (!c || !c->SetText("")) return;
  c->GuiMsgHandler(GUIMSG_FOCUS, 1, id, 1, nullptr);
  for (const char ch : text) {
    TQueueChar key{static_cast<uint8_t>(ch), XKEYF_PRESSED};
    c->GuiMsgHandler(GUIMSG_KEY, 0, 0, 0, &key);
  }
  c->GuiMsgHandler(GUIMSG_FOCUS, 1, id, 0, nullptr);
}

CAutopilot& CAutopilot::Type(int32_t section, int32_t control, const std::string& text) {
  return Add({[section, control] { return SectionControl(section, control) != nullptr; },
              [section, control, text] { TypeKeys(SectionControl(section, control), control, text); },
              "type into " + Where(section, control)});
}

// Adds two steps. The first queues the text on the headless display once the section is shown. The
// second has an empty action and only waits until the focused control holds exactly that text, so
// that later steps act on the typed result.
CAutopilot& CAutopilot::Type(int32_t section, const std::string& text) {
  Add({[section] { return IsSectionShown(section); },
       [text] { PlatformHeadless()->QueueText(text.data(), text.size()); }, "type into " + std::to_string(section)});
  return Add({[section, text] {
                CDialog* dialog = ShownSection(section);
                CControlBase* focus = dialog ? dialog->GetFocus() : nullptr;
                const char* typed = focus ? focus->GetTextBuffer(1) : nullptr;
                return typed && text == typed;
              },
              [] {}, "the typed text in " + std::to_string(section)});
}

// Calls the window entry's callback directly with a command message, with no mouse involved. If
// the dialog, its entry or the callback is missing, nothing happens.
CAutopilot& CAutopilot::Press(int32_t section, int32_t control) {
  return Add({[section] { return IsSectionShown(section); },
              [section, control] {
                CDialog* dialog = ShownSection(section);
                TWinEntry* entry = dialog && glb->m_pWinCtrl ? glb->m_pWinCtrl->GetEntry(dialog) : nullptr;
                if (entry && entry->m_pCallback)
                  entry->m_pCallback(GUIMSG_COMMAND, section, control, 0, entry->m_pUser);
              },
              "press " + Where(section, control)});
}

CAutopilot& CAutopilot::Close(int32_t section) { return Press(section, XCNTRL_CLOSE); }

// Click, ClickBox and ClickDrop differ only in the function that locates the point to click.
CAutopilot& CAutopilot::Click(int32_t section, int32_t control) {
  return ClickAt(section, control, ControlCentre, "click ");
}

CAutopilot& CAutopilot::ClickBox(int32_t section, int32_t control) {
  return ClickAt(section, control, ControlBox, "click the box of ");
}

CAutopilot& CAutopilot::ClickDrop(int32_t section, int32_t control) {
  return ClickAt(section, control, ControlDrop, "open the list of ");
}

// The locate function serves both as the ready check, which holds only once the point is found,
// and at action time, where it yields the current coordinates. The click itself is only queued, so
// it reaches the display over the following passes.
CAutopilot& CAutopilot::ClickAt(int32_t section, int32_t control,
                                bool (*locate)(int32_t, int32_t, int32_t&, int32_t&), const std::string& what) {
  return Add({[section, control, locate] {
                int32_t x = 0, y = 0;
                return locate(section, control, x, y);
              },
              [this, section, control, locate] {
                int32_t x = 0, y = 0;
                locate(section, control, x, y);
                QueueClick(x, y);
              },
              what + Where(section, control)});
}

// Ready only when the section is shown and the function finds a point. On a DibScreen, the
// screen's offsets are added to that point.
CAutopilot& CAutopilot::ClickWhere(int32_t section, const std::function<bool(int32_t&, int32_t&)>& where,
                                   const std::string& what) {
  return Add({[section, where] {
                int32_t x = 0, y = 0;
                return IsSectionShown(section) && where(x, y);
              },
              [this, where] {
                int32_t x = 0, y = 0;
                where(x, y);
                // The windowed screen centres its picture in a window larger than it.
                if (auto* screen = dynamic_cast<CDibScreen*>(xCurrentScreen())) {
                  x += screen->GetOffsetX();
                  y += screen->GetOffsetY();
                }
                QueueClick(x, y);
              },
              what});
}

void CAutopilot::QueueMove(int32_t x, int32_t y) {
  // The first move only wakes a mouse that has seen none yet.
  m_Mouse.push_back({0, x, y});
  // Event kinds: 0 is a move, 1 and 2 are left press and release, 3 and 4 are right press and
  // release, 5 and 6 are key down and up, 7 is an idle pass, and 8 and 9 are left and right quick
  // clicks.
  m_Mouse.push_back({0, x, y});
}

void CAutopilot::QueueClick(int32_t x, int32_t y, bool right, int32_t holdPasses) {
  QueueMove(x, y);
  m_Mouse.push_back({right ? 3 : 1, x, y});
  // QueueClick(10, 20, false, 2) queues kinds 0, 0, 1, 7, 7, 2, which take six passes. Each kind-7
  // entry keeps the button held for one pass.
  for (int32_t n = 0; n < holdPasses; ++n) m_Mouse.push_back({7, x, y});
  m_Mouse.push_back({right ? 4 : 2, x, y});
}

void CAutopilot::QueueQuickClick(int32_t x, int32_t y, bool right) {
  QueueMove(x, y);
  // A quick click presses and releases within one pass.
  m_Mouse.push_back({right ? 9 : 8, x, y});
}

void CAutopilot::QueueKey(uint32_t virtualKey) {
  // The key code travels in m_X.
  m_Mouse.push_back({5, static_cast<int32_t>(virtualKey), 0});
  m_Mouse.push_back({6, static_cast<int32_t>(virtualKey), 0});
}

// Asks to quit on the pass after the given one: QuitAfter(10) asks on pass 11. A negative value
// never triggers.
CAutopilot& CAutopilot::QuitAfter(int32_t pass) {
  m_QuitAfter = pass;
  return *this;
}

CAutopilot& CAutopilot::EachPass(const std::function<void(int32_t)>& hook) {
  m_Hooks.push_back(hook);
  return *this;
}

void CAutopilot::TimerHandler(uint32_t) {
  // The periods owed for one long pass come together: one action a pass.
  const uint32_t now = xGetTime();
  // Timer calls that arrive within the same time as the last pass are dropped. m_Started lets the
  // very first call run even if its time matches the initial m_LastPassTime.
  if (m_Started && now == m_LastPassTime) return;
  m_Started = true;
  m_LastPassTime = now;
  Pass();
}

// Each pass runs in a fixed order: count the pass, check the budget, call the hooks, check the
// quit request, then handle either one queued event or one step.
void CAutopilot::Pass() {
  ++m_Pass;
  SpendBudget();
  for (const auto& hook : m_Hooks) hook(m_Pass);
  if (m_Pass == m_QuitAfter + 1 && m_QuitAfter >= 0) AskToQuit();
  if (!m_Mouse.empty()) {
    const SMouse m = m_Mouse.front();
    m_Mouse.pop_front();
    CHeadlessDisplay* display = PlatformHeadless();
    // An idle entry uses up the pass and sends nothing.
    if (m.m_Kind == 7) return;
    if (m.m_Kind >= 8) {
      const int32_t button = m.m_Kind == 8 ? XMOUSE_LEFT : XMOUSE_RIGHT;
      display->QueueMouseButton(button, true, m.m_X, m.m_Y);
      display->QueueMouseButton(button, false, m.m_X, m.m_Y);
    } else if (m.m_Kind == 0)
      display->QueueMouseMove(m.m_X, m.m_Y);
    else if (m.m_Kind >= 5)
      display->QueueKey(static_cast<uint32_t>(m.m_X), m.m_Kind == 5);
    else
      display->QueueMouseButton(m.m_Kind <= 2 ? XMOUSE_LEFT : XMOUSE_RIGHT, m.m_Kind == 1 || m.m_Kind == 3, m.m_X, m.m_Y);
    // A pass that sends an event runs no step.
    return;
  }
  // A step that is not ready stays at the front and holds back every step after it. It is checked
  // again on the next pass.
  if (m_Steps.empty() || !m_Steps.front().m_Ready()) return;
  // The step is copied because pop_front destroys the front element. Its action can then safely
  // add steps or events.
  const SStep step = m_Steps.front();
  m_Steps.pop_front();
  m_Taken.push_back(step.m_What);
  step.m_Act();
}

void CAutopilot::SpendBudget() {
  // Fires on exactly the pass equal to the budget. The message names the step still waited for and
  // the windows shown, and then a quit is requested in both ways.
  if (m_Pass == m_Budget) {
    ADD_FAILURE() << "frame budget of " << m_Budget << " passes used up; waiting for: "
                  << (m_Steps.empty() ? std::string("nothing (script done)") : m_Steps.front().m_What)
                  << "; windows shown:" << ShownList();
    AskToQuit();
    PlatformPostQuit(kQuitCode);
  }
  // If the loop is still running kBudgetGrace passes after the budget, the process is stopped
  // hard. Live temporary folders are removed first, because abort runs no destructors.
  if (m_Pass >= m_Budget + kBudgetGrace) {
    std::fprintf(stderr, "frame budget: the loop went on %d passes after its budget of %d; test stopped\n",
                 kBudgetGrace, m_Budget);
    std::fflush(stderr);
    RemoveLiveTempDirs();
    std::abort();
  }
}
