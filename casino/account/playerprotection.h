// The player-protection limits dialog (section 800): the limits the server holds for the player
// (a maximum loss per day, week and month, a maximum session time, a self-exclusion), with what
// is pending, and the requests that set and remove them. The server keeps and enforces the
// limits; the dialog only asks and shows. Its owner creates it, calls Handler once a frame,
// hands it the two replies (SetSettings, SetLimit) and destroys it when Handler returns 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ostrel/containers/llist.h"

class CCommNode;
class CDialog;
class CResData;

// What the owner hears of the dialog: every command, before the dialog handles it, so the
// owner's own window can bring its controls up to date.
class IPlayerProtectionObserver {
 public:
  virtual ~IPlayerProtectionObserver() = default;
  // Called with (0, 0).
  virtual void SetControlStates(int32_t, int32_t) = 0;
};

struct PlayerProtectionLimitRow {
  std::string m_Name;     // the limit's key, spelt as the tables spell it
  std::string m_Caption;  // strings 13400-13404
  int32_t m_PendingRemoval = 0;
  int32_t m_Current = 0;  // in force; 0 none
  int32_t m_Entered = 0;  // typed; 0 nothing
  int32_t m_Bound = 0;    // the smallest allowed (losses, session), the largest (self-exclusion)
  int32_t m_Controls[4] = {};  // entry, current, pending, note; 0 for none
};

class CPlayerProtectionDialog {
 public:
  enum ERunState : int32_t { RUN_CREATED = 0, RUN_ASKED = 1, RUN_CLOSED = 4 };
  enum ERow : int32_t { ROW_DAY, ROW_WEEK, ROW_MONTH, ROW_SESSION, ROW_EXCLUSION, ROW_COUNT };
  enum EAnswer : int32_t { ANSWER_OK = 1, ANSWER_CANCEL = 2 };

  CPlayerProtectionDialog();
  ~CPlayerProtectionDialog();
  CPlayerProtectionDialog(const CPlayerProtectionDialog&) = delete;
  CPlayerProtectionDialog& operator=(const CPlayerProtectionDialog&) = delete;

  // 1, or 0 when dialog 800 cannot be made (the owner then gives the dialog up).
  int32_t Create(CResData* res, CCommNode* infoNode, IPlayerProtectionObserver* observer);
  // Once a frame: the two get requests on the first call; 0 once the player closed it.
  int32_t Handler();
  void SetSettings(int32_t pendingDays, int32_t minLossPerDay, int32_t minLossPerWeek, int32_t minLossPerMonth,
                   int32_t minSessionTime, int32_t maxSelfExclusion);
  // One row of a limits reply: name, value in force, pending value ("-1" removal, " " none),
  // note. A name that is no row's changes nothing.
  void SetLimit(const char* name, const char* value, const char* pending, const char* note);

  // For the owner and the tests.
  CDialog* Dialog() const { return m_pDialog.get(); }
  int32_t RunState() const { return m_RunState; }
  int32_t PendingDays() const { return m_PendingDays; }
  const PlayerProtectionLimitRow& Row(int32_t row) const { return m_Rows[row]; }

 private:
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  void Command(int32_t controlId);
  void FillRows();
  const char* String(int32_t id) const;
  const char* MessageTitle() const;
  std::string FormatAmount(const char* text) const;
  // The rows' entered values from their entry fields, each digits alone (blank: nothing entered).
  // false, after the row's hint has said how a limit is written, when one holds anything else:
  // nothing is sent then, never a number the player does not see.
  bool ReadEntered(const int32_t* rows, int32_t count);

  void SetLossLimits();
  bool CheckLossLimits();
  void SetSessionTime();
  bool CheckSessionTime();
  void SetSelfExclusion();
  void RemoveLimits(const int32_t* rows, int32_t count, const char* clearItem);
  std::string PendingMessage(const PlayerProtectionLimitRow* const* rows, int32_t count) const;
  // The modal confirmation: 1 OK, 2 cancel.
  int32_t Confirm(const char* title, const std::string& text);
  void SetState(int32_t controlId, int32_t state);

  CResData* m_pRes = nullptr;
  CCommNode* m_pInfoNode = nullptr;
  IPlayerProtectionObserver* m_pObserver = nullptr;
  int32_t m_RunState = RUN_CREATED;
  std::string m_AmountFormat;
  int32_t m_PendingDays = 0;
  PlayerProtectionLimitRow m_Rows[ROW_COUNT];
  CLList m_RowList;
  int32_t m_MessageWaiting = 0;
  int32_t m_MessageAnswer = ANSWER_OK;
  std::unique_ptr<CDialog> m_pDialog;
};
