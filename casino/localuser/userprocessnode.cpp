// The local user process's life, its tick and the pieces its request handlers share.
#include "casino/localuser/userprocessnode.h"

#include <new>

#include "casino/localuser/userdatabase.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/system/debug.h"
#include "ostrelcomm/commnode.h"

// m_pUser is allocated with nothrow; a failed allocation leaves it null, which Init refuses.
CUserProcessNode::CUserProcessNode()
    : m_pNode(nullptr),
      m_pDatabase(nullptr),
      m_Reserved1(0),
      m_Reserved2(0),
      m_nMode(USERPROC_PRELOGIN),
      m_nModuleStatus(0),
      m_nNodeId(0),
      m_Reserved3(0),
      m_nUserId(USERPROC_NO_USER),
      m_pUser(new (std::nothrow) c2stovaUser),
      m_nForFunCash(USERPROC_DEFAULT_FORFUN_CASH),
      m_bDatabaseExisted(0) {}

// The process owns the user record, the node and the database, and deletes each.
CUserProcessNode::~CUserProcessNode() {
  delete m_pUser;
  delete m_pNode;
  delete m_pDatabase;
}

int32_t CUserProcessNode::Init(uint32_t, uint32_t nodeId) {
  // Init runs once: it refuses when the node or database already exists.
  if (!m_pUser || m_pNode || m_pDatabase) return 0;
  m_pNode = new (std::nothrow) CCommNode;
  if (!m_pNode || !m_pNode->SetLogFileName(USERPROC_LOG_FILE)) return 0;
  m_pNode->SetLog(0);
  m_nNodeId = nodeId;
  if (!m_pNode->SetId(nodeId) || !m_pNode->SetName("InfoNode") || !m_pNode->SetObjName("UserProcessInfoNode") ||
      !m_pNode->InitCommNode(CNODE_SERVER))
    return 0;
  m_pNode->m_RecvKCBL.RestartMode(0);
  // Asked before the database is opened: opening it makes the file.
  m_bDatabaseExisted = xFileExists(STOVA_FILE_NAME) ? 1 : 0;
  m_pDatabase = new (std::nothrow) CUserDatabase;
  if (!m_pDatabase) return 0;
  if (m_pDatabase->Init() &&
      m_pDatabase->Connect(USERPROC_DATA_SOURCE, USERPROC_DB_USER, USERPROC_DB_PASSWORD, USERPROC_DB_NAME))
    return 1;
  c2stovaError error;
  // Errors are read until none remain; the first is kept in m_OpenFailure, and all of them are
  // logged.
  for (bool first = true; m_pDatabase->GetLastStovaError(error); first = false) {
    if (first) m_OpenFailure = error;
    xprintf("CUserProcessNode::Init: %s", error.GetText());
  }
  return 0;
}

int32_t CUserProcessNode::Ticker() {
  // Until Init has made a node the tick does nothing, yet still reports 1.
  if (!m_pNode) return 1;
  if (m_nMode == USERPROC_PRELOGIN) HandlePreLogin();
  else HandlePostLogin();
  return 1;
}

void CUserProcessNode::Exit() {
  if (m_pDatabase) m_pDatabase->Exit();
}

bool CUserProcessNode::FindRequest(const char* keyword) {
  CKCBL& record = m_pNode->m_RecvKCBL;
  // Reading restarts at the first item of the main chunk, so each lookup searches the whole
  // request whatever was read before.
  record.RestartMode(1);
  record.MainChunk();
  record.FirstItem();
  return record.FindItem(keyword) != 0;
}

bool CUserProcessNode::BeginAnswer() { return m_pNode->SendInit() != 0; }

void CUserProcessNode::SendAnswer() { m_pNode->SendKCBLPacket(); }

void CUserProcessNode::DrainDbErrors() {
  c2stovaError error;
  // Errors are read and discarded so that later calls do not see stale ones.
  while (m_pDatabase->GetLastStovaError(error)) {
  }
}

bool CUserProcessNode::TakeDbError(const char* handler, c2stovaError& error) {
  // Only the first pending error is logged and returned; the rest are discarded.
  if (!m_pDatabase->GetLastStovaError(error)) return false;
  xprintf("%s: Unable to make stova call:%s", handler, error.GetText());
  DrainDbErrors();
  return true;
}

void CUserProcessNode::ReportDbError(const char* handler) {
  c2stovaError error;
  // The message joins the answer being built; beginning and sending it is the caller's work.
  if (TakeDbError(handler, error)) m_pNode->NewItem("Message", KSTRING, error.GetText(), KEND);
}

// A failure without an error record (a member not found) has nothing to say, so no empty packet
// goes out.
void CUserProcessNode::SendDbErrorOnly(const char* handler) {
  c2stovaError error;
  if (!TakeDbError(handler, error) || !BeginAnswer()) return;
  m_pNode->NewItem("Message", KSTRING, error.GetText(), KEND);
  SendAnswer();
}

void CUserProcessNode::AddOutcome(const char* failure) {
  // A null failure means success.
  if (failure) m_pNode->NewItem("Message", KSTRING, failure, KEND);
  else m_pNode->NewItem("Success", KEND);
}

void CUserProcessNode::AnswerNameCheck(const char* name) {
  uint32_t id = 0;
  int32_t found = 0;
  // A database failure is answered with generic text and its errors are discarded; otherwise a
  // found name is reported as taken.
  if (!m_pDatabase->GetUserId(name, id, found)) {
    DrainDbErrors();
    AddOutcome(USERPROC_TEXT_DB_ERROR);
  } else {
    AddOutcome(found ? USERPROC_TEXT_NAME_TAKEN : nullptr);
  }
}
