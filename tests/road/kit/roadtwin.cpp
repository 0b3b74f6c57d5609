#include "road/kit/roadtwin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <deque>
#include <memory>
#include <string_view>
#include <thread>

#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/input/keyboard.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/sysservices.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/screenshot.h"
#include "support/testpaths.h"

namespace {
constexpr int32_t kPointSquare = 12;  // half the square compared around a point
// Passes the twin's press is held, as the real window's is (a tenth of a second).
constexpr int32_t kHoldPasses = 4;
// Passes a control's pixels must stand before they count as drawn.
constexpr size_t kDrawnPasses = 25, kHistoryPasses = 60;

// The control's rectangle on the screen (of ShownPicture), while it can be clicked.
bool Where(int32_t section, int32_t control, SRoadRect& rect) {
  CControlBase* c = SectionControl(section, control);
  if (!c || c->GetState() == XGUI_HIDDEN || c->GetState() == XGUI_DISABLED) return false;
  const CRect r = c->ScreenRect();
  rect = {r.left, r.top, r.right, r.bottom};
  return !rect.Empty();
}

// Beside the test programs (the test's own folder goes with it).
std::string FailFolder() { return std::string(VorrinDistDir()) + "/../tests/"; }

// Ready once the twin's picture holds the control drawn: the control is there and its pixels
// came back to a look they had kDrawnPasses passes or more before (a window is drawn in the
// frames after it is made, a panel may slide in slowly; a caret blinks, but its looks repeat).
std::function<bool()> Drawn(int32_t section, int32_t control) {
  auto seen = std::make_shared<std::deque<size_t>>();
  return [section, control, seen] {
    SRoadRect rect;
    if (!Where(section, control, rect)) {
      seen->clear();
      return false;
    }
    const TRgbImage crop = RoadShownCrop(rect);
    const size_t look = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(crop.rgb.data()), crop.rgb.size()));
    seen->push_back(look);
    if (seen->size() > kHistoryPasses) seen->pop_front();
    const size_t older = seen->size() > kDrawnPasses ? seen->size() - kDrawnPasses : 0;
    return std::find(seen->begin(), seen->begin() + static_cast<std::ptrdiff_t>(older), look) !=
           seen->begin() + static_cast<std::ptrdiff_t>(older);
  };
}

int32_t MiddleX(const SRoadRect& r) { return (r.m_Left + r.m_Right) / 2; }
int32_t MiddleY(const SRoadRect& r) { return (r.m_Top + r.m_Bottom) / 2; }
}  // namespace

void CRoadTwin::XOffset(int32_t& dx, int32_t& dy) const {
  // The real window centres the screen in its client area as the headless one does.
  int32_t width = 0, height = 0;
  RoadScreenSize(width, height);
  dx = m_X.Width() > width ? (m_X.Width() - width) / 2 : 0;
  dy = m_X.Height() > height ? (m_X.Height() - height) / 2 : 0;
}

bool CRoadTwin::ClickBoth(int32_t x, int32_t y, const std::string& what) {
  int32_t wx = 0, wy = 0, dx = 0, dy = 0;
  RoadWindowPoint(x, y, wx, wy);
  m_Pilot.QueueClick(wx, wy, false, kHoldPasses);
  if (m_Failed) return false;
  XOffset(dx, dy);
  if (m_X.Click(x + dx, y + dy)) return true;
  Fail("could not click " + what);
  return false;
}

void CRoadTwin::Fail(const std::string& what) {
  m_Failed = true;
  ADD_FAILURE() << "the shipped program under X: " << what << "\n" << m_X.Log();
  std::string name = what.substr(0, 40);
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  // What each side showed, beside the test programs.
  if (!m_LastX.rgb.empty()) WritePng(FailFolder() + "road_x_failed_" + name + ".png", m_LastX);
  WritePng(FailFolder() + "road_x_failed_" + name + "_twin.png", ShownPicture());
  // The twin's road ends here too, at once: asked to close, it would only hold its leave question
  // open until the frame budget ran out, minutes later.
  xSetUserWantToQuit(1);
  PlatformDisplay()->PostMessage({XMSG_CLOSE, 0, 0});
  PlatformPostQuit(1);
}

bool CRoadTwin::WaitForPixels(const TRgbImage& expected, int32_t left, int32_t top, int32_t ms,
                              const std::string& what, const std::function<bool()>& needless) {
  if (m_Failed) return false;
  bool drawn = false;
  const bool came = m_X.WaitForPart(
      [&] {
        int32_t dx = 0, dy = 0;
        XOffset(dx, dy);
        return SRoadRect{left + dx, top + dy, left + dx + expected.width, top + dy + expected.height};
      },
      [&](const TRgbImage& p) {
        drawn = RoadPictureAt(p, expected, 0, 0);
        return drawn || (needless && needless());
      },
      ms);
  // The whole window as it stands: the picture kept beside the click, or shown on a failure.
  m_LastX = m_X.Shot();
  if (!came) Fail("never drew " + what + " as the twin does");
  return came && drawn;
}

CRoadTwin& CRoadTwin::Click(int32_t section, int32_t control, const std::string& shot, int32_t ms) {
  return ClickUnless(section, control, nullptr, shot, ms);
}

CRoadTwin& CRoadTwin::ClickUnless(int32_t section, int32_t control, const std::function<bool()>& needless,
                                  const std::string& shot, int32_t ms) {
  const std::string what = "control " + std::to_string(section) + "." + std::to_string(control);
  m_Pilot.When(
      Drawn(section, control),
      [this, section, control, needless, shot, ms, what] {
        SRoadRect rect;
        Where(section, control, rect);
        const TRgbImage looks = RoadShownCrop(rect);
        if (!WaitForPixels(looks, rect.m_Left, rect.m_Top, ms, what, needless)) {
          // The twin takes its click all the same.
          int32_t wx = 0, wy = 0;
          RoadWindowPoint(MiddleX(rect), MiddleY(rect), wx, wy);
          m_Pilot.QueueClick(wx, wy, false, kHoldPasses);
          return;
        }
        if (!shot.empty()) RoadKeepShot(shot + ".png", m_LastX);
        ClickBoth(MiddleX(rect), MiddleY(rect), what);
      },
      "both click " + what);
  return *this;
}

CRoadTwin& CRoadTwin::Match(int32_t section, int32_t control, const std::string& shot, int32_t ms,
                            const std::function<bool()>& twinReady) {
  const std::string what = "control " + std::to_string(section) + "." + std::to_string(control);
  const std::function<bool()> drawn = Drawn(section, control);
  m_Pilot.When(
      [drawn, twinReady] { return (!twinReady || twinReady()) && drawn(); },
      [this, section, control, shot, ms, what] {
        SRoadRect rect;
        Where(section, control, rect);
        if (!WaitForPixels(RoadShownCrop(rect), rect.m_Left, rect.m_Top, ms, what)) return;
        if (!shot.empty()) RoadKeepShot(shot + ".png", m_LastX);
      },
      "the shipped program draws " + what);
  return *this;
}

CRoadTwin& CRoadTwin::ClickPoint(int32_t section, const std::function<bool(int32_t&, int32_t&)>& locate,
                                 const std::string& what, int32_t ms) {
  m_Pilot.When(
      [section, locate] {
        int32_t x = 0, y = 0;
        return IsSectionShown(section) && locate(x, y);
      },
      [this, locate, what, ms] {
        int32_t x = 0, y = 0;
        locate(x, y);
        const SRoadRect rect{x - kPointSquare, y - kPointSquare, x + kPointSquare, y + kPointSquare};
        if (!WaitForPixels(RoadShownCrop(rect), rect.m_Left, rect.m_Top, ms, what)) return;
        ClickBoth(x, y, what);
      },
      "both click " + what);
  return *this;
}

void CRoadTwin::FocusField(int32_t section, int32_t control, int32_t ms) {
  Click(section, control, "", ms);
  const auto focused = [section, control] {
    CDialog* dialog = ShownSection(section);
    return dialog && dialog->GetFocus() && dialog->GetFocus() == dialog->GetCtrl(control);
  };
  // The real window's field as the click found it, unfocused: focused, it looks the same while its
  // caret blinks off, so its keys also wait until it shows its caret (a busy machine may see the
  // click later than the keys meant for the field).
  auto unfocused = std::make_shared<SRoadRect>();
  auto unfocusedLook = std::make_shared<TRgbImage>();
  m_Pilot.When([] { return true; },
               [this, section, control, unfocused, unfocusedLook] {
                 SRoadRect rect;
                 Where(section, control, rect);
                 int32_t dx = 0, dy = 0;
                 XOffset(dx, dy);
                 *unfocused = {rect.m_Left + dx, rect.m_Top + dy, rect.m_Right + dx, rect.m_Bottom + dy};
                 *unfocusedLook = RoadCrop(m_LastX, *unfocused);
               },
               "the real field's look at the click");
  m_Pilot.When(focused,
               [this, section, control, unfocused, unfocusedLook, ms] {
                 if (m_Failed || unfocusedLook->rgb.empty()) return;
                 const auto caret = [&](const TRgbImage& p) {
                   return RoadDifference(RoadCrop(p, *unfocused), *unfocusedLook) > 0;
                 };
                 // One click, as a player gives it: a busy frame that takes the move onto the field
                 // with the press must not lose it.
                 if (!m_X.WaitFor(caret, ms, &m_LastX))
                   Fail("never showed the caret in control " + std::to_string(section) + "." + std::to_string(control));
               },
               "the real field's caret");
  // The real window's field is typed into once it is drawn focused as the twin's is.
  Match(section, control, "", ms, focused);
}

CRoadTwin& CRoadTwin::Type(int32_t section, int32_t control, const std::string& text, int32_t ms) {
  FocusField(section, control, ms);
  m_Pilot.When([] { return true; },
               [this, text] {
                 if (m_Failed) return;
                 if (!m_X.Type(text)) Fail("could not type \"" + text + "\"");
                 PlatformHeadless()->QueueText(text.data(), text.size());
               },
               "both type \"" + text + "\"");
  // Both hold the text before the next field is clicked.
  Match(section, control, "", ms, [section, control, text] {
    const char* typed = SectionControl(section, control) ? SectionControl(section, control)->GetTextBuffer(1) : nullptr;
    return typed && text == typed;
  });
  return *this;
}

CRoadTwin& CRoadTwin::TypeThenClick(int32_t section, int32_t control, const std::string& text, int32_t next,
                                    int32_t keyMs, int32_t ms) {
  FocusField(section, control, ms);
  const std::string what = "control " + std::to_string(section) + "." + std::to_string(next);
  m_Pilot.When([] { return true; },
               [this, section, next, text, keyMs, what] {
                 if (m_Failed) return;
                 SRoadRect rect;
                 if (!Where(section, next, rect)) {
                   Fail("has no " + what + " to click after typing");
                   return;
                 }
                 if (!m_X.Type(text, keyMs)) Fail("could not type \"" + text + "\"");
                 PlatformHeadless()->QueueText(text.data(), text.size());
                 ClickBoth(MiddleX(rect), MiddleY(rect), what);
               },
               "both type \"" + text + "\" fast and click " + what);
  // Once the twin has taken every key and the click: the text stayed in the field typed into, and
  // the real window draws both fields as the twin does.
  m_Pilot.When(
      [this, section, next] {
        CDialog* dialog = ShownSection(section);
        return dialog && dialog->GetFocus() == dialog->GetCtrl(next) && !m_Pilot.MouseQueued() &&
               PlatformHeadless()->Pending() == 0 && !glb->m_pKeyboard->IsKeyWaiting();
      },
      [section, control, text] {
        const char* typed = SectionControl(section, control) ? SectionControl(section, control)->GetTextBuffer(1) : nullptr;
        if (!typed || text != typed)
          ADD_FAILURE() << "the twin's control " << section << "." << control << " holds \"" << (typed ? typed : "")
                        << "\", not the \"" << text << "\" typed into it";
      },
      "the twin's text after the click");
  return Match(section, control, "", ms).Match(section, next, "", ms);
}

CRoadTwin& CRoadTwin::Key(int32_t section, const std::string& xName, uint32_t virtualKey) {
  m_Pilot.When([section] { return IsSectionShown(section); },
               [this, xName, virtualKey] {
                 if (m_Failed) return;
                 if (!m_X.Key(xName)) Fail("could not press " + xName);
                 m_Pilot.QueueKey(virtualKey);
               },
               "both press " + xName);
  return *this;
}

CRoadTwin& CRoadTwin::WaitX(const std::string& what, const std::function<bool()>& ready, int32_t ms) {
  m_Pilot.When([] { return true; },
               [this, what, ready, ms] {
                 if (m_Failed) return;
                 const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
                 while (!ready()) {
                   if (std::chrono::steady_clock::now() >= end || !m_X.Running()) {
                     m_LastX = m_X.Shot();
                     Fail("never came to " + what);
                     return;
                   }
                   std::this_thread::sleep_for(std::chrono::milliseconds(40));
                 }
               },
               "the shipped program: " + what);
  return *this;
}

CRoadTwin& CRoadTwin::Shot(int32_t section, const std::string& name) {
  m_Pilot.When([section] { return IsSectionShown(section); },
               [this, name] {
                 if (m_Failed) return;
                 m_LastX = m_X.Shot();
                 RoadKeepShot(name + ".png", m_LastX);
               },
               "keep " + name);
  return *this;
}

CRoadTwin& CRoadTwin::Do(const std::string& what, const std::function<void()>& act) {
  m_Pilot.When([] { return true; },
               [this, act] {
                 if (!m_Failed) act();
               },
               what);
  return *this;
}
