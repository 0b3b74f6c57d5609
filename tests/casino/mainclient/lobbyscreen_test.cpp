// The lobby's screen services and its optional 3-D library: the palette kept and set back, the
// full-screen probe against the full-screen screen's own answer, and the library loaded (or not)
// as LOADTRELVANE says, through the stand-in plug-in "trelvane" beside the test programs.
#include <gtest/gtest.h>

#include <string>

#include "casino/mainclient/clientstates.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/trelvanelibrary.h"
#include "casino/startup/clientresources.h"
#include "mainclientfixture.h"
#include "trelvanerecord.h"
#include "ostrel/graphics/palette.h"
#include "ostrel/screens/dibscreen.h"
#include "ostrel/screens/dxscreen.h"
#include "ostrel/system/globals.h"
#include "platform/display/headless.h"

namespace {

class LobbyPalette : public CMainClientTest {};

CPalette* Ramp(uint8_t red, uint8_t green) {
  auto* palette = new CPalette;
  for (int i = 0; i < 256; ++i)
    palette->m_Entries[i] = TRGBA(static_cast<uint8_t>(red ? i : 0), static_cast<uint8_t>(green ? i : 0), 0);
  return palette;
}

TEST_F(LobbyPalette, TheKeptPaletteComesBackAsTheScreensAndTheSystemsPalette) {
  ASSERT_EQ(StartPlain(), 1);
  CDibScreen& screen = *sglb->m_pDibScreen;
  ASSERT_EQ(screen.AddWindowVideoMode(64, 48, 8, -1), 1);
  ASSERT_EQ(screen.InitModeRez(64, 48, 8, VMODE_WINDOW), 1);
  glb->m_pCurrentScreen = &screen;
  std::unique_ptr<CPalette> red(Ramp(1, 0)), green(Ramp(0, 1));
  ASSERT_EQ(screen.SetPalette(red.get()), 1);
  m_pClient->SaveLobbyPalette();
  ASSERT_EQ(screen.SetPalette(green.get()), 1);
  ASSERT_EQ(screen.SetSystemPalette(), 1);
  ASSERT_EQ(screen.GetDib().GetColTabAddress()[100].Green, 100);

  m_pClient->RestoreLobbyPalette();
  EXPECT_EQ(screen.GetPalette()->m_Entries[100], TRGBA(100, 0, 0, 0));
  EXPECT_EQ(screen.GetDib().GetColTabAddress()[100].Red, 100) << "the system palette was set too";
  EXPECT_EQ(screen.GetDib().GetColTabAddress()[100].Green, 0);
  // A palette changed meanwhile does not change the kept one.
  screen.GetPalette()->m_Entries[7] = TRGBA(1, 2, 3);
  m_pClient->RestoreLobbyPalette();
  EXPECT_EQ(screen.GetPalette()->m_Entries[7], TRGBA(7, 0, 0, 0));
}

// StartUp keeps the palette the lobby is drawn with: what leaves another behind gives it back,
// even before the first game kept one.
TEST_F(LobbyPalette, StartUpKeepsTheLobbysPalette) {
  std::unique_ptr<CPalette> green(Ramp(0, 1));
  ASSERT_NE(MakeClient(), nullptr);
  // A screen of 256 colours, whose palette is what it shows.
  CDibScreen& screen = *sglb->m_pDibScreen;
  ASSERT_EQ(screen.AddWindowVideoMode(800, 600, 8, -1), 1);
  ASSERT_EQ(screen.InitModeRez(800, 600, 8, VMODE_WINDOW), 1);
  glb->m_pCurrentScreen = &screen;
  ASSERT_EQ(m_pClient->StartUp(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0), 1);
  const TRGBA lobby = screen.GetPalette()->m_Entries[100];
  ASSERT_EQ(screen.SetPalette(green.get()), 1);
  m_pClient->RestoreLobbyPalette();
  EXPECT_EQ(screen.GetPalette()->m_Entries[100], lobby);
  EXPECT_NE(screen.GetPalette()->m_Entries[100], green->m_Entries[100]);
}

TEST_F(LobbyPalette, NothingKeptNothingSetBack) {
  ASSERT_NE(MakeClient(), nullptr);
  CScreenBase& screen = *glb->m_pCurrentScreen;
  const TRGBA before = screen.GetPalette()->m_Entries[50];
  m_pClient->RestoreLobbyPalette();
  EXPECT_EQ(screen.GetPalette()->m_Entries[50], before);
  glb->m_pCurrentScreen = nullptr;  // no screen: neither call reaches one
  m_pClient->SaveLobbyPalette();
  m_pClient->RestoreLobbyPalette();
  glb->m_pCurrentScreen = &screen;
}

// The probe answers what the full-screen screen answers, on a display with and without it.
class FullScreenProbe : public CMainClientTest, public ::testing::WithParamInterface<bool> {
 protected:
  void ConfigureDisplay(CHeadlessDisplay& display) override { display.SetFullScreenVideo(GetParam()); }
};

TEST_P(FullScreenProbe, TheProbeIsTheFullScreenScreensAnswer) {
  ASSERT_EQ(StartPlain(), 1);
  EXPECT_EQ(m_pClient->ProbeDirectX(), GetParam() ? 1 : 0);
  // Without full-screen video the runtime makes no full-screen screen at all.
  CDxScreen* fullScreen = sglb->m_pDxScreen;
  EXPECT_EQ(fullScreen != nullptr, GetParam());
  EXPECT_EQ(m_pClient->ProbeDirectX(), fullScreen ? fullScreen->ScreenAvailable() : 0);
  if (!fullScreen) {
    CDxScreen asked;
    EXPECT_EQ(m_pClient->ProbeDirectX(), asked.ScreenAvailable());
  }
  EXPECT_EQ(m_pClient->ProbeDirectX(), m_pClient->ProbeDirectX()) << "no side effects";
}

INSTANTIATE_TEST_SUITE_P(LobbyScreen, FullScreenProbe, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Offered" : "Headless");
                         });

class TrelvaneTest : public CMainClientTest {
 protected:
  void SetUp() override {
    CMainClientTest::SetUp();
    ASSERT_EQ(m_Record.Open(), "");
  }
  std::string Calls() const { return m_Record.Calls(); }
  static std::string InitCall(CResData* res) { return CTrelvaneRecord::InitCall(res); }

  CTrelvaneRecord m_Record;
};

TEST_F(TrelvaneTest, OffItIsNotLoadedAndTheAnswerIsOne) {
  ASSERT_EQ(StartPlain(), 1);
  EXPECT_EQ(m_pClient->LoadTrelvaneLibrary(), 1);
  EXPECT_EQ(m_pClient->TrelvaneHandler(), 0);
  m_pClient->UnloadTrelvaneLibrary();
  EXPECT_EQ(Calls(), "");
}

TEST_F(TrelvaneTest, OnItsInitGetsTheMainResourcesAndTheLobbyAndExitRunsOnUnload) {
  EditMainScript("LOADTRELVANE = 0", "LOADTRELVANE = 1");
  ASSERT_EQ(StartPlain(), 1);
  CResData* res = GetMainResources();
  EXPECT_EQ(m_pClient->LoadTrelvaneLibrary(), 1);
  EXPECT_EQ(Calls(), InitCall(res));
  EXPECT_EQ(m_pClient->TrelvaneHandler(), 1);
  EXPECT_EQ(m_pClient->TrelvaneExit(), 0);
  EXPECT_EQ(m_pClient->TrelvaneInit(), 1);
  EXPECT_EQ(Calls(), InitCall(res) + "Handler;Exit;" + InitCall(res));
  m_pClient->UnloadTrelvaneLibrary();
  EXPECT_EQ(Calls(), InitCall(res) + "Handler;Exit;" + InitCall(res) + "Exit;");
  // Unloaded, its entries are gone.
  EXPECT_EQ(m_pClient->TrelvaneHandler(), 0);
  EXPECT_EQ(m_pClient->TrelvaneInit(), 0);
  m_pClient->UnloadTrelvaneLibrary();
  // Loaded again and left to the client's end: Exit runs then.
  EXPECT_EQ(m_pClient->LoadTrelvaneLibrary(), 1);
  DeleteClient();
  const std::string calls = Calls();
  EXPECT_EQ(calls.substr(calls.size() - 5), "Exit;");
}

TEST_F(TrelvaneTest, APlugInWithoutInitOrMissingGivesZeroAndStaysUnloaded) {
  ASSERT_EQ(StartPlain(), 1);
  for (const char* name : {"trelvane_noinit.dll", "trelvane_missing.dll"}) {
    TrelvaneLibrary library;
    EXPECT_EQ(library.Load(name, GetMainResources(), IDD_LOBBY), 0) << name;
    EXPECT_EQ(library.IsLoaded(), 0) << name;
    EXPECT_EQ(library.Handler(), 0) << name;
    EXPECT_EQ(library.Exit(), 0) << name;
  }
  EXPECT_EQ(Calls(), "") << "the whole plug-in was never asked";
}

// Exit answers each Init once: a second Exit before the next Init, and the unload at the client's
// end after the user quit ended it, do not reach the plug-in again.
TEST_F(TrelvaneTest, TheUserQuitEndsItAndEachInitIsEndedOnce) {
  EditMainScript("LOADTRELVANE = 0", "LOADTRELVANE = 1");
  ASSERT_EQ(StartPlain(), 1);
  CResData* res = GetMainResources();
  EXPECT_EQ(m_pClient->LoadTrelvaneLibrary(), 1);
  m_pClient->TrelvaneExit();
  m_pClient->TrelvaneExit();
  EXPECT_EQ(Calls(), InitCall(res) + "Exit;");
  EXPECT_EQ(m_pClient->TrelvaneInit(), 1);
  m_pClient->m_nState = MC_USERQUIT;
  EXPECT_EQ(Frame(), 0);
  EXPECT_EQ(Calls(), InitCall(res) + "Exit;" + InitCall(res) + "Exit;") << "the user quit ends it";
  DeleteClient();
  EXPECT_EQ(Calls(), InitCall(res) + "Exit;" + InitCall(res) + "Exit;") << "the unload does not end it again";
}

}  // namespace
