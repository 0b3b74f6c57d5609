// The lobby's progressive jackpots: a header (dialog 8000) with a fold box, a list (dialog 8100)
// that folds open under it with one counting amount per jackpot, and an info box (8050). The
// amounts come from the info server's "Jackpots" replies to the "GetJackpots" the window sends
// about every 13.5 seconds; a pick on a jackpot hands its pick record to the owner, which makes a
// table with that jackpot's bet setting.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "casino/lobby/jackpotitem.h"

class CCommNode;
class CControlBase;
class CDialog;
class CResData;

enum : int32_t {
  JACKPOT_HEADER = 8000,
  JACKPOT_FOLD = 8001,
  JACKPOT_INFO = 8050,
  JACKPOT_INFO_OK = 8051,
  JACKPOT_LIST = 8100,
  JACKPOT_SCROLL_UP = 8101,
  JACKPOT_SCROLL_DOWN = 8102,
  JACKPOT_FIRST_PICK = 8110,
  JACKPOT_LAST_PICK = 8150,
};
inline constexpr int32_t JACKPOT_SCROLL_STEP = 3;
inline constexpr char JACKPOT_ITEM_PREFIX[] = "JACKPOTITEM_";

// Two values of an item's definition; the second is the bet setting a pick applies (-1 none).
struct SJackpotPick {
  int32_t m_Value = 0;
  int32_t m_BetSetting = -1;
};

// An item's amounts as the owner keeps them for the next window.
struct SJackpotSaved {
  uint32_t m_Id = 0;
  TJackpotMoney m_Target, m_Shown, m_Step;
};

class JackpotWindow {
 public:
  JackpotWindow();
  ~JackpotWindow();
  JackpotWindow(const JackpotWindow&) = delete;
  JackpotWindow& operator=(const JackpotWindow&) = delete;

  // 1 with both dialogs made; 0, the reason in the diagnostics and nothing left made, when the
  // script, a dialog, a text or an item cannot be had.
  int32_t Create(const char* resourceFile, const std::vector<SJackpotSaved>& saved);
  // One frame: a pending pick handed out (*picked, else null), else the count-up and, when due,
  // the request on infoNode.
  void Poll(CCommNode* infoNode, const SJackpotPick** picked);
  // The record received on infoNode; anything but "Jackpots" is ignored.
  void HandleReply(CCommNode* infoNode);
  void SaveItems(std::vector<SJackpotSaved>& list) const;
  // For real money the items that no amount reached yet read the script's NOT_SERVED_TEXT (when it
  // has one) instead of NOT_ACTIVE_TEXT, which is meant for play for fun.
  void ShowRealMoney();
  // Both dialogs take input again (1) or none (0).
  void EnableWindows(int32_t on);
  void ShowWindows(int32_t show);
  // The list folded open, as the player's check of the fold box opens it.
  void OpenList() { Fold(1); }
  // The info box, until its OK.
  void RunInfoDialog();

  // The callbacks' work, by dialog and control.
  void OnControl(int32_t event, int32_t windowId, int32_t controlId);

  // For the owner's layout and for tests.
  CDialog* GetHeader() const { return m_pHeader.get(); }
  CDialog* GetList() const { return m_pList.get(); }
  const JackpotItem* GetItem(uint32_t id) const;
  int32_t NumItems() const { return static_cast<int32_t>(m_Items.size()); }
  int32_t IsOpen() const { return m_Open; }
  int32_t GetScrollOffset() const { return m_ScrollOffset; }
  int32_t GetScrollLimit() const { return m_ScrollLimit; }
  int32_t GetCountdown() const { return m_Countdown; }
  const std::string& GetFormat() const { return m_Format; }

 private:
  int32_t ReadTexts();
  int32_t ReadItems();
  void RestoreItems(const std::vector<SJackpotSaved>& saved);
  void ApplyOptions();
  // The list's controls that scroll: all but the two arrows.
  std::vector<CControlBase*> ScrolledControls() const;
  void MeasureList();
  void Fold(int32_t open);
  void Scroll(int32_t delta);
  void EnableArrows();
  void SendRequest(CCommNode* infoNode);
  void Destroy();
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);

  std::unique_ptr<CResData> m_pRes;
  std::unique_ptr<CDialog> m_pHeader;
  std::unique_ptr<CDialog> m_pList;
  std::unique_ptr<CDialog> m_pInfo;
  std::map<uint32_t, std::unique_ptr<JackpotItem>> m_Items;
  std::vector<SJackpotPick> m_Picks;
  int32_t m_MinWindowHeight = 0;
  std::string m_NotActiveText;
  std::string m_NotServedText;
  std::string m_Format;
  int32_t m_OpenHeight = 0, m_ShutHeight = 0;
  int32_t m_Open = 0, m_Forced = 0;
  int32_t m_ScrollOffset = 0, m_ScrollLimit = 0;
  int32_t m_Picked = -1, m_PickPending = 0;
  int32_t m_Countdown = 0;
  int32_t m_InfoDone = 0;
  int32_t m_IgnoreOptions = 0;
};
