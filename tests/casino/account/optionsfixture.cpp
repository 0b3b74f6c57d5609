/*
 * Implements the options fixture. CRecordedMusic records each call by name and moves the music
 * state as a player would, without playing anything. SetUp copies the shipped scripts into the
 * test folder, writes a game status list, starts the client and then runs MakeObjects, which
 * builds the option set, games list, music player and click sample. DropObjects releases those
 * objects with the window first, and Restart wraps a client restart between DropObjects and
 * MakeObjects. Open replaces any earlier window before building the next one on the same objects,
 * and Run drives it frame by frame.
 */
#include "optionsfixture.h"

#include <exception>

#include "casino/startup/clientresources.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"
#include "support/controlreaders.h"
#include "support/tempdir.h"
#include "support/testpaths.h"

// The option ids and names that TheClientsOptionSetSurvivesTheWindow requires to still be present
// after the window closes.
const std::vector<std::pair<int32_t, std::string>> kOptionNames = {
    {420000, "OPT_DISPLAYMODE"}, {420010, "OPT_MUSIC"},      {420011, "OPT_SOUND"},
    {420012, "OPT_MUSICSOURCE"}, {420015, "OPT_MUSICFILE"},  {420016, "OPT_LASTUSER"},
    {420017, "OPT_JACKPOTLIST_OPEN"}, {420018, "OPT_JACKPOTLIST_OFFSET"},
};

// ---- the recorded music ----

int32_t CRecordedMusic::Load(const char* name) {
  // A null name is recorded as plain "Load:".
  m_Calls.push_back(std::string("Load:") + (name ? name : ""));
  // Loading leaves the player stopped; only Start or Resume makes IsPlaying true.
  SetMusicState(MUSIC_STOPPED);
  return 1;
}

int32_t CRecordedMusic::Start(int32_t, int32_t) {
  m_Calls.push_back("Start");
  SetMusicState(MUSIC_PLAYING);
  return 1;
}

int32_t CRecordedMusic::Pause() {
  m_Calls.push_back("Pause");
  SetMusicState(MUSIC_PAUSED);
  return 1;
}

int32_t CRecordedMusic::Resume() {
  m_Calls.push_back("Resume");
  SetMusicState(MUSIC_PLAYING);
  return 1;
}

int32_t CRecordedMusic::Stop() {
  m_Calls.push_back("Stop");
  SetMusicState(MUSIC_STOPPED);
  return 1;
}

// Paused counts as not playing; only MUSIC_PLAYING does.
int32_t CRecordedMusic::IsPlaying() { return GetMusicState() == MUSIC_PLAYING; }

// ---- the fixture ----

void COptionsTest::SetUp() {
  CCasinoTest::SetUp();
  // The scripts are written before StartClient so the client reads the shipped copies.
  UseShipped("xrs/mc_main.xrs");
  UseShipped("games.xrs");
  // Two games get status 1 and the third gets 0.
  m_Folder.Write("modstatus.lst",
                 "modstatus = \"Blackjack\", 1\nmodstatus = \"BlackjackSuperSeven\", 1\n"
                 "modstatus = \"BlackjackOneDeck\", 0\n");
  ASSERT_EQ(StartClient(), 1);
  MakeObjects();
}

void COptionsTest::TearDown() {
  DropObjects();
  CCasinoTest::TearDown();
}

void COptionsTest::UseShipped(const std::string& name) {
  // The file under build/dist is read whole and written under the same relative name in the test
  // folder.
  m_Folder.Write(name, ReadWholeFile(std::string(VorrinDistDir()) + "/" + name));
}

void COptionsTest::Restart() {
  DropObjects();
  // The window and option set built on the old client's resources are dropped first, and
  // MakeObjects then rebuilds them on GetMainResources().
  ASSERT_EQ(RestartClient(), 1);
  MakeObjects();
}

void COptionsTest::DropObjects() {
  // The window goes first because it was given raw pointers to the options, music, sounds and
  // m_Games that are released next.
  m_pWindow.reset();
  m_pOptions.reset();
  m_pMusic.reset();
  m_pSounds.reset();
  m_Games.KillAll();
}

void COptionsTest::MakeObjects() {
  m_pOptions = std::make_unique<COptions>(GetMainResources());
  ASSERT_EQ(m_pOptions->Load(nullptr, nullptr), 1);
  ASSERT_EQ(m_Games.ReadGames(nullptr, 0), 1);
  m_pMusic = std::make_unique<CRecordedMusic>();
  m_pSounds = std::make_unique<CSampleContainer>();
  // The click is loaded as sample 0.
  ASSERT_EQ(m_pSounds->Load(0, "sounds/click.wav"), 1);
}

bool COptionsTest::Open(TDirectXProbe probe) {
  // One window at a time: the one before goes first.
  m_pWindow.reset();
  // A throw from the constructor or from Create fails the test and returns false. If Create threw,
  // m_pWindow still holds the window.
  try {
    m_pWindow = std::make_unique<COptionsWindow>(GetMainResources(), m_pOptions.get(), m_pMusic.get(),
                                                 m_pSounds.get(), &m_Games, std::move(probe));
    m_pWindow->Create();
  } catch (const char* text) {
    ADD_FAILURE() << "the window threw \"" << text << "\"";
    return false;
  }
  return true;
}

int32_t COptionsTest::Run() {
  // The loop runs while Update returns nonzero, and stops early when xHandler reports nonzero or a
  // quit is requested. The result is read in every case.
  while (m_pWindow->Update()) {
    if (xHandler() != 0 || xDoUserWantToQuit()) break;
  }
  return m_pWindow->GetResult();
}

int32_t COptionsTest::ShownPage() const {
  // Sections are checked in the fixed order music, graphics, game, and the first one shown is
  // returned.
  for (int32_t section : {IDD_MUSICSETTINGS, IDD_GRAPHICSSETTINGS, IDD_GAMESETTINGS})
    if (IsSectionShown(section)) return section;
  return 0;
}

int32_t COptionsTest::ShownPages() const {
  int32_t shown = 0;
  // Each shown section adds one, so two visible pages give 2.
  for (int32_t section : {IDD_MUSICSETTINGS, IDD_GRAPHICSSETTINGS, IDD_GAMESETTINGS}) shown += IsSectionShown(section);
  return shown;
}

std::string COptionsTest::OptionsFile() const { return ReadWholeFile(m_Folder.File("options.cfg")); }

std::unique_ptr<COptions> COptionsTest::ReadOptions() const {
  // A separate option set reads the folder's file, so tests see what was written to disk rather
  // than what m_pOptions holds in memory. Load's result is not checked.
  auto options = std::make_unique<COptions>(GetMainResources());
  options->Load(nullptr, nullptr);
  return options;
}
