// Start-up step 5: play for fun. No server is asked: the user process runs in this process,
// beside the client's info node of the same id and name, and answers from the local database.
#include <memory>
#include <new>

#include "casino/connection/clientinfonode.h"
#include "casino/localuser/userprocessnode.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientresources.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"

namespace {
constexpr uint32_t kLocalProcessId = 111111;
constexpr uint32_t kLocalNodeId = 1111;

struct SForFunCash {
  uint32_t m_Cash = USERPROC_DEFAULT_FORFUN_CASH;
  TStovaMoney m_Minimum;
};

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
}  // namespace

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
  m_pLocalUserProcess = new (std::nothrow) CUserProcessNode;
  if (!m_pLocalUserProcess) return 0;
  m_pLocalUserProcess->SetForFunCash(static_cast<int32_t>(cash.m_Cash));
  m_pLocalUserProcess->SetMinForFunCash(cash.m_Minimum);
  if (!m_pLocalUserProcess->Init(kLocalProcessId, kLocalNodeId)) {
    const c2stovaError failure = m_pLocalUserProcess->GetOpenFailure();
    delete m_pLocalUserProcess;
    m_pLocalUserProcess = nullptr;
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
