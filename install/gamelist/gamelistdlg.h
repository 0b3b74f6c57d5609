// The game list: the window (170 of the installer's script) in which the player ticks the games to
// have installed. One check box a game shows its size and its download time at the last known
// rate, or that it is installed; the summary adds up the choice; the ticks become the main
// dialog's two lists, the games to download and the games to delete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ostrel/dialogs/dialog.h"
#include "ostrel/system/timers.h"

class CCheckbox;
class CFVModuleHandler;
class CGames;
class CKCBLModStatus;
class CListbox;
class GamestxtCFVModule;

enum : int32_t {
  GAMELIST_WINDOW = 170,
  GAMELIST_LIST = 171,
  GAMELIST_CHECK = 172,
  GAMELIST_DESCRIPTION = 173,
  GAMELIST_SUMMARY = 174,
  GAMELIST_ALL = 175,
  GAMELIST_DEFAULTS = 176,
  GAMELIST_HELP = 177,
  // Game i's check box; the window holds no other control from here up.
  GAMELIST_FIRST_GAME = 300,
};
inline constexpr int32_t GAMELIST_STRING_ALL = 10068;
inline constexpr int32_t GAMELIST_STRING_DEFAULTS = 10069;
inline constexpr int32_t GAMELIST_STRING_HELP = 10103;
inline constexpr uint32_t GAMELIST_TIMER_MS = 200;
// Where the size column and the time column end, in pixels of the row's font.
inline constexpr int32_t GAMELIST_SIZE_COLUMN = 175;
inline constexpr int32_t GAMELIST_TIME_COLUMN = 270;
inline constexpr int32_t GAMELIST_ROW_WIDTH = 300;
inline constexpr int32_t GAMELIST_ROW_HEIGHT = 20;

class BGameListDlg : public CDialog {
 public:
  using TRateGetter = std::function<int32_t()>;
  // Nothing is owned. Throws BException "BGameListDlg: no module handler" for a null handler.
  BGameListDlg(CFVModuleHandler* handler, CGames* games, CKCBLModStatus* status, TRateGetter rate,
               CGames* downloadList, CGames* deleteList);
  ~BGameListDlg() override;
  BGameListDlg(const BGameListDlg&) = delete;
  BGameListDlg& operator=(const BGameListDlg&) = delete;

  // Makes the window from the installer's resources and starts the 200 ms timer; 1, or 0 with
  // the diagnostic of the part that is missing.
  int32_t Show();
  // The boxes (made on the first call) ticked as installed or, with nothing installed, as
  // installed by default; forced games locked and ticked. 0 without the window or its list, or
  // when "modstatus.lst" does not read.
  int32_t FillWithDefaultMarks();
  // The same after work on the games: a game the player still wants otherwise than it stands (its
  // download failed or was stopped) keeps his tick; the others take the defaults of what they now
  // are.
  int32_t FillKeepingChoice();
  // Every row's size and time, then the marks collected.
  void RefreshTexts();
  // The ticks into the two lists and the summary, then the buttons.
  void CollectMarks();
  void RefreshButtons();
  // 1 when the ticks equal the defaults. Throws BException "BGameListDlg::bDefaultGameIsMarked()
  // No item in listbox!" with no box.
  int32_t bDefaultGameIsMarked();
  // Each refreshes the buttons too; the list box follows the enable.
  int32_t ShowList(int32_t on);
  int32_t Enable(int32_t on) override;
  // The help page's path handed to the opener; throws BException "Could not load common.xrs!".
  void OpenHelpPage();
  // What went wrong in a callback since the last call (the main dialog shows it); empty for none.
  std::string TakeError();

  int32_t GetNumBoxes() const { return static_cast<int32_t>(m_Boxes.size()); }
  CCheckbox* GetBox(int32_t index) const;

 private:
  class CTicker : public CTimer {
   public:
    explicit CTicker(BGameListDlg& owner) : m_Owner(owner) {}
    void TimerHandler(uint32_t period) override;

   private:
    BGameListDlg& m_Owner;
  };

  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  void OnEvent(int32_t event, int32_t controlId);
  void OnTimer();
  // The games list's entries in its order.
  std::vector<GamestxtCFVModule*> Games() const;
  int32_t MakeBoxes(const std::vector<GamestxtCFVModule*>& games);
  static void TakePatternLook(CCheckbox& box, CCheckbox* pattern);
  std::string RowText(const GamestxtCFVModule& game, CCheckbox& box);
  void ShowSummary(uint64_t bytes);
  void SetButtonEnabled(int32_t id, bool on);
  bool ButtonEnabled(int32_t id);
  void TickAll();
  void ShowText(int32_t id, const char* text);
  bool IsBoxIndex(int32_t controlId) const;
  int32_t StatusOf(const GamestxtCFVModule& game);

  CFVModuleHandler* m_pHandler;
  CGames* m_pGames;
  CKCBLModStatus* m_pStatus;
  TRateGetter m_Rate;
  CGames* m_pDownloadList;
  CGames* m_pDeleteList;
  CTicker m_Ticker;
  bool m_Open = false;
  bool m_Changed = false;
  CListbox* m_pList = nullptr;
  std::vector<CCheckbox*> m_Boxes;  // the list box's rows, owned by it
  std::vector<std::string> m_RowTexts;  // the rows' captions point into these
  std::string m_Error;
};
