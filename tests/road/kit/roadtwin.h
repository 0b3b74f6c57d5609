// The shipped program on a real X display driven in step with its headless twin: the same program
// run in the test's process on the same scripts (CRoadTest and its autopilot). The twin tells
// where each control is drawn and how it looks; the shipped program is clicked there once its
// window draws the control with the same pixels, then the twin takes the same click. So every
// click proves that the real window draws what the headless backend draws, and the headless roads
// stand for the real window.
//
//   CRoadTwin twin(x, Pilot());       // x: a started CRoadXProgram with its window found
//   twin.Click(4000, 4002, "01_start")               // "Play for fun", the picture kept as 01_start
//       .Type(IDD_MEMBERINFO, IDC_MEMBER_FIRSTNAME, "Ann")
//       .WaitX("the booking", [&] { return db.Bookings("vorrin").size() > n; });
//   RunMain();                         // the twin's run; the X side is driven from its steps
//
// A step of the X side that fails (its picture never came, the program ended) fails the test with
// the picture it last saw kept as road_x_failed_<step>.png beside the test programs, and stops
// the script: the rest of the road would only fail again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "road/kit/roadpicture.h"
#include "road/kit/roadx.h"

class CAutopilot;

class CRoadTwin {
 public:
  CRoadTwin(CRoadXProgram& x, CAutopilot& pilot) : m_X(x), m_Pilot(pilot) {}

  // The control, once the twin shows it, clicked in the shipped program where the twin draws it
  // (after its pixels there match), then in the twin. `shot` names a picture of the X window kept
  // (RoadKeepShot) just before the click.
  CRoadTwin& Click(int32_t section, int32_t control, const std::string& shot = "", int32_t ms = kRoadPatienceMs);
  // A point of a shown window (a bet spot), found by `locate` once the twin shows the window:
  // clicked in both once the shipped program draws the 24 x 24 square around it as the twin does.
  CRoadTwin& ClickPoint(int32_t section, const std::function<bool(int32_t& x, int32_t& y)>& locate,
                        const std::string& what, int32_t ms = kRoadPatienceMs);
  // Like Click, but the shipped program's click is left out once `needless` holds (its round went
  // another way: no decision was asked of it); the twin clicks all the same.
  CRoadTwin& ClickUnless(int32_t section, int32_t control, const std::function<bool()>& needless,
                         const std::string& shot = "", int32_t ms = kRoadPatienceMs);
  // Holds the twin until the shipped program draws the control as the twin draws it now (once
  // `twinReady`, when given, holds in the twin).
  CRoadTwin& Match(int32_t section, int32_t control, const std::string& shot = "", int32_t ms = kRoadPatienceMs,
                   const std::function<bool()>& twinReady = nullptr);
  // An edit field clicked in both, then the text typed key by key into both.
  CRoadTwin& Type(int32_t section, int32_t control, const std::string& text, int32_t ms = kRoadPatienceMs);
  // A fast typist: the field clicked in both, the text typed keyMs a key, and the field `next`
  // clicked as soon as the last key is sent, without waiting for the text to show; then both
  // must draw the text in the field typed into and the focus in the next one.
  CRoadTwin& TypeThenClick(int32_t section, int32_t control, const std::string& text, int32_t next, int32_t keyMs,
                           int32_t ms = kRoadPatienceMs);
  // A key pressed in both (an xdotool key name and its virtual key code).
  CRoadTwin& Key(int32_t section, const std::string& xName, uint32_t virtualKey);
  // Holds the twin until `ready` holds for the shipped program (its database, its picture).
  CRoadTwin& WaitX(const std::string& what, const std::function<bool()>& ready, int32_t ms = kRoadPatienceMs);
  // The X window's picture kept under that name once the twin shows the section.
  CRoadTwin& Shot(int32_t section, const std::string& name);
  // Any work of the test at this point of the road, the twin held meanwhile.
  CRoadTwin& Do(const std::string& what, const std::function<void()>& act);

  bool Failed() const { return m_Failed; }
  // The picture of the shipped program last looked at.
  const TRgbImage& LastX() const { return m_LastX; }

 private:
  // Waits until the X window draws `expected` at the screen point (left, top): true; false when
  // `needless` came first, or after ms (the test failed then).
  bool WaitForPixels(const TRgbImage& expected, int32_t left, int32_t top, int32_t ms, const std::string& what,
                     const std::function<bool()>& needless = nullptr);
  // The field clicked in both, then held until the real window draws it focused with its caret.
  void FocusField(int32_t section, int32_t control, int32_t ms);
  // A screen point clicked in the twin and in the real window.
  bool ClickBoth(int32_t x, int32_t y, const std::string& what);
  // Where the screen stands in the real window's content.
  void XOffset(int32_t& dx, int32_t& dy) const;
  void Fail(const std::string& what);

  CRoadXProgram& m_X;
  CAutopilot& m_Pilot;
  bool m_Failed = false;
  TRgbImage m_LastX;
};
