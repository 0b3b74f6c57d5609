// The second client class's operations, its way from the lobby on to the poker tables, and the
// check of the poker game's module.
#include "casino/mainclient/mainclientvariant.h"

#include <new>

#include "casino/lobby/tableids.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/poker/pokerlobbyview.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resflags.h"
#include "ostrelcomm/commnode.h"

namespace {
// Tables of the variant's games lie above this id.
constexpr int32_t kVariantTablesFrom = 1000000;

// The dialog of a module status; 0 for an installed module or a status without one.
int32_t StatusDialogOf(int32_t status) {
  switch (status) {
    case MODSTATUS_NOT_INSTALLED:
      return IDD_MODSTATUS_MISSING;
    case MODSTATUS_UPDATE_NEEDED:
      return IDD_MODSTATUS_OLD;
    case MODSTATUS_INSTALL_ASKED:
      return IDD_MODSTATUS_INSTALLING;
    case MODSTATUS_UPDATE_ASKED:
      return IDD_MODSTATUS_UPDATING;
    default:
      return 0;
  }
}
}  // namespace

CMainClientVariant::CMainClientVariant() = default;

// The module status dialog is owned here, so it is destroyed before the client goes.
CMainClientVariant::~CMainClientVariant() { CloseModuleStatusDialog(); }

void CMainClientVariant::RequestBalance() {
  CMainClient::RequestBalance();
  SendInfoRequest("GetCompRefundStatus");
}

int32_t CMainClientVariant::FormatGameLimits(int32_t, int32_t, int32_t, char*) { return 0; }

void CMainClientVariant::FillInfoDeskPlayer() {
  CMainClient::FillInfoDeskPlayer();
  if (m_nState != MC_INFODESKOPEN || !m_pInfoDesk) return;
  const int32_t tableId = m_DeskPlayer.m_TableId;
  // Checked without a dialog, so filling the card never opens a status window over the info desk;
  // a table id at or under 1,000,000 disables the button without a module check.
  const int32_t joinable = tableId > kVariantTablesFrom && CheckModule(tableId, 0);
  if (CControlBase* join = m_pInfoDesk->GetCtrl(IDC_INFODESK_JOIN)) {
    join->SetState(joinable ? XGUI_RELEASED : XGUI_DISABLED);
    join->Validate();
  }
}

void CMainClientVariant::VariantNotify() {
  if (!m_pInfoNode || !m_pInfoNode->SendInit()) return;
  m_pInfoNode->NewItem("WaitlistRefuse", KLONG, m_nTableId, KEND);
  m_pInfoNode->SendKCBLPacket();
}

// The asked state is not entered at once: the join is cancelled first, and LobbyTicker moves to
// the pending state on a later pass, once no join view stands.
void CMainClientVariant::SetState(int32_t state) {
  m_nPendingState = state;
  m_nState = MC_JOINCANCEL;
}

void CMainClientVariant::OnJoinFinished() { CloseModuleStatusDialog(); }

void CMainClientVariant::LobbyTicker() {
  // The table the player opened last is the one the poker lobby shows next.
  if (m_nTableId > kVariantTablesFrom && m_nTableId % kTableIdsPerGame) m_nDefaultTableId = m_nTableId;
  // Order matters: a standing join view wins over a pending state, and only with neither does the
  // ticker head for the default table.
  if (m_bJoinViewExists) {
    m_nState = MC_JOINWAIT;
    return;
  }
  if (m_nPendingState) {
    m_nState = m_nPendingState;
    m_nPendingState = 0;
    return;
  }
  m_nGameId = GameOfTable(m_nDefaultTableId);
  m_nTableId = m_nDefaultTableId;
  m_nJoinMode = -1;
  m_bCreateTable = 1;
  // Checked with the dialog on every pass; since ShowModuleStatusDialog keeps a dialog already
  // showing the same section, the window is made once and stays until the status changes.
  m_nState = CheckModule(m_nDefaultTableId, 1) ? MC_JOINTABLE : MC_LOBBY;
}

int32_t CMainClientVariant::CreateJoinView() {
  // An existing join view is cancelled and the join queued as the pending state, to be made again
  // after LobbyTicker sees the view gone.
  if (GetJoinView()) {
    m_nState = MC_JOINCANCEL;
    m_nPendingState = MC_JOINTABLE;
    return 0;
  }
  m_nTableId = m_nDefaultTableId;
  // A join asked from the info desk: the chosen player's game.
  if (m_JoinRequest.m_StartFlag && m_DeskPlayer.m_TableId >= kTableIdsPerGame) m_nTableId = GameOfTable(m_DeskPlayer.m_TableId);
  m_nGameId = GameOfTable(m_nTableId);
  // A module that cannot run also clears any queued state, so the client stays in the lobby with
  // the status dialog up.
  if (!CheckModule(m_nTableId, 1)) {
    m_nState = MC_LOBBY;
    m_nPendingState = 0;
    return 0;
  }
  return CMainClient::CreateJoinView();
}

std::unique_ptr<CTableViewBase> CMainClientVariant::MakeJoinView(int32_t) {
  return std::unique_ptr<CTableViewBase>(new (std::nothrow) CPokerLobbyView(m_nTableId));
}

// ---- the module check ----

int32_t CMainClientVariant::ModuleStatusOf(int32_t gameId) {
  const int32_t game = GameOfTable(gameId);
  if (game == VARIANT_ALWAYS_INSTALLED_GAME) return MODSTATUS_INSTALLED;
  CKCBLModStatus status;
  // The status file is read afresh on every check, so an install finished meanwhile is seen on the
  // next lobby pass.
  status.LoadFile();
  GamestxtCFVModule* entry = m_pGames ? m_pGames->FindByGameId(game) : nullptr;
  const char* module = entry ? entry->GetModName() : nullptr;
  // No games list, no entry for the game, or an empty module name all count as not installed.
  if (!module || !*module) return MODSTATUS_NOT_INSTALLED;
  return status.GetFlagForThisModule(module);
}

int32_t CMainClientVariant::CheckModule(int32_t gameId, int32_t showDialog) {
  const int32_t status = ModuleStatusOf(gameId);
  if (!showDialog) return status == MODSTATUS_INSTALLED ? 1 : 0;
  if (status == MODSTATUS_INSTALLED) {
    CloseModuleStatusDialog();
    return 1;
  }
  // A status without a dialog of its own shows nothing and leaves any dialog already up as it is.
  if (const int32_t section = StatusDialogOf(status)) ShowModuleStatusDialog(section);
  return 0;
}

void CMainClientVariant::ShowModuleStatusDialog(int32_t section) {
  // Any other section is closed first, so at most one status dialog exists at a time.
  if (m_pModuleStatusDialog && m_nModuleStatusSection == section) return;
  CloseModuleStatusDialog();
  auto dialog = std::unique_ptr<CDialog>(new (std::nothrow) CDialog);
  // If Create fails, the new dialog is freed here and, since the old one is already closed, none
  // is shown and the section stays 0.
  if (!dialog || !dialog->Create(GetMainResData(), section, m_pLobbyCallback, 0, this)) return;
  m_pModuleStatusDialog = std::move(dialog);
  m_nModuleStatusSection = section;
}

void CMainClientVariant::CloseModuleStatusDialog() {
  if (m_pModuleStatusDialog) m_pModuleStatusDialog->Destroy();
  m_pModuleStatusDialog.reset();
  // Section 0 makes the next ShowModuleStatusDialog build a dialog even for the section just
  // closed.
  m_nModuleStatusSection = 0;
}
