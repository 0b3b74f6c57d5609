// A game's table settings beside its tables (the table-list view): one group of check boxes per
// bet limit, table type, time limit and table position of the game's limits script, laid over
// the view's dialog from "xrs/settings.xrs". A click stores the choice at once in the game's
// table settings; the pointer over a box shows that value's description.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "common/options/settings.h"
#include "common/updater/games.h"

class CFVModuleHandler;
class CGameTableSettings;
class COptionItem;
class CXmlDocument;

enum : int32_t {
  TABLESETTINGS_GROUP_BETLIMIT = 70000,
  TABLESETTINGS_GROUP_TABLETYPE = 70100,
  TABLESETTINGS_GROUP_TIMELIMIT = 70200,
  TABLESETTINGS_GROUP_POSITION = 70300,
  TABLESETTINGS_GROUP_END = 70400,
  // Ids a group owns from its base: one option per value.
  TABLESETTINGS_MAX_OPTIONS = 100,
};
inline constexpr char TABLESETTINGS_LAYOUT[] = "xrs/settings.xrs";
inline constexpr char TABLESETTINGS_TIMELIMITS[] = "TIMELIMITS";

class CTableSettingsWindow : public CSettings {
 public:
  // modules: the client's module list, which the games list is read with (null: every game that
  // games.xrs describes).
  explicit CTableSettingsWindow(CFVModuleHandler* modules);
  ~CTableSettingsWindow() override;

  // Attaches to the dialog with the layout and builds the game's groups. 0 when the dialog or the
  // layout cannot be had; a game without an entry or readable settings, or a layout without the
  // check-box template, leaves an empty area (1).
  int32_t CreateSettings(CDialog* dialog, int32_t gameId);
  int32_t DestroySettings() override;

  // The dialog's events while attached.
  void OnEvent(int32_t event, int32_t windowId, int32_t controlId, int32_t value);

  CGameTableSettings* GetTableSettings() const { return m_pTableSettings.get(); }
  int32_t GetGameId() const { return m_GameId; }
  // The keyword of the setting a group shows ("" for none).
  std::string KeywordOf(int32_t groupId) const;

 private:
  using CSettings::CreateSettings;
  struct STemplates {
    TGuiCtrl* m_pCheckBox = nullptr;
    TGuiCtrl* m_pDesc = nullptr;
    TGuiCtrl* m_pLabel = nullptr;
  };
  // The group id of the current setting; 0 for none.
  int32_t GroupIdOfCurrent();
  void BuildGroups(const TSettingsCoords& coords);
  // The group of the current setting at origin, its caption placed from the static data.
  bool BuildGroup(int32_t groupId, const CXmlDocument& xml, const TSettingsCoords& coords, TCoordPair origin);
  // A copy of a template of the layout, placed at (x, y) with that id; null when it cannot be made.
  TGuiCtrl* CopyTemplate(const char* kind, const char* name, int32_t id, int32_t x, int32_t y);
  void Click(int32_t groupId, int32_t controlId);
  void ShowError(const char* text);
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);

  CFVModuleHandler* m_pModules;
  CGames m_Games;
  std::unique_ptr<CGameTableSettings> m_pTableSettings;
  int32_t m_GameId = 0;
  std::map<int32_t, std::string> m_Keywords;  // group id -> setting keyword
};
