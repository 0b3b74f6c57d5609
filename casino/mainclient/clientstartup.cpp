// StartUp: from a client just made to the start dialog, or, with a server host from the command
// line, to the real-money road; then the lobby's pictures, sounds and settings.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "casino/connection/lightsequence.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/mainclient/moduleids.h"
#include "casino/startup/cinappendix.h"
#include "casino/startup/clientgraphics.h"
#include "casino/startup/clientresources.h"
#include "common/info/translatemessage.h"
#include "common/options/options.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/rgba.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/sound/milesmusic.h"
#include "ostrel/sound/milessample.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"

namespace {
// The waits of the start screen's bulbs that their lists leave to chance.
constexpr uint32_t kAnimatorMinDelay = 100;
constexpr uint32_t kAnimatorMaxDelay = 600;
constexpr int32_t kAnimatorNameLength = 40;
constexpr int32_t kAutoClickLength = 63;
constexpr int32_t kSoundFileLength = 260;

// Does nothing when there is no current screen or it has no active mode; otherwise the whole
// active mode is painted black with a zero alpha.
void FillScreenBlack() {
  CScreenBase* screen = xCurrentScreen();
  const SVmode* mode = screen ? screen->GetActiveMode() : nullptr;
  if (mode) screen->FillRect(0, 0, mode->Width, mode->Height, TRGBA(0, 0, 0, 0));
}

// The picture file named by a string of the main resources, loaded; null when the string or the
// picture is missing.
std::unique_ptr<CBitmap> LoadNamedPicture(CResData& res, int32_t stringId) {
  const char* file = res.GetResString(stringId);
  // An empty string is refused like a missing one, so a blank entry in the resources never reaches
  // CBitmap::Load.
  if (!file || !*file) {
    xprintf("CMainClient::StartUp: no picture named by string %d", stringId);
    return nullptr;
  }
  auto picture = std::unique_ptr<CBitmap>(new (std::nothrow) CBitmap);
  if (!picture || !picture->Load(file, 0)) {
    xprintf("CMainClient::StartUp: Failed to load picture (%s)", file);
    return nullptr;
  }
  return picture;
}

// Pictures the screen draws are kept in its format.
int32_t ReadStartLong(CResData& res, const char* name, int32_t& value) {
  // One long item read by name; a nonzero result means the item was found, which RequireLong
  // relies on.
  return res.GetItem(name, KLONG, &value, KEND);
}
// An item StartUp cannot do without.
int32_t RequireLong(CResData& res, const char* name, int32_t& value) {
  // Logs the missing name and returns 0, so the && chain in ReadLobbyItems stops at the first
  // absent item.
  if (ReadStartLong(res, name, value)) return 1;
  xprintf("CMainClient::StartUp: data item %s missing", name);
  return 0;
}
int32_t ReadULong(CResData& res, const char* name, uint32_t& value) {
  return res.GetItem(name, KULONG, &value, KEND);
}
int32_t ReadBool(CResData& res, const char* name, int32_t& value) {
  return res.GetItem(name, KBOOL, &value, KEND);
}

// A sound item: file name, volume and a further number.
struct SSoundItem {
  // Zero-filled, so the name is a terminated string even when no read fills it; the failure logs
  // of LoadLobbySounds print it.
  char m_File[kSoundFileLength + 1] = {};
  int32_t m_Volume = 0;
  int32_t m_Arg = 0;
};
int32_t ReadSoundItem(CResData& res, const char* name, SSoundItem& item) {
  // One item holding three values in order: a string of up to 260 characters, then two longs.
  return res.GetItem(name, KSTRING, kSoundFileLength, item.m_File, KLONG, &item.m_Volume, KLONG, &item.m_Arg, KEND);
}
}  // namespace

int32_t CMainClient::StartUp(const char* serverHost, int32_t serverPort, const char* chatHost, int32_t chatPort,
                             const char* cashierHost, int32_t cashierPort, const char* proxyText,
                             int32_t startResId, int32_t) {
  CResData* res = GetMainResources();
  // The games, the module list and the main resources must all exist before anything is read or
  // made.
  if (!m_pGames || !m_pModuleList || !res) return 0;
  m_pOptions.reset(new (std::nothrow) COptions(res));
  if (!m_pOptions || !m_pOptions->Load(nullptr, nullptr)) return 0;
  FillScreenBlack();

  // A non-empty server host skips the start dialog entirely; both branches keep the proxy text,
  // since StartWithServer keeps it too.
  if (serverHost && *serverHost) {
    if (!StartWithServer(serverHost, serverPort, chatHost, chatPort, cashierHost, cashierPort, proxyText)) return 0;
  } else {
    KeepProxyText(proxyText);
    if (!OpenStartScreen() || !ReadStartScreenItems(*res, startResId)) return 0;
  }

  // The order matters: ReadLobbyItems stores the icon width and height in m_Settings, and
  // LoadPlayerIcons checks them against the sheet.
  if (!LoadLobbyBackground(*res) || !ReadLobbyItems(*res) || !LoadPlayerIcons(*res)) return 0;
  PrepareLobbyDrawing();
  if (!LoadMessageResources()) return 0;
  AddTimer(CLIENT_TIMER_PERIOD);
  // On the server-host path m_bMusicAtSpeech is not read here, because ReadStartScreenItems runs
  // only for the start dialog.
  ReloadOptions(m_bMusicAtSpeech);
  PlayLobbySound(LOBBYSOUND_GREETING, 0);
  return 1;
}

int32_t CMainClient::StartWithServer(const char* serverHost, int32_t serverPort, const char* chatHost,
                                     int32_t chatPort, const char* cashierHost, int32_t cashierPort,
                                     const char* proxyText) {
  KeepProxyText(proxyText);
  // serverHost is non-null here because StartUp calls this only for a non-empty host; a null chat
  // or cashier host is kept as an empty string.
  m_ServerHost = serverHost;
  m_nServerPort = serverPort;
  m_ChatHost = chatHost ? chatHost : "";
  m_nChatPort = chatPort;
  m_CashierHost = cashierHost ? cashierHost : "";
  m_nCashierPort = cashierPort;
  // Goes straight to closing the start screen with the start-up steps already finished, in
  // real-money mode; this always returns 1.
  m_nState = MC_CLOSESTARTSCREEN;
  m_nStartupStep = MC_STEP_DONE;
  m_nMoneyMode = MONEY_REAL;
  return 1;
}

int32_t CMainClient::OpenStartScreen() {
  CResData* res = GetMainResources();
  m_pStartDialog.reset(new (std::nothrow) CDialog);
  // The dialog is made hidden, so the screen turns grey before it first appears; if it cannot be
  // made, the slot is emptied and StartUp fails.
  if (!m_pStartDialog || !m_pStartDialog->Create(res, RES_STARTDIALOG, StartDialogProc, DIALOG_HIDDEN, this)) {
    xprintf("CMainClient::StartUp: the start dialog %d could not be made", RES_STARTDIALOG);
    m_pStartDialog.reset();
    return 0;
  }
  if (CScreenBase* screen = xCurrentScreen()) screen->SetScreenToPersistentGrey();
  m_pStartDialog->ShowWindow();
  xHandler();
  xHandler();
  StartAnimators(*res);
  return 1;
}

void CMainClient::StartAnimators(CResData& res) {
  // The names first: a sequence reads its list through the same script and moves its cursor.
  std::vector<std::string> lists;
  // Without the data chunk no animators start and nothing is reported; once entered, the chunk is
  // always exited, even when the count is missing.
  if (!res.EnterDataChunk()) return;
  uint32_t count = 0;
  if (ReadULong(res, "CONTROLANIMATORS", count)) {
    // The animators end at the first list the script lacks, whatever the count says.
    for (uint32_t n = 0; n < count; ++n) {
      char key[32];
      // The keys run CONTROLANIMATOR_0, CONTROLANIMATOR_1 and so on up to count - 1.
      std::snprintf(key, sizeof key, "CONTROLANIMATOR_%u", n);
      char list[kAnimatorNameLength + 1] = {};
      if (!res.GetItem(key, KSTRING, kAnimatorNameLength, list, KEND)) break;
      lists.emplace_back(list);
    }
  }
  res.ExitDataChunk();
  for (const std::string& list : lists) {
    auto animator = std::unique_ptr<LightSequence>(new (std::nothrow) LightSequence);
    // A failed allocation stops the remaining lists, but the animators already made stay.
    if (!animator) break;
    if (animator->Set(m_pStartDialog.get(), &res, list.c_str(), kAnimatorMinDelay, kAnimatorMaxDelay)) animator->Start();
    // An animator whose Set failed is still kept, just never started.
    m_Animators.push_back(std::move(animator));
  }
}

int32_t CMainClient::ReadStartScreenItems(CResData& res, int32_t startResId) {
  if (!res.EnterDataChunk()) return 0;
  char control[kAutoClickLength + 1] = {};
  int32_t id = 0;
  // The AUTOCLICK string names a control that GetResId turns into an id; both must succeed for any
  // press to be scheduled.
  if (res.GetItem("AUTOCLICK", KSTRING, kAutoClickLength, control, KEND) && res.GetResId(control, &id)) {
    uint32_t delay = 0;
    ReadULong(res, "AUTOCLICK_DELAY", delay);
    // StepStartDialog presses the control once the time since this moment exceeds the delay; delay
    // starts at 0, so a missing AUTOCLICK_DELAY means the first later pass.
    m_pAutoPress.reset(new (std::nothrow) SAutoPress{id, xGetTime(), delay});
  }
  ReadBool(res, "SOUND", m_bSoundEffects);
  ReadBool(res, "JUKEBOXINLAUNCHER", m_bJukeboxInLauncher);
  ReadBool(res, "MUSICATSPEECH", m_bMusicAtSpeech);
  // A failed exit returns 0 before the state is set, so StartUp stops.
  if (!res.ExitDataChunk()) return 0;
  // A nonzero startResId replaces any AUTOCLICK press with a press of that id, with no delay.
  if (startResId) m_pAutoPress.reset(new (std::nothrow) SAutoPress{startResId, xGetTime(), 0});
  m_nState = MC_STARTUP;
  m_nStartupStep = MC_STEP_CAMPAIGNCODE;
  return 1;
}

int32_t CMainClient::LoadLobbyBackground(CResData& res) {
  m_pLobbyBackground = LoadNamedPicture(res, STR_LOBBY_BACKGROUND);
  if (!m_pLobbyBackground) return 0;
  RegisterWithScreen(*m_pLobbyBackground);
  return 1;
}

int32_t CMainClient::ReadLobbyItems(CResData& res) {
  if (!res.EnterDataChunk()) return 0;
  SMainClientSettings& s = m_Settings;
  // The chain stops at the first failure, so the sounds load only after both info-desk items are
  // found, and the icon items are read only after the sounds have loaded.
  int32_t ok = RequireLong(res, "INFODESK_NUMLINES", s.m_InfoDeskLines) &&
               RequireLong(res, "INFODESK_LINESPACE", s.m_InfoDeskLineSpace) && LoadLobbySounds(res) &&
               RequireLong(res, "PLAYERICONS_WIDTH", s.m_IconWidth) &&
               RequireLong(res, "PLAYERICONS_HEIGHT", s.m_IconHeight) &&
               RequireLong(res, "PLAYERICONS_MALE", s.m_IconsMale) &&
               RequireLong(res, "PLAYERICONS_FEMALE", s.m_IconsFemale) &&
               RequireLong(res, "PLAYERICONS_OTHER", s.m_IconsOther);
  if (ok) {
    // These items are optional and are read only when every required item above was found.
    ReadStartLong(res, "QUICKGAMESTART", m_nDirectStartGame);
    ReadStartLong(res, "JOINTABLE_TYPE", m_nJoinTableType);
    ReadBool(res, "JOINTABLE_ON_JPCLICK", s.m_JoinOnJackpotClick);
    ReadBool(res, "COLLECTSYSINFO", s.m_CollectSysInfo);
    ReadULong(res, "UPDATEDELAYFROMWEBCASHIER", m_nFocusDelay);
    ReadULong(res, "PREEXITWAIT_TIMEOUT", m_nPreExitTimeout);
    m_MemberType = res.GetResString(STR_MEMBERTYPE, "");
    int32_t appendix = 0;
    // The appendix is set only when USECINAPPENDIX is present and nonzero.
    if (ReadBool(res, "USECINAPPENDIX", appendix) && appendix) xSetCinAppendix(res.GetResString(STR_CIN_APPENDIX, ""));
  }
  // The chunk is exited on success and on failure alike; the result needs both the exit and the
  // items.
  return res.ExitDataChunk() && ok;
}

int32_t CMainClient::LoadLobbySounds(CResData& res) {
  m_pMusic.reset(new (std::nothrow) CMilesMusic);
  m_pSamples.reset(new (std::nothrow) CSampleContainer);
  if (!m_pMusic || !m_pSamples) return 0;
  // The cashier pair gets a plain pointer to the music, which m_pMusic keeps owning.
  m_CashierPair.m_pMusic = m_pMusic.get();
  const int32_t named[] = {STR_SOUND_CLICK, STR_SOUND_CLICK2, STR_SOUND_GREETING};
  // Slots 0, 1 and 2 take the two clicks and the greeting in the order of named; empty strings are
  // skipped silently, and a failed load is logged but does not fail StartUp.
  for (uint32_t id = 0; id < 3; ++id)
    if (const char* file = res.GetResString(named[id]); file && *file && !m_pSamples->Load(id, file))
      xprintf("CMainClient::StartUp: Failed to load sample (%s)", file);

  SSoundItem start;
  // The LC_SFX sound is required: a missing item or a failed load returns 0, which makes
  // ReadLobbyItems fail.
  if (!ReadSoundItem(res, "LC_SFX", start) || !m_pSamples->Load(LOBBYSOUND_START, start.m_File)) {
    xprintf("CMainClient::StartUp: Failed to load sample (%s)", start.m_File);
    return 0;
  }
  m_pSamples->FindSample(LOBBYSOUND_START)->SetVolume(start.m_Volume);
  m_Settings.m_StartSoundArg = start.m_Arg;

  SSoundItem menu;
  // MENU_SFX is optional: its volume is set only when sound is available, and its failure is only
  // logged.
  if (ReadSoundItem(res, "MENU_SFX", menu) && m_pSamples->Load(LOBBYSOUND_MENU, menu.m_File)) {
    if (m_bSoundAvailable) m_pSamples->FindSample(LOBBYSOUND_MENU)->SetVolume(menu.m_Volume);
    m_Settings.m_MenuSoundArg = menu.m_Arg;
  } else {
    xprintf("CMainClient::StartUp: Failed to load sample (%s)", menu.m_File);
  }
  return 1;
}

int32_t CMainClient::LoadPlayerIcons(CResData& res) {
  m_pPlayerIconSheet = LoadNamedPicture(res, STR_PLAYERICON_SHEET);
  if (!m_pPlayerIconSheet) return 0;
  RegisterWithScreen(*m_pPlayerIconSheet);
  // One icon is cut from the sheet: a size that no cell of the sheet can have is refused.
  const int32_t width = m_Settings.m_IconWidth, height = m_Settings.m_IconHeight;
  // Example: a 320 x 64 sheet accepts 64 x 64 icons, but refuses a width of 0 or of 400.
  if (width < 1 || height < 1 || width > m_pPlayerIconSheet->m_Width || height > m_pPlayerIconSheet->m_Height) {
    xprintf("CMainClient::StartUp: player icons of %d x %d do not fit their sheet", width, height);
    return 0;
  }
  m_pPlayerIcon.reset(new (std::nothrow) CBitmap);
  // The icon picture has the icon size taken from m_Settings and is registered with the screen
  // like the sheet.
  if (!m_pPlayerIcon || !m_pPlayerIcon->CreateRGB(width, height, 24, 8, 8, 8, 16, 8, 0, 0)) return 0;
  RegisterWithScreen(*m_pPlayerIcon);
  return 1;
}

// The palette the lobby is drawn with is kept from the start: whatever a game or a module leaves
// on the screen, the lobby can set its own back.
void CMainClient::PrepareLobbyDrawing() { SaveLobbyPalette(); }

int32_t CMainClient::LoadMessageResources() {
  m_pMessageRes.reset(new (std::nothrow) CTranslateMessage);
  if (m_pMessageRes && m_pMessageRes->Load()) return 1;
  xprintf("CMainClient::StartUp: %s could not be loaded", TRANSLATEMESSAGE_FILE);
  // The partly made object is dropped, so m_pMessageRes is null whenever StartUp fails here.
  m_pMessageRes.reset();
  return 0;
}
