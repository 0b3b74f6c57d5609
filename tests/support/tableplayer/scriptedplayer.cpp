#include "support/tableplayer/scriptedplayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "common/tables/clienttablebase.h"
#include "common/widgets/forfundlg.h"
#include "common/widgets/panel.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/screens/dibscreen.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/globals.h"
#include "platform/display/display.h"
#include "platform/display/headless.h"
#include "support/controlreaders.h"

namespace {

constexpr int32_t kTableWindow = KAVOPLAYER_TABLE_WINDOW;
constexpr int32_t kActionWindow = 138;
constexpr int32_t kHit = 155, kStand = 156;
// The question when the window is closed with a bet in play, and its "Leave".
constexpr int32_t kLeaveQuestion = 251, kLeaveQuestionLeave = 253;
constexpr int32_t kCashOfSeat1 = 175;
constexpr int32_t kSitDownOfSeat1 = 122;
// The chips are 1, 5, 25, 100 and 500; the lowest bet is 5.
constexpr int32_t kChip25 = PANEL_CTRL_CHIP1 + 2;
constexpr int32_t kStateDisabled = 4, kStateHidden = 5;
constexpr int32_t kFrontView = 2;
constexpr int32_t kFirstSideBetSpot = 6;
// Frames a round's presentation is given after the deal, and frames the seat's cash must stand.
constexpr int32_t kRoundFrames = 600, kStillFrames = 150;
// Frames after which a table that offered no practice money will not offer it.
constexpr int32_t kNoMoneyAskedFrames = 250;
// The practice money he comes with, in cents.
constexpr int64_t kStartCents = 500000;

constexpr const char* kStepNames[] = {"practice money asked", "practice money granted", "sit down", "seat granted",
                                      "chip", "bet on the seat", "side bet", "deal", "decision", "round over",
                                      "leave", "closing balance", "gone"};

// A control a player can press: its window is shown, on the screen, and the control is neither
// hidden nor disabled.
CControlBase* Pressable(CDialog* window, int32_t control) {
  CControlBase* c = window ? window->GetCtrl(control) : nullptr;
  if (!c || c->ScreenRect().bottom > 600) return nullptr;
  const int32_t state = c->GetState();
  return state == kStateDisabled || state == kStateHidden ? nullptr : c;
}

// The window holding a control, among those shown.
CDialog* ShownWindowWith(int32_t control) {
  CWinCtrl* windows = glb ? glb->m_pWinCtrl : nullptr;
  for (int32_t n = 0; windows && n < windows->NumWindows(); ++n) {
    auto* window = static_cast<CDialog*>(windows->GetWindowAt(n));
    if (window && !window->IsHidden() && window->GetCtrl(control)) return window;
  }
  return nullptr;
}

// The practice-money dialog: the request (with its progress bar), then the amount granted.
CDialog* ForFunWindow(int32_t id) {
  CDialog* window = ShownSection(id);
  if (window && id == TABLEDLG_FORFUN_REQUEST && !window->GetCtrl(FORFUN_PROGRESS)) return nullptr;
  return window;
}

}  // namespace

int64_t CentsOf(const char* text) {
  std::string digits;
  for (const char* c = text ? text : ""; *c; ++c)
    if ((*c >= '0' && *c <= '9') || *c == '.' || *c == '-') digits += *c;
  return digits.empty() ? -1 : std::llround(std::atof(digits.c_str()) * 100);
}

// The middle of a spot of the spot map the table's script names for a view: the map has half the
// screen's resolution and each pixel holds the number of the spot under it.
bool KavoSpotPoint(const std::string& prefix, int32_t view, int32_t spot, int32_t& x, int32_t& y) {
  CBitmap map;
  const std::string name = "pictures/kavo/" + prefix + "spots" + std::to_string(view) + ".bmp";
  if (!map.Load(name.c_str(), 0) || map.m_BytesPerPixel != 1) return false;
  int64_t sx = 0, sy = 0, n = 0;
  for (int32_t my = 0; my < map.m_Height; ++my)
    for (int32_t mx = 0; mx < map.m_Width; ++mx)
      if (map.m_pData[static_cast<size_t>(my) * map.m_Pitch + mx] == spot) sx += mx, sy += my, ++n;
  if (n == 0) return false;
  x = static_cast<int32_t>(2 * sx / n);
  y = static_cast<int32_t>(2 * sy / n);
  return true;
}

const char* CScriptedPlayer::StepName() const { return kStepNames[m_Step]; }

void CScriptedPlayer::TimerHandler(uint32_t) {
  // Calls owed for one long pass come together; the player acts once a pass.
  const uint32_t now = xGetTime();
  if (now == m_LastPass) return;
  m_LastPass = now;
  Frame();
}

void CScriptedPlayer::Frame() {
  ++m_Frames;
  if (m_Frames >= KAVOPLAYER_FRAME_LIMIT && !m_GaveUp) {
    m_GaveUp = true;
    PlatformDisplay()->PostMessage({XMSG_CLOSE, 0, 0});
    return;
  }
  if (!m_Clicks.empty()) {
    PlayClick();
    return;
  }
  if (m_Wait > 0) {
    --m_Wait;
    return;
  }
  Look();
}

void CScriptedPlayer::Click(int32_t x, int32_t y) {
  // A windowed screen may sit inside a larger window (the client's): clicks land in the window.
  if (auto* screen = dynamic_cast<CDibScreen*>(xCurrentScreen())) {
    x += screen->GetOffsetX();
    y += screen->GetOffsetY();
  }
  m_Clicks.push_back({0, 0, x, y});
  m_Clicks.push_back({3, 1, x, y});
  m_Clicks.push_back({6, 2, x, y});
  m_Wait = 10;
}

bool CScriptedPlayer::ClickControl(CDialog* window, int32_t control) {
  CControlBase* c = Pressable(window, control);
  if (!c) return false;
  const CRect r = c->ScreenRect();
  Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  return true;
}

void CScriptedPlayer::PlayClick() {
  SMouse& m = m_Clicks.front();
  if (m.m_Frames-- > 0) return;
  CHeadlessDisplay* display = PlatformHeadless();
  if (m.m_Kind == 0)
    display->QueueMouseMove(m.m_X, m.m_Y);
  else
    display->QueueMouseButton(XMOUSE_LEFT, m.m_Kind == 1, m.m_X, m.m_Y);
  m_Clicks.erase(m_Clicks.begin());
}

// The table is seen from the seat the host named on arrival, else from the front.
int32_t CScriptedPlayer::View() const { return m_SeatBy == kOnArrival ? m_Seat : kFrontView; }

void CScriptedPlayer::ClickSpot(int32_t spot) {
  int32_t x = 0, y = 0;
  if (!KavoSpotPoint(m_Plan.m_SpotMaps, View(), spot, x, y)) {
    ADD_FAILURE() << "no spot " << spot << " in the " << m_Plan.m_SpotMaps << " spot map";
    return;
  }
  Click(x, y);
}

const char* CScriptedPlayer::SeatCash() {
  CControlBase* cash = SectionControl(kTableWindow, kCashOfSeat1 + m_Seat);
  const char* text = cash ? cash->GetTextBuffer(0) : nullptr;
  return text ? text : "";
}

void CScriptedPlayer::Look() {
  switch (m_Step) {
    case kTakeMoney:
      if (ClickControl(ForFunWindow(TABLEDLG_FORFUN_REQUEST), FORFUN_CLOSE)) {
        m_Step = kMoneyTaken;
      } else if (m_Frames > kNoMoneyAskedFrames &&
                 (Pressable(ShownSection(kTableWindow), kSitDownOfSeat1 + m_Seat) || *SeatCash() != 0)) {
        // A private table plays with the player's own balance: no practice money is offered.
        m_Step = kSitDown;
      }
      return;
    case kMoneyTaken:
      if (ClickControl(ForFunWindow(TABLEDLG_FORFUN_CHOSEN), FORFUN_CLOSE)) m_Step = kSitDown;
      return;
    case kSitDown:
      if (m_LeaveOnArrival) {
        m_Step = kLeave;
        return;
      }
      if (m_SeatBy == kOnArrival) {
        m_Step = kSeatGranted;
        return;
      }
      if (!Pressable(ShownSection(kTableWindow), kSitDownOfSeat1 + m_Seat)) return;
      if (m_SeatBy == kBySitDown) {
        if (ClickControl(ShownSection(kTableWindow), kSitDownOfSeat1 + m_Seat)) m_Step = kPickChip;
        return;
      }
      ClickSpot(m_Seat + 1);
      m_Step = kSeatGranted;
      return;
    case kSeatGranted:
      // The seat is his once its cash shows; the chip he bet it with has left it.
      if (*SeatCash() == 0 || Pressable(ShownSection(kTableWindow), kSitDownOfSeat1 + m_Seat)) return;
      m_SeatBet = kStartCents - CentsOf(SeatCash());
      m_Step = kPickChip;
      return;
    case kPickChip:
      if (ClickControl(ShownWindowWith(kChip25), kChip25)) m_Step = kBetOnSeat;
      return;
    case kBetOnSeat:
      ClickSpot(m_Seat + 1);
      m_Step = kSideBet;
      return;
    case kSideBet:
      // Seated with the bet on the spot: the deal button comes on.
      if (!Pressable(ShownWindowWith(PANEL_CTRL_BET1), PANEL_CTRL_BET1)) return;
      m_CashWithBet = SeatCash();
      if (m_Plan.m_SideBet) {
        ClickSpot(kFirstSideBetSpot + m_Seat);
        m_SideBetPlaced = true;
      }
      m_Step = kDeal;
      return;
    case kDeal:
      if (ClickControl(ShownWindowWith(PANEL_CTRL_BET1), PANEL_CTRL_BET1)) m_Step = kDecide;
      return;
    case kDecide:
      Decide();
      return;
    case kRoundOver:
      if (!RoundOver()) return;
      m_CashShown = SeatCash();
      m_Step = kLeave;
      return;
    case kLeave:
      if (ClickControl(ShownSection(kTableWindow), KAVOPLAYER_CLOSE_BOX)) m_Step = kBalanceShown;
      return;
    case kBalanceShown:
      // Leaving a for-fun table shows what is left of the practice money.
      if (ClickControl(ShownSection(TABLEDLG_FORFUN_ANSWER), FORFUN_CLOSE) ||
          ClickControl(ShownSection(TABLEDLG_FORFUN_CHOSEN), FORFUN_CLOSE))
        m_Step = kGone;
      return;
    case kGone:
      // Closing the window with his bet in play, he is asked first: he leaves.
      if (m_LeftMidHand) ClickControl(ShownSection(kLeaveQuestion), kLeaveQuestionLeave);
      return;
  }
}

void CScriptedPlayer::Decide() {
  if (RoundOver()) {
    m_Step = kRoundOver;
    return;
  }
  CDialog* actions = ShownSection(kActionWindow);
  const int32_t button = m_HitsDone < m_Plan.m_Hits ? kHit : kStand;
  if (m_LeaveEarly && button == kStand) {
    // He leaves while the hand waits for its last decision: a stand sent first would race the
    // server's settlement of the round against his leave.
    if (!Pressable(actions, kStand)) return;
    m_Decided = true;
    m_LeftMidHand = true;
    m_Step = kGone;
    PlatformDisplay()->PostMessage({XMSG_CLOSE, 0, 0});
    return;
  }
  if (!ClickControl(actions, button)) return;
  m_Decided = true;
  if (button == kHit) {
    ++m_HitsDone;
    m_Wait = 50;  // the card comes before the dialog asks again
  } else {
    m_Step = kRoundOver;
  }
}

// The round was presented to its end: the chips are back for the next round's bets, and the
// seat's cash has stood still for a while since the last decision (a lost bet changes nothing
// more).
bool CScriptedPlayer::RoundOver() {
  const std::string cash = SeatCash();
  if (cash != m_LastCash) {
    m_LastCash = cash;
    m_CashStill = 0;
  }
  ++m_CashStill;
  ++m_SinceDecision;
  return m_SinceDecision > kRoundFrames && m_CashStill > kStillFrames &&
         Pressable(ShownWindowWith(kChip25), kChip25) != nullptr;
}
