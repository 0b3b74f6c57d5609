// The client object: its making, the virtual operations of the base class, and its end.
#include "casino/mainclient/mainclient.h"

#include <memory>
#include <new>

#include "casino/account/forfuncashier.h"
#include "casino/account/optionswindow.h"
#include "casino/connection/lightsequence.h"
#include "casino/installer/installerlink.h"
#include "casino/mainclient/appfocus.h"
#include "casino/lobby/gamelistholder.h"
#include "casino/lobby/jackpotwindow.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/localuser/userprocessnode.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/mainclientvariant.h"
#include "casino/mainclient/trelvanelibrary.h"
#include "casino/startup/appinit.h"
#include "casino/startup/cinappendix.h"
#include "casino/startup/clientresources.h"
#include "common/chat/chatclient.h"
#include "common/info/countrylist.h"
#include "common/info/translatemessage.h"
#include "common/options/options.h"
#include "common/playerhistory/playerhistorydll.h"
#include "common/tables/servermsg.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/games.h"
#include "common/widgets/animationcontrol.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/palette.h"
#include "ostrel/graphics/slideshow.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/sound/milesmusic.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrel/system/dynlib.h"
#include "ostrelcomm/commnode.h"
#include "ostrelcomm/commtcp.h"

namespace {
CMainClient* g_pClient = nullptr;
TMainClientMaker g_pMaker = nullptr;

// TYPEOFCLIENT 1 names the second client class; any other type the casino's own.
CMainClient* MakeClientOfType(int32_t type) {
  if (type == 1) return new (std::nothrow) CMainClientVariant;
  return new (std::nothrow) CMainClient;
}
}  // namespace

CMainClient::CMainClient()
    : m_pModuleList(new (std::nothrow) CFVModuleHandler),
      m_pGames(new (std::nothrow) CGames),
      m_pPlayerHistory(std::make_unique<CPlayerHistoryDll>()) {
  // The notice's OK reaches the lobby's callback, which closes it in the lobby's pass.
  m_ClientMessage.SetCallback(LobbyDialogProc, this);
}

CMainClient::~CMainClient() {
  RemoveAllTimers();
  // The 3-D library ends while everything it was given still stands.
  m_pTrelvane.reset();
  StopAnimators();
  m_Animators.clear();
  // Windows leave the window manager before the resources their looks came from.
  m_pLoginSession.reset();
  m_pStartDialog.reset();
  m_pLobbyModal.reset();
  m_pReferDialog.reset();
  // The options window reads the option set and plays on the sounds and music.
  m_pOptionsWindow.reset();
  m_pServerMsgDialog.reset();
  m_pLobbyPopup.reset();
  m_pJoinView.reset();
  FreeLobbyParts();
  // Modules end before the node and the sound they were handed.
  m_pForFunCashier.reset();
  if (m_pCashierExit) m_pCashierExit();
  CloseCashierModule();
  m_pPlayerHistory.reset();
  delete m_pChatClient;
  // The country list remembers the node the login asked on.
  CCountryList::Request(nullptr);
  // The node leaves its links before the link goes.
  delete m_pInfoNode;
  delete m_pUserProcessLink;
  if (m_pLocalUserProcess) m_pLocalUserProcess->Exit();
  delete m_pLocalUserProcess;
  delete m_pServerMessage;
  // The customer number's key appendix was this client's setting.
  xSetCinAppendix(nullptr);
  m_CashierPair = SCashierPair{};
  // Samples before the music: both stand on the sound device, the music on nothing else.
  m_pSamples.reset();
  m_pMusic.reset();
  if (m_pMessageRes) m_pMessageRes->Free();
  if (m_pOptions) m_pOptions->Exit();
  if (g_pClient == this) g_pClient = nullptr;
}

void CMainClient::TimerHandler(uint32_t) {
  LobbyTick();
  if (!m_pSamples) return;
  m_pSamples->PlaySequence();
  m_pSamples->PlayCircularBuffer();
}

void CMainClient::RequestBalance() { SendInfoRequest("BalanceInfo"); }

void CMainClient::VariantNotify() {}

void CMainClient::LobbyTicker() {}

void CMainClient::OnJoinFinished() {}

void CMainClient::SetStartedWithPath(int32_t) {}

int32_t CMainClient::IsVariantClient() { return 0; }

int32_t CMainClient::IsStartedWithPath() { return 0; }

void CMainClient::SetState(int32_t state) { m_nState = state; }

CResData* CMainClient::GetMainResData() const { return GetMainResources(); }

const LightSequence* CMainClient::GetAnimator(int32_t n) const {
  return n >= 0 && n < GetAnimatorCount() ? m_Animators[static_cast<size_t>(n)].get() : nullptr;
}

bool ReadClientType(int32_t& type) {
  CResData names;
  if (!names.Load(NAMES_SCRIPT)) return false;
  type = 0;
  if (names.EnterDataChunk()) {
    if (!names.GetItem("TYPEOFCLIENT", KLONG, &type, KEND)) type = 0;
    names.ExitDataChunk();
  }
  names.Free();
  return true;
}

CMainClient* CreateMainClient() {
  if (g_pClient) return g_pClient;
  int32_t type = 0;
  if (!ReadClientType(type)) return nullptr;
  g_pClient = g_pMaker ? g_pMaker() : MakeClientOfType(type);
  return g_pClient;
}

CMainClient* GetMainClient() { return g_pClient; }

void SetMainClientMaker(TMainClientMaker maker) { g_pMaker = maker; }
