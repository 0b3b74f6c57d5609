// Start-up step 5: play for fun. No server is asked: the user process runs in this process,
// beside the client's info node of the same id and name, and answers from the local database.
#include <memory>
#include <new>

#include "casino/connection/clientinfonode.h"
#include "casino/localuser/practicedatabase.h"
#include "casino/localuser/userprocessnode.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "casino/startup/clientresources.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "stova/runcopy.h"

// The practice money a new for-fun player starts with and the least a refill brings him to.
struct SForFunCash {
  uint32_t m_Cash = USERPROC_DEFAULT_FORFUN_CASH;
  TStovaMoney m_Minimum;
};

namespace {
constexpr uint32_t kLocalProcessId = 111111;
constexpr uint32_t kLocalNodeId = 1111;

// FORFUNCASH and MINFORFUNCASH of the data chunk, each with its default; false when the chunk
// cannot be left.
bool ReadForFunCash(SForFunCash& cash) {
  CResData* res = GetMainResources();
  if (!res || !res->EnterDataChunk()) return true;
  uint32_t amount = 0;
  if (res->GetItem("FORFUNCASH", KULONG, &amount, KEND)) cash.m_Cash = amount;
  TStovaMoney minimum;
  if (res->GetItem("MINFORFUNCASH", KMONEY, &minimum, KEND) && !minimum.GetError()) cash.m_Minimum = minimum;
  return res->ExitDataChunk() != 0;
}

// The database that cannot take a change where it lies (the folder or the file not the player's,
// the disk full or read-only) is whole: the run plays on a copy of it, the player told once.
bool UnwritableOnly(const c2stovaError& failure) {
  if (failure.m_Code == STOVA_ERR_NONE || xPracticeDatabaseDamaged(failure)) return false;
  const EFileProblem problem = xPracticeDatabaseProblem(failure);
  return problem == EFileProblem::NoPermission || problem == EFileProblem::ReadOnly ||
         problem == EFileProblem::DiskFull;
}

constexpr char kUnsaved[] = "Your practice money cannot be saved";
constexpr char kKeptForRun[] = "The casino goes on: your practice money counts until you close it.";
}  // namespace

bool CMainClient::StartLocalUserProcess(const SForFunCash& cash, c2stovaError& failure) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    m_pLocalUserProcess = new (std::nothrow) CUserProcessNode;
    if (!m_pLocalUserProcess) return false;
    m_pLocalUserProcess->SetForFunCash(static_cast<int32_t>(cash.m_Cash));
    m_pLocalUserProcess->SetMinForFunCash(cash.m_Minimum);
    failure = c2stovaError();
    if (m_pLocalUserProcess->Init(kLocalProcessId, kLocalNodeId) && xStovaProbeWrite(failure)) return true;
    if (failure.m_Code == STOVA_ERR_NONE) failure = m_pLocalUserProcess->GetOpenFailure();
    m_pLocalUserProcess->Exit();
    delete m_pLocalUserProcess;
    m_pLocalUserProcess = nullptr;
    if (attempt > 0 || !UnwritableOnly(failure)) return false;
    const EFileProblem problem = xPracticeDatabaseProblem(failure);
    if (!xStovaKeepForRun(failure)) return false;
    const std::string text =
        PlatformFileProblemText(kUnsaved, problem, xPracticeDatabaseFile()) + "\n" + kKeptForRun;
    ShowClientMessageAndWait(NOTICE_FORFUN_CAPTION, text.c_str(), NOTICE_ICON_WARNING);
  }
  return false;
}

int32_t CMainClient::StepForFun() {
  m_ServerHost.clear();
  m_nServerPort = 0;
  m_ChatHost.clear();
  m_nChatPort = 0;
  m_CashierHost.clear();
  m_nCashierPort = 0;
  m_nMoneyMode = MONEY_FORFUN;
  SForFunCash cash;
  if (!ReadForFunCash(cash)) return 0;
  c2stovaError failure;
  if (!StartLocalUserProcess(cash, failure)) {
    // Without a word from the database the node itself failed: nothing for the player to mend.
    if (failure.m_Code == STOVA_ERR_NONE) return 0;
    return OfferNewPracticeDatabase(failure);
  }
  m_pInfoNode = MakeClientInfoNode(kLocalNodeId, m_bLog);
  if (!m_pInfoNode) return 0;
  m_nStartupStep = MC_STEP_DONE;
  m_nState = MC_CLOSESTARTSCREEN;
  return 1;
}
