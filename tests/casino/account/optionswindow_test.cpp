// The options window on the shipped main script, driven as a player drives it: its tabs and pages,
// Apply, OK, Cancel and the close box and what they leave in "options.cfg" and in the client's
// option set, the music and sound effects after Apply, the music source and its Browse button, and
// the display modes without full screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "casino/account/gamesettingsdlg.h"
#include "casino/mainclient/mainclient.h"
#include "common/options/optionids.h"
#include "common/options/optionsdlg.h"
#include "common/options/optionsstore.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resflags.h"
#include "optionsfixture.h"
#include "platform/display/headless.h"
#include "support/controlreaders.h"

namespace {
// Tests on the shipped main script, driven through the autopilot or through direct OnEvent calls.
// Most of them end with Cancel and Run so the window finishes with a known result.
class OptionsWindow : public COptionsTest {
 protected:
  // A step that waits until the condition holds.
  static void Await(CAutopilot& pilot, const std::function<bool()>& ready, const std::string& what) {
    // A When step whose action does nothing, so the pilot only waits until `ready` holds.
    pilot.When(ready, [] {}, what);
  }
  // ControlState gives -1 for a control that cannot be read, and that counts as not enabled, the
  // same as XGUI_DISABLED.
  bool ApplyEnabled() const {
    const int32_t state = ControlState(IDD_OPTIONS, IDC_OPTIONS_APPLY);
    return state != -1 && state != XGUI_DISABLED;
  }
  // The value of an option's line in the file's text ("" when the file has no such line).
  std::string FileValue(const std::string& name) const {
    std::smatch match;
    const std::string text = OptionsFile();
    // The match is anchored at the text's start or after a newline, allows spaces around "=", and
    // captures the rest of the line in group 2. For example, "OPT_SOUND = TRUE\r\n" gives "TRUE".
    // The name goes into the pattern unescaped.
    return std::regex_search(text, match, std::regex("(^|\\n)\\s*" + name + "\\s*=\\s*([^\\r\\n]*)")) ? match[2].str()
                                                                                                   : "";
  }
};

TEST_F(OptionsWindow, ThePagesSwitchWithOneShownAndItsTabChecked) {
  ASSERT_TRUE(Open());
  // A freshly opened window shows the music page and no other.
  EXPECT_EQ(ShownPage(), IDD_MUSICSETTINGS);
  EXPECT_EQ(ShownPages(), 1);
  CAutopilot& pilot = Pilot();
  struct STab {
    int32_t m_Tab, m_Page;
  } const tabs[] = {{IDC_OPTIONS_TAB_DISPLAY, IDD_GRAPHICSSETTINGS},
                    {IDC_OPTIONS_TAB_GAMES, IDD_GAMESETTINGS},
                    {IDC_OPTIONS_TAB_MUSIC, IDD_MUSICSETTINGS}};
  // Tabs are visited display, games, then music, so the last click returns to the page the window
  // opened on.
  for (const STab& tab : tabs) {
    pilot.Click(IDD_OPTIONS, tab.m_Tab);
    // A click takes effect on a later frame, so the check waits until the page is shown before
    // looking at the tabs.
    Await(pilot, [this, tab] { return ShownPage() == tab.m_Page; }, "page " + std::to_string(tab.m_Page));
    pilot.Do(IDD_OPTIONS, [this, tab, &tabs](CDialog&) {
      EXPECT_EQ(ShownPages(), 1) << tab.m_Page;
      EXPECT_EQ(m_pWindow->GetShownPage()->GetID(), tab.m_Page);
      // Exactly the clicked tab is checked, and every other tab is unchecked.
      for (const STab& other : tabs)
        EXPECT_EQ(ControlState(IDD_OPTIONS, other.m_Tab), other.m_Tab == tab.m_Tab ? XGUI_CHECKED : XGUI_UNCHECKED);
    });
  }
  pilot.Press(IDD_OPTIONS, IDC_OPTIONS_CANCEL);
  EXPECT_EQ(Run(), OPTIONSWINDOW_CANCEL);
  // Every handled click played the click: three tabs and the cancel.
  EXPECT_EQ(m_Sound.Starts(), 4);
  // Hidden, the window hides its pages.
  EXPECT_EQ(ShownPages(), 0);
  EXPECT_FALSE(IsSectionShown(IDD_OPTIONS));
}

TEST_F(OptionsWindow, AGameOpenedFromOutsideShowsTheGamePageFromIdOne) {
  ASSERT_TRUE(Open());
  // Id 0 leaves the music page shown but puts entry 1 on the game page.
  m_pWindow->OpenGameSettings(0);
  EXPECT_EQ(ShownPage(), IDD_MUSICSETTINGS);
  EXPECT_EQ(m_pWindow->GetGamePage()->GetShownEntry(), 1);
  // A game id switches to the game page and its tab, and the entry shown becomes 2.
  m_pWindow->OpenGameSettings(1021000);
  EXPECT_EQ(ShownPage(), IDD_GAMESETTINGS);
  EXPECT_EQ(ShownPages(), 1);
  EXPECT_EQ(ControlState(IDD_OPTIONS, IDC_OPTIONS_TAB_GAMES), XGUI_CHECKED);
  EXPECT_EQ(ControlState(IDD_OPTIONS, IDC_OPTIONS_TAB_MUSIC), XGUI_UNCHECKED);
  EXPECT_EQ(m_pWindow->GetGamePage()->GetShownEntry(), 2);
}

TEST_F(OptionsWindow, ApplyIsEnabledOnlyWhileSomethingChanged) {
  ASSERT_TRUE(Open());
  m_pWindow->OpenGameSettings(0);
  CAutopilot& pilot = Pilot();
  // Before any click, Apply starts disabled.
  pilot.Do(IDD_OPTIONS, [this](CDialog&) { EXPECT_FALSE(ApplyEnabled()); }, "nothing changed yet");
  // A page of the options.
  pilot.ClickBox(IDD_MUSICSETTINGS, OPTION_SOUND);
  Await(pilot, [this] { return ApplyEnabled(); }, "Apply enabled by the sound effects");
  pilot.Click(IDD_OPTIONS, IDC_OPTIONS_APPLY);
  Await(pilot, [this] { return !ApplyEnabled(); }, "Apply disabled once applied");
  // The game page.
  pilot.Click(IDD_OPTIONS, IDC_OPTIONS_TAB_GAMES);
  // The third box of the first game setting is clicked, so the change comes only from the game
  // page.
  pilot.ClickBox(IDD_GAMESETTINGS, m_pWindow->GetGamePage()->GetSettings()[0].m_Boxes[2]->m_Id);
  Await(pilot, [this] { return ApplyEnabled(); }, "Apply enabled by the game page");
  pilot.Press(IDD_OPTIONS, IDC_OPTIONS_APPLY);
  Await(pilot, [this] { return !ApplyEnabled(); }, "Apply disabled once the game page saved");
  pilot.Press(IDD_OPTIONS, IDC_OPTIONS_CANCEL);
  EXPECT_EQ(Run(), OPTIONSWINDOW_CANCEL);
}

TEST_F(OptionsWindow, OkWritesTheOptionsFileThatReadsBack) {
  // The start of the program wrote the file; OK writes it again.
  m_Folder.Remove("options.cfg");
  ASSERT_TRUE(Open());
  CAutopilot& pilot = Pilot();
  // The music box starts checked, so this click turns music off. The own-file choice and full
  // screen are the other changes saved by OK.
  pilot.ClickBox(IDD_MUSICSETTINGS, OPTION_MUSIC);
  pilot.ClickBox(IDD_MUSICSETTINGS, OPTION_MUSIC_OWNFILE);
  pilot.Click(IDD_OPTIONS, IDC_OPTIONS_TAB_DISPLAY);
  pilot.ClickBox(IDD_GRAPHICSSETTINGS, OPTION_FULLSCREEN);
  pilot.Click(IDD_OPTIONS, IDC_OPTIONS_OK);
  EXPECT_EQ(Run(), OPTIONSWINDOW_OK);
  EXPECT_FALSE(IsSectionShown(IDD_OPTIONS));
  m_pWindow.reset();
  // Through the options.
  std::unique_ptr<COptions> options = ReadOptions();
  // The values start outside the expected results so a read that left them untouched shows up.
  int32_t music = -1, sound = -1, source = 0, mode = 0;
  ASSERT_EQ(options->GetBool(OPTION_MUSIC, &music), 1);
  ASSERT_EQ(options->GetBool(OPTION_SOUND, &sound), 1);
  ASSERT_EQ(options->GetLong(OPTION_MUSICSOURCE, &source), 1);
  ASSERT_EQ(options->GetLong(OPTION_DISPLAYMODE, &mode), 1);
  EXPECT_EQ(music, 0);
  EXPECT_EQ(sound, 1);
  EXPECT_EQ(source, OPTION_MUSIC_OWNFILE);
  EXPECT_EQ(mode, OPTION_FULLSCREEN);
  // As text: the names of the option-definition script.
  EXPECT_EQ(FileValue("OPT_MUSIC"), "FALSE");
  EXPECT_EQ(FileValue("OPT_SOUND"), "TRUE");
  // The music source and display mode are written as numbers, and they read back as the constants
  // checked above.
  EXPECT_EQ(FileValue("OPT_MUSICSOURCE"), "420014");
  EXPECT_EQ(FileValue("OPT_DISPLAYMODE"), "420101");
}

TEST_F(OptionsWindow, CancelAndTheCloseBoxLeaveTheFileAsItWas) {
  struct SRoad {
    const char* m_What;
    int32_t m_Control;
    int32_t m_Result;
  } const roads[] = {{"Cancel", IDC_OPTIONS_CANCEL, OPTIONSWINDOW_CANCEL},
                     {"the close box", IDC_OPTIONS_CLOSE, OPTIONSWINDOW_CLOSED}};
  // Four rounds cover each way of closing, both with and without a file beforehand.
  for (const bool fileBefore : {false, true}) {
    for (const SRoad& road : roads) {
      SCOPED_TRACE(std::string(road.m_What) + (fileBefore ? ", with a file" : ", without a file"));
      m_Folder.Remove("options.cfg");
      // Saving before opening creates the file the round compares against.
      if (fileBefore) { ASSERT_EQ(m_pOptions->Save(), 1); }
      const std::string before = OptionsFile();
      ASSERT_TRUE(Open());
      CAutopilot& pilot = Pilot();
      pilot.ClickBox(IDD_MUSICSETTINGS, OPTION_MUSIC);
      Await(pilot, [this] { return ApplyEnabled(); }, "a change");
      pilot.Click(IDD_OPTIONS, road.m_Control);
      EXPECT_EQ(Run(), road.m_Result);
      m_pWindow.reset();
      m_pPilot.reset();
      // Closing without OK or Apply leaves the text unchanged, and when there was no file it
      // creates none.
      EXPECT_EQ(OptionsFile(), before);
      EXPECT_EQ(std::filesystem::exists(m_Folder.File("options.cfg")), fileBefore);
    }
  }
}

// Closing the option pages empties the option set they share with the client; the window reads it
// again, so the client's next save does not write an empty file over the player's options.
TEST_F(OptionsWindow, TheClientsOptionSetSurvivesTheWindow) {
  struct SRoad {
    const char* m_What;
    int32_t m_Control;
  } const roads[] = {{"OK", IDC_OPTIONS_OK}, {"Cancel", IDC_OPTIONS_CANCEL}, {"the close box", IDC_OPTIONS_CLOSE}};
  for (const SRoad& road : roads) {
    SCOPED_TRACE(road.m_What);
    // Offset 7 marks an option that the window never touches. It must still read 7 after every way
    // of closing.
    ASSERT_EQ(m_pOptions->SetLong(OPTION_JACKPOTLIST_OFFSET, 7), 1);
    ASSERT_EQ(m_pOptions->Save(), 1);
    ASSERT_TRUE(Open());
    CAutopilot& pilot = Pilot();
    pilot.ClickBox(IDD_MUSICSETTINGS, OPTION_SOUND);
    Await(pilot, [this] { return ApplyEnabled(); }, "a change");
    pilot.Click(IDD_OPTIONS, road.m_Control);
    Run();
    m_pWindow.reset();
    m_pPilot.reset();
    // The file is taken after the window closes. A further save of the client's set must produce
    // the same text, so the set in memory still holds every option.
    const std::string file = OptionsFile();
    for (const auto& [id, name] : kOptionNames) {
      const char* found = nullptr;
      // Each id in kOptionNames must still be findable in the client's set.
      EXPECT_EQ(m_pOptions->FindOption(id, &found), 1) << name;
    }
    int32_t offset = 0;
    EXPECT_EQ(m_pOptions->GetLong(OPTION_JACKPOTLIST_OFFSET, &offset), 1);
    EXPECT_EQ(offset, 7);
    ASSERT_EQ(m_pOptions->Save(), 1);
    EXPECT_EQ(OptionsFile(), file);
  }
}

TEST_F(OptionsWindow, AppliedMusicPausesResumesOrStarts) {
  ASSERT_TRUE(Open());
  CAutopilot& pilot = Pilot();
  // Waits for a change, presses Apply, compares the recorded calls, then clears them so each step
  // sees only its own calls.
  auto apply = [this, &pilot](const std::vector<std::string>& calls, const std::string& what) {
    Await(pilot, [this] { return ApplyEnabled(); }, "a change before " + what);
    pilot.Press(IDD_OPTIONS, IDC_OPTIONS_APPLY);
    pilot.Do(IDD_OPTIONS, [this, calls, what](CDialog&) {
      EXPECT_EQ(m_pMusic->m_Calls, calls) << what;
      m_pMusic->m_Calls.clear();
    }, what);
  };
  // On and never played: the lobby's music (string 10751) loaded and started.
  pilot.ClickBox(IDD_MUSICSETTINGS, OPTION_SOUND);
  apply({"Load:sounds/lobby/lobby.mid", "Start", "Resume"}, "music that never played");
  // Off: paused at once.
  pilot.ClickBox(IDD_MUSICSETTINGS, OPTION_MUSIC);
  apply({"Pause"}, "music off");
  // On again: it goes on where it stopped.
  pilot.ClickBox(IDD_MUSICSETTINGS, OPTION_MUSIC);
  apply({"Resume"}, "music on again");
  pilot.Press(IDD_OPTIONS, IDC_OPTIONS_CANCEL);
  EXPECT_EQ(Run(), OPTIONSWINDOW_CANCEL);
  // Cancel does not undo music already applied, so the player is still playing.
  EXPECT_EQ(m_pMusic->GetMusicState(), MUSIC_PLAYING);
}

TEST_F(OptionsWindow, TheSoundEffectsFollowTheOptionAtApply) {
  ASSERT_TRUE(Open());
  CAutopilot& pilot = Pilot();
  pilot.ClickBox(IDD_MUSICSETTINGS, OPTION_SOUND);
  Await(pilot, [this] { return ApplyEnabled(); }, "sound effects off");
  pilot.Press(IDD_OPTIONS, IDC_OPTIONS_APPLY);
  // Apply turns the sound effects off in the sample container at once, not only in the option set.
  pilot.Do(IDD_OPTIONS, [this](CDialog&) { EXPECT_EQ(m_pSounds->IsEnabled(), 0); }, "effects off");
  pilot.ClickBox(IDD_MUSICSETTINGS, OPTION_SOUND);
  Await(pilot, [this] { return ApplyEnabled(); }, "sound effects on");
  pilot.Press(IDD_OPTIONS, IDC_OPTIONS_APPLY);
  pilot.Do(IDD_OPTIONS, [this](CDialog&) { EXPECT_EQ(m_pSounds->IsEnabled(), 1); }, "effects on");
  pilot.Press(IDD_OPTIONS, IDC_OPTIONS_CANCEL);
  EXPECT_EQ(Run(), OPTIONSWINDOW_CANCEL);
  // Clicks while the effects were off were not heard: the sound's box (twice), Apply (twice) and
  // Cancel, less the Apply that switched them off and the click that switched them on again.
  EXPECT_EQ(m_Sound.Starts(), 3);
}

TEST_F(OptionsWindow, TheMusicSourceSwitchesTheBrowseButton) {
  ASSERT_TRUE(Open());
  // Built-in music is the starting source, so Browse is disabled and the folder field hidden.
  EXPECT_EQ(ControlState(IDD_MUSICSETTINGS, IDC_MUSICSETTINGS_BROWSE), XGUI_DISABLED);
  EXPECT_EQ(ControlState(IDD_MUSICSETTINGS, IDC_MUSICSETTINGS_FOLDER), XGUI_HIDDEN);
  CAutopilot& pilot = Pilot();
  pilot.ClickBox(IDD_MUSICSETTINGS, OPTION_MUSIC_OWNFILE);
  pilot.Do(IDD_MUSICSETTINGS, [this](CDialog&) {
    EXPECT_NE(ControlState(IDD_MUSICSETTINGS, IDC_MUSICSETTINGS_BROWSE), XGUI_DISABLED);
    // With no folder stored, the field shows ".\\".
    EXPECT_EQ(ControlText(IDD_MUSICSETTINGS, IDC_MUSICSETTINGS_FOLDER), ".\\");
    EXPECT_EQ(m_pWindow->IsChanged(), 1);
  }, "Browse enabled");
  // This Apply stores the own-file source, which the cancelled built-in choice later cannot undo.
  pilot.Press(IDD_OPTIONS, IDC_OPTIONS_APPLY);
  pilot.ClickBox(IDD_MUSICSETTINGS, OPTION_MUSIC_BUILTIN);
  pilot.Do(IDD_MUSICSETTINGS, [this](CDialog&) {
    EXPECT_EQ(ControlState(IDD_MUSICSETTINGS, IDC_MUSICSETTINGS_BROWSE), XGUI_DISABLED);
    EXPECT_EQ(m_pWindow->IsChanged(), 1);
  }, "Browse disabled");
  pilot.Press(IDD_OPTIONS, IDC_OPTIONS_CANCEL);
  EXPECT_EQ(Run(), OPTIONSWINDOW_CANCEL);
  // Own music was applied before the built-in music was chosen again and cancelled.
  int32_t source = 0;
  ASSERT_EQ(ReadOptions()->GetLong(OPTION_MUSICSOURCE, &source), 1);
  EXPECT_EQ(source, OPTION_MUSIC_OWNFILE);
}

// The client's full-screen probe, on the headless display as it starts (no full screen) and with
// full screen there.
TEST_F(OptionsWindow, WithoutFullScreenOnlyTheWindowIsOffered) {
  // Full screen is saved first, so each case opens with full screen requested.
  ASSERT_EQ(m_pOptions->SetLong(OPTION_DISPLAYMODE, OPTION_FULLSCREEN), 1);
  ASSERT_EQ(m_pOptions->Save(), 1);
  CMainClient client;
  struct SCase {
    const char* m_What;
    bool m_FullScreen;
    int32_t m_Shown, m_State, m_Stored;
  } const cases[] = {
      {"full screen there", true, OPTION_FULLSCREEN, XGUI_CHECKED, OPTION_FULLSCREEN},
      {"the headless display", false, OPTION_WINDOWMODE, XGUI_DISABLED, OPTION_WINDOWMODE},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    // The headless display reports full screen video as the case sets it, and ProbeDirectX follows
    // it with 1 or 0.
    Display().SetFullScreenVideo(c.m_FullScreen);
    ASSERT_EQ(client.ProbeDirectX(), c.m_FullScreen ? 1 : 0);
    // The window is given a probe that asks the client each time it is called.
    ASSERT_TRUE(Open([&client] { return client.ProbeDirectX(); }));
    COptionsDlg* page = m_pWindow->GetGraphicsPage();
    // Without full screen, window mode is shown even though full screen is stored, and the full
    // screen button is disabled.
    EXPECT_EQ(page->GetCtrl(OPTION_DISPLAYMODE)->GetSelected(), c.m_Shown);
    EXPECT_EQ(page->GetCtrl(OPTION_FULLSCREEN)->GetState(), c.m_State);
    EXPECT_EQ(page->GetCtrl(OPTION_WINDOWMODE)->GetState(), c.m_FullScreen ? XGUI_UNCHECKED : XGUI_CHECKED);
    CAutopilot& pilot = Pilot();
    pilot.Click(IDD_OPTIONS, IDC_OPTIONS_TAB_DISPLAY);
    // A click on the disabled button chooses nothing.
    if (!c.m_FullScreen) pilot.ClickBox(IDD_GRAPHICSSETTINGS, OPTION_FULLSCREEN);
    pilot.Do(IDD_GRAPHICSSETTINGS, [&c](CDialog& shown) {
      EXPECT_EQ(shown.GetCtrl(OPTION_DISPLAYMODE)->GetSelected(), c.m_Shown);
    }, "the mode shown").Press(IDD_OPTIONS, IDC_OPTIONS_APPLY).Press(IDD_OPTIONS, IDC_OPTIONS_CANCEL);
    EXPECT_EQ(Run(), OPTIONSWINDOW_CANCEL);
    m_pWindow.reset();
    m_pPilot.reset();
    int32_t mode = 0;
    ASSERT_EQ(ReadOptions()->GetLong(OPTION_DISPLAYMODE, &mode), 1);
    EXPECT_EQ(mode, c.m_Stored);
  }
}

TEST_F(OptionsWindow, TheDisplayButtonsStoreTheirModeAndMarkTheChange) {
  ASSERT_TRUE(Open());
  CAutopilot& pilot = Pilot();
  pilot.Click(IDD_OPTIONS, IDC_OPTIONS_TAB_DISPLAY);
  pilot.ClickBox(IDD_GRAPHICSSETTINGS, OPTION_FULLSCREEN);
  pilot.Do(IDD_GRAPHICSSETTINGS, [this](CDialog&) {
    int32_t mode = 0;
    // The click stores the mode in the client's set immediately, before any Apply, and marks the
    // window changed.
    EXPECT_EQ(m_pOptions->GetLong(OPTION_DISPLAYMODE, &mode), 1);
    EXPECT_EQ(mode, OPTION_FULLSCREEN);
    EXPECT_EQ(m_pWindow->IsChanged(), 1);
  }, "full screen chosen");
  pilot.ClickBox(IDD_GRAPHICSSETTINGS, OPTION_WINDOWMODE);
  pilot.Do(IDD_GRAPHICSSETTINGS, [this](CDialog&) {
    int32_t mode = 0;
    EXPECT_EQ(m_pOptions->GetLong(OPTION_DISPLAYMODE, &mode), 1);
    EXPECT_EQ(mode, OPTION_WINDOWMODE);
  }, "the window chosen");
  pilot.Press(IDD_OPTIONS, IDC_OPTIONS_CANCEL);
  EXPECT_EQ(Run(), OPTIONSWINDOW_CANCEL);
}

TEST_F(OptionsWindow, WithoutTheGamePageTwoPagesAndTheGameTabShowsNothing) {
  struct SCase {
    const char* m_What;
    std::string m_Line;
    bool m_GamePage;
  } const cases[] = {
      {"SHOW_GAMESETTINGS 0", "    SHOW_GAMESETTINGS = 0\n", false},
      {"SHOW_GAMESETTINGS missing", "", true},
      {"SHOW_GAMESETTINGS 1", "    SHOW_GAMESETTINGS = 1\n", true},
  };
  // `line` holds the text the main script currently has at that place, so each EditMainScript
  // replaces the previous case's text. The missing case leaves a comment line for the next case to
  // replace.
  std::string line = "    SHOW_GAMESETTINGS = 1\n";
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.m_What);
    EditMainScript(line, c.m_Line.empty() ? "    ; (no game page item)\n" : c.m_Line);
    line = c.m_Line.empty() ? "    ; (no game page item)\n" : c.m_Line;
    // A restart is needed for the client to read the edited script.
    Restart();
    ASSERT_TRUE(Open());
    EXPECT_EQ(m_pWindow->GetGamePage() != nullptr, c.m_GamePage);
    EXPECT_EQ(ControlState(IDD_OPTIONS, IDC_OPTIONS_TAB_GAMES) == XGUI_HIDDEN, !c.m_GamePage);
    // The tab event is sent directly. Without a game page it shows no page at all.
    m_pWindow->OnEvent(GUIMSG_CHECKED, IDD_OPTIONS, IDC_OPTIONS_TAB_GAMES);
    EXPECT_EQ(ShownPage(), c.m_GamePage ? IDD_GAMESETTINGS : 0);
    EXPECT_EQ(ShownPages(), c.m_GamePage ? 1 : 0);
    // Without a game page, opening a game shows nothing.
    m_pWindow->OpenGameSettings(1020000);
    EXPECT_EQ(ShownPages(), c.m_GamePage ? 1 : 0);
    // The display tab still works in every case.
    m_pWindow->OnEvent(GUIMSG_CHECKED, IDD_OPTIONS, IDC_OPTIONS_TAB_DISPLAY);
    EXPECT_EQ(ShownPage(), IDD_GRAPHICSSETTINGS);
  }
}

TEST_F(OptionsWindow, ADamagedOptionsFileGivesTheDefaults) {
  DropObjects();
  // The length 20 is passed explicitly, so exactly that byte run is written whatever bytes it
  // holds.
  m_Folder.Write("options.cfg", std::string("{ = User, \"\n OPT_MUSIC = \x01\xff{{{\n", 20));
  const std::string damaged = OptionsFile();
  MakeObjects();
  ASSERT_TRUE(Open());
  // The damaged file gives the defaults: music on, built-in source, window mode.
  EXPECT_EQ(m_pWindow->GetMusicPage()->GetCtrl(OPTION_MUSIC)->GetState(), XGUI_CHECKED);
  EXPECT_EQ(m_pWindow->GetMusicPage()->GetCtrl(OPTION_MUSICSOURCE)->GetSelected(), OPTION_MUSIC_BUILTIN);
  EXPECT_EQ(m_pWindow->GetGraphicsPage()->GetCtrl(OPTION_DISPLAYMODE)->GetSelected(), OPTION_WINDOWMODE);
  // The damaged file stands aside whole and Cancel writes nothing in its place; applied, the
  // options are written.
  m_pWindow->OnEvent(GUIMSG_COMMAND, IDD_OPTIONS, IDC_OPTIONS_CANCEL);
  m_pWindow.reset();
  // The damaged file is gone from its own name, and its exact bytes are under
  // OPTIONS_SET_ASIDE_NAME.
  EXPECT_FALSE(std::filesystem::exists(m_Folder.File("options.cfg")));
  EXPECT_EQ(ReadWholeFile(m_Folder.File(OPTIONS_SET_ASIDE_NAME)), damaged);
  ASSERT_TRUE(Open());
  // OK writes the default options, which read back with music on.
  m_pWindow->OnEvent(GUIMSG_COMMAND, IDD_OPTIONS, IDC_OPTIONS_OK);
  m_pWindow.reset();
  int32_t music = 0;
  ASSERT_EQ(ReadOptions()->GetBool(OPTION_MUSIC, &music), 1);
  EXPECT_EQ(music, 1);
}
}  // namespace
