// The requests that create a table or seat the player at one, and the polls that read their
// answers, on the client's info node. The table window sends once and polls once a frame while
// it waits; any other packet that arrives meanwhile is consumed and dropped.
#pragma once

#include <cstdint>

class CCommNode;

inline constexpr int32_t JOIN_SETTINGS = 7;
inline constexpr int32_t JOIN_PASSWORD_LENGTH = 100;
inline constexpr int32_t JOIN_MESSAGE_LENGTH = 255;
inline constexpr const char* JOIN_REFUSAL_CAPTION = "Create Game Failed!";

class TableJoinExchange {
 public:
  explicit TableJoinExchange(CCommNode* infoNode = nullptr) : m_pInfoNode(infoNode) {}
  void SetInfoNode(CCommNode* infoNode) { m_pInfoNode = infoNode; }

  // "CreateTable", then "Tbl" with the table id, seat, list kind and the 7 settings. 0 without
  // settings (nothing sent). The table id is cleared.
  int32_t SendCreateTable(int32_t tableId, int32_t seat, int32_t listKind, const int32_t* settings);
  // "JoinTable", then "TableId" with the table id and seat. The table id is kept.
  int32_t SendJoinTable(int32_t tableId, int32_t seat);
  // "RequestJoin", then "TableId" with the table id, seat and password (cut to 100 characters).
  int32_t SendRequestJoin(int32_t tableId, int32_t seat, const char* password);

  // 0 when the receive failed or the answer could not be read (the packet is then dropped, so
  // the node goes on to the next one); else 1. answered 1 when the packet was the awaited
  // answer. A refused create or pending request shows the answer's "Message" in the client's
  // notice.
  int32_t PollProcessCreated(int32_t& answered);
  int32_t PollRequestPending(int32_t& answered);
  int32_t PollRequestAnswer(int32_t& answered);

  int32_t GetTableId() const { return m_nTableId; }
  int32_t IsAccepted() const { return m_bAccepted; }

 private:
  enum class EAwaited { ProcessCreated, RequestPending, RequestAnswer };
  static const char* Keyword(EAwaited awaited);
  int32_t Poll(EAwaited awaited, int32_t& answered);
  // Reads "Answer"; false when it cannot be read.
  bool ReadAnswer(EAwaited awaited, int32_t& accepted);
  bool Send(const char* request, int32_t tableId, int32_t seat, const char* password);
  void ShowRefusal();

  int32_t m_Reserved = 0;
  CCommNode* m_pInfoNode;
  int32_t m_nTableId = 0;
  int32_t m_bAccepted = 0;
};
