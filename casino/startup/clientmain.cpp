#include "casino/startup/clientmain.h"

#include <memory>
#include <string>
#include <vector>

#include "casino/mainclient/mainclient.h"
#include "casino/startup/appinit.h"
#include "casino/startup/campaignfile.h"
#include "casino/startup/clientresources.h"
#include "casino/startup/commandline.h"
#include "casino/startup/debugoptions.h"
#include "casino/startup/ownfilerepair.h"
#include "casino/startup/pokerclients.h"
#include "casino/startup/relaunch.h"
#include "casino/startup/singleinstance.h"
#include "common/info/commonversion.h"
#include "common/info/registrypath.h"
#include "common/options/optionsstore.h"
#include "ostrel/files/unloadable.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/otherwindows.h"
#include "ostrel/system/startuplog.h"
#include "ostrel/system/versions.h"
#include "ostrelcomm/version.h"
#include "stova/runcopy.h"
#include "platform/display/display.h"
#include "platform/os/namedmutex.h"

namespace {
constexpr char kCommandLineRefused[] =
    "The casino was started with words it cannot use. Please start it again from its shortcut.";

// The files a run keeps in memory when the disk will not take them, in the player's words.
struct SKeptFileWords {
  const char* m_Name;
  const char* m_What;
  const char* m_Kept;
};
constexpr SKeptFileWords kKeptFileWords[] = {
    {"options.cfg", CLIENT_SETTINGS_UNSAVED, CLIENT_SETTINGS_KEPT},
    {"modstatus.lst", "The list of your installed games could not be saved", CLIENT_LIST_KEPT},
    {"filemap.lst", "The list of the casino's installed files could not be saved", CLIENT_LIST_KEPT},
    {"srvmap.lst", "The casino's list of its files could not be saved", CLIENT_LIST_KEPT},
};

void TellFileUnsaved(EFileProblem problem, const std::string& file) {
  const std::string name = file.substr(file.find_last_of('/') + 1);
  SKeptFileWords words{"", "A file of the casino could not be saved", CLIENT_LIST_KEPT};
  for (const SKeptFileWords& w : kKeptFileWords)
    if (name == w.m_Name) words = w;
  const std::string text = PlatformFileProblemText(words.m_What, problem, file) + "\n" + words.m_Kept;
  ShowEarlyMessage(CLIENT_END_CAPTION, text.c_str());
}

void TellSettingsReset(const std::string& file, const std::string& aside) {
  std::string text = PlatformFileProblemText(CLIENT_SETTINGS_RESET, EFileProblem::Damaged, file);
  if (!aside.empty()) text += "\n" + std::string(CLIENT_SETTINGS_SET_ASIDE) + "\n" + aside;
  ShowEarlyMessage(CLIENT_END_CAPTION, text.c_str());
}

// The client could not go on: a file of the casino its loaders could not use (a picture, a font, a
// script) is named and its repair fetched, as a damaged main script is at the start; without one
// the installation is broken in some other way.
void ShowStartFailure() {
  const std::vector<std::string> failed = xTakeUnloadableFiles();
  if (failed.empty()) {
    ShowBrokenInstallation();
    return;
  }
  ShowEarlyMessage(CLIENT_END_CAPTION, RequestOwnFileRepair(failed.front()).c_str());
}

void ShowVersions() {
  xShowVersionInfo("Version Info: Main Client v3.0", __DATE__ ", " __TIME__);
  xShowVersionInfoOstrel();
  xShowVersionInfoOstrelcomm();
  xShowVersionInfoCommonlib();
}

// The client's loop; its exit request, or none when it did not start.
SExitRequest RunClient(CMainClient& client, const SClientCommandLine& line, int32_t debugFlag) {
  SExitRequest request;
  const SConnectionValues& c = line.m_Connection;
  if (!client.StartUp(c.m_ServerHost.c_str(), c.m_ServerPort, c.m_ChatHost.c_str(), c.m_ChatPort,
                      c.m_CashierHost.c_str(), c.m_CashierPort, c.m_Proxy ? c.m_Proxy->c_str() : nullptr,
                      StartResourceId(line), 0)) {
    ShowStartFailure();
    return request;
  }
  if (debugFlag) client.m_bLog = 1;
  xLogStartupSuccess();
  // The loop ends when the client says so, not when xHandler reports the quit flag.
  do {
    xHandler();
  } while (client.Ticker());
  if (client.m_bEndedOnAFailure) ShowStartFailure();
  request.m_RestartClient = client.m_bRestartClient != 0;
  request.m_VariantClient = request.m_RestartClient && client.IsVariantClient() == 1;
  request.m_ReturnToCaller = client.m_bReturnToCaller != 0;
  request.m_PokerChoice = client.m_nPokerClientChoice;
  return request;
}
}  // namespace

int32_t StartResourceId(const SClientCommandLine& line) {
  CResData* res = GetMainResources();
  int32_t id = 0;
  if (!line.m_StartResource || !res || !res->GetResId(line.m_StartResource->c_str(), &id)) return 0;
  return id;
}

void ShowEarlyMessage(const char* caption, const char* text) { PlatformShowMessage(caption, text); }

void ShowBrokenInstallation() {
  CResData* res = GetMainResources();
  const char* text = res ? res->GetResString(CLIENT_BROKEN_INSTALLATION_STRING, CLIENT_BROKEN_INSTALLATION)
                         : CLIENT_BROKEN_INSTALLATION;
  ShowEarlyMessage(CLIENT_END_CAPTION, text);
}

int32_t ClientMain(int32_t argc, char** argv) {
  const int32_t debugFlag = ReadClientDebugOptions();
  int error = 0;
  const int32_t instance = TakeSingleInstance(&error);
  if (instance == SINGLE_INSTANCE_UNMADE && !debugFlag) {
    // Without its lock the casino cannot know whether another copy works on the same files.
    const std::string text = PlatformFileProblemText(CLIENT_INSTANCE_UNMADE, PlatformFileProblemFromErrno(error),
                                                     PlatformNamedMutexFile(CLIENT_INSTANCE_NAME));
    ShowEarlyMessage(CLIENT_END_CAPTION, text.c_str());
    return 0;
  }
  if (instance != SINGLE_INSTANCE_HELD && !debugFlag) {
    // The player started the casino to play: the one that runs comes to the front, the message
    // over it.
    const std::string title = GetCommonString(COMMON_STRING_APPLICATION_NAME);
    if (!title.empty()) xSetForegroundWindow(title.c_str());
    ShowEarlyMessage("Error", CLIENT_ALREADY_RUNNING);
    return 1;
  }
  // Read before any window opens: a refused command line ends the program without one.
  SClientCommandLine line;
  if (!ReadClientCommandLine(std::vector<std::string>(argv, argv + (argc > 0 ? argc : 0)), line)) {
    ShowEarlyMessage(CLIENT_END_CAPTION, kCommandLineRefused);
    return 0;
  }
  // A run of its own: nothing kept from another, nobody told yet.
  OptionsStoreReset();
  ForgetKeptCampaignCode();
  OptionsStoreSetUnsavedHandler(TellFileUnsaved);
  OptionsStoreSetResetHandler(TellSettingsReset);
  if (!InitApplication(argc, argv)) {
    ExitApplication();
    return ApplicationEndCode();
  }
  ShowVersions();
  uint32_t pokerCount = 0;
  std::unique_ptr<PokerClientEntry[]> pokerClients = ReadInstalledPokerClients(pokerCount);
  SExitRequest request;
  if (CMainClient* client = CreateMainClient()) {
    client->SetStartedWithPath(line.m_CallingPath ? 1 : 0);
    client->SetPokerClients(pokerClients.get(), pokerCount);
    request = RunClient(*client, line, debugFlag);
    delete client;
    xHandler();
  } else {
    // A file it could not use is named and fetched again, as at any other failed start.
    ShowStartFailure();
  }
  ExitApplication();
  // Practice money kept for the run goes with it.
  xStovaDropRunCopy();
  return StartRelaunch(ChooseRelaunch(request, line, pokerClients.get(), pokerCount));
}
