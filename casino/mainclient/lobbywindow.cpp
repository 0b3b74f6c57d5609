// The lobby window: dialog 2000 with its slide shows, its animation, the game menu, the buttons
// in the states the money mode gives them, and the jackpot view.
#include <new>
#include <string>

#include "casino/lobby/gamelistholder.h"
#include "casino/lobby/jackpotwindow.h"
#include "casino/login/loginsession.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "common/widgets/animationcontrol.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/slideshow.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"

namespace {
constexpr const char* kSlideShowPrefix = "SLIDESHOW_";
// An animation of the lobby's data chunk, looped while the lobby stands; optional.
constexpr const char* kLobbyAnimation = "LOBBY_ANIMATION";

// Compares without regard to case; a null text counts as off.
bool IsOn(const char* text) { return text && xStricmp(text, "ON") == 0; }
}  // namespace

// Returns 0 when a part fails; the parts made before the failure stay and are freed by the next
// call or at the end.
int32_t CMainClient::CreateLobbyGui() {
  CResData* res = GetMainResData();
  if (!res) return 0;
  // The parts of an earlier lobby go first, so a second build does not add a second set of slide
  // shows to m_SlideShows.
  FreeLobbyParts();
  m_pLobbyWindow.reset(new (std::nothrow) CDialog);
  if (!m_pLobbyWindow || !m_pLobbyWindow->Create(res, IDD_LOBBY, m_pLobbyCallback, 0, this)) {
    xprintf("CMainClient::CreateLobbyGui: Unable to create the lobby window");
    m_pLobbyWindow.reset();
    return 0;
  }
  // Resume 1: the music starts or resumes as the lobby opens, if the options have it on.
  ReloadOptions(1);
  StartLobbyAnimation(*res);
  if (!MakeSlideShows(*res)) return 0;
  // The menu is made in its for-fun form only for MONEY_FORFUN; every other mode gets 0.
  if (!CreateGameMenu(m_pGameMenu, res, m_pLobbyWindow.get(), m_nMoneyMode == MONEY_FORFUN ? 1 : 0, this)) {
    xprintf("CMainClient::CreateLobbyGui: Unable to create the game menu");
    return 0;
  }
  SetLobbyButtonStates();
  m_Translate.SetCurrency(GetMainString(STR_CURRENCY, nullptr));
  if (!IsStartedWithPath()) SetLobbyControlState(IDC_LOBBY_RETURN, XGUI_DISABLED);
  // The poker button is disabled when no poker clients were set.
  SetLobbyControlState(IDC_LOBBY_POKER, m_nPokerClients ? XGUI_RELEASED : XGUI_DISABLED);
  if (m_pLoginSession && !m_pLoginSession->IsCashierAllowed()) {
    SetLobbyControlState(IDC_LOBBY_CASHIER, XGUI_HIDDEN);
    SetLobbyControlState(IDC_LOBBY_CASHIER2, XGUI_HIDDEN);
  }
  // JACKPOTVIEW stays off when the data chunk cannot be entered or the item is missing.
  m_bJackpotView = 0;
  if (res->EnterDataChunk()) {
    res->GetItem("JACKPOTVIEW", KBOOL, &m_bJackpotView, KEND);
    res->ExitDataChunk();
  }
  if (!OpenJackpotView(0)) return 0;
  m_nState = MC_LOBBY;
  return 1;
}

// Show n takes the resource name "SLIDESHOW_n" and the control IDC_LOBBY_FIRST_SLIDESHOW + n; for
// example n = 2 gives "SLIDESHOW_2" in the third control. A missing count means no shows. A
// failure stops at that show, and the shows already started stay in m_SlideShows.
int32_t CMainClient::MakeSlideShows(CResData& res) {
  int32_t count = 0;
  if (!res.EnterDataChunk()) return 0;
  res.GetItem("NUM_SLIDESHOWS", KLONG, &count, KEND);
  if (!res.ExitDataChunk()) return 0;
  for (int32_t n = 0; n < count; ++n) {
    const std::string name = kSlideShowPrefix + std::to_string(n);
    CControlBase* control = m_pLobbyWindow->GetCtrl(IDC_LOBBY_FIRST_SLIDESHOW + n);
    std::unique_ptr<CSlideShow> show(new (std::nothrow) CSlideShow);
    if (!control || !show || !show->Create(control, &res, name.c_str(), nullptr, nullptr)) {
      xprintf("CMainClient::CreateLobbyGui: Unable to create the slide show %s", name.c_str());
      return 0;
    }
    show->Start();
    m_SlideShows.push_back(std::move(show));
  }
  return 1;
}

void CMainClient::StartLobbyAnimation(CResData& res) {
  int32_t present = 0;
  if (res.EnterDataChunk()) {
    present = res.FindItem(kLobbyAnimation);
    res.ExitDataChunk();
  }
  // A script without the item gives a lobby without the animation; a failed creation also drops
  // it, and the build goes on.
  if (!present) return;
  m_pLobbyAnimation.reset(new (std::nothrow) CAnimationControl);
  if (!m_pLobbyAnimation || !m_pLobbyAnimation->Create(&res, kLobbyAnimation, m_pLobbyWindow.get(), 1, nullptr, nullptr)) {
    m_pLobbyAnimation.reset();
    return;
  }
  m_pLobbyAnimation->Start(ANIMSTYLE_LOOP, 1, 0);
}

void CMainClient::SetLobbyButtonStates() {
  const bool real = m_nMoneyMode == MONEY_REAL;
  // When this test fails, the refer button keeps the state the script gave it.
  if (real && IsOn(GetMainString(STR_REFER_BUTTON, nullptr)))
    SetLobbyControlState(IDC_LOBBY_REFERFRIEND, XGUI_RELEASED);
  SetLobbyControlState(IDC_LOBBY_COMPPROGRAM,
                       real && IsOn(GetMainString(STR_COMP_BUTTON, nullptr)) ? XGUI_RELEASED : XGUI_DISABLED);
  SetLobbyControlState(IDC_LOBBY_REALBADGE, real ? XGUI_RELEASED : XGUI_HIDDEN);
  if (real) {
    SetLobbyControlState(IDC_LOBBY_HISTORY, XGUI_RELEASED);
  } else if (CControlBase* history = m_pLobbyWindow->GetCtrl(IDC_LOBBY_HISTORY);
             history && history->GetState() == XGUI_RELEASED) {
    SetLobbyControlState(IDC_LOBBY_HISTORY, XGUI_HIDDEN);
  }
  SetLobbyControlState(IDC_LOBBY_PLAYREAL, real ? XGUI_HIDDEN : XGUI_RELEASED);
  if (!real) ShowNoCompRefund();
  // The refund counts real-money rounds: for fun it would stand at nothing for ever.
  for (int32_t id : {IDC_LOBBY_REFUND_LABEL, IDC_LOBBY_REFUND_AMOUNT, IDC_LOBBY_ROUNDS_LABEL, IDC_LOBBY_REFUND_COUNT})
    if (!real) SetLobbyControlState(id, XGUI_HIDDEN);
}

// A script without the control gives a lobby without it.
void CMainClient::SetLobbyControlState(int32_t controlId, int32_t state) {
  CControlBase* control = m_pLobbyWindow ? m_pLobbyWindow->GetCtrl(controlId) : nullptr;
  if (!control) return;
  control->SetState(state);
  control->Validate();
}

CSlideShow* CMainClient::GetSlideShow(int32_t n) const {
  // Any index outside 0 to count − 1 gives null.
  return n >= 0 && n < GetSlideShowCount() ? m_SlideShows[static_cast<size_t>(n)].get() : nullptr;
}

// What the lobby window holds goes before the window: the shows and the animation draw into its
// controls, the menu and the desk are added to it.
void CMainClient::FreeLobbyParts() {
  ClearInfoDesk();
  m_pInfoDesk.reset();
  CloseJackpotView();
  m_SlideShows.clear();
  // The animation is destroyed before its pointer is reset; every other step here also works when
  // its part is absent.
  if (m_pLobbyAnimation) m_pLobbyAnimation->Destroy();
  m_pLobbyAnimation.reset();
  m_pGameMenu.reset();
  m_pLobbyWindow.reset();
}
