// The chosen player's card on the info desk: name, age, country, text, the table the player sits
// at with its game's limits, the player's icon, and whether the desk offers to join that game.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "casino/account/memberrules.h"
#include "casino/lobby/playericoncut.h"
#include "casino/lobby/tableids.h"
#include "casino/mainclient/controltext.h"
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "common/info/countrylist.h"
#include "common/options/gametablesettings.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"

namespace {
// When this keyword appears anywhere in the game's table settings, the denomination is left out of
// the limits line.
constexpr const char* kHideDenomination = "HIDEDENOMINATION";
constexpr const char* kPractice = "Practice";
constexpr const char* kAgeNotShown = "not shown";

// The text of the current setting's choice of that number; empty when it has none.
std::string ChoiceText(CGameTableSettings& settings, int32_t number) {
  // A negative number means no choice; FillInfoDeskPlayer passes -1 for the denomination.
  if (number < 0) return "";
  const int32_t index = settings.GetCurrentIndex(number);
  const char* text = settings.GetCurrentValueString(index);
  return xTextOrEmpty(text);
}

// The parts of a game's limits line, as read from its table settings.
struct SLimitTexts {
  std::string m_BetLimit;
  std::string m_Denomination;
  bool m_HideDenomination = false;
};

// Walks every settings item. The hide check comes before SkipCurrent, so a skipped item can still
// set it. A later bet-limit or denomination item overwrites an earlier one's text.
SLimitTexts ReadLimitTexts(GamestxtCFVModule* game, int32_t betLimit, int32_t denomination) {
  SLimitTexts texts;
  try {
    CGameTableSettings settings(game);
    for (int32_t more = settings.FirstItem(); more && settings.ItemExists(); settings.NextItem(0)) {
      const char* keyword = settings.GetKeyword();
      if (keyword && std::strcmp(keyword, kHideDenomination) == 0) texts.m_HideDenomination = true;
      if (settings.SkipCurrent()) continue;
      if (settings.CurrentIsBetLimit()) texts.m_BetLimit = ChoiceText(settings, betLimit);
      if (settings.CurrentIsChipDenomination()) texts.m_Denomination = ChoiceText(settings, denomination);
    }
  } catch (const char* reason) {
    xprintf("CMainClient::FormatGameLimits: %s", reason);
  }
  return texts;
}
}  // namespace

// gameId is a table id here; values below kTableIdsPerGame, a null buffer or an unknown game give
// 0. A game shown as "Poker" with bet-limit text "1-100" and denomination "5" in for-fun mode
// gives "Poker, 1-100, 5 (Practice)". The line is cut to GAMELIMITS_TEXT_SIZE, which text must
// hold.
int32_t CMainClient::FormatGameLimits(int32_t gameId, int32_t betLimit, int32_t denomination, char* text) {
  if (!text || gameId < kTableIdsPerGame || !m_pGames) return 0;
  GamestxtCFVModule* game = m_pGames->FindByGameId(GameOfTable(gameId));
  if (!game) return 0;
  const SLimitTexts limits = ReadLimitTexts(game, betLimit, denomination);
  std::string line = game->GetShowName() ? game->GetShowName() : "";
  if (!limits.m_BetLimit.empty()) line += ", " + limits.m_BetLimit;
  if (!limits.m_HideDenomination && !limits.m_Denomination.empty()) line += ", " + limits.m_Denomination;
  if (m_nMoneyMode == MONEY_FORFUN) line += std::string(" (") + kPractice + ")";
  std::snprintf(text, GAMELIMITS_TEXT_SIZE, "%s", line.c_str());
  return 1;
}

// Runs again whenever the player-info or user-table reply arrives, and redraws every part from the
// current m_DeskPlayer fields.
void CMainClient::FillInfoDeskPlayer() {
  if (!m_pInfoDesk) return;
  const SPlayerInfo& info = m_DeskPlayer.m_Info;
  // A player who keeps his age to himself has none to show; the form's rule says which ages are.
  const std::string age = xShownAgeText(info.m_AgeShown);
  char country[COUNTRY_NAME_SIZE] = {};
  CCountryList::GetCountryName(info.m_Country, country);
  xSetControlText(m_pInfoDesk.get(), IDC_DESK_PLAYERNAME, info.m_Name);
  xSetControlText(m_pInfoDesk.get(), IDC_DESK_PLAYERAGE, age.empty() ? kAgeNotShown : age.c_str());
  xSetControlText(m_pInfoDesk.get(), IDC_DESK_PLAYERCOUNTRY, country);
  xSetControlText(m_pInfoDesk.get(), IDC_DESK_PLAYERTEXT, info.m_Text);
  DrawPlayerIcon(info.m_Gender, info.m_Icon);

  // Where the player is: the table's game and limits, else the place the user list gives.
  char table[GAMELIMITS_TEXT_SIZE] = {};
  // When there is no table or its game isn't listed, the place from the user list is shown
  // instead; a player missing from that list gets an empty field.
  if (!FormatGameLimits(m_DeskPlayer.m_TableId, m_DeskPlayer.m_JoinValue, -1, table)) {
    const SInfoDeskUser* user = FindInfoDeskUser(m_InfoDeskUsers, info.m_Name);
    std::snprintf(table, sizeof table, "%s", user ? GetPlaceName(user->m_Values[USER_NUMBER_PLACE]) : "");
  }
  xSetControlText(m_pInfoDesk.get(), IDC_DESK_PLAYERTABLE, table);

  // The join button is enabled only when the player's table belongs to a listed game whose status
  // file loads and whose module flag is installed.
  int32_t installed = 0;
  const GamestxtCFVModule* game =
      m_DeskPlayer.m_TableId >= kTableIdsPerGame && m_pGames ? m_pGames->FindByGameId(GameOfTable(m_DeskPlayer.m_TableId))
                                                            : nullptr;
  if (game && game->GetModName()) {
    CKCBLModStatus status;
    installed = status.LoadFile() && status.GetFlagForThisModule(game->GetModName()) == MODSTATUS_INSTALLED;
  }
  if (CControlBase* join = m_pInfoDesk->GetCtrl(IDC_INFODESK_JOIN)) {
    join->SetState(installed ? XGUI_RELEASED : XGUI_DISABLED);
    join->Validate();
  }
}

// A kind of 0 or 1 picks its own sheet row, and any other value picks row 2. The cell key is the
// index shifted above the row's eight bits, plus one: icon 5 of row 1 gives (5 << 8 | 1) + 1 =
// 1282. Indexes below 1 << 22 keep the shift within int32.
void CMainClient::DrawPlayerIcon(int32_t kind, int32_t index) {
  CControlBase* control = m_pInfoDesk ? m_pInfoDesk->GetCtrl(IDC_DESK_ICON) : nullptr;
  if (!control) return;
  const SPlayerIconSheet sheet{m_Settings.m_IconWidth, m_Settings.m_IconHeight, m_Settings.m_IconsMale,
                               m_Settings.m_IconsFemale, m_Settings.m_IconsOther};
  const int32_t row = kind == 0 || kind == 1 ? kind : 2;
  SPlayerIconCell cell;
  const bool drawn = index >= 0 && index < (1 << 22) && m_pPlayerIconSheet && m_pPlayerIcon &&
                     PlayerIconCellOf(sheet, ((index << 8) | row) + 1, cell);
  if (drawn) {
    // The cell is copied into m_pPlayerIcon, which then serves as the bitmap for all four button
    // states.
    m_pPlayerIcon->Blt(m_pPlayerIconSheet.get(), cell.m_X, cell.m_Y, 0, 0, sheet.m_Width, sheet.m_Height, 0, 0, 0);
    CBitmap* icon = m_pPlayerIcon.get();
    control->SetBitmap(icon, icon, icon, icon);
  }
  // An icon that can't be drawn hides the control.
  control->SetState(drawn ? XGUI_RELEASED : XGUI_HIDDEN);
  control->Validate();
}
