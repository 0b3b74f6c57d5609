// The main client's making and start: the factory, StartUp's two roads and every piece it
// requires, and the client's end.
#include <gtest/gtest.h>

#include <string>

#include "casino/connection/lightsequence.h"
#include "casino/startup/cinappendix.h"
#include "common/info/translatemessage.h"
#include "common/options/options.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrel/system/globals.h"
#include "platform/display/headless.h"
#include "support/controlreaders.h"
#include "mainclientfixture.h"

namespace {

// Counts the window manager's windows, or gives 0 when the globals or the manager are absent, so
// it can be called both before and after a client exists.
int32_t Windows() { return glb && glb->m_pWinCtrl ? glb->m_pWinCtrl->NumWindows() : 0; }

class ClientStart : public CMainClientTest {};

// While a client lives, CreateMainClient returns that client. Deleting it clears GetMainClient,
// and the next call makes a new client that the fixture keeps in m_pClient for its teardown.
TEST_F(ClientStart, TheProcessHasOneClientUntilItIsDeleted) {
  ASSERT_EQ(StartClient(), 1);
  CMainClient* first = CreateMainClient();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CreateMainClient(), first);
  EXPECT_EQ(GetMainClient(), first);
  EXPECT_EQ(first->IsVariantClient(), 0);
  EXPECT_EQ(first->IsStartedWithPath(), 0);
  first->SetStartedWithPath(1);
  // On the base client, setting the flag to 1 leaves it reading 0.
  EXPECT_EQ(first->IsStartedWithPath(), 0);
  first->SetState(MC_LOBBY);
  EXPECT_EQ(first->m_nState, MC_LOBBY);
  // The client is deleted by hand, so m_pClient has to be given a new client below.
  delete first;
  EXPECT_EQ(GetMainClient(), nullptr);
  m_pClient = CreateMainClient();
  EXPECT_NE(m_pClient, nullptr);
}

TEST_F(ClientStart, AClientJustMadeHasItsDefaults) {
  ASSERT_NE(MakeClient(), nullptr);
  const CMainClient& c = *m_pClient;
  // Before StartUp the state is 0, and all the join and rejoin fields except the first view hold
  // -1.
  EXPECT_EQ(c.m_nState, 0);
  EXPECT_EQ(c.m_nPokerClientChoice, -1);
  EXPECT_EQ(c.m_nRejoinTableId, -1);
  EXPECT_EQ(c.m_nJoinMode, -1);
  EXPECT_EQ(c.m_nJoinViewFirst, 904);
  EXPECT_EQ(c.m_nJoinViewSecond, -1);
  EXPECT_EQ(c.m_bSoundEffects, 1);
  EXPECT_EQ(c.m_bJukeboxInLauncher, 1);
  EXPECT_EQ(c.m_bMusicAtSpeech, 1);
  EXPECT_EQ(c.m_bSoundAvailable, 1);
  EXPECT_EQ(c.m_bRestartClient, 0);
  EXPECT_EQ(c.m_bReturnToCaller, 0);
  EXPECT_EQ(c.m_pAutoPress, nullptr);
  // Every proxy kind starts out unused with an empty host.
  for (int32_t kind = 0; kind < PROXY_KINDS; ++kind) {
    EXPECT_EQ(c.GetProxy(kind).m_Use, 0);
    EXPECT_EQ(c.GetProxy(kind).m_Host, "");
  }
  // The games and the module list exist from construction, while the options and the info node
  // come later.
  EXPECT_NE(c.GetGames(), nullptr);
  EXPECT_NE(c.GetModuleList(), nullptr);
  EXPECT_EQ(c.GetOptions(), nullptr);
  EXPECT_EQ(c.GetInfoNode(), nullptr);
}

// Reads the type into a -1 default. A failed read is recorded as a test failure rather than
// returned, so the caller still gets a value.
int32_t ClientType() {
  int32_t type = -1;
  EXPECT_TRUE(ReadClientType(type));
  return type;
}

// TYPEOFCLIENT of "xrs/common.xrs": every value but 1 makes the base client, and a script that
// cannot be read makes none.
TEST_F(ClientStart, TheClientTypeComesFromTheNamesScript) {
  // The shipped names script is kept so it can be written back after the test rewrites and removes
  // it.
  const std::string names = ReadWholeFile(m_Folder.File("xrs/common.xrs"));
  ASSERT_NE(names.find("TYPEOFCLIENT"), std::string::npos);
  ASSERT_EQ(StartClient(), 1);
  EXPECT_EQ(ClientType(), 0);
  m_Folder.Write("xrs/common.xrs", "{ = Data\n    TYPEOFCLIENT = 2\n}\n");
  EXPECT_EQ(ClientType(), 2);
  // A text value is not a number, and it reads as type 0.
  m_Folder.Write("xrs/common.xrs", "{ = Data\n    TYPEOFCLIENT = \"one\"\n}\n");
  EXPECT_EQ(ClientType(), 0);
  // The client is deleted first so that CreateMainClient below reads the script again instead of
  // returning the live client.
  delete m_pClient;
  m_pClient = nullptr;
  m_Folder.Remove("xrs/common.xrs");
  // The 7 is there so the result shows whether the read was reported as failed.
  int32_t type = 7;
  EXPECT_FALSE(ReadClientType(type));
  EXPECT_EQ(CreateMainClient(), nullptr);
  EXPECT_EQ(GetMainClient(), nullptr);
  // The script is written back, so making the client succeeds again.
  m_Folder.Write("xrs/common.xrs", names);
  m_pClient = CreateMainClient();
  ASSERT_NE(m_pClient, nullptr);
  EXPECT_EQ(m_pClient->IsVariantClient(), 0);
}

TEST_F(ClientStart, WithoutACommandLineTheStartDialogOpens) {
  // A message script with a single string, checked at the end through the message resources.
  m_Folder.Write("xrs/message.xrs", "{ = Strings\n    MSG_TABLE_CLOSING = 1207, \"This table closes in five minutes.\"\n}\n");
  ASSERT_EQ(StartPlain(), 1);
  CMainClient& c = *m_pClient;
  EXPECT_EQ(c.m_nState, MC_STARTUP);
  // The start dialog is shown, but the startup step is still the campaign code.
  EXPECT_EQ(c.m_nStartupStep, MC_STEP_CAMPAIGNCODE);
  EXPECT_EQ(c.m_nMoneyMode, 0);
  EXPECT_TRUE(IsSectionShown(4000));
  EXPECT_EQ(ControlText(4000, 4001), "Play for real money");
  EXPECT_EQ(c.GetAnimatorCount(), 2);
  for (int32_t n = 0; n < c.GetAnimatorCount(); ++n) EXPECT_EQ(c.GetAnimator(n)->IsRunning(), 1) << n;
  EXPECT_EQ(c.m_pAutoPress, nullptr);
  // The data items.
  const SMainClientSettings& s = c.GetSettings();
  // These values are read from the main script's data items.
  EXPECT_EQ(s.m_InfoDeskLines, 12);
  EXPECT_EQ(s.m_InfoDeskLineSpace, 22);
  EXPECT_EQ(s.m_StartSoundArg, 1);
  EXPECT_EQ(s.m_MenuSoundArg, 1);
  EXPECT_EQ(s.m_IconWidth, kIconWidth);
  EXPECT_EQ(s.m_IconHeight, kIconHeight);
  EXPECT_EQ(s.m_IconsMale, 4);
  EXPECT_EQ(s.m_IconsFemale, 4);
  EXPECT_EQ(s.m_IconsOther, 2);
  EXPECT_EQ(c.m_nJoinTableType, 1);
  EXPECT_EQ(c.m_nDirectStartGame, 0);
  EXPECT_EQ(c.m_nFocusDelay, 3000u);
  EXPECT_EQ(c.m_nPreExitTimeout, 5000u);
  EXPECT_EQ(c.GetMemberType(), "");
  EXPECT_EQ(xGetCinAppendix(), nullptr);
  // What it made.
  ASSERT_NE(c.GetOptions(), nullptr);
  // The options share the main resource data and do not load their own.
  EXPECT_EQ(c.GetOptions()->GetResData(), c.GetMainResData());
  ASSERT_NE(c.GetSamples(), nullptr);
  // The sound container holds a sample for each id from 0 to 4.
  for (uint32_t id = 0; id <= 4; ++id) EXPECT_NE(c.GetSamples()->FindSample(id), nullptr) << id;
  EXPECT_EQ(c.GetCashierPair().m_pMusic, c.GetMusic());
  EXPECT_NE(c.GetMusic(), nullptr);
  ASSERT_NE(c.GetLobbyBackground(), nullptr);
  EXPECT_EQ(c.GetLobbyBackground()->m_Width, 800);
  EXPECT_EQ(c.GetLobbyBackground()->m_Height, 600);
  ASSERT_NE(c.GetPlayerIconSheet(), nullptr);
  // The width as the sheet is laid out: kIconsPerRow cells of kIconWidth + 1 pixels each, plus 1.
  EXPECT_EQ(c.GetPlayerIconSheet()->m_Width, kIconsPerRow * (kIconWidth + 1) + 1);
  // One icon of the sheet's cell size, in 24 bits.
  ASSERT_NE(c.GetPlayerIcon(), nullptr);
  EXPECT_EQ(c.GetPlayerIcon()->m_Width, kIconWidth);
  EXPECT_EQ(c.GetPlayerIcon()->m_Height, kIconHeight);
  EXPECT_EQ(c.GetPlayerIcon()->m_BitsPerPixel, 24);
  ASSERT_NE(c.GetMessageResData(), nullptr);
  EXPECT_STREQ(c.GetMessageResData()->GetResString(1207), "This table closes in five minutes.");
  // None of the pieces raised a system message.
  EXPECT_TRUE(Display().SystemMessages().empty());
}

TEST_F(ClientStart, WithAServerHostTheRealMoneyRoadSkipsTheStartDialog) {
  // The proxy text lists one server proxy entry. The same text is kept whole and also parsed
  // below.
  const char* proxy = "([ServerProxy=1,0,gate.example,8080;])";
  ASSERT_EQ(StartWithServer(proxy), 1);
  CMainClient& c = *m_pClient;
  // This road ends StartUp in the close-start-screen state and makes no start dialog and no
  // animators.
  EXPECT_EQ(c.m_nState, MC_CLOSESTARTSCREEN);
  EXPECT_EQ(c.m_nStartupStep, MC_STEP_DONE);
  EXPECT_EQ(c.m_nMoneyMode, MONEY_REAL);
  EXPECT_EQ(c.GetStartDialog(), nullptr);
  EXPECT_FALSE(IsSectionShown(4000));
  EXPECT_EQ(c.GetAnimatorCount(), 0);
  EXPECT_EQ(c.GetServerHost(), "broker.casino.example");
  EXPECT_EQ(c.GetServerPort(), 7000);
  EXPECT_EQ(c.GetChatHost(), "chat.casino.example");
  EXPECT_EQ(c.GetChatPort(), 7100);
  EXPECT_EQ(c.GetCashierHost(), "cashier.casino.example");
  EXPECT_EQ(c.GetCashierPort(), 7200);
  // The text is kept as given and parsed into the server proxy: its use flag, host and port.
  EXPECT_EQ(c.GetProxyText(), proxy);
  EXPECT_EQ(c.GetProxy(PROXY_SERVER).m_Use, 1);
  EXPECT_EQ(c.GetProxy(PROXY_SERVER).m_Host, "gate.example");
  EXPECT_EQ(c.GetProxy(PROXY_SERVER).m_Port, 8080);
  // The lobby's pieces are made on this road too.
  EXPECT_EQ(c.GetSettings().m_InfoDeskLines, 12);
  EXPECT_NE(c.GetSamples(), nullptr);
}

TEST_F(ClientStart, WithoutAProxyTextNoneIsKept) {
  // A null proxy text leaves an empty text and an unused server proxy.
  ASSERT_EQ(StartWithServer(nullptr), 1);
  EXPECT_EQ(m_pClient->GetProxyText(), "");
  EXPECT_EQ(m_pClient->GetProxy(PROXY_SERVER).m_Use, 0);
}

TEST_F(ClientStart, TheDataItemsOfTheLobbyAreKept) {
  // Each edit changes one data item away from its shipped value, and each one is checked after the
  // start.
  EditMainScript("QUICKGAMESTART = 0", "QUICKGAMESTART = 1020");
  EditMainScript("USECINAPPENDIX = FALSE", "USECINAPPENDIX = TRUE");
  EditMainScript("STR_MEMBERTYPE = 10802, \"\"", "STR_MEMBERTYPE = 10802, \"KXV\"");
  EditMainScript("JOINTABLE_ON_JPCLICK = FALSE", "JOINTABLE_ON_JPCLICK = TRUE");
  EditMainScript("SOUND = TRUE", "SOUND = FALSE");
  ASSERT_EQ(StartPlain(), 1);
  EXPECT_EQ(m_pClient->m_nDirectStartGame, 1020);
  ASSERT_NE(xGetCinAppendix(), nullptr);
  EXPECT_STREQ(xGetCinAppendix(), "TestCasino");
  EXPECT_EQ(m_pClient->GetMemberType(), "KXV");
  EXPECT_EQ(m_pClient->GetSettings().m_JoinOnJackpotClick, 1);
  // SOUND = FALSE turns off the sound effects from the start screen on.
  EXPECT_EQ(m_pClient->m_bSoundEffects, 0);
  // The start screen is silent: no greeting either.
  EXPECT_EQ(m_Sound.StartsOf(Greeting()), 0);
  // The appendix is the client's: it goes with it.
  DeleteClient();
  // Deleting the client clears the appendix. The explicit reset makes sure later tests start
  // without one either way.
  EXPECT_EQ(xGetCinAppendix(), nullptr);
  xSetCinAppendix(nullptr);
}

// Each piece StartUp requires, missing in turn: 0, nothing shown, and no window once the client
// is gone.
class ClientStartFails : public CMainClientTest {
 protected:
  // Makes a client and runs StartUp, either plain or with a server host. The start must return 0,
  // and once the client is deleted no window, shown section or system message may remain.
  void Check(bool withServer = false) {
    ASSERT_EQ(StartClient(), 1);
    const int32_t before = Windows();
    m_pClient = CreateMainClient();
    ASSERT_NE(m_pClient, nullptr);
    const int32_t result = withServer ? m_pClient->StartUp("broker.example", 1, nullptr, 0, nullptr, 0, nullptr, 0, 0)
                                      : m_pClient->StartUp(nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0);
    EXPECT_EQ(result, 0);
    DeleteClient();
    EXPECT_EQ(Windows(), before);
    EXPECT_TRUE(ShownSections().empty());
    EXPECT_TRUE(Display().SystemMessages().empty());
  }
};

class RequiredItem : public ClientStartFails, public ::testing::WithParamInterface<const char*> {};

TEST_P(RequiredItem, MissingFailsTheStart) {
  // The required item is removed from the script entirely.
  EditMainScript(GetParam(), "");
  Check();
}

TEST_P(RequiredItem, OfAnotherTypeFailsTheStart) {
  const std::string item = GetParam();
  // Keeps the text up to and including the '=' and gives it a string instead. For example,
  // "INFODESK_NUMLINES = 12" becomes "INFODESK_NUMLINES = \"many\"".
  EditMainScript(item, item.substr(0, item.find('=') + 1) + " \"many\"");
  Check();
}

// One run of each test above for every item StartUp requires from the main script.
INSTANTIATE_TEST_SUITE_P(MainScript, RequiredItem,
                         ::testing::Values("INFODESK_NUMLINES = 12", "INFODESK_LINESPACE = 22",
                                           "LC_SFX = \"sounds/test/start.wav\", 200, 1", "PLAYERICONS_WIDTH = 40",
                                           "PLAYERICONS_HEIGHT = 48", "PLAYERICONS_MALE = 4", "PLAYERICONS_FEMALE = 4",
                                           "PLAYERICONS_OTHER = 2"));

TEST_F(ClientStartFails, APictureMissing) {
  m_Folder.Remove("pictures/test/lobbyback.bmp");
  Check();
}

TEST_F(ClientStartFails, ThePlayerIconSheetMissing) {
  m_Folder.Remove("pictures/test/playericons.bmp");
  Check();
}

TEST_F(ClientStartFails, ThePlayerIconsLargerThanTheirSheet) {
  // Icons far wider than their sheet cannot be cut from it.
  EditMainScript("PLAYERICONS_WIDTH = 40", "PLAYERICONS_WIDTH = 1000000");
  Check();
}

TEST_F(ClientStartFails, TheStartSoundMissing) {
  m_Folder.Remove("sounds/test/start.wav");
  Check();
}

TEST_F(ClientStartFails, TheStartSoundNotASound) {
  // The file exists but is not a sound.
  m_Folder.Write("sounds/test/start.wav", "not a sound at all");
  Check();
}

TEST_F(ClientStartFails, TheStartDialogMissing) {
  // Renumbering the window leaves the script without its start dialog.
  EditMainScript("{ = Window, IDD_START", "{ = Window, 4999");
  Check();
}

TEST_F(ClientStartFails, TheMessageScriptMissing) {
  m_Folder.Remove("xrs/message.xrs");
  Check();
}

// The server road needs the same picture, and it also returns 0 without it.
TEST_F(ClientStartFails, OnTheServerRoadToo) {
  m_Folder.Remove("pictures/test/lobbyback.bmp");
  Check(true);
}

// The sounds that StartUp does not require leave the client silent where they are missing.
TEST_F(ClientStart, OtherSoundsMissingOrNotSoundStaySilent) {
  // One sound is missing, one is not a wave and one is missing. None of them is required, so the
  // start still succeeds.
  m_Folder.Remove("sounds/test/greeting.wav");
  m_Folder.Write("sounds/test/menu.wav", "RIFF but no wave");
  m_Folder.Remove("sounds/test/click2.wav");
  ASSERT_EQ(StartPlain(), 1);
  m_Sound.Forget();
  m_pClient->PlayLobbySound(LOBBYSOUND_GREETING, 0);
  m_pClient->PlayLobbySound(LOBBYSOUND_CLICK2, 0);
  m_pClient->PlayLobbySound(LOBBYSOUND_MENU, 0);
  // None of the three played.
  EXPECT_EQ(m_Sound.Starts(), 0);
  m_pClient->PlayLobbySound(LOBBYSOUND_CLICK, 0);
  // The click still plays, which shows the sound player is working and only the broken sounds stay
  // silent.
  EXPECT_EQ(m_Sound.Starts(), 1);
}

// Made and deleted many times: nothing of one client outlives it (the sanitizer run finds leaks).
TEST_F(ClientStart, MadeAndDeletedAHundredTimes) {
  ASSERT_EQ(StartClient(), 1);
  const int32_t before = Windows();
  for (int round = 0; round < 100; ++round) {
    m_pClient = CreateMainClient();
    ASSERT_NE(m_pClient, nullptr);
    // Each round passes a chat proxy text, and odd rounds also pass a start resource id, so the
    // proxy and the automatic press are both made and freed by the same client.
    ASSERT_EQ(m_pClient->StartUp(nullptr, 0, nullptr, 0, nullptr, 0, "([ChatProxy=1,1,h,1;])", round % 2 ? 4002 : 0, 0),
              1);
    m_pClient->Ticker();
    DeleteClient();
    // The window count must come back to its baseline after every round.
    ASSERT_EQ(Windows(), before) << round;
  }
}

}  // namespace
