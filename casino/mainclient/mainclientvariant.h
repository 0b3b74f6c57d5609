// The second main client class, made instead of CMainClient when TYPEOFCLIENT of "xrs/common.xrs"
// is 1: a client that does not stay in the casino lobby. Whenever the lobby state is reached it
// moves on to the poker lobby (the poker lobby view) of the game whose tables start at 1050000,
// and only once that game's module is installed; until then the lobby shows the dialog of the
// module's status. It also asks for the comp refund status with every balance and can refuse a
// waiting-list seat. Everything else is CMainClient's.
#pragma once

#include <cstdint>
#include <memory>

#include "casino/mainclient/mainclient.h"

class CDialog;

// The game the variant goes to at first: its tables' ids start here.
inline constexpr int32_t VARIANT_DEFAULT_TABLE = 1050000;
// A game id that always counts as installed.
inline constexpr int32_t VARIANT_ALWAYS_INSTALLED_GAME = 9999000;
// The main script's dialogs of a module status that keeps the client in the lobby.
enum EModuleStatusDialog : int32_t {
  IDD_MODSTATUS_MISSING = 450,     // status 0, not installed
  IDD_MODSTATUS_OLD = 465,         // status 2, an update is needed
  IDD_MODSTATUS_INSTALLING = 470,  // status 3, the installer was asked for it
  IDD_MODSTATUS_UPDATING = 480,    // status 4, the installer was asked for its update
};

class CMainClientVariant : public CMainClient {
 public:
  CMainClientVariant();
  ~CMainClientVariant() override;

  // "BalanceInfo", then "GetCompRefundStatus".
  void RequestBalance() override;
  // Nothing: the text is left as it was (0).
  int32_t FormatGameLimits(int32_t gameId, int32_t betLimit, int32_t denomination, char* text) override;
  // The base's card; then, while the desk is open (19), its join button normal when the chosen
  // player's table is above 1,000,000 and its game's module is installed, else disabled.
  void FillInfoDeskPlayer() override;
  // "WaitlistRefuse" with the current table's id.
  void VariantNotify() override;
  // At the end of every lobby pass: on to the join view (26), to the pending state, or to the
  // poker tables once their module is installed.
  void LobbyTicker() override;
  // The poker lobby over the lobby, for the default table, or on a join asked from the info desk
  // for the chosen player's game; the state goes back to the lobby when the game's module cannot
  // run. With a join view standing the join is cancelled and made again (27, then 25).
  int32_t CreateJoinView() override;
  // The poker lobby view of the current table, whatever the lobby's join type.
  std::unique_ptr<CTableViewBase> MakeJoinView(int32_t joinType) override;
  void OnJoinFinished() override;
  void SetStartedWithPath(int32_t flag) override { m_bStartedWithPath = flag; }
  int32_t IsVariantClient() override { return 1; }
  int32_t IsStartedWithPath() override { return m_bStartedWithPath; }
  // State 27, with the state asked for kept as the pending state.
  void SetState(int32_t state) override;

  // Whether the module of the game of that id (or of that table's game) may run: 1 installed.
  // With showDialog the dialog of a status that keeps the client in the lobby is shown (made once,
  // replaced when the status changes) and an installed game's dialog taken down.
  int32_t CheckModule(int32_t gameId, int32_t showDialog);
  // The module status the check goes by: 1 for 9999000, 0 for a game the list does not hold, else
  // the game's entry in the status file.
  int32_t ModuleStatusOf(int32_t gameId);

  int32_t GetDefaultTableId() const { return m_nDefaultTableId; }
  void SetDefaultTableId(int32_t tableId) { m_nDefaultTableId = tableId; }
  int32_t GetPendingState() const { return m_nPendingState; }
  CDialog* GetModuleStatusDialog() const { return m_pModuleStatusDialog.get(); }
  int32_t GetModuleStatusSection() const { return m_nModuleStatusSection; }

 protected:
  int32_t m_bStartedWithPath = 0;
  int32_t m_nDefaultTableId = VARIANT_DEFAULT_TABLE;
  std::unique_ptr<CDialog> m_pModuleStatusDialog;
  int32_t m_nModuleStatusSection = 0;
  int32_t m_nPendingState = 0;

 private:
  void CloseModuleStatusDialog();
  void ShowModuleStatusDialog(int32_t section);
};
