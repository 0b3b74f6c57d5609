// The unfinished game of an earlier session: after the login the client asks the user process
// whether the server kept a reconnect record (the table and the money in play) and, when it did,
// lets the player go back to that table or drop the record.
#pragma once

#include <cstdint>
#include <memory>

#include "ostrel/base/money.h"

class CCommNode;
class CCommRemoteClient;
class CDialog;
class CKCBL;
class InstallerLink;
class MessageWindow;

inline constexpr int32_t RECONNECT_DIALOG = 190;
inline constexpr int32_t RECONNECT_BACK = 191;
inline constexpr int32_t RECONNECT_DROP = 192;
inline constexpr int32_t RECONNECT_TEXT = 193;
inline constexpr int32_t RECONNECT_CANCEL = 106;
inline constexpr int32_t RECONNECT_CLOSEBOX = 1002;

// Main resource strings.
enum : int32_t {
  STR_RECONNECT_TITLE = 10450,
  STR_RECONNECT_TIMEOUT = 10451,
  STR_RECONNECT_INTRO = 10452,
  STR_RECONNECT_AMOUNT = 10453,
  STR_RECONNECT_CHOICE = 10454,
  STR_RECONNECT_NO_AMOUNT = 10455,
  STR_RECONNECT_REFUSED = 10403,
};
inline constexpr char RECONNECT_UNINSTALLED[] = "Uninstalled";
inline constexpr int32_t RECONNECT_MESSAGE_LENGTH = 100;

class ReconnectSession {
 public:
  enum EStep : int32_t {
    STEP_WAIT = 0,
    STEP_RECORD = 1,
    STEP_DROP = 2,
    STEP_BACK = 3,
    STEP_CONFIRM = 4,
    STEP_FAILED = 5,
    STEP_FINISHED = 6,
    STEP_CANCELLED = 7,
  };

  ReconnectSession();
  ~ReconnectSession();
  ReconnectSession(const ReconnectSession&) = delete;
  ReconnectSession& operator=(const ReconnectSession&) = delete;

  // 1 when the record was restored or deleted (IsRestored tells which); 0 without a node or a
  // link, when the dialog cannot be made, the player cancelled, an answer was refused, the link
  // was lost or no answer came within the client's answer time-out.
  int32_t Run(CCommRemoteClient* link, CCommNode* infoNode, InstallerLink* installer);

  int32_t IsRestored() const { return m_bRestored; }
  // The table of the record (as answered) and the one to rejoin (once restored).
  int32_t GetTableId() const { return m_nTableId; }
  int32_t GetRejoinTableId() const { return m_nRejoinTableId; }
  int32_t GetGameId() const { return m_nTableId / 1000 * 1000; }
  const CHugeFixedPoint<10, 10>& GetAmount() const { return m_Amount; }

 private:
  static void Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t value, void* user);
  // One pass of the loop; false once the session ends (with m_nResult).
  bool Pass(CCommRemoteClient* link, InstallerLink* installer);
  bool WaitCounted();
  // The record's main chunk holds the item; the cursor on it.
  static bool Holds(CKCBL& record, const char* keyword);
  void ReadAnswers();
  void ReadReconnectAnswer(CKCBL& record);
  void ReadReconnectCreated(CKCBL& record);
  // The refusal's text shown under title 10450; the session ends with 0.
  void Fail(const char* text);
  int32_t BuildDialog(InstallerLink* installer);
  void Send(const char* keyword, bool withOne);
  void CloseDialog();

  CCommNode* m_pInfoNode = nullptr;
  int32_t m_Reserved = 0;
  std::unique_ptr<CDialog> m_pDialog;
  uint32_t m_nWaitCounter = 0;
  int32_t m_bRestored = 0;
  int32_t m_nTableId = 0;
  int32_t m_nRejoinTableId = 0;
  CHugeFixedPoint<10, 10> m_Amount;
  int32_t m_nStep = STEP_WAIT;
  bool m_bEnded = false;
  bool m_bBackDisabled = false;
};
