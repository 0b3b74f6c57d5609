/*
 * Steps a timer-driven loop through a resource list of lamp entries, setting each named control's
 * state. Set stores the dialog, resources, list name and random-delay bounds; Start checks the
 * list once, then Step lights entries up to the first one that waits and arms a timer for that
 * wait. TimerHandler answers only the armed period, so each expiry runs one more Step. The list is
 * read again on every step, so a changed or shorter list is followed.
 */
#include "casino/connection/lightsequence.h"

#include "ostrel/controls/controlbase.h"
#include "ostrel/crypto/random.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"

LightSequence::~LightSequence() { Stop(); }

int32_t LightSequence::Set(CDialog* dialog, CResData* resources, const char* listName, uint32_t minimumDelay,
                           uint32_t maximumDelay) {
  // Any running sequence is stopped first, even when the new settings are then refused.
  Stop();
  if (!resources || !listName || !*listName) return 0;
  m_pDialog = dialog;
  m_pRes = resources;
  m_ListName = listName;
  m_MinDelay = minimumDelay;
  m_MaxDelay = maximumDelay;
  m_Position = 0;
  return 1;
}

bool LightSequence::ReadList(std::vector<SEntry>& entries) {
  entries.clear();
  if (!m_pRes || !m_pRes->EnterDataChunk()) return false;
  // The data chunk is always left again, whether or not the named list was found.
  const bool found = m_pRes->FindSubChunk(m_ListName.c_str()) && m_pRes->EnterChunk();
  if (found) {
    for (int32_t more = m_pRes->FirstItem(); more && m_pRes->ItemExists(); more = m_pRes->NextItem(0)) {
      if (m_pRes->IsComment()) continue;
      SEntry e{false, {}, 0, 0};
      const char* name = m_pRes->GetString(0);
      // A malformed entry is kept but marked invalid, so positions still match the list's lines;
      // comments are skipped and take none.
      e.m_Valid = name && m_pRes->GetBool(1, &e.m_On) && m_pRes->GetULong(2, &e.m_Delay);
      if (name) e.m_Name = name;
      entries.push_back(e);
    }
    m_pRes->ExitChunk();
  }
  m_pRes->ExitDataChunk();
  return found;
}

int32_t LightSequence::Start() {
  Stop();
  m_Missing.clear();
  std::vector<SEntry> entries;
  if (!ReadList(entries)) {
    xprintf("LightSequence::Start: no list %s", m_ListName.c_str());
    return 0;
  }
  bool waits = false;
  // A random entry counts as waiting here, although its drawn delay may be 0.
  for (const SEntry& e : entries) waits = waits || (e.m_Valid && e.m_Delay != 0);
  if (!waits) {
    xprintf("LightSequence::Start: the list %s never waits", m_ListName.c_str());
    return 0;
  }
  m_Position = 0;
  m_Running = 1;
  Step();
  return 1;
}

void LightSequence::Stop() {
  RemoveAllTimers();
  m_Running = 0;
  m_Delay = 0;
}

void LightSequence::TimerHandler(uint32_t period) {
  // A period other than the one armed is ignored, as is any expiry after Stop.
  if (!m_Running || period != m_Delay) return;
  RemoveTimer(period);
  Step();
}

// Minimum 200 and maximum 600 give 200 plus xRand(400); equal bounds give the minimum.
uint32_t LightSequence::RandomDelay() const {
  // A minimum above the maximum would wrap the span into weeks.
  return m_MaxDelay > m_MinDelay ? m_MinDelay + xRand(m_MaxDelay - m_MinDelay) : m_MinDelay;
}

void LightSequence::Light(const SEntry& entry) {
  int32_t id = 0;
  CControlBase* control = nullptr;
  if (m_pRes->GetResId(entry.m_Name.c_str(), &id) && id != 0 && m_pDialog)
    control = m_pDialog->GetCtrl(id);
  if (!control) {
    // set::insert reports a new name only once, so each missing lamp is logged once per run.
    if (m_Missing.insert(entry.m_Name).second)
      xprintf("LightSequence: the list %s names %s, which the dialog lacks", m_ListName.c_str(),
              entry.m_Name.c_str());
    return;
  }
  control->SetState(entry.m_On ? LIGHTSEQUENCE_STATE_ON : LIGHTSEQUENCE_STATE_OFF);
}

void LightSequence::Step() {
  std::vector<SEntry> entries;
  // A list that vanished or became empty stops the sequence.
  if (!ReadList(entries) || entries.empty()) {
    Stop();
    return;
  }
  for (size_t chained = 0; chained < entries.size(); ++chained) {
    // Guards a position left beyond the end when the list shrank between steps.
    if (m_Position >= entries.size()) m_Position = 0;
    const SEntry& entry = entries[m_Position];
    m_Position = (m_Position + 1) % entries.size();
    if (!entry.m_Valid) continue;
    Light(entry);
    const uint32_t delay = entry.m_Delay == LIGHTSEQUENCE_RANDOM ? RandomDelay() : entry.m_Delay;
    if (delay != 0) {
      // The wait is clamped to what the timer accepts, and the stored m_Delay is what TimerHandler
      // later matches.
      m_Delay = xClampTimerPeriod(delay);
      AddTimer(m_Delay);
      return;
    }
  }
  // A whole round without a wait (random waits of 0): the rest waits for the next pass.
  m_Delay = 1;
  AddTimer(m_Delay);
}
