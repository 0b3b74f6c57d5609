// The user process of play for fun: a server node "InfoNode" beside the client's info node in
// the same process, answering the client's requests from the local player database. Before a
// login it answers only "UsernameCheck", "Login" and "SetUserInfo"; after it, the requests of the
// logged-in player. Each tick reads at most one packet; every request in it is answered in a
// packet of its own.
#pragma once

#include <cstdint>

#include "ostrel/kcbl/kcbl.h"
#include "stova/stovarecords.h"

class CCommNode;
class CUserDatabase;

// Answer texts, as the client shows them.
inline constexpr const char* USERPROC_TEXT_NOT_ALNUM = "Username may only consist of alphanumeric charachters\n";
inline constexpr const char* USERPROC_TEXT_DB_ERROR = "DataBase error, please contact the administrator...\n";
inline constexpr const char* USERPROC_TEXT_NAME_TAKEN = "This name allready exists! please, choose another one.\n";
inline constexpr const char* USERPROC_TEXT_WRONG_LOGIN = "Wrong username or password.\n";
inline constexpr const char* USERPROC_TEXT_CREATE_FAILED = "DatabaseError, please contact the administrator.\n";
inline constexpr const char* USERPROC_TEXT_NO_NAME = "Unable to parse login information!\n";
inline constexpr const char* USERPROC_TEXT_OLD_NAME_PASS = "Unable to get old name / pass";
inline constexpr const char* USERPROC_TEXT_SET_NAME_PASS = "Unable to set new name / pass";
inline constexpr const char* USERPROC_TEXT_UPDATE_NAME_PASS = "Unable to update database with new name / pass";
inline constexpr const char* USERPROC_TEXT_UPDATE_FAILED = "Unable to update user information.\n";
inline constexpr const char* USERPROC_TEXT_NO_TABLE = "The table could not be created: no table was named.\n";
inline constexpr const char* USERPROC_NEWS = "PLAY FOR FUN ONLY";

// The database connection's fixed arguments.
inline constexpr const char* USERPROC_DATA_SOURCE = "LocalUserProcess";
inline constexpr const char* USERPROC_DB_USER = "pelion4";
inline constexpr const char* USERPROC_DB_PASSWORD = "pelion4";
inline constexpr const char* USERPROC_DB_NAME = "UserProcess";
inline constexpr const char* USERPROC_LOG_FILE = "UserProc.LOG";

inline constexpr uint32_t USERPROC_NO_USER = 0xFFFFFFFFu;
inline constexpr int32_t USERPROC_DEFAULT_FORFUN_CASH = 5000;

enum EUserProcessMode : int32_t {
  USERPROC_PRELOGIN = 0,
  USERPROC_LOGGEDIN = 1,
};

class CUserProcessNode {
 public:
  CUserProcessNode();
  ~CUserProcessNode();
  CUserProcessNode(const CUserProcessNode&) = delete;
  CUserProcessNode& operator=(const CUserProcessNode&) = delete;

  // The amount a refill adds.
  void SetForFunCash(int32_t cash) { m_nForFunCash = cash; }
  // The refill threshold; an amount that carries its error flag turns the refill off.
  void SetMinForFunCash(const TStovaMoney& cash) { m_MinForFunCash = cash; }

  // The server node and the database. 1, or 0 when the node cannot stand or the database cannot
  // be opened (its error records are then drained to the diagnostics). The process id is not
  // used.
  int32_t Init(uint32_t processId, uint32_t nodeId);
  // One packet at most; always 1.
  int32_t Ticker();
  void Exit();

  int32_t GetMode() const { return m_nMode; }
  uint32_t GetUserId() const { return m_nUserId; }
  int32_t DatabaseFileExisted() const { return m_bDatabaseExisted; }
  // Why Init could not open the database (code none when it opened or was not tried).
  const c2stovaError& GetOpenFailure() const { return m_OpenFailure; }
  CCommNode* GetNode() const { return m_pNode; }
  CUserDatabase* GetDatabase() const { return m_pDatabase; }

 private:
  void HandlePreLogin();
  void HandlePostLogin();
  // Each handler answers the request item it finds in the received record; none when absent.
  void PreUsernameCheck();
  void PreLogin();
  void PreSetUserInfo();
  void PostGetPlayerInfo();
  void PostGetUserInfo();
  void PostNamePassChange();
  void PostUsernameCheck();
  void PostSetUserInfo();
  void PostBalanceInfo();
  void PostJoinTable();
  void PostCreateTable();
  void PostNavigator();

  // The received record's item of that keyword, searched from the record's top; the cursor stays
  // on it.
  bool FindRequest(const char* keyword);
  bool BeginAnswer();
  void SendAnswer();
  void DrainDbErrors();
  // The oldest of the database's error records, the rest drained, and the diagnostic naming the
  // handler; false when there is none.
  bool TakeDbError(const char* handler, c2stovaError& error);
  // "Message" with that record in the open answer.
  void ReportDbError(const char* handler);
  // A packet of that "Message" alone, when there is a record.
  void SendDbErrorOnly(const char* handler);
  // The steps of two requests: null for success, else the text to answer.
  const char* ChangeNamePass(const char* name, const char* password);
  const char* UpdateDetails();
  // "Success" for a null failure, else "Message" with it.
  void AddOutcome(const char* failure);
  // "Success", or "Message" with the texts of GetUserId's outcome.
  void AnswerNameCheck(const char* name);
  bool RefillDue() const;
  void Refill();

  CCommNode* m_pNode;
  CUserDatabase* m_pDatabase;
  int32_t m_Reserved1;
  int32_t m_Reserved2;
  int32_t m_nMode;
  int32_t m_nModuleStatus;
  uint32_t m_nNodeId;
  int32_t m_Reserved3;
  uint32_t m_nUserId;
  c2stovaUser* m_pUser;
  CKCBL m_Scratch;
  int32_t m_nForFunCash;
  TStovaMoney m_MinForFunCash;
  int32_t m_bDatabaseExisted;
  c2stovaError m_OpenFailure;
};
