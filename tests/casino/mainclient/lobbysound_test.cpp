// The lobby's sounds and music on the test clock, heard by the recording sound device: which
// sample started, how often, and when the music begins.
#include <gtest/gtest.h>

#include <string>

#include "common/options/optionids.h"
#include "common/options/options.h"
#include "ostrel/sound/milesmusic.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrel/system/globals.h"
#include "mainclientfixture.h"

namespace {

// The recording sound device is asked by content: StartsOf counts how often a sample with exactly
// the given bytes was started, and Forget clears what it heard.
class LobbySound : public CMainClientTest {
 protected:
  void SetUp() override {
    CMainClientTest::SetUp();
    m_Sound.LetVoicesSound(true);
  }
  // The click sample is compared by the bytes of its shipped file, so this reads the file the
  // client loads.
  std::string Click() const { return ReadWholeFile(m_Folder.File("sounds/click.wav")); }
  // The start and menu loops are test waves that differ only in TestWave's second argument, which
  // is enough for StartsOf to tell them apart.
  static std::string StartSound() { return TestWave(500, 300); }
  static std::string MenuSound() { return TestWave(500, 400); }
  // Options as the player saves them; ReloadOptions reads the file again.
  void SaveOption(int32_t id, int32_t value) {
    COptions* options = m_pClient->GetOptions();
    // The music source is a number and every other option saved here is a flag, hence SetLong for
    // it and SetBool for the rest.
    if (id == OPTION_MUSICSOURCE)
      ASSERT_EQ(options->SetLong(id, value), 1);
    else
      ASSERT_EQ(options->SetBool(id, value), 1);
    ASSERT_EQ(options->Save(), 1);
  }
  CMilesMusic& Music() { return *m_pClient->GetMusic(); }
};

// Start-up plays the greeting once. Neither a second request, nor the start screen's step coming
// back, nor a request after the sample was stopped starts it again.
TEST_F(LobbySound, TheGreetingPlaysOncePerRun) {
  ASSERT_EQ(StartPlain(), 1);
  EXPECT_EQ(m_Sound.StartsOf(Greeting()), 1);
  m_pClient->PlayLobbySound(LOBBYSOUND_GREETING, 0);
  m_pClient->m_nStartupStep = MC_STEP_SHOWSTART;  // plays it again, as the start screen returns
  Frames(3);
  m_pClient->GetSamples()->Stop(LOBBYSOUND_GREETING);
  m_pClient->PlayLobbySound(LOBBYSOUND_GREETING, 0);
  EXPECT_EQ(m_Sound.StartsOf(Greeting()), 1);
}

// Two passes over four kinds: each pass starts both clicks (two starts each). The start loop,
// still playing since start-up, is not started again (none after Forget). The menu loop starts on
// the first pass only, since it still plays on the second.
TEST_F(LobbySound, ClicksPlayAtOnceTheLoopsOnlyWhenSilent) {
  ASSERT_EQ(StartPlain(), 1);
  // Start-up played the start screen's sound (the sound option is on).
  EXPECT_EQ(m_Sound.StartsOf(StartSound()), 1);
  EXPECT_EQ(m_pClient->GetSamples()->IsPlaying(LOBBYSOUND_START), 1);
  m_Sound.Forget();
  for (int i = 0; i < 2; ++i) {
    m_pClient->PlayLobbySound(LOBBYSOUND_CLICK, 0);
    m_pClient->PlayLobbySound(LOBBYSOUND_CLICK2, 0);
    m_pClient->PlayLobbySound(LOBBYSOUND_START, 0);
    m_pClient->PlayLobbySound(LOBBYSOUND_MENU, 0);
  }
  EXPECT_EQ(m_Sound.StartsOf(Click()), 2);
  EXPECT_EQ(m_Sound.StartsOf(TestWave(60, 100)), 2);
  EXPECT_EQ(m_Sound.StartsOf(StartSound()), 0);
  EXPECT_EQ(m_Sound.StartsOf(MenuSound()), 1);
  // Once the start loop is stopped, the next request starts it again.
  m_pClient->StopLobbySound(LOBBYSOUND_START);
  EXPECT_EQ(m_pClient->GetSamples()->IsPlaying(LOBBYSOUND_START), 0);
  m_pClient->PlayLobbySound(LOBBYSOUND_START, 0);
  EXPECT_EQ(m_Sound.StartsOf(StartSound()), 1);
  m_pClient->PlayLobbySound(7, 0);  // no such kind
}

// With m_bSoundEffects cleared, both playing and stopping are skipped, so the start loop begun at
// start-up keeps playing.
TEST_F(LobbySound, WithSoundsOffNothingPlaysOrStops) {
  ASSERT_EQ(StartPlain(), 1);
  m_pClient->m_bSoundEffects = 0;
  m_Sound.Forget();
  for (int32_t kind = 0; kind <= 4; ++kind) m_pClient->PlayLobbySound(kind, 0);
  EXPECT_EQ(m_Sound.Starts(), 0);
  m_pClient->StopLobbySound(LOBBYSOUND_START);
  EXPECT_EQ(m_pClient->GetSamples()->IsPlaying(LOBBYSOUND_START), 1);
}

// Before StartUp there are no samples or music to reach: plays, stops and a reload with resume all
// start nothing.
TEST_F(LobbySound, BeforeStartUpTheSoundsAreNone) {
  ASSERT_NE(MakeClient(), nullptr);
  for (int32_t kind = 0; kind <= 4; ++kind) {
    m_pClient->PlayLobbySound(kind, 0);
    m_pClient->StopLobbySound(kind);
  }
  m_pClient->ReloadOptions(1);
  EXPECT_EQ(m_Sound.Starts(), 0);
  EXPECT_EQ(m_Sound.MusicStarts(), 0);
}

// MUSICATSPEECH: the music starts with the greeting; without it, after the greeting ended, at the
// next end of a 2000 ms wait.
TEST_F(LobbySound, TheMusicStartsWithTheGreeting) {
  ASSERT_EQ(StartPlain(), 1);
  // With MUSICATSPEECH the music begins during start-up, and 300 further frames do not begin it a
  // second time.
  EXPECT_EQ(m_Sound.MusicStarts(), 1);
  Frames(300);
  EXPECT_EQ(m_Sound.MusicStarts(), 1);
}

TEST_F(LobbySound, WithoutMusicAtSpeechTheMusicWaitsForTheGreeting) {
  EditMainScript("MUSICATSPEECH = TRUE", "MUSICATSPEECH = FALSE");
  ASSERT_EQ(StartPlain(), 1);
  EXPECT_EQ(m_Sound.MusicStarts(), 0);
  // 200 frames took 4000 ms, that is 20 ms a frame. The greeting, 3000 ms long, still plays when
  // the first 2000 ms wait ends, so the music starts at the second, 4000 ms after start.
  const uint32_t start = xGetTime();
  const int32_t frames = Frames(1000, [&] { return m_Sound.MusicStarts() > 0; });
  ASSERT_EQ(m_Sound.MusicStarts(), 1);
  // The greeting lasts 3000 ms: still on at the end of the first wait, over by the second.
  EXPECT_EQ(frames, 200);
  EXPECT_EQ(xGetTime() - start, 4000u);
  EXPECT_EQ(m_pClient->GetSamples()->IsPlaying(LOBBYSOUND_GREETING), 0);
  Frames(500);
  EXPECT_EQ(m_Sound.MusicStarts(), 1);
}

TEST_F(LobbySound, AFrameTimeOfZeroCountsAsOneMillisecond) {
  EditMainScript("MUSICATSPEECH = TRUE", "MUSICATSPEECH = FALSE");
  ASSERT_EQ(StartPlain(), 1);
  // With the minimum frame time at 0 and the clock moved 1 ms a pass, each pass counts 1 ms. The
  // same two 2000 ms waits therefore put the music's start at pass 4000.
  SetMinimumFrameTime(0);
  int32_t startedAt = 0;
  for (int32_t pass = 1; pass <= 4500; ++pass) {
    m_pClock->Advance(1);
    ASSERT_EQ(m_pClient->Ticker(), 1);
    if (!startedAt && m_Sound.MusicStarts()) startedAt = pass;
  }
  EXPECT_EQ(startedAt, 4000);
  EXPECT_EQ(m_Sound.MusicStarts(), 1);
}

// Sound turned off disables the sample container and stops all three loops; afterwards even a
// click starts nothing.
TEST_F(LobbySound, SoundsOffStopsTheLoopsAndDisablesTheSamples) {
  ASSERT_EQ(StartPlain(), 1);
  m_pClient->PlayLobbySound(LOBBYSOUND_MENU, 0);
  SaveOption(OPTION_SOUND, 0);
  m_pClient->ReloadOptions(0);
  CSampleContainer& samples = *m_pClient->GetSamples();
  EXPECT_EQ(samples.IsEnabled(), 0);
  EXPECT_EQ(samples.IsPlaying(LOBBYSOUND_START), 0);
  EXPECT_EQ(samples.IsPlaying(LOBBYSOUND_MENU), 0);
  EXPECT_EQ(samples.IsPlaying(LOBBYSOUND_GREETING), 0);
  m_Sound.Forget();
  m_pClient->PlayLobbySound(LOBBYSOUND_CLICK, 0);
  EXPECT_EQ(m_Sound.Starts(), 0);

  // On again: the start screen's sound, or past the start screen the lobby's.
  SaveOption(OPTION_SOUND, 1);
  m_pClient->ReloadOptions(0);
  EXPECT_EQ(samples.IsEnabled(), 1);
  EXPECT_EQ(m_Sound.StartsOf(StartSound()), 1);
  EXPECT_EQ(m_Sound.StartsOf(MenuSound()), 0);
  // Past the start screen, the reload chooses the menu loop instead of the start screen's sound.
  m_pClient->m_nStartupStep = MC_STEP_DONE;
  m_pClient->ReloadOptions(0);
  EXPECT_EQ(m_Sound.StartsOf(MenuSound()), 1);
}

TEST_F(LobbySound, TheMusicOptionStartsResumesOrStops) {
  ASSERT_EQ(StartPlain(), 1);
  ASSERT_EQ(Music().GetMusicState(), MUSIC_PLAYING);
  EXPECT_STREQ(Music().GetTrackName(), "sounds/tune.mid");
  SaveOption(OPTION_MUSIC, 0);
  m_pClient->ReloadOptions(1);
  EXPECT_EQ(Music().GetMusicState(), MUSIC_STOPPED);

  // On again without resume: a stopped music stays stopped.
  SaveOption(OPTION_MUSIC, 1);
  m_Sound.Forget();
  m_pClient->ReloadOptions(0);
  EXPECT_EQ(Music().GetMusicState(), MUSIC_STOPPED);
  EXPECT_EQ(m_Sound.MusicStarts(), 0);
  // Only a reload with resume (1) starts stopped music again, and it counts as a new music start.
  m_pClient->ReloadOptions(1);
  EXPECT_EQ(Music().GetMusicState(), MUSIC_PLAYING);
  EXPECT_EQ(m_Sound.MusicStarts(), 1);

  // A paused music resumes, without starting over.
  Music().Pause();
  m_Sound.Forget();
  m_pClient->ReloadOptions(1);
  EXPECT_EQ(Music().GetMusicState(), MUSIC_PLAYING);
  EXPECT_EQ(m_Sound.MusicStarts(), 0);
}

// One case: the client state, whether the launcher allows the jukebox, the saved music source, and
// the jukebox value expected after the reload.
struct SJukeboxRow {
  int32_t m_State;
  int32_t m_LauncherAllows;
  int32_t m_Source;
  int32_t m_Jukebox;
};

TEST_F(LobbySound, ThePlayersOwnMusicPlaysInTheStartScreenOnlyWhereAllowed) {
  // Own music turns the jukebox on in the lobby whatever the launcher says, and in start-up only
  // where the launcher allows it. Built-in music never turns it on.
  const SJukeboxRow rows[] = {
      {MC_STARTUP, 1, OPTION_MUSIC_OWNFILE, 1},
      {MC_STARTUP, 0, OPTION_MUSIC_OWNFILE, 0},
      {MC_LOBBY, 0, OPTION_MUSIC_OWNFILE, 1},
      {MC_LOBBY, 1, OPTION_MUSIC_BUILTIN, 0},
      {MC_STARTUP, 1, OPTION_MUSIC_BUILTIN, 0},
  };
  ASSERT_EQ(StartPlain(), 1);
  for (const SJukeboxRow& row : rows) {
    SCOPED_TRACE(std::to_string(row.m_State) + " " + std::to_string(row.m_LauncherAllows) + " " +
                 std::to_string(row.m_Source));
    m_pClient->m_nState = row.m_State;
    m_pClient->m_bJukeboxInLauncher = row.m_LauncherAllows;
    SaveOption(OPTION_MUSICSOURCE, row.m_Source);
    m_pClient->ReloadOptions(0);
    EXPECT_EQ(Music().GetJukebox(), row.m_Jukebox);
  }
  // The saved music file reaches the music as its extra path on the next reload.
  ASSERT_EQ(m_pClient->GetOptions()->SetString(OPTION_MUSICFILE, "mymusic"), 1);
  ASSERT_EQ(m_pClient->GetOptions()->Save(), 1);
  m_pClient->ReloadOptions(0);
  EXPECT_STREQ(Music().GetExtraMusicPath(), "mymusic");
}

}  // namespace
