/*
 * Plays one music track at a time through the sound device: either a named piece or, in jukebox
 * mode, random tracks found in an extra folder. Load opens names containing .mp3 or .mus as a
 * stream and other names, through a CMilesFile, as a MIDI sequence, leaving the track paused;
 * Start, Pause, Resume, Stop and Rewind then drive the device handle. The device's end callback
 * sets m_AtEnd, which Ticker reads after delivering end notices. Ticker also follows window focus
 * by muting and pausing, and with the jukebox on it steps a small state machine that loads and
 * starts the next track once the current one ends.
 */
#include "ostrel/sound/milesmusic.h"

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ostrel/base/paths.h"
#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/crypto/random.h"
#include "ostrel/sound/milesfile.h"
#include "ostrel/sound/soundstate.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/runtimeobjects.h"
#include "platform/files/resolver.h"
#include "platform/sound/soundfile.h"

namespace {
// Minimum time between jukebox steps, in xGetTime units; a track change takes two further steps
// after the end is seen.
constexpr uint32_t kJukeboxStepInterval = 2000;
// This order is the order of ListTracks' groups, so all .mp3 files come first, then .mid, then
// .xmi.
const char* const kTrackPatterns[] = {".mp3", ".mid", ".xmi"};

// When set, it decides whether the program counts as focused, in place of the current screen.
TMusicFocusFunc g_FocusSource = nullptr;

// A name that ends with the suffix, without case, after at least one character of its own.
bool HasSuffixAfterNameNoCase(const std::string& name, const char* suffix) {
  const size_t n = xStrlen(suffix);
  // The strict size check makes a bare ".mp3" fail, while "a.mp3" or "A.MP3" match.
  return name.size() > n && xStricmp(name.c_str() + name.size() - n, suffix) == 0;
}

// The folder's files of each pattern in turn, each group in name order.
std::vector<std::string> ListTracks(const char* folder) {
  std::vector<std::string> names;
  const std::string resolved = PlatformResolvePath(folder);
  if (DIR* dir = opendir(resolved.c_str())) {
    while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
  }
  // Sorting once keeps name order inside each pattern's group: files b.mid, c.mp3 and a.mp3 give
  // a.mp3, c.mp3, b.mid.
  std::sort(names.begin(), names.end());
  std::string prefix = folder;
  // Paths keep the folder as given; a slash is added only when the folder does not already end
  // with a separator.
  if (!prefix.empty() && !xIsPathSeparator(prefix.back())) prefix += '/';
  std::vector<std::string> tracks;
  for (const char* pattern : kTrackPatterns) {
    for (const std::string& name : names) {
      const std::string path = prefix + name;
      if (HasSuffixAfterNameNoCase(name, pattern) && PlatformFileExists(path.c_str())) tracks.push_back(path);
    }
  }
  return tracks;
}

void ReplaceText(char*& field, const char* text) {
  // The copy is made before the old text is freed, so text may point into field itself.
  char* copy = text ? xStrdup(text) : nullptr;
  xFree(field);
  field = copy;
}

bool IsStreamName(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = xToLowerAscii(c);
  // The extension is matched anywhere in the name, not only at its end.
  return lower.find(".mp3") != std::string::npos || lower.find(".mus") != std::string::npos;
}
}  // namespace

void xSetMusicFocusSource(TMusicFocusFunc source) { g_FocusSource = source; }

CMilesMusic::CMilesMusic() : m_LastStep(xGetTime()) {
  // Only the first object made while sound is available becomes the global music.
  if (IsSoundAvailable() && sglb && !sglb->m_pMusic) sglb->m_pMusic = this;
}

CMilesMusic::~CMilesMusic() {
  // Only this object is unregistered, so a different registered object is left in place.
  if (sglb && sglb->m_pMusic == this) sglb->m_pMusic = nullptr;
  Unload();
  m_Tracks.KillAllData();
  xFree(m_pExtraPath);
  xFree(m_pCurrent);
  xFree(m_pRequested);
}

// Called by the device with the user pointer given in Load; it only marks the end and leaves the
// handle open.
void CMilesMusic::OnEnd(TSoundHandle, void* user) { static_cast<CMilesMusic*>(user)->SetAtEnd(1); }

void CMilesMusic::Unload() {
  if (CSoundDevice* device = xSoundDevice(); device && Handle()) device->CloseMusic(Handle());
  // Both handles are cleared whichever one was open, and the file reference is dropped so its
  // cache entry can be swept.
  m_hSequence = 0;
  m_hStream = 0;
  m_Loaded = 0;
  m_pFile->Unload();
}

const char* CMilesMusic::PickTrack() {
  const int32_t count = m_Tracks.GetNumNodes();
  if (count <= 0) return nullptr;
  int32_t pick = 0;
  if (count > 1) {
    // The last pick is avoided only while it is still a valid index; after the track list is
    // rebuilt it is -1.
    const bool avoid = m_LastPick >= 0 && m_LastPick < count;
    pick = static_cast<int32_t>(xRand(static_cast<uint32_t>(avoid ? count - 1 : count)));
    // The draw from count - 1 values is shifted past the last pick: with four tracks and last pick
    // 2, a draw of 2 becomes 3, so 2 never repeats.
    if (avoid && pick >= m_LastPick) ++pick;
  }
  m_LastPick = pick;
  return static_cast<const char*>(m_Tracks.Get(pick));
}

int32_t CMilesMusic::Load(const char* name) {
  CSoundDevice* device = xSoundDevice();
  if (!device) return 0;
  std::string track = name ? name : "";
  // The requested name is kept even while the jukebox plays, so switching the jukebox off can go
  // back to that piece.
  if (name && (!m_pRequested || xStricmp(name, m_pRequested) != 0)) ReplaceText(m_pRequested, name);

  if (m_Jukebox && m_HasTracks) {
    // While the jukebox plays, a named request is only recorded; a null name asks for a random
    // track.
    if (name) return 1;
    const char* pick = PickTrack();
    if (pick) track = pick;
    name = pick;
  }
  Stop();
  if (!name) return 0;
  // If the same track is already loaded, it is only rewound, not reopened.
  if (m_Loaded && m_pCurrent && xStricmp(track.c_str(), m_pCurrent) == 0) return Rewind();

  Unload();
  ReplaceText(m_pCurrent, track.c_str());
  TSoundHandle h = 0;
  if (IsStreamName(track)) {
    h = m_hStream = device->OpenStream(track.c_str());
  } else if (m_pFile->Load(track.c_str()) && m_pFile->GetFileType() == SOUNDFILE_MIDI) {
    h = m_hSequence = device->OpenSequence(m_pFile->GetImage(), m_pFile->GetImageSize());
  }
  if (!h) {
    // Forget the name, or asking for it again would only rewind nothing.
    Unload();
    ReplaceText(m_pCurrent, nullptr);
    return 0;
  }
  if (!m_Jukebox || !m_HasTracks) {
    // A loop count of 0 repeats a named piece endlessly. Jukebox tracks keep the device's loop
    // count, so they end and fire OnEnd, and they play at half the jukebox volume.
    device->SetMusicLoopCount(h, 0);
  } else {
    device->SetMusicVolume(h, SoundClamp127(static_cast<int32_t>(m_JukeboxVolume / 2)));
  }
  device->SetMusicEndCallback(h, OnEnd, this);
  // A loaded track starts paused and needs Start to play.
  m_Loaded = 1;
  m_State = MUSIC_PAUSED;
  m_AtEnd = 0;
  return 1;
}

int32_t CMilesMusic::Start(int32_t loop, int32_t wait) {
  CSoundDevice* device = xSoundDevice();
  if (!device || !m_Loaded) return 0;
  // End notices are delivered first, so a piece that has just ended is seen as ended and not
  // restarted.
  device->DeliverEndNotices();
  if (m_AtEnd) return 0;
  const int32_t status = device->MusicStatus(Handle());
  if (status == SOUND_STATUS_PAUSED) {
    device->ResumeMusic(Handle());
  } else if (status != SOUND_STATUS_PLAYING) {
    device->StartMusic(Handle());
  }
  m_State = MUSIC_PLAYING;
  // An endless piece never ends: waiting for it would hang the program.
  if (wait && !loop && device->GetMusicLoopCount(Handle()) != 0) {
    // The wait pumps whole frames through xHandler and stops early when xHandler returns a quit
    // code.
    while (IsPlaying()) {
      if (xHandler() != 0) break;
    }
  }
  return 1;
}

int32_t CMilesMusic::Pause() {
  CSoundDevice* device = xSoundDevice();
  if (!device || !m_Loaded) return 0;
  device->PauseMusic(Handle());
  m_State = MUSIC_PAUSED;
  return 1;
}

int32_t CMilesMusic::Resume() {
  CSoundDevice* device = xSoundDevice();
  if (!device || !m_Loaded || m_AtEnd) return 0;
  device->ResumeMusic(Handle());
  m_State = MUSIC_PLAYING;
  return 1;
}

int32_t CMilesMusic::Stop() {
  CSoundDevice* device = xSoundDevice();
  if (!device || !m_Loaded) return 0;
  if (m_Jukebox && m_HasTracks && !m_AtEnd) return 1;  // the jukebox lets a track play out
  // Sequences are ended; streams are paused and set back to 0 ms, so a later Start plays them from
  // the beginning.
  if (m_hSequence) {
    device->EndMusic(m_hSequence);
  } else {
    device->PauseMusic(m_hStream);
    device->SetMusicMsPosition(m_hStream, 0);
  }
  m_State = MUSIC_STOPPED;
  return 1;
}

int32_t CMilesMusic::Rewind() {
  CSoundDevice* device = xSoundDevice();
  if (!device || !m_Loaded) return 0;
  device->SetMusicMsPosition(Handle(), 0);
  m_AtEnd = 0;
  return 1;
}

int32_t CMilesMusic::IsPlaying() {
  if (CSoundDevice* device = xSoundDevice()) device->DeliverEndNotices();
  return m_Loaded && m_State == MUSIC_PLAYING;
}

int32_t CMilesMusic::SetVolume(int32_t volume) {
  CSoundDevice* device = xSoundDevice();
  if (!device || !m_Loaded) return 0;
  // Volumes are halved going in and doubled coming out: SetVolume(200) sets 100 and GetVolume then
  // gives 200, while 201 also reads back as 200.
  device->SetMusicVolume(Handle(), SoundClamp127(volume / 2));
  return 1;
}

int32_t CMilesMusic::GetVolume() {
  CSoundDevice* device = xSoundDevice();
  return device && m_Loaded ? device->GetMusicVolume(Handle()) * 2 : 0;
}

int32_t CMilesMusic::SetLoopCount(int32_t count) {
  CSoundDevice* device = xSoundDevice();
  if (!device || !m_Loaded) return 0;
  device->SetMusicLoopCount(Handle(), count);
  return 1;
}

int32_t CMilesMusic::GetLoopCount() {
  CSoundDevice* device = xSoundDevice();
  return device && m_Loaded ? device->GetMusicLoopCount(Handle()) : 0;
}

int32_t CMilesMusic::GetStatus() {
  CSoundDevice* device = xSoundDevice();
  return device && m_Loaded ? device->MusicStatus(Handle()) : 0;
}

int32_t CMilesMusic::GetPosition() {
  CSoundDevice* device = xSoundDevice();
  if (!device || !m_Loaded) return 0;
  int32_t total = 0, current = 0;
  // Only the current position is returned; the total length is discarded.
  device->MusicMsPosition(Handle(), &total, &current);
  return current;
}

int32_t CMilesMusic::SetPosition(int32_t ms) {
  CSoundDevice* device = xSoundDevice();
  if (!device || !m_Loaded) return 0;
  device->SetMusicMsPosition(Handle(), ms);
  return 1;
}

void CMilesMusic::SetAtEnd(int32_t atEnd) {
  m_AtEnd = atEnd;
  // Reaching the end also counts as stopped, so IsPlaying turns false.
  if (atEnd) m_State = MUSIC_STOPPED;
}

int32_t CMilesMusic::SetExtraMusicPath(const char* folder) {
  if (!folder) return 0;
  // The same folder again, compared without case, keeps both the track list and the current track.
  if (m_pExtraPath && xStricmp(folder, m_pExtraPath) == 0) return 1;
  ReplaceText(m_pExtraPath, folder);
  m_Tracks.KillAllData();
  for (const std::string& track : ListTracks(folder)) m_Tracks.InsertLast(xStrdup(track.c_str()));
  // A freshly built list has no last pick to avoid.
  m_LastPick = -1;
  m_HasTracks = m_Tracks.GetNumNodes() > 0;
  if (m_HasTracks && m_Jukebox) Load(nullptr);
  return 1;
}

void CMilesMusic::SetJukebox(int32_t on) {
  on = on ? 1 : 0;
  if (on == m_Jukebox) return;
  m_Jukebox = on;
  // Going back to step 0 lets a jukebox that halted after a failure try again.
  m_Step = 0;
  if (on && m_HasTracks) {
    Load(nullptr);
  } else if (m_pRequested) {
    // The name is copied first because Load may replace m_pRequested and free the text it points
    // to.
    const std::string requested = m_pRequested;
    Load(requested.c_str());
  }
}

void CMilesMusic::FollowFocus() {
  const int32_t active = g_FocusSource ? g_FocusSource() : xCurrentScreenActive();
  // m_Inactive makes each change of focus act only once. Losing focus saves the master volume and
  // play state; regaining focus restores them and resumes only what was playing.
  if (!active && !m_Inactive) {
    m_Inactive = 1;
    m_SavedMasterVolume = GetMasterVolume();
    SetMasterVolume(0);
    m_SavedState = m_State;
    if (m_State == MUSIC_PLAYING) Pause();
  } else if (active && m_Inactive) {
    m_Inactive = 0;
    SetMasterVolume(m_SavedMasterVolume);
    if (m_SavedState == MUSIC_PLAYING) Resume();
  }
}

void CMilesMusic::StepJukebox() {
  // Each call makes one move: step 0 waits for the end, 1 loads the next track, 2 starts it and
  // returns to 0. A failed load or start goes to step 3.
  switch (m_Step) {
    case 0:
      if (m_AtEnd) m_Step = 1;
      break;
    case 1:
      m_Step = Load(nullptr) ? 2 : 3;
      break;
    case 2:
      m_Step = Start() ? 0 : 3;
      break;
    default:
      break;  // halted until the jukebox is switched off and on
  }
}

void CMilesMusic::Ticker() {
  CSoundDevice* device = xSoundDevice();
  if (!device) return;
  // End notices are delivered on every call, even when the jukebox is off.
  device->DeliverEndNotices();
  FollowFocus();
  if (!m_Jukebox || !m_HasTracks) return;
  // Steps follow elapsed time, whatever the frame rate.
  const uint32_t now = xGetTime();
  if (xTimeDiff(m_LastStep, now) < kJukeboxStepInterval) return;
  m_LastStep = now;
  StepJukebox();
}
