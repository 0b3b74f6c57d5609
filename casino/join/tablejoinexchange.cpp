/*
 * Sends table requests to the server over the info node and polls for the single answer each one
 * awaits. Each Send writes a request item and a table item into one KCBL packet. The matching Poll
 * method is then called repeatedly until it sets answered. Poll stores acceptance in m_bAccepted
 * and, for refusals to anything but RequestAnswer, shows the server's message. m_nTableId first
 * holds the table that was asked for, then the table the server reports.
 */
#include "casino/join/tablejoinexchange.h"

#include <cstring>

#include "casino/startup/clientnotice.h"
#include "ostrelcomm/commnode.h"


int32_t TableJoinExchange::SendCreateTable(int32_t tableId, int32_t seat, int32_t listKind, const int32_t* settings) {
  // settings must hold seven values (indices 0 to 6). A missing node or a failed SendInit still
  // returns 1, with nothing sent.
  if (!settings) return 0;
  m_nTableId = 0;
  if (!m_pInfoNode || !m_pInfoNode->SendInit()) return 1;
  m_pInfoNode->NewItem("CreateTable", KEND);
  m_pInfoNode->NewItem("Tbl", KLONG, tableId, KLONG, seat, KLONG, listKind, KLONG, settings[0], KLONG, settings[1],
                       KLONG, settings[2], KLONG, settings[3], KLONG, settings[4], KLONG, settings[5], KLONG,
                       settings[6], KEND);
  m_pInfoNode->SendKCBLPacket();
  return 1;
}

int32_t TableJoinExchange::SendJoinTable(int32_t tableId, int32_t seat) {
  // The result of Send is discarded: both Send methods return 1 even when nothing went out.
  Send("JoinTable", tableId, seat, nullptr);
  return 1;
}

int32_t TableJoinExchange::SendRequestJoin(int32_t tableId, int32_t seat, const char* password) {
  Send("RequestJoin", tableId, seat, password ? password : "");
  return 1;
}

bool TableJoinExchange::Send(const char* request, int32_t tableId, int32_t seat, const char* password) {
  m_nTableId = tableId;
  if (!m_pInfoNode || !m_pInfoNode->SendInit()) return false;
  m_pInfoNode->NewItem(request, KEND);
  if (password) {
    // The password is cut to JOIN_PASSWORD_LENGTH characters, and the zero-filled buffer
    // terminates it.
    char cut[JOIN_PASSWORD_LENGTH + 1] = {};
    std::memcpy(cut, password, strnlen(password, JOIN_PASSWORD_LENGTH));
    m_pInfoNode->NewItem("TableId", KLONG, tableId, KLONG, seat, KSTRING, cut, KEND);
  } else {
    m_pInfoNode->NewItem("TableId", KLONG, tableId, KLONG, seat, KEND);
  }
  return m_pInfoNode->SendKCBLPacket() != 0;
}

int32_t TableJoinExchange::PollProcessCreated(int32_t& answered) { return Poll(EAwaited::ProcessCreated, answered); }
int32_t TableJoinExchange::PollRequestPending(int32_t& answered) { return Poll(EAwaited::RequestPending, answered); }
int32_t TableJoinExchange::PollRequestAnswer(int32_t& answered) { return Poll(EAwaited::RequestAnswer, answered); }

int32_t TableJoinExchange::Poll(EAwaited awaited, int32_t& answered) {
  answered = 0;
  // With no data yet, this returns 1 and answered 0, so the caller polls again. It returns 0 only
  // when a receive fails or an answer is unreadable.
  if (!m_pInfoNode || !m_pInfoNode->IsDataAvailable()) return 1;
  if (!m_pInfoNode->RecvKCBLPacket()) return 0;
  CKCBL& record = m_pInfoNode->m_RecvKCBL;
  record.RestartMode(1);
  record.MainChunk();
  record.FirstItem();
  // A packet that lacks the awaited keyword is freed and lost, not kept for another poll.
  if (!record.FindItem(Keyword(awaited))) {
    m_pInfoNode->RecvKCBLFree();
    return 1;
  }
  int32_t accepted = 0;
  // A held record would stop every later read on the node: an unreadable answer is dropped.
  if (!ReadAnswer(awaited, accepted)) {
    m_pInfoNode->RecvKCBLFree();
    return 0;
  }
  if (!accepted && awaited != EAwaited::RequestAnswer) ShowRefusal();
  m_bAccepted = accepted;
  answered = 1;
  m_pInfoNode->RecvKCBLFree();
  return 1;
}

const char* TableJoinExchange::Keyword(EAwaited awaited) {
  switch (awaited) {
    case EAwaited::ProcessCreated:
      return "ProcessCreated";
    case EAwaited::RequestPending:
      return "RequestPending";
    default:
      return "RequestAnswer";
  }
}

bool TableJoinExchange::ReadAnswer(EAwaited awaited, int32_t& accepted) {
  CKCBL& record = m_pInfoNode->m_RecvKCBL;
  int32_t answer = 0;
  if (awaited == EAwaited::ProcessCreated) {
    int32_t tableId = 0;
    if (!record.GetItem("Answer", KLONG, &answer, KLONG, &tableId, KEND)) return false;
    m_nTableId = tableId;
    // Accepted only when both the answer and the table id are non-zero. For example, answer 1 with
    // tableId 0 is a refusal, and m_nTableId becomes 0.
    accepted = answer && tableId ? 1 : 0;
    return true;
  }
  if (!record.GetItem("Answer", KLONG, &answer, KEND)) return false;
  accepted = answer ? 1 : 0;
  return true;
}

// A longer text is cut to the window's 255 characters, not refused.
void TableJoinExchange::ShowRefusal() {
  CKCBL& record = m_pInfoNode->m_RecvKCBL;
  if (!record.FindItem("Message") || record.GetNumStrings() < 1) return;
  const char* message = record.GetString(0);
  if (!message) return;
  char text[JOIN_MESSAGE_LENGTH + 1] = {};
  std::memcpy(text, message, strnlen(message, JOIN_MESSAGE_LENGTH));
  ShowClientMessage(JOIN_REFUSAL_CAPTION, text, NOTICE_ICON_ERROR);
}
