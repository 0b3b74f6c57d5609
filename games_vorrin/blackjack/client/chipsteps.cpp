// The table's chip flights: runs over the seats (settlement, collection of lost hands, refused
// bets handed back, insurance) and the single flights of a natural, a bust and a bonus win.
#include <algorithm>
#include <cmath>
#include <vector>
#include <cstdio>

#include "client/clienttable.h"
#include "client/playerdata.h"
#include "common/widgets/chipstack.h"
#include "fennic/cardtable.h"
#include "ostrel/controls/progress.h"
#include "ostrel/controls/static.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/globals.h"
#include "spothighlight.h"

namespace {
// The speed a chip flight returns to after each run.
constexpr int32_t kChipSpeed = 20;
// The insurance spot that a paid insurance's win flies to and is stamped on; the stake keeps
// KAVO_INSURANCE_STAKE_SPOT.
constexpr int32_t kInsuranceWinSpot = 1;

// Maps a hand to its row: hand 1 gives row 0, hand 2 gives row 2, and any other hand gives the
// middle row 1. Multiplied by KAVO_SPOTS_PER_ROW, the row gives its first spot.
int32_t HandRow(int32_t hand) {
  switch (hand) {
    case KAVO_HAND_1: return 0;
    case KAVO_HAND_2: return 2;
    default: return 1;
  }
}

// Accumulates places and answers their average.
struct SAverage {
  // Sums in 64 bits so that adding many screen coordinates cannot overflow.
  int64_t X = 0, Y = 0;
  int32_t N = 0;
  void Add(int32_t x, int32_t y) {
    X += x;
    Y += y;
    ++N;
  }
  // Divides by N, so callers read the average only after checking N. For example, (100, 40) and
  // (140, 60) give (120, 50).
  void Get(int32_t& x, int32_t& y) const {
    x = static_cast<int32_t>(X / N);
    y = static_cast<int32_t>(Y / N);
  }
};

// A lost hand counts only if the server reported a positive bet on it.
bool Lost(const CBlackJackPlayerData& record, int32_t hand) {
  return record.GetWinCondition(hand) == KAVO_WIN_LOST && record.GetReportedBet(hand) > CChipStack::TMoney();
}
}  // namespace

// ---- runs ----

int32_t CBlackJackClientTable::StepChipRun(SChipRun& run, int32_t first, int32_t last, TPlanFlight plan,
                                           TLandFlight land) {
  // Walks the seats from first to last, one flight at a time, across calls. It answers 0 while a
  // flight is under way or the next seat is due, 1 when the run has ended, and -1 when a flight
  // could not start. A seat whose plan refuses is skipped within the same call.
  if (run.Seat < first) run.Seat = first;
  while (run.Seat <= last) {
    if (!run.Started) {
      SChipFlight flight;
      if (!(this->*plan)(run.Seat, flight)) {
        ++run.Seat;
        continue;
      }
      // A missing chip stack or a failed start ends the whole run, which puts back the speed and
      // the meter.
      if (!m_pChipStack || !m_pChipStack->InitMove(flight.StampAtEnd, flight.Amount, flight.FromX, flight.FromY,
                                                   flight.ToX, flight.ToY)) {
        EndChipRun(run);
        return -1;
      }
      run.Started = 1;
      KeepMeterOffFlight(flight);
    }
    int32_t finished = 0;
    // Each call moves the flight one step, and the seat lands only when the stack reports the
    // flight finished.
    m_pChipStack->Move(finished);
    if (!finished) return 0;
    (this->*land)(run.Seat);
    run.Started = 0;
    ++run.Seat;
    // After a landing, the next seat is planned on the next call, not this one. The run ends here
    // only if that seat was the last.
    return run.Seat > last ? (EndChipRun(run), 1) : 0;
  }
  // Reached when every remaining seat refused, so the run ends within this same call.
  EndChipRun(run);
  return 1;
}

void CBlackJackClientTable::EndChipRun(SChipRun& run) {
  // Resets the run to a default-constructed state. Every end of a run, failed or not, restores the
  // chip speed to kChipSpeed and the meter.
  run = SChipRun();
  if (m_pChipStack) m_pChipStack->SetSpeed(kChipSpeed);
  MeterBack();
}

// Hides the timeout bar only while it is showing and the box swept by the stack meets it.
// m_MeterAside records this, so MeterBack shows only a bar that this method hid.
void CBlackJackClientTable::KeepMeterOffFlight(const SChipFlight& flight) {
  CControlBase* bar = m_pTimeoutBar;
  if (!bar || !m_pChipStack || bar->GetState() == XGUI_HIDDEN) return;
  // The stack is drawn with its foot's middle at the flight's point.
  const int32_t halfWidth = m_Layout.ChipXSize / 2 + 1, foot = m_Layout.ChipYSize / 2 + 1;
  // The box runs from the higher foot less the stack's height down to the lower foot. For example,
  // feet at y 200 and 300, with ChipYSize 20 and a stack 60 high, give top 151 and bottom 311.
  const int32_t top = std::min(flight.FromY, flight.ToY) + foot - m_pChipStack->GetHeight();
  CRect path(std::min(flight.FromX, flight.ToX) - halfWidth, top, std::max(flight.FromX, flight.ToX) + halfWidth,
             std::max(flight.FromY, flight.ToY) + foot);
  CRect meter = bar->ScreenRect(), both;
  if (!both.Intersect(&path, &meter)) return;
  bar->SetState(XGUI_HIDDEN);
  bar->Invalidate();
  m_MeterAside = 1;
}

void CBlackJackClientTable::MeterBack() {
  CControlBase* bar = m_pTimeoutBar;
  if (!m_MeterAside || !bar) return;
  m_MeterAside = 0;
  bar->SetState(XGUI_RELEASED);
  bar->Invalidate();
}

int32_t CBlackJackClientTable::GetChipRunSeat(int32_t run) const {
  return run >= 0 && run < CHIPRUNS ? m_ChipRuns[run].Seat : 0;
}

int32_t CBlackJackClientTable::IsChipRunStarted(int32_t run) const {
  return run >= 0 && run < CHIPRUNS ? m_ChipRuns[run].Started : 0;
}

// Together with LastHand, gives the range the hand loops walk: both split hands for a split seat,
// otherwise the unsplit hand alone.
int32_t CBlackJackClientTable::FirstHand(const CBlackJackPlayerData& record) {
  return record.IsSplit() ? KAVO_HAND_1 : KAVO_HAND_UNSPLIT;
}

int32_t CBlackJackClientTable::LastHand(const CBlackJackPlayerData& record) {
  return record.IsSplit() ? KAVO_HAND_2 : KAVO_HAND_UNSPLIT;
}

// ---- places ----

bool CBlackJackClientTable::DealerPlace(int32_t& x, int32_t& y) const {
  // The dealer's place depends only on the view; an unknown view gives false and leaves x and y
  // untouched.
  if (m_ViewIndex < 0 || m_ViewIndex >= KAVO_VIEWS) return false;
  x = m_Layout.DealerCoords[2 * m_ViewIndex];
  y = m_Layout.DealerCoords[2 * m_ViewIndex + 1];
  return true;
}

bool CBlackJackClientTable::IconPlace(int32_t seat, int32_t& x, int32_t& y) const {
  if (m_ViewIndex < 0 || m_ViewIndex >= KAVO_VIEWS || seat < 0 || seat >= KAVO_NUM_SEATS) return false;
  // Coordinates lie view by view, each view holding one x, y pair per seat. The shared
  // BetRemoveOffset shifts every icon place alike.
  const int32_t at = 2 * (m_ViewIndex * KAVO_NUM_SEATS + seat);
  x = m_Layout.PlayerIconCoords[at] + m_Layout.BetRemoveOffset[0];
  y = m_Layout.PlayerIconCoords[at + 1] + m_Layout.BetRemoveOffset[1];
  return true;
}

bool CBlackJackClientTable::HandPlace(int32_t seat, int32_t hand, int32_t& x, int32_t& y) const {
  // Uses the middle spot of the hand's row: hand 2's chips fly from spot 2 * KAVO_SPOTS_PER_ROW +
  // 1.
  return GetChipSpot(seat, HandRow(hand) * KAVO_SPOTS_PER_ROW + 1, x, y);
}

bool CBlackJackClientTable::HandoutPlace(int32_t seat, int32_t hand, int32_t& x, int32_t& y) {
  if (seat < 0 || seat >= KAVO_NUM_SEATS) return false;
  // The table-space x, z pair for the seat's handout place of this row is projected at the table's
  // height, and the screen point is halved.
  const double* p = &m_Layout.Handout3DCoords[2 * (seat * KAVO_HANDOUT_SPOTS + HandRow(hand))];
  int32_t sx = 0, sy = 0;
  if (!m_CardTable.ProjectPoint2Screen(p[0], m_Layout.TableY, p[1], sx, sy)) return false;
  x = sx / 2;
  y = sy / 2;
  return true;
}

bool CBlackJackClientTable::StackArea(const TMoney& amount, int32_t x, int32_t y, CRect& area) {
  int32_t height = 0;
  // Asks the chip stack for the stake's height with no target bitmap. No stack, a failure or a
  // zero height gives false.
  if (!m_pChipStack || !m_pChipStack->CreateChipBitmap(amount, nullptr, height) || height <= 0) return false;
  const int32_t width = m_Layout.ChipXSize, chipHeight = m_Layout.ChipYSize;
  // The same box as a one-pile stake drawn by ShowStack: half a chip either side of x, with the
  // foot half a chip below y.
  area.SetXYWH(x - width / 2, y + chipHeight / 2 - height, width, height);
  return true;
}

void CBlackJackClientTable::RepaintArea(const CRect& area) {
  CScreenBase* screen = xCurrentScreen();
  CBitmap* picture = m_CardTable.GetTablePicture();
  // The table picture is copied back only in persistent mode 1 with a clip pushed; the hands are
  // redrawn over the area either way.
  if (screen && picture && screen->GetPersistentMode() == 1 && screen->PushClip()) {
    screen->SetSubClip(area.left, area.top, area.right, area.bottom);
    screen->DrawBitmapPersistent(picture, area.left, area.top, area.left, area.top, area.right - area.left + 1,
                                 area.bottom - area.top + 1, BLT_MODE_COPY, 0);
    screen->PopClip();
  }
  RedrawAllHands(&area);
}

void CBlackJackClientTable::RepaintStampedChips() {
  // Each recorded area is repainted once and the list is emptied, so the next batch of stamps
  // starts from none.
  for (const CRect& area : m_StampedChips) RepaintArea(area);
  m_StampedChips.clear();
}

// ---- slot 76: the settlement ----

bool CBlackJackClientTable::PlanSettlement(int32_t seat, SChipFlight& flight) {
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record) return false;
  SAverage from;
  // Every hand that is not lost and has a bet or a win adds its amounts to the flight and its bet
  // and handout places to the start point, which is their average. For example, a bet of 10 with a
  // win of 15 flies 25 to the seat's icon.
  for (int32_t hand = FirstHand(*record); hand <= LastHand(*record); ++hand) {
    const int32_t condition = record->GetWinCondition(hand);
    const TMoney bet = record->GetReportedBet(hand), win = record->GetWin(hand);
    if (condition == KAVO_WIN_LOST || !(bet > TMoney() || win > TMoney())) continue;
    int32_t x = 0, y = 0;
    if (bet > TMoney() && HandPlace(seat, hand, x, y)) from.Add(x, y);
    if (win > TMoney() && HandoutPlace(seat, hand, x, y)) from.Add(x, y);
    flight.Amount = flight.Amount + bet + win;
  }
  if (!from.N) {
    // Nothing to fly; the seat still starts the next round afresh.
    LandSettlement(seat);
    return false;
  }
  from.Get(flight.FromX, flight.FromY);
  return IconPlace(seat, flight.ToX, flight.ToY);
}

// Adds a box only where the spot is placed in the current view and the stack can be measured.
void CBlackJackClientTable::RecordStampAreas(int32_t seat, std::vector<CRect>& areas) {
  const CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record) return;
  // As the record draws its hand: an insured bet with its insurance beside it, a paid natural's
  // win on the bet.
  auto add = [&](const TMoney& amount, bool onInsurance, int32_t spot) {
    int32_t x = 0, y = 0;
    CRect area;
    const bool placed = onInsurance ? GetInsuranceSpot(seat, spot, x, y) : GetChipSpot(seat, spot, x, y);
    if (placed && StackArea(amount, x, y, area)) areas.push_back(area);
  };
  const TMoney bet = record->GetBet(KAVO_HAND_1);
  if (record->IsInsured()) {
    add(bet, false, KAVO_UNSPLIT_BET_SPOT);
    add(bet * TMoney("0.5"), true, KAVO_INSURANCE_STAKE_SPOT);
  }
  if (record->IsWon()) add(record->GetWin(KAVO_HAND_1), false, KAVO_UNSPLIT_BET_SPOT);
}

CBlackJackClientTable::TMoney CBlackJackClientTable::SettledReturn(CBlackJackPlayerData& record) {
  // When the first hand is returned, the whole of GetTotalStake(1) comes back and nothing else.
  if (record.GetWinCondition(FirstHand(record)) == KAVO_WIN_RETURNED) return record.GetTotalStake(1);
  TMoney back;
  // Otherwise, each hand not lost returns its bet, and its win too unless it pushed. For example,
  // two bets of 10, one won paying 10 and one pushed, return 30.
  for (int32_t hand = FirstHand(record); hand <= LastHand(record); ++hand) {
    const int32_t condition = record.GetWinCondition(hand);
    if (condition == KAVO_WIN_LOST) continue;
    back += record.GetBet(hand);
    if (condition != KAVO_WIN_PUSH) back += record.GetWin(hand);
  }
  // A paid insurance keeps its stake and wins twice it (its record holds the win).
  if (record.IsInsured() && m_InsurancePays) back += record.GetTotalStake(1) - record.GetTotalStake(0) + record.GetInsuranceStake();
  return back;
}

void CBlackJackClientTable::LandSettlement(int32_t seat) {
  // The seat's stakes leave the table: its cash is what the settlement booked, before the
  // server's next word on it.
  CBlackJackPlayerData* settled = GetPlayerRecord(seat);
  // Only a settled record books cash: the return less the total stake, so a stake of 10 returning
  // 20 adds 10.
  if (settled && settled->IsSettled()) AddSeatCash(seat, SettledReturn(*settled) - settled->GetTotalStake(1));
  HideSeatChips(seat);
  HideInsuranceChips(seat);
  // The next insurance shows its stake on its control again.
  if (CStatic* control = GetInsuranceChipStatic(seat, KAVO_INSURANCE_STAKE_SPOT)) control->SetFlag(CNTRL_HASBITMAP);
  // The record's own stamps go with it: the hands are drawn again over them once it is reset.
  std::vector<CRect> stamped;
  // The boxes are read before Reset, from the record as it stood, and repainted only after the
  // reset.
  RecordStampAreas(seat, stamped);
  if (CBlackJackPlayerData* record = GetPlayerRecord(seat)) record->Reset();
  for (const CRect& area : stamped) RepaintArea(area);
  UpdateBetTexts();
}

int32_t CBlackJackClientTable::ChipSettlementStep(int32_t& done) {
  done = 0;
  // Answers 0 only when a flight failed to start. done is set, and the stamped chips repainted,
  // only on the call that ends the run.
  const int32_t step = StepChipRun(m_ChipRuns[CHIPRUN_SETTLE], 0, KAVO_NUM_SEATS - 1,
                                   &CBlackJackClientTable::PlanSettlement, &CBlackJackClientTable::LandSettlement);
  if (step < 0) return 0;
  if (step > 0) {
    RepaintStampedChips();
    done = 1;
  }
  return 1;
}

// ---- slot 80: the lost hands' chips to the dealer ----

bool CBlackJackClientTable::PlanCollection(int32_t seat, SChipFlight& flight) {
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record) return false;
  SAverage from;
  for (int32_t hand = FirstHand(*record); hand <= LastHand(*record); ++hand) {
    // A bust hand's bet went to the dealer when it bust.
    if (!Lost(*record, hand) || record->IsDone(hand)) continue;
    int32_t x = 0, y = 0;
    if (HandPlace(seat, hand, x, y)) from.Add(x, y);
    flight.Amount = flight.Amount + record->GetBet(hand);
  }
  // With no placed hand or no positive sum there is no flight, and the run moves on to the next
  // seat.
  if (!from.N || !(flight.Amount > TMoney())) return false;
  from.Get(flight.FromX, flight.FromY);
  return DealerPlace(flight.ToX, flight.ToY);
}

void CBlackJackClientTable::LandCollection(int32_t seat) {
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record) return;
  for (int32_t hand = FirstHand(*record); hand <= LastHand(*record); ++hand) {
    // Hides the whole row of every lost hand, done hands included, though only the undone ones
    // flew.
    if (!Lost(*record, hand)) continue;
    const int32_t row = HandRow(hand) * KAVO_SPOTS_PER_ROW;
    for (int32_t spot = row; spot < row + KAVO_SPOTS_PER_ROW; ++spot) HideSpotChips(seat, spot);
  }
}

void CBlackJackClientTable::ChipCollectionStep(int32_t& done) {
  done = 0;
  const int32_t step = StepChipRun(m_ChipRuns[CHIPRUN_COLLECT], 0, KAVO_NUM_SEATS - 1,
                                   &CBlackJackClientTable::PlanCollection, &CBlackJackClientTable::LandCollection);
  // A failed flight is flagged, and it also counts as done, since step is nonzero.
  if (step < 0) m_ChipFlightFailed = 1;
  done = step != 0;
}

// ---- animation 16: refused bets back to their players ----

bool CBlackJackClientTable::PlanBetReturn(int32_t seat, SChipFlight& flight) {
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record || !HoldsSeat(seat)) return false;
  // Refused when betting closed: the seat kept a bet the server never took.
  flight.Amount = record->GetBet(KAVO_HAND_1);
  // Only a positive own bet that the server never reported is handed back. The sound plays once
  // for each such flight, as it is planned.
  if (!(flight.Amount > TMoney()) || record->GetReportedBet(KAVO_HAND_1) > TMoney()) return false;
  if (!HandPlace(seat, KAVO_HAND_UNSPLIT, flight.FromX, flight.FromY) || !IconPlace(seat, flight.ToX, flight.ToY))
    return false;
  PlaySampleOnce(KAVO_SAMPLE_BETRETURN, 0);
  return true;
}

void CBlackJackClientTable::LandBetReturn(int32_t seat) {
  HideSeatChips(seat);
  if (CBlackJackPlayerData* record = GetPlayerRecord(seat)) {
    record->SetBet(KAVO_HAND_1, TMoney());
    record->GetTotalStake(0);
  }
  UpdateBetTexts();
}

// ---- animation 5: the insurance settled ----

bool CBlackJackClientTable::PlanInsurance(int32_t seat, SChipFlight& flight) {
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record || !record->IsInsured()) return false;
  // The stake is half the first hand's bet: 10 gives 5.
  const TMoney stake = record->GetBet(KAVO_HAND_1) * TMoney("0.5");
  int32_t x = 0, y = 0;
  if (!GetInsuranceSpot(seat, KAVO_INSURANCE_STAKE_SPOT, x, y) || !DealerPlace(flight.FromX, flight.FromY)) return false;
  // An unpaid insurance flies its stake from the stake spot to the dealer, so the dealer place
  // read as the start becomes the end.
  if (!m_InsurancePays) {
    // The stake goes to the dealer.
    flight.Amount = stake;
    flight.ToX = flight.FromX;
    flight.ToY = flight.FromY;
    flight.FromX = x;
    flight.FromY = y;
    return true;
  }
  // The stake stays, stamped where it lies; its control stops drawing it over the stamp, and the
  // insurance pays beside it.
  if (m_pChipStack && m_pChipStack->Stamp(stake, x, y)) {
    CRect area;
    if (StackArea(stake, x, y, area)) m_StampedChips.push_back(area);
    if (CStatic* control = GetInsuranceChipStatic(seat, KAVO_INSURANCE_STAKE_SPOT)) control->RemoveFlag(CNTRL_HASBITMAP);
  }
  // Boxes are recorded as soon as the stamps are planned, so that RepaintStampedChips can later
  // paint the table back over them.
  flight.Amount = record->GetInsuranceStake();
  flight.StampAtEnd = 1;
  if (!GetInsuranceSpot(seat, kInsuranceWinSpot, flight.ToX, flight.ToY)) return false;
  CRect area;
  if (StackArea(flight.Amount, flight.ToX, flight.ToY, area)) m_StampedChips.push_back(area);
  return true;
}

void CBlackJackClientTable::LandInsurance(int32_t seat) {
  // An unpaid insurance leaves nothing behind; a paid one is drawn again from the record.
  if (!m_InsurancePays) HideInsuranceChips(seat);
  else DrawInsuranceChips(seat);
}

// ---- the single flights ----

bool CBlackJackClientTable::PlanNaturalWin(int32_t seat, SChipFlight& flight) {
  // The natural's win flies from the dealer to the unsplit handout place and is stamped there,
  // with its box recorded for a later repaint.
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record || !DealerPlace(flight.FromX, flight.FromY) ||
      !HandoutPlace(seat, KAVO_HAND_UNSPLIT, flight.ToX, flight.ToY))
    return false;
  flight.Amount = record->GetWin(KAVO_HAND_1);
  flight.StampAtEnd = 1;
  CRect area;
  if (StackArea(flight.Amount, flight.ToX, flight.ToY, area)) m_StampedChips.push_back(area);
  return true;
}

void CBlackJackClientTable::LandNaturalWin(int32_t seat) {
  if (CBlackJackPlayerData* record = GetPlayerRecord(seat)) record->SetWon(1);
  TellNaturalWin(seat);
  CRect spot;
  // The seat's spot highlight goes, and the hands are redrawn over the box it covered.
  if (m_pSpotHighlight && m_pSpotHighlight->Hide(seat, &spot)) RedrawAllHands(&spot);
}

bool CBlackJackClientTable::PlanBustBet(int32_t seat, SChipFlight& flight) {
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  // m_FlightHand chooses which hand's bet flies from its middle spot to the dealer; LandBustBet
  // hides that same row.
  if (!record || !HandPlace(seat, m_FlightHand, flight.FromX, flight.FromY) || !DealerPlace(flight.ToX, flight.ToY))
    return false;
  flight.Amount = record->GetBet(m_FlightHand);
  return true;
}

void CBlackJackClientTable::LandBustBet(int32_t seat) {
  const int32_t row = HandRow(m_FlightHand) * KAVO_SPOTS_PER_ROW;
  for (int32_t spot = row; spot < row + KAVO_SPOTS_PER_ROW; ++spot) HideSpotChips(seat, spot);
}

bool CBlackJackClientTable::PlanFinalWin(int32_t seat, SChipFlight& flight) {
  CBlackJackPlayerData* record = GetPlayerRecord(seat);
  if (!record || !DealerPlace(flight.FromX, flight.FromY) || !IconPlace(seat, flight.ToX, flight.ToY)) return false;
  flight.Amount = record->GetWin(m_FlightHand);
  return true;
}

// The win lands on the seat's icon, so only the cash texts change.
void CBlackJackClientTable::LandFinalWin(int32_t) { UpdateBetTexts(); }
