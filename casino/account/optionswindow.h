// The lobby's options window: section 400 of the main script, with a tab row of three radio
// buttons (401: 402 music and sound, 403 display, 404 game settings) that shows one page at a
// time, and OK (101), Cancel (106), Apply (107) and the close box (1002). The pages are dialogs of
// their own laid over the window: the music page (section 420) and the display page (section
// 430) are option dialogs on the client's one option set; the game page (section 410,
// gamesettingsdlg.h) edits the games' table settings and is made only while the data item
// SHOW_GAMESETTINGS is 1 (its default).
//
// How the main client runs it:
//
//   COptionsWindow* window = new COptionsWindow(res, options, music, sounds, games, probe);
//   window->Create();                  // throws a text when a section is missing
//   window->OpenGameSettings(gameId);  // 0: the first installed game, its page not shown
//   while (window->Update()) ...       // once a frame; 0 once the player closed it
//   window->GetResult();               // 101 OK (applied), 106 cancel, 1002 the close box
//   delete window;                     // the option set is read again from "options.cfg"
//
// Construction and Create throw texts (const char*). A page's position in its section counts from
// the top-left corner of the window's inside (below its title bar, within its border).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "casino/account/optionsids.h"
#include "common/widgets/filedialog.h"
#include "ostrel/dialogs/dialog.h"

class CGames;
class CMilesMusic;
class COptions;
class COptionsDlg;
class CSampleContainer;
class GameSettingsDlg;

// Whether full screen can be had (1) or not (0); the display page offers it only then.
using TDirectXProbe = std::function<int32_t()>;

class COptionsWindow : public CDialog {
 public:
  // The main script and the client's option set (both required), the music player and the lobby's
  // sounds (the click is sample 0; either may be null), the games list and the full-screen probe
  // (null: full screen is offered). Throws "Pointer to resdata is not valid", "Pointer to options
  // is not valid", "MusicSettingsDlg Could not create", "CGraphicsSettingsDlg Could not create",
  // "Couldn't find datachunk in res script", "Couldn't exit data chunk", "GameSettingsDlg Could
  // not create".
  COptionsWindow(CResData* res, COptions* options, CMilesMusic* music, CSampleContainer* sounds, CGames* games,
                 TDirectXProbe probe);

  // ---- virtual operations, in slot order ----
  // The pages closed; the option set, which closing them empties, read again from the file.
  ~COptionsWindow() override;
  // The game page shows the game (0: its first game); an id of 1 or more shows that page. Throws
  // what the game page throws.
  virtual void OpenGameSettings(int32_t gameId);
  // Once a frame: Apply is enabled exactly while something changed. 0 once there is a result.
  virtual int32_t Update();
  // Makes the window and its pages ("Could not find Resname", "Could not create main window", a
  // page's construction text when its section cannot be made, and the game page's texts).
  virtual void Create();
  // Applies, hides, result 101.
  virtual void Ok();
  // The game page's changes dropped; hides (the caller sets the result).
  virtual void Cancel();

  // Hiding the window hides every page; showing it shows the page of the chosen tab.
  int32_t HideWindow() override;
  int32_t ShowWindow() override;

  // The game page saves, the option pages write their controls into the options, "options.cfg"
  // is written, the music and sound effects follow the options; the change mark is cleared.
  void Apply();
  // The page of a tab (402, 403, 404) alone shown and its tab checked; 404 without a game page
  // shows none.
  void ShowPage(int32_t tabId);

  // The drives the music folder's file dialog lists (null: the system's mounts).
  void SetFileDialogDrives(CFileDialog::TDriveSource source) { m_FileDialogDrives = std::move(source); }

  int32_t GetResult() const { return m_Result; }
  int32_t IsChanged() const;
  void MarkChanged() { m_Dirty = 1; }
  COptionsDlg* GetMusicPage() const { return m_pMusicPage.get(); }
  COptionsDlg* GetGraphicsPage() const { return m_pGraphicsPage.get(); }
  GameSettingsDlg* GetGamePage() const { return m_pGamePage.get(); }
  // The page shown, or null.
  CDialog* GetShownPage() const { return m_pShownPage; }

  // Events of the window and of the two option pages (their user value is the window).
  void OnEvent(int32_t event, int32_t windowId, int32_t controlId);

 private:
  using CDialog::Create;
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  void Click();
  void OnWindowEvent(int32_t event, int32_t controlId);
  void OnMusicEvent(int32_t event, int32_t controlId);
  void OnGraphicsEvent(int32_t event, int32_t controlId);
  // An option page made from its section, placed over the window and loaded from the options.
  void CreateOptionPage(COptionsDlg& page, int32_t section, const char* failure);
  // A page's place in its section counts from the window's inside.
  void PlaceOverWindow(CDialog& page);
  // Music file control enabled exactly while the player's own music is chosen.
  void EnableMusicFolder(bool on);
  // Without full screen the window mode is the only choice.
  void OfferDisplayModes();
  // The file dialog at the music folder; a different folder chosen is stored.
  void BrowseMusicFolder();
  void ApplyMusic();
  void ApplySoundEffects();
  CDialog* PageOfTab(int32_t tabId) const;

  CResData* m_pRes;
  COptions* m_pOptions;
  std::unique_ptr<COptionsDlg> m_pMusicPage;
  std::unique_ptr<COptionsDlg> m_pGraphicsPage;
  std::unique_ptr<GameSettingsDlg> m_pGamePage;
  std::vector<CDialog*> m_Pages;
  int32_t m_Dirty = 0;
  CSampleContainer* m_pSounds;
  CMilesMusic* m_pMusic;
  int32_t m_Result = OPTIONSWINDOW_OPEN;
  TDirectXProbe m_Probe;
  CDialog* m_pShownPage = nullptr;
  CFileDialog::TDriveSource m_FileDialogDrives;
};
