// One game of the lobby's menus: its entry of the owner's games list, its module's status, and
// what its "Game" chunk of "games.xrs" gives the lobby (the preview and the icon pictures, the
// menu template and the sub-menus).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBitmap;
class CResData;
class GamestxtCFVModule;

// Longest texts of a game's chunk; longer ones are cut.
inline constexpr size_t GAMERECORD_PREVIEW_LENGTH = 50;
inline constexpr size_t GAMERECORD_MENU_LENGTH = 64;
inline constexpr size_t GAMERECORD_NAME_LENGTH = 64;
// An icon picture holds four states side by side: normal, pressed, highlighted, disabled.
inline constexpr int32_t GAMERECORD_ICON_STATES = 4;

struct SGameRecord {
  SGameRecord();
  ~SGameRecord();
  SGameRecord(const SGameRecord&) = delete;
  SGameRecord& operator=(const SGameRecord&) = delete;

  GamestxtCFVModule* m_pEntry = nullptr;  // the owner's
  int32_t m_GameId = 0;
  int32_t m_Status = 0;
  int32_t m_Mode = 0;  // 1: the game has a preview
  std::string m_PreviewName;
  std::string m_PreviewCtrl;
  std::unique_ptr<CBitmap> m_pPreview;  // the screen's format
  int32_t m_IconWidth = 0;
  int32_t m_IconHeight = 0;
  std::string m_IconName;
  // The four states cut from the icon picture; empty when the game shows no icon.
  std::vector<std::unique_ptr<CBitmap>> m_Icons;
  std::string m_MenuTemplate;  // "gamemenu" + "GameMenuTemplate"
  std::vector<std::string> m_SubMenus;  // each "submenuid"
};

// Reads the record's values from the "Game" chunk at the script's cursor (the cursor stays in the
// chunk). Pictures whose names are unsafe (empty, absolute, a drive prefix, a ".." component, a
// control character), missing, or smaller than the icon size are left out with a diagnostic.
void ReadGameChunk(CResData& games, SGameRecord& record);
// The picture, loaded; null with a diagnostic when the name is unsafe or the file does not load.
std::unique_ptr<CBitmap> LoadGamePicture(const std::string& name, const char* what);
// The four states of a strip of icons of that size; empty when the strip is smaller.
std::vector<std::unique_ptr<CBitmap>> CutIconStates(CBitmap& strip, int32_t width, int32_t height);
