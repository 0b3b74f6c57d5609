// The options window's game page (section 410 of the main script): a combo box of the installed
// games, and for the game chosen its table settings as check boxes, one per value, copied from
// the page's template boxes. A click is kept until the page saves; saving stores each changed
// setting in the game's table settings (the registry), as the table-list view stores its own.
//
// A setting whose static data holds "RADIO" gets a box per value, of which exactly one is
// checked (that one read-only, so a click cannot clear it); a two-value setting without "RADIO"
// gets one single box, checked for value 1. Static data that is an XML text with the root "XML"
// may hide a setting ("XML:HIDE" = "TRUE") and give its own horizontal distance between boxes
// ("XML:X") and vertical distance to the next setting ("XML:Y"). Placement: gamesettingslayout.h.
//
// A caption is the setting's description, or its description picture when the description is
// empty; a box's caption is its value's text, and a value without text shows its picture with
// the top-left corner 20 pixels left of the box.
//
// Failures throw a text (const char*); the page's own callback shows what a click on the combo
// box throws in a message box titled "Error".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "casino/account/gamesettingslayout.h"
#include "casino/account/optionsids.h"
#include "ostrel/dialogs/dialog.h"

class CBitmap;
class CGames;
class CGameTableSettings;
class CSampleContainer;
class CCombobox;
class CXmlDocument;
class GamestxtCFVModule;

// How far left of its box a value's picture stands.
inline constexpr int32_t GAMESETTINGS_PICTURE_OFFSET = 20;

class GameSettingsDlg : public CDialog {
 public:
  // One setting shown.
  struct SSetting {
    std::string m_Keyword;
    bool m_Radio = false;
    TGuiCtrl* m_pCaption = nullptr;      // null without a caption
    std::vector<TGuiCtrl*> m_Boxes;      // a radio setting's, one a value; else the one box
    std::vector<TGuiCtrl*> m_Pictures;   // the values' pictures
    int32_t m_Checked = 0;               // a radio setting's index; the single box: 1 checked, 0 not
    bool m_Changed = false;
  };

  // The script (the main resources), the client's games list and its sounds (the click is
  // sample 0); none owned, and the sounds may be null.
  GameSettingsDlg(CResData* res, CGames* games, CSampleContainer* sounds);
  ~GameSettingsDlg() override;

  // Makes section 410 and lists the installed games in combo box 412 ("Could not find Resname",
  // "Could not create main window", "Could not get combobox", "No games in array").
  void Create();
  // The game of that id (0: the first entry), found by its show name among the combo's entries.
  void ShowGame(int32_t gameId);
  // Entry n of the combo box (from 1): the settings of the game shown before go, then the game's
  // ("Could not find gamesetting" for no such entry, "Could not find module" for an entry the
  // games list lacks, and whatever the game's table settings throw). On a throw nothing is shown.
  void ShowEntry(int32_t entry);
  // Stores every changed setting with the game's table settings (throws what they throw); the
  // changes are then no longer marked.
  void Save();
  // Save, with what it throws shown in the "Error" box; 0 then.
  int32_t SaveShowingErrors();
  // The changes forgotten (nothing stored) and the page hidden.
  void Cancel();
  void Update() {}

  // Made once: control 415, which shows a game's "language_settings" picture (taken from the
  // section when it has one, else made here). A second call throws
  // "m_pLanguageSettingsGuiCtrl was already created".
  void CreateLanguageSettingsCtrl();

  int32_t IsChanged() const { return m_Changed ? 1 : 0; }
  int32_t GetShownEntry() const { return m_ShownEntry; }
  CCombobox* GetCombo() const { return m_pCombo; }
  const std::vector<SSetting>& GetSettings() const { return m_Settings; }
  CGameTableSettings* GetTableSettings() const { return m_pTableSettings.get(); }
  TGuiCtrl* GetLanguageSettingsCtrl() const { return m_pLanguageSettingsGuiCtrl; }
  const SGameSettingsLayout& GetLayout() const { return m_Layout; }

  // The page's events (its callback's user value is the page).
  void OnEvent(int32_t event, int32_t controlId);
  // The text shown in the "Error" box (a message window of the main script).
  void ShowError(const char* text);

 private:
  using CDialog::Create;
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  void Click();
  void FillCombo();
  GamestxtCFVModule* GameOfEntry(int32_t entry);
  void RemoveGameControls();
  void BuildSettings();
  // The current setting's controls from y on; the y of the next setting.
  int32_t BuildSetting(int32_t y);
  // The setting's boxes (one a value of a radio setting, else one), at the page's corner.
  void MakeBoxes(SSetting& setting, int32_t boxes);
  // The current setting's caption (at the page's corner), or null for none.
  TGuiCtrl* MakeCaption();
  void AddPicture(SSetting& setting, int32_t k, int32_t boxX, int32_t boxY);
  void ShowLanguageSettings();
  // A copy of the named template of section 410, placed at (x, y) of the page with the next id;
  // null when the section has no such template.
  TGuiCtrl* CopyTemplate(const char* name, int32_t x, int32_t y);
  // A static of the page at (x, y), and one showing a picture of the table settings.
  TGuiCtrl* AddStatic(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags);
  TGuiCtrl* AddPictureStatic(CBitmap* picture, int32_t width, int32_t height, int32_t x, int32_t y);
  // (x, y) of the page's client area.
  void MoveControl(TGuiCtrl* record, int32_t x, int32_t y);
  // Taken out and added again where it stands, last: drawn over the others.
  void ReAddLast(TGuiCtrl* record);
  int32_t NextId() { return m_NextId++; }
  // The setting a box belongs to and its index there; false for other controls.
  bool FindBox(int32_t controlId, size_t& setting, int32_t& index) const;
  void ClickBox(size_t setting, int32_t index, int32_t event);

  CResData* m_pRes;
  CGames* m_pGames;
  CSampleContainer* m_pSounds;
  CCombobox* m_pCombo = nullptr;
  SGameSettingsLayout m_Layout;
  std::unique_ptr<CGameTableSettings> m_pTableSettings;
  std::vector<SSetting> m_Settings;
  TGuiCtrl* m_pLanguageSettingsGuiCtrl = nullptr;
  int32_t m_ShownEntry = 0;
  int32_t m_NextId = GAMESETTINGS_FIRST_COPY_ID;
  bool m_Changed = false;
  // A selection the page makes itself is no player's choice.
  bool m_Selecting = false;
};
