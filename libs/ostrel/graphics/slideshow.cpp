/*
 * Plays a list of slides on one GUI control, each slide holding a picture, a random pause before
 * it appears (its first range), a random showing time (its second range) and an index into a list
 * of transition effects. Slides and effects come from a resource item or from AddEffect and
 * AddEntry; AssignEffects turns the indices into effect pointers, and MakeWorkBitmaps makes two
 * control-sized pictures to compose transitions in. Playing is driven by timers: TimerHandler
 * alternates the showing and shown phases and runs each effect frame by frame through EffectStep.
 * Exchange and RemovePicture switch or remove pictures by hand, and m_Generation is raised by
 * every operation that takes the show over, so TimerHandler can tell when its callback did so.
 */
#include "ostrel/graphics/slideshow.h"

#include <algorithm>
#include <new>
#include <string>

#include "ostrel/controls/controlbase.h"
#include "ostrel/crypto/random.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/timers.h"

namespace {
// A slide record in the resource is six values in this order: first min, first max, picture name,
// second min, second max, effect index.
constexpr int32_t kSlideValues = 6;
// An effect record is four values: mask bitmap index, frames per row, steps, timer period.
constexpr int32_t kEffectValues = 4;
// More frames than any mask could hold; keeps the frame counter far from overflowing.
constexpr int32_t kMaxSteps = 65535;
// The key colour of the transitions: covered parts of a picture.
const TRGBA kGreen(0, 255, 0);

// min when the bounds are equal, else min plus a draw below the difference (the bounds in either
// order).
uint32_t RandomLong(uint32_t min, uint32_t max) {
  if (min == max) return min;
  if (max < min) std::swap(min, max);
  return min + xRand(max - min);
}

// The Data chunk entered with restart mode on, left as it was found.
class CDataChunk {
 public:
  explicit CDataChunk(CResData& res) : m_Res(res) {
    m_Entered = res.EnterDataChunk() != 0;
    // The value RestartMode returns here is what the destructor passes back to it.
    m_Restart = res.RestartMode(1);
  }
  ~CDataChunk() {
    // Undone in the reverse order of the constructor; the chunk is left only if it was entered.
    m_Res.RestartMode(m_Restart);
    if (m_Entered) m_Res.ExitDataChunk();
  }
  CDataChunk(const CDataChunk&) = delete;
  CDataChunk& operator=(const CDataChunk&) = delete;
  bool Entered() const { return m_Entered; }
  // The item as the current one; false when the name is empty or there is none.
  bool Find(const char* name) const { return name && *name && m_Res.FindItem(name); }

 private:
  CResData& m_Res;
  bool m_Entered;
  int32_t m_Restart;
};
}  // namespace

CSlideShow::CSlideShow() = default;

CSlideShow::~CSlideShow() { Release(); }

// Empties the show completely; only entries whose m_OwnsBitmap is set delete their pictures, so
// pictures taken from the resource in ReadSlides are left alone.
void CSlideShow::Release() {
  RemoveAllTimers();
  m_EffectRunning = false;
  for (auto& e : m_Entries)
    if (e->m_OwnsBitmap) delete e->m_pBitmap;
  m_Entries.clear();
  m_Effects.clear();
  m_WorkA.Free();
  m_WorkB.Free();
  m_pSelected = m_pPrevSelected = m_pCurrent = m_pPrevious = nullptr;
  m_Phase = m_Step = m_Start = m_Direction = 0;
  m_Delay = 0;
  m_OneShot = m_OverPrevious = 0;
  // A callback that calls Release from inside TimerHandler is seen through this change, and the
  // handler then returns.
  ++m_Generation;
}

void CSlideShow::Attach(CControlBase* control, TSlideShowCallback callback, void* user) {
  m_pControl = control;
  m_CreationFlags = 0;
  m_Width = m_Height = 0;
  if (control) {
    // The flags the control has now are what RestoreFlags later writes back.
    m_CreationFlags = control->GetFlags();
    control->GetSize(m_Width, m_Height);
  }
  // A callback given with a null user pointer is dropped, so Tell calls nothing.
  m_pCallback = user ? callback : nullptr;
  m_pUser = user;
}

// ---- building ----

int32_t CSlideShow::Create(CControlBase* control, CResData* res, const char* name, TSlideShowCallback callback,
                           void* user) {
  // Returns 1 only when the flag, both names, the effects and the slides are all read and the work
  // pictures made; on failure whatever was read before the failure stays in the show.
  Release();
  Attach(control, callback, user);
  if (!res) return 0;
  bool ok = false;
  {
    CDataChunk data(*res);
    if (data.Entered() && data.Find(name)) {
      int32_t oneShot = 0;
      const char* slides = res->GetString(1);
      const char* effects = res->GetString(2);
      // The names are copied: finding another item moves the cursor off this one.
      const std::string slidesName = slides ? slides : "", effectsName = effects ? effects : "";
      // Value 0 is the one-shot flag, values 1 and 2 the names of the effect item and the slide
      // item.
      ok = res->GetBool(0, &oneShot) && slides && effects;
      m_OneShot = oneShot ? 1 : 0;
      // An empty effects name skips the effects, so every slide ends up with no effect; an empty
      // slides name fails in the next line, because Find refuses empty names.
      if (ok && !effectsName.empty()) ok = data.Find(effectsName.c_str()) && ReadEffects(*res);
      if (ok) ok = data.Find(slidesName.c_str()) && ReadSlides(*res);
    }
  }
  // Run on failure too, so entries read so far point at an effect or at null, never at an index
  // alone.
  AssignEffects();
  ResetToFirst();
  if (!m_Entries.empty() && !MakeWorkBitmaps()) ok = false;
  return ok ? 1 : 0;
}

// Makes a one-shot show with effects and no slides; slides are then added with AddEntry.
int32_t CSlideShow::CreateEmpty(CControlBase* control, CResData* res, const char* name, TSlideShowCallback callback,
                                void* user) {
  Release();
  Attach(control, callback, user);
  m_OneShot = 1;
  if (!res) return 0;
  bool ok = false;
  {
    CDataChunk data(*res);
    ok = data.Entered() && data.Find(name) && ReadEffects(*res);
  }
  if (!m_Effects.empty() && !MakeWorkBitmaps()) ok = false;
  return ok ? 1 : 0;
}

// Uses no resource: the show starts empty and succeeds whenever a control is given.
int32_t CSlideShow::CreateForControl(CControlBase* control, int32_t oneShot, TSlideShowCallback callback,
                                     void* user) {
  Release();
  Attach(control, callback, user);
  m_OneShot = oneShot ? 1 : 0;
  return control ? 1 : 0;
}

// Reads whole groups of four and ignores a shorter tail: 10 values give two effects from values 0
// and 4, and values 8 and 9 are unused. A bad group stops the reading, keeping the effects added
// before it.
bool CSlideShow::ReadEffects(CResData& res) {
  const int32_t values = res.GetNumStrings();
  for (int32_t first = 0; first + kEffectValues <= values; first += kEffectValues) {
    int32_t maskIndex = 0, perRow = 0, steps = 0;
    uint32_t period = 0;
    if (!res.GetLong(first, &maskIndex) || !res.GetLong(first + 1, &perRow) || !res.GetLong(first + 2, &steps) ||
        !res.GetULong(first + 3, &period))
      return false;
    const TBitmapRes* mask = res.GetBitmapRes(maskIndex);
    if (!mask || !mask->m_pBitmap) return false;
    if (AddEffect(mask->m_pBitmap, perRow, steps, period) < 0) return false;
  }
  return true;
}

// Same grouping in sixes: 13 values give two slides. Pictures are found by name through GetBm and
// are marked as not owned.
bool CSlideShow::ReadSlides(CResData& res) {
  const int32_t values = res.GetNumStrings();
  for (int32_t first = 0; first + kSlideValues <= values; first += kSlideValues) {
    auto entry = std::make_unique<TSlideEntry>();
    const char* picture = res.GetString(first + 2);
    if (!res.GetULong(first, &entry->m_FirstMin) || !res.GetULong(first + 1, &entry->m_FirstMax) || !picture ||
        !res.GetULong(first + 3, &entry->m_SecondMin) || !res.GetULong(first + 4, &entry->m_SecondMax) ||
        !res.GetLong(first + 5, &entry->m_EffectIndex))
      return false;
    entry->m_pBitmap = res.GetBm(picture, nullptr, nullptr);
    if (!entry->m_pBitmap) return false;
    entry->m_OwnsBitmap = 0;
    entry->m_pEffect = nullptr;
    m_Entries.push_back(std::move(entry));
  }
  return true;
}

int32_t CSlideShow::AddEffect(CBitmap* mask, int32_t framesPerRow, int32_t steps, uint32_t period) {
  // Steps are clamped to 0..kMaxSteps and the period to the timer's range; returns the new
  // effect's index, or -1 when allocation fails.
  auto* effect = new (std::nothrow) TSlideEffect{mask, framesPerRow, std::clamp(steps, 0, kMaxSteps), xClampTimerPeriod(period)};
  if (!effect) return -1;
  m_Effects.emplace_back(effect);
  // Entries that already name this index get linked to it at once.
  AssignEffects();
  return static_cast<int32_t>(m_Effects.size()) - 1;
}

int32_t CSlideShow::AddEntry(uint32_t firstMin, uint32_t firstMax, uint32_t secondMin, uint32_t secondMax,
                             CBitmap* picture, int32_t effect) {
  // Returns 0 when the picture is null or allocation fails; when only the work pictures fail, the
  // entry has already been added.
  if (!picture) return 0;
  auto* entry = new (std::nothrow) TSlideEntry{1, firstMin, firstMax, picture, secondMin, secondMax, effect, nullptr};
  if (!entry) return 0;
  m_Entries.emplace_back(entry);
  AssignEffects();
  // A show made empty gets its current slide and work pictures with its first slide.
  if (!m_pCurrent) ResetToFirst();
  if (!MakeWorkBitmaps()) return 0;
  return 1;
}

void CSlideShow::AssignEffects() {
  for (auto& e : m_Entries) {
    // An index of -1 or past the end means no effect: such a slide is shown at once, without a
    // transition.
    const bool known = e->m_EffectIndex >= 0 && e->m_EffectIndex < static_cast<int32_t>(m_Effects.size());
    e->m_pEffect = known ? m_Effects[static_cast<size_t>(e->m_EffectIndex)].get() : nullptr;
  }
}

bool CSlideShow::MakeWorkBitmaps() {
  // A control without an area shows nothing; there is nothing to make for it.
  if (m_Width < 1 || m_Height < 1) return true;
  // The size comes from Attach only, so pictures made once still fit and are reused.
  if (m_WorkA.m_pData && m_WorkB.m_pData) return true;
  CScreenBase* screen = xCurrentScreen();
  for (CBitmap* work : {&m_WorkA, &m_WorkB}) {
    // A 24-bit RGB picture of the control's size, converted to the screen format while a screen
    // mode is active.
    if (!work->CreateRGB(m_Width, m_Height, 24, 8, 8, 8, 16, 8, 0, 0)) return false;
    if (screen && screen->GetActiveMode()) screen->MakeScreenFormat(work, 0);
  }
  return true;
}

void CSlideShow::ResetToFirst() {
  m_pPrevious = m_pPrevSelected = nullptr;
  m_pCurrent = m_pSelected = m_Entries.empty() ? nullptr : m_Entries.front().get();
  // m_Delay becomes the pause before the first slide, drawn from its first range.
  if (m_pCurrent) m_Delay = xClampTimerPeriod(RandomLong(m_pCurrent->m_FirstMin, m_pCurrent->m_FirstMax));
}

// ---- the list ----

TSlideEntry* CSlideShow::EntryAt(int32_t n) const {
  return n >= 0 && n < GetNumOfSlides() ? m_Entries[static_cast<size_t>(n)].get() : nullptr;
}

int32_t CSlideShow::IndexOf(const TSlideEntry* entry) const {
  for (size_t i = 0; i < m_Entries.size(); ++i)
    if (m_Entries[i].get() == entry) return static_cast<int32_t>(i);
  return -1;
}

// An entry not in the list, or null, gives the first slide; the last wraps to the first: with 3
// slides, index 2 gives (2 + 1) % 3 = 0.
TSlideEntry* CSlideShow::NextOf(const TSlideEntry* entry) const {
  if (m_Entries.empty()) return nullptr;
  const int32_t i = IndexOf(entry);
  return EntryAt(i < 0 ? 0 : (i + 1) % GetNumOfSlides());
}

int32_t CSlideShow::GetCurrentSlideNr() const { return IndexOf(m_pSelected); }

CBitmap* CSlideShow::GetEntryBitmap(int32_t n) {
  const TSlideEntry* e = EntryAt(n);
  return e ? e->m_pBitmap : nullptr;
}

// Next and Prev move only the cursor m_pSelected; Exchange is what puts the cursor's slide on
// show.
void CSlideShow::Next() {
  if (m_Entries.empty()) return;
  m_pPrevSelected = m_pSelected;
  m_pSelected = NextOf(m_pSelected);
}

void CSlideShow::Prev() {
  if (m_Entries.empty()) return;
  m_pPrevSelected = m_pSelected;
  const int32_t i = IndexOf(m_pSelected);
  // From the first slide, or from a cursor not in the list (index -1), the cursor goes to the
  // last.
  m_pSelected = EntryAt(i <= 0 ? GetNumOfSlides() - 1 : i - 1);
}

int32_t CSlideShow::Goto(int32_t n) {
  TSlideEntry* target = EntryAt(n);
  if (!target) return 0;
  // What is on show now is what the next exchange replaces.
  const bool hidden = !m_pControl || m_pControl->GetState() == XGUI_HIDDEN;
  m_pPrevSelected = hidden ? nullptr : m_pCurrent;
  m_pSelected = target;
  return 1;
}

// Removes the cursor's entry. When it is the slide on show, its timers stop and, if its picture is
// deleted, the control is hidden and cleared first.
int32_t CSlideShow::RemoveCurrentEntry(int32_t deletePicture) {
  const int32_t i = IndexOf(m_pSelected);
  if (i < 0) return 0;
  TSlideEntry* gone = m_pSelected;
  if (gone == m_pCurrent) {
    // The control must not keep showing a picture that goes, nor the show play a slide that did.
    RemoveAllTimers();
    m_EffectRunning = false;
    if (m_pControl && deletePicture && gone->m_OwnsBitmap) {
      HideControl();
      m_pControl->SetBitmap(nullptr, nullptr, nullptr, nullptr);
    }
  }
  if (deletePicture && gone->m_OwnsBitmap) delete gone->m_pBitmap;
  // Found before the erase; with a single slide nothing follows and the current pointer becomes
  // null.
  TSlideEntry* after = GetNumOfSlides() > 1 ? NextOf(gone) : nullptr;
  if (m_pPrevious == gone) m_pPrevious = nullptr;
  if (m_pPrevSelected == gone) m_pPrevSelected = nullptr;
  if (m_pCurrent == gone) m_pCurrent = after;
  m_Entries.erase(m_Entries.begin() + i);
  // The cursor's new entry: the one that took the removed one's place (the first past the end).
  m_pSelected = m_Entries.empty() ? nullptr : EntryAt(i < GetNumOfSlides() ? i : 0);
  return 1;
}

// ---- playing ----

bool CSlideShow::Rewind() {
  // Refused with no current slide or while m_OverPrevious is set; otherwise stops all timers and
  // starts again at the showing phase.
  if (!m_pCurrent || m_OverPrevious) return false;
  StopEffectTimer();
  RemoveAllTimers();
  ++m_Generation;
  m_Step = 0;
  m_Phase = SLIDE_PHASE_SHOWING;
  return true;
}

void CSlideShow::Start() {
  // TimerHandler is called directly, so the first slide begins at once, with no pause before it.
  if (Rewind()) TimerHandler(m_Delay);
}

// Waits ms first; when that timer fires, TimerHandler finds no effect running, removes it and
// begins the showing phase.
void CSlideShow::Start(uint32_t ms) {
  if (!Rewind()) return;
  m_Delay = xClampTimerPeriod(ms);
  AddTimer(m_Delay);
}

// Goes back to the first slide but leaves whatever is on the control; StopAndHide hides it.
void CSlideShow::Stop() {
  RemoveAllTimers();
  m_EffectRunning = false;
  ++m_Generation;
  ResetToFirst();
}

void CSlideShow::StopAndHide() {
  if (m_pCurrent) {
    HideControl();
    RestoreFlags();
    m_OverPrevious = 0;
  }
  Stop();
}

// Puts the cursor's slide on show. Without an effect it appears at once and the callback is told
// 0; with one, the effect runs forward from step 0 and the callback is told when it ends.
void CSlideShow::Exchange() {
  ++m_Generation;
  // A transition still running would go on drawing over this one.
  StopEffectTimer();
  m_pPrevious = m_pPrevSelected;
  m_pCurrent = m_pSelected;
  if (!m_pCurrent) return;
  if (!m_pCurrent->m_pEffect) {
    if (m_pControl) m_pControl->RemoveFlag(CNTRL_BMTRANS);
    ShowPicture(m_pCurrent->m_pBitmap);
    Tell(0);
    m_OverPrevious = 1;
    return;
  }
  // Undoes a flag removal left from an earlier direct show, so the transition is drawn with the
  // control's own flags.
  RestoreFlags();
  m_Step = 0;
  StartEffect(1);
}

// With animate and an effect, runs the effect backward from its last step to 0; otherwise hides
// the control at once and tells the callback 1.
void CSlideShow::RemovePicture(int32_t animate) {
  ++m_Generation;
  // A transition still running would bring the picture back.
  StopEffectTimer();
  m_OverPrevious = 0;
  if (animate && m_pCurrent && m_pCurrent->m_pEffect) {
    m_Step = m_pCurrent->m_pEffect->m_Steps;
    StartEffect(-1);
    return;
  }
  HideControl();
  Tell(1);
}

// ---- the control ----

void CSlideShow::ShowPicture(CBitmap* picture) {
  if (!m_pControl) return;
  // The same picture is given for all four bitmap slots of the control.
  m_pControl->SetBitmap(picture, picture, picture, picture);
  m_pControl->SetState(XGUI_RELEASED);
  m_pControl->Validate();
}

void CSlideShow::HideControl() {
  if (!m_pControl) return;
  m_pControl->SetState(XGUI_HIDDEN);
  m_pControl->Validate();
}

void CSlideShow::RestoreFlags() {
  if (!m_pControl) return;
  // Clears every bit outside the recorded creation flags, then sets those flags.
  m_pControl->RemoveFlag(~m_CreationFlags);
  m_pControl->SetFlag(m_CreationFlags);
}

void CSlideShow::Tell(uint32_t hiding) {
  // hiding is 1 when a picture has gone and 0 when one has come.
  if (m_pCallback) m_pCallback(m_pUser, m_pControl, hiding);
}

// ---- the timer step ----

void CSlideShow::StartEffect(int32_t direction) {
  // Needs m_pCurrent and its effect to be non-null; the caller sets m_Step before the call.
  const TSlideEffect& effect = *m_pCurrent->m_pEffect;
  StopEffectTimer();
  m_Direction = direction;
  // Forward runs frames 0 to steps, backward steps down to 0.
  m_Start = direction > 0 ? effect.m_Steps : 0;
  m_EffectPeriod = effect.m_Period;
  // The period is kept because StopEffectTimer has to remove the timer by that same period.
  m_EffectRunning = AddTimer(m_EffectPeriod) != 0;
}

void CSlideShow::StopEffectTimer() {
  if (m_EffectRunning) RemoveTimer(m_EffectPeriod);
  m_EffectRunning = false;
}

void CSlideShow::EffectStep() {
  const TSlideEffect& effect = *m_pCurrent->m_pEffect;
  const int32_t w = m_Width, h = m_Height;
  // Without work pictures (a control with no area) the steps still count, so the effect ends on
  // time.
  if (!m_WorkA.m_pData || !m_WorkB.m_pData) {
    m_Step += m_Direction;
    return;
  }
  // A picture smaller than the control leaves the rest uncovered by anything: the key colour.
  m_WorkA.Fill(&kGreen);
  // WorkA gets the current picture, then the mask frame for this step keyed over it.
  m_WorkA.Blt(m_pCurrent->m_pBitmap, 0, 0, 0, 0, w, h, BLT_MODE_COPY, 0, 0);
  if (effect.m_pMask && effect.m_FramesPerRow > 0) {
    // The frame's corner in 64 bits: a frame past the mask's end draws nothing.
    const int64_t x = static_cast<int64_t>(m_Step % effect.m_FramesPerRow) * w;
    const int64_t y = static_cast<int64_t>(m_Step / effect.m_FramesPerRow) * h;
    if (x < effect.m_pMask->m_Width && y < effect.m_pMask->m_Height)
      m_WorkA.Blt(effect.m_pMask, static_cast<int32_t>(x), static_cast<int32_t>(y), 0, 0, w, h, BLT_MODE_KEY, 0, 0);
  }
  // Shown over the previous slide, the base is that picture; otherwise the base is all key colour.
  if (m_pPrevious && m_pPrevious->m_pBitmap && m_OverPrevious) {
    m_WorkB.Blt(m_pPrevious->m_pBitmap, 0, 0, 0, 0, w, h, BLT_MODE_COPY, 0, 0);
  } else {
    m_WorkB.Fill(&kGreen);
  }
  // With the creation flag clear and no previous picture under it, the current picture fills the
  // base first.
  if (!(m_CreationFlags & CNTRL_BMTRANS) && !m_OverPrevious)
    m_WorkB.Blt(m_pCurrent->m_pBitmap, 0, 0, 0, 0, w, h, BLT_MODE_COPY, 0, 0);
  m_WorkA.PutPixel(0, 0, &kGreen);
  // In key mode the previous picture shows through wherever WorkA holds the key colour; otherwise
  // WorkA replaces the base.
  m_WorkB.Blt(&m_WorkA, 0, 0, 0, 0, w, h, m_OverPrevious ? BLT_MODE_KEY : BLT_MODE_COPY, 0, 0);
  if (m_OverPrevious && m_pControl) m_pControl->RemoveFlag(CNTRL_BMTRANS);
  ShowPicture(&m_WorkB);
  m_Step += m_Direction;
}

void CSlideShow::TimerHandler(uint32_t period) {
  if (!m_pCurrent) {
    RemoveTimer(period);
    return;
  }
  bool effectEnded = false;
  if (m_EffectRunning && m_pCurrent->m_pEffect) {
    // Forward ends once the step passes m_Start: with 3 steps, frames 0 to 3 are drawn and the
    // check at step 4 ends it; backward ends at step -1.
    const bool passed = m_Direction > 0 ? m_Step > m_Start : m_Step < m_Start;
    if (!passed) {
      EffectStep();
      return;
    }
    StopEffectTimer();
    m_Step = 0;
    const uint32_t hiding = m_Direction < 0 ? 1 : 0;
    // Taken before the callback, which may call Exchange, Stop or Release and so raise
    // m_Generation.
    const uint32_t generation = m_Generation;
    Tell(hiding);
    if (generation != m_Generation) return;  // the owner took the show elsewhere
    // A one-shot show never moves to the next slide: a hiding effect leaves the control hidden, an
    // appearing one leaves its picture as the base for the next exchange.
    if (m_OneShot) {
      if (hiding) {
        HideControl();
      } else {
        m_OverPrevious = 1;
      }
      return;
    }
    effectEnded = true;
  } else {
    // A plain delay timer fires once: it is removed here, and the phase adds the next one.
    StopEffectTimer();
    RemoveTimer(period);
  }
  if (m_Phase == SLIDE_PHASE_SHOWING) {
    PhaseShowing(effectEnded);
  } else if (m_Phase == SLIDE_PHASE_SHOWN) {
    PhaseShown(effectEnded);
  }
}

void CSlideShow::PhaseShowing(bool effectEnded) {
  // Without an effect the picture is shown directly and stays for a time drawn from the second
  // range; after an appearing effect only that time is started.
  if (effectEnded || !m_pCurrent->m_pEffect) {
    const bool showNow = !effectEnded;
    // The flag is dropped only for a direct show, and only in a show that has effects.
    if (showNow && !m_Effects.empty() && m_pControl) m_pControl->RemoveFlag(CNTRL_BMTRANS);
    m_Delay = xClampTimerPeriod(RandomLong(m_pCurrent->m_SecondMin, m_pCurrent->m_SecondMax));
    m_Phase = SLIDE_PHASE_SHOWN;
    AddTimer(m_Delay);
    if (showNow) ShowPicture(m_pCurrent->m_pBitmap);
    return;
  }
  StartEffect(1);
}

void CSlideShow::PhaseShown(bool effectEnded) {
  TSlideEntry* next = NextOf(m_pCurrent);
  // A next slide whose first range is 0 to 0 comes straight over this one, so this slide does not
  // run its effect backward first.
  const bool nextAtOnce = next->m_FirstMin == 0 && next->m_FirstMax == 0;
  if (!effectEnded && m_pCurrent->m_pEffect && !nextAtOnce) {
    // The slide goes the way it came.
    m_Step = m_pCurrent->m_pEffect->m_Steps;
    StartEffect(-1);
    return;
  }
  m_pPrevious = m_pCurrent;
  m_pCurrent = next;
  uint32_t delay = RandomLong(m_pCurrent->m_FirstMin, m_pCurrent->m_FirstMax);
  // Next first range 0..0 gives 0 here; the timer then gets 1 and EffectStep composes over the
  // previous picture. Any other delay hides the control first.
  if (delay == 0) {
    // No pause: the next slide comes over the one still shown.
    delay = 1;
    m_OverPrevious = 1;
  } else {
    HideControl();
    RestoreFlags();
    m_OverPrevious = 0;
  }
  m_Delay = xClampTimerPeriod(delay);
  m_Phase = SLIDE_PHASE_SHOWING;
  AddTimer(m_Delay);
}
