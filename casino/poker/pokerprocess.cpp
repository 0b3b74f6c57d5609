// The poker link's life on the node: its start, the frame's parse over the snooped records, the
// commands it sends and the two queues.
#include "casino/poker/pokerprocess.h"

#include <cstring>

#include "common/updater/gamestxtmodule.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "ostrelcomm/commnode.h"

CPokerProcess::~CPokerProcess() {
  // The node may outlive the link; another reader turns snooping on again for itself.
  if (m_pNode && m_Snooping) m_pNode->SnoopSetSnooping(0);
}

int32_t CPokerProcess::Init(CCommNode* infoNode, const GamestxtCFVModule* game) {
  m_pNode = infoNode;
  m_Snooping = 0;
  const char* path = game ? game->GetRespath() : nullptr;
  CResData script;
  if (!path || !script.Load(path)) {
    xprintf("CPokerProcess::Init: the poker script %s cannot be loaded", path ? path : "(none)");
    return 0;
  }
  const int32_t seats = script.GetResValue(POKER_SEATS_VALUE);
  script.Free();
  return Init(infoNode, seats);
}

int32_t CPokerProcess::Init(CCommNode* infoNode, int32_t seatsPerTable) {
  m_pNode = infoNode;
  m_SeatsPerTable = seatsPerTable < 0 ? 0 : seatsPerTable > POKER_MAX_SEATS ? POKER_MAX_SEATS : seatsPerTable;
  m_Snooping = m_pNode ? 1 : 0;
  if (m_pNode) m_pNode->SnoopSetSnooping(1);
  return m_Snooping;
}

void CPokerProcess::Parse() {
  m_Joined = m_Granted = m_Third = 0;
  if (!m_pNode || !m_Snooping) return;
  // The owner of the view may have turned snooping off meanwhile (the cashier, the info desk).
  m_pNode->SnoopSetSnooping(1);
  while (m_pNode->SnoopIsDataAvailable()) {
    // A packet that is no record is the owner's to judge; it is marked seen all the same.
    if (!m_pNode->SnoopRecvKCBLPacket()) {
      m_pNode->SnoopFreeKCBL();
      return;
    }
    const int32_t poker = ParseRecord(m_pNode->m_RecvKCBL);
    m_pNode->SnoopFreeKCBL();
    if (!poker) return;
    m_pNode->SnoopDeletePacket();
  }
}

int32_t CPokerProcess::SendPokerCommand(const char* command, int32_t value) {
  if (!m_pNode || !command || !*command || !m_pNode->SendInit()) return 0;
  if (!m_pNode->NewItem(command, KEND)) return 0;
  const char letter = strnlen(command, 6) == 6 ? command[5] : '\0';
  switch (letter) {
    case 'D':
    case 'G':
    case 'J':
    case 'T':
    case 'U':
      m_pNode->NewItem("TableId", KLONG, value, KEND);
      break;
    case 'L':
      m_pNode->NewItem("TableType", KLONG, value, KEND);
      break;
    case 'P':
      m_pNode->NewItem("TableId", KLONG, value, KEND);
      m_AskedTable = value;
      break;
    default:
      break;
  }
  return m_pNode->SendKCBLPacket();
}

// ---- the queues ----

namespace {
int32_t PopFrom(std::deque<SPokerMessage>& queue, SPokerMessage& message) {
  if (queue.empty()) return 0;
  message = std::move(queue.front());
  queue.pop_front();
  return 1;
}
}  // namespace

int32_t CPokerProcess::PopListMessage(SPokerMessage& message) { return PopFrom(m_ListQueue, message); }

int32_t CPokerProcess::PopTableMessage(SPokerMessage& message) { return PopFrom(m_TableQueue, message); }

void CPokerProcess::SetListQueue(int32_t on) {
  m_ListQueueOn = on ? 1 : 0;
  if (!on) m_ListQueue.clear();
}

void CPokerProcess::SetTableQueue(int32_t on) {
  m_TableQueueOn = on ? 1 : 0;
  if (!on) m_TableQueue.clear();
}

// Nothing waits for a window that is not there.
void CPokerProcess::Queue(SPokerMessage&& message) {
  switch (message.m_Kind) {
    case POKER_KIND_TABLE:
      if (m_ListQueueOn) m_ListQueue.push_back(std::move(message));
      break;
    case POKER_KIND_COUNTS:
      if (m_TableQueueOn) m_TableQueue.push_back(message);
      if (m_ListQueueOn) m_ListQueue.push_back(std::move(message));
      break;
    case POKER_KIND_SEATS:
    case POKER_KIND_WAITLIST:
      if (m_TableQueueOn) m_TableQueue.push_back(std::move(message));
      break;
    default:
      break;
  }
}
