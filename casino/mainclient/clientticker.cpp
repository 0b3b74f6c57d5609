// The per-frame pass of the client: the links and the music around the state's own work, then
// the states. Each state's work is one function; a state whose work belongs elsewhere in the
// client joins the dispatch in RunState.
#include "casino/connection/lightsequence.h"
#include "casino/localuser/userprocessnode.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/mainclient.h"
#include "common/chat/chatclient.h"
#include "common/tables/servermsg.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrel/system/clock.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commtcp.h"

namespace {
TClientPassObserver g_PassObserver = nullptr;

// The music waits for the greeting in slices of this length.
constexpr int32_t kMusicWaitMs = 2000;

// Passes of the loop in ms of its frame time; a frame time of 0 counts as 1 ms.
int32_t PassesIn(int32_t ms) {
  const int32_t frame = glb && glb->m_MinimumFrameTime > 0 ? glb->m_MinimumFrameTime : 1;
  const int32_t passes = ms / frame;
  return passes > 0 ? passes : 1;
}
}  // namespace

void SetClientPassObserver(TClientPassObserver observer) { g_PassObserver = observer; }

int32_t CMainClient::Ticker() {
  TickLinks();
  TickMusicCountdown();
  if (g_PassObserver) g_PassObserver(*this);
  // A page whose opener found no browser is told as one that could not be opened at once.
  ReportFailedPages();
  if (!RunState()) {
    NoteTheEnd();
    return 0;
  }
  // The join view and the play history read the node themselves while they run.
  if ((m_nState != MC_JOINWAIT && m_nState != MC_HISTORYRUN) || IsVariantClient() == 1) HandleInfoNodeReplies();
  if (m_pServerMessage && m_pServerMessage->m_QuitRequest) {
    m_bLobbyBuilt = 0;
    xSetUserWantToQuit(1);
  }
  return 1;
}

// The ends a player or a restart asked for are orderly; any other is a failure of the client's own
// files, which the program then tells. A state that met such a failure and ended through the quit
// has noted it already.
void CMainClient::NoteTheEnd() {
  const bool orderly = m_nState == MC_USERQUIT || m_nState == MC_WAITRESTART || m_bRestartClient ||
                       (m_nState == MC_STARTUP && m_nStartupStep >= MC_STEP_DONE);
  if (!orderly) m_bEndedOnAFailure = 1;
}

void CMainClient::TickLinks() {
  if (m_pUserProcessLink && m_nState != MC_USERQUIT && !m_pUserProcessLink->NonBlockedHandler())
    m_nState = MC_WAITRESTART;
  if (m_pChatClient) m_pChatClient->Ticker();
  if (m_pLocalUserProcess) m_pLocalUserProcess->Ticker();
}

void CMainClient::TickMusicCountdown() {
  if (m_bFirstPass) {
    m_bFirstPass = 0;
    if (!m_bMusicAtSpeech) {
      m_bMusicCountdown = 1;
      m_nMusicPasses = PassesIn(kMusicWaitMs);
    }
  }
  if (!m_bMusicCountdown || --m_nMusicPasses > 0) return;
  if (m_pSamples && m_pSamples->IsPlaying(LOBBYSOUND_GREETING)) {
    m_nMusicPasses = PassesIn(kMusicWaitMs);
    return;
  }
  m_bMusicCountdown = 0;
  ReloadOptions(1);
}

int32_t CMainClient::RunState() {
  switch (m_nState) {
    case MC_STARTUP:
      return StateStartup();
    case MC_CLOSESTARTSCREEN:
      return StateCloseStartScreen();
    case MC_LOGINDIALOG:
      return StateLoginDialog();
    case MC_CAMPAIGN:
      return StateCampaign();
    case MC_LOGIN:
      return StateLogin();
    case MC_CONNECTINFO:
      return StateConnectInfo();
    case MC_MODULELIST:
      return StateModuleList();
    case MC_RESUMETABLE:
      return StateResumeTable();
    case MC_BROKER:
      return StateBroker();
    case MC_PREPAREGUI:
      return StatePrepareGui();
    case MC_CREATEGUI:
      return StateCreateGui();
    case MC_LOBBY:
      return StateLobby();
    case MC_AGREEMENT:
      return StateAgreement();
    case MC_CHATSTART:
      return StateChatStart();
    case MC_CHATCONNECT:
      return StateChatConnect();
    case MC_QUITREQUEST:
      return StateQuitRequest();
    case MC_QUITCONFIRM:
      return StateQuitConfirm();
    case MC_USERQUIT:
      return StateUserQuit();
    case MC_PREEXIT:
      return StatePreExit();
    case MC_INFODESK:
      return StateInfoDesk();
    case MC_INFODESKOPEN:
      return StateInfoDeskOpen();
    case MC_INFODESKCLOSE:
      return StateInfoDeskClose();
    case MC_SYSINFO:
      return StateSysInfo();
    case MC_OFFLINELOG:
      return StateOfflineLog();
    case MC_CASHIER:
      return StateCashier();
    case MC_CASHIERRUN:
      return StateCashierRun();
    case MC_CASHIEREXIT:
      return StateCashierExit();
    case MC_HISTORY:
      return StateHistory();
    case MC_HISTORYRUN:
      return StateHistoryRun();
    case MC_HISTORYEXIT:
      return StateHistoryExit();
    case MC_PLAY:
      return StatePlay();
    case MC_JOINTABLE:
      return StateJoinTable();
    case MC_JOINWAIT:
      return StateJoinWait();
    case MC_JOINCANCEL:
      return StateJoinCancel();
    case MC_WAITRESTART:
      return StateWaitRestart();
    case MC_STARTPOKER:
      return StateStartPoker();
    case MC_STARTPOKERWAIT:
      return StateStartPokerWait();
    // The lobby's side roads.
    case MC_OPENFIRSTPAGE:
    case MC_OPENSECONDPAGE:
      return StateOpenPage();
    case MC_MEMBERINFO:
      return StateMemberInfo();
    case MC_REFERFRIEND:
      return StateReferFriend();
    case MC_REFERFRIENDOPEN:
      return CloseOnQuitWish(MC_REFERFRIENDCLOSE);
    case MC_REFERFRIENDCLOSE:
      return StateReferFriendClose();
    case MC_REFERFRIENDURL:
      return StateReferPage();
    case MC_GAMESETTINGS:
      return StateGameSettings();
    case MC_COMPPROGRAM:
      return StateCompProgram();
    case MC_COMPPROGRAMOPEN:
      return CloseOnQuitWish(MC_COMPPROGRAMCLOSE);
    case MC_COMPPROGRAMCLOSE:
      return StateCompProgramClose();
    case MC_COMPDETAILA:
    case MC_COMPDETAILB:
      return StateCompDetail();
    case MC_COMPDETAILOPEN:
      return CloseOnQuitWish(MC_COMPDETAILCLOSE);
    case MC_COMPDETAILCLOSE:
      return StateCompDetailClose();
    default:
      return 1;
  }
}

// ---- MC_STARTUP ----

int32_t CMainClient::StateStartup() {
  switch (m_nStartupStep) {
    case MC_STEP_STARTDIALOG:
      return StepStartDialog();
    case MC_STEP_CAMPAIGNCODE:
      return StepCampaignCode();
    case MC_STEP_SHOWSTART:
      return StepShowStart();
    case MC_STEP_REALMONEY:
      return StepRealMoney();
    case MC_STEP_FORFUN:
      return StepForFun();
    case MC_STEP_SECONDPAGE:
      return StepSecondPage();
    case MC_STEP_PRACTICEDAMAGED:
      return StepPracticeDamaged();
    case MC_STEP_DONE:
    case MC_STEP_QUIT:
      return 0;
    default:
      return 1;
  }
}

int32_t CMainClient::StepStartDialog() {
  if (m_pAutoPress && m_pAutoPress->m_ControlId &&
      xTimeDiff(m_pAutoPress->m_Start, xGetTime()) > m_pAutoPress->m_Delay) {
    PressStartControl(m_pAutoPress->m_ControlId);
    // Pressed once: a page opened by it would otherwise open again each time the dialog returns.
    m_pAutoPress.reset();
  }
  if (xDoUserWantToQuit()) m_nStartupStep = MC_STEP_QUIT;
  return 1;
}

int32_t CMainClient::StepShowStart() {
  ShowStartDialog(1);
  PlayLobbySound(LOBBYSOUND_START, 0);
  PlayLobbySound(LOBBYSOUND_GREETING, 0);
  m_nStartupStep = MC_STEP_STARTDIALOG;
  return 1;
}

int32_t CMainClient::StepSecondPage() {
  OpenResourcePage(STR_SECOND_PAGE);
  m_nStartupStep = MC_STEP_STARTDIALOG;
  return 1;
}

// No library here offers the desktop's internet check and dial-up; the step goes on as it does
// where that library does not load: without a message.
int32_t CMainClient::StepRealMoney() {
  m_nMoneyMode = MONEY_REAL;
  ShowStartDialog(0);
  m_nStartupStep = MC_STEP_DONE;
  m_nState = MC_CLOSESTARTSCREEN;
  return 1;
}

// ---- MC_CLOSESTARTSCREEN ----

int32_t CMainClient::StateCloseStartScreen() {
  StopAnimators();
  m_Animators.clear();
  if (m_pStartDialog) m_pStartDialog->HideWindow();
  StopLobbySound(LOBBYSOUND_START);
  m_bSoundEffects = 1;
  m_pStartDialog.reset();
  RedrawLobbyBackground(2);
  if (CScreenBase* screen = xCurrentScreen()) screen->SetScreenToPersistentGrey();
  xHandler();
  m_nState = MC_CAMPAIGN;
  return 1;
}
