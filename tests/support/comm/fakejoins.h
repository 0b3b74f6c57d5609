// The join exchange as the fake user process plays it: "CreateTable" answered "ProcessCreated"
// (answer, table id, an optional "Message"), "JoinTable" answered "RequestAnswer", "RequestJoin"
// answered "RequestPending" and then "RequestAnswer"; each request scripted to accept, refuse or
// stay silent. What the client asked for is logged: the "Tbl" values of a create and the
// "TableId" values (and password) of a join.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFakeUserProcess;

class CFakeJoins {
 public:
  enum class EReply { Accept, Refuse, Silent };

  // Answers through the fake from now on. The model must outlive the fake.
  void Serve(CFakeUserProcess& fake);

  // A create: its reply, the table id it grants (0 stands for a refusal as the server sends it)
  // and the text of "Message" (empty: none).
  void OnCreate(EReply reply, int32_t grantedId = 0, const std::string& message = "");
  void OnJoin(EReply reply);
  // A join with a password: whether the request stands ("RequestPending"), then the grant.
  void OnRequest(EReply pending, EReply answer);
  // A "RequestAnswer" without its "Answer" item, to a join.
  void OnJoinUnreadable() { m_JoinUnreadable = true; }

  // The orders of the hosted fake, after the word "joins" (REPLY: accept, refuse or silent):
  //   create REPLY GRANTEDID [MESSAGEHEX] | join REPLY | request PENDING ANSWER | unreadable
  // The first order also starts serving.
  bool Order(CFakeUserProcess& fake, const std::vector<std::string>& words);

  struct SCreate {
    std::vector<int32_t> m_Tbl;  // table id, seat, list-kind value, the 7 settings
  };
  struct SJoin {
    std::string m_Keyword;  // "JoinTable" or "RequestJoin"
    int32_t m_TableId = 0;
    int32_t m_Seat = 0;
    std::string m_Password;
  };
  const std::vector<SCreate>& Creates() const { return m_Creates; }
  const std::vector<SJoin>& Joins() const { return m_Joins; }

  // What a received record asked for, as the logs keep it.
  static SCreate ReadCreate(const std::string& record);
  static SJoin ReadJoin(const std::string& record, const char* keyword);

  // The records as they go out.
  static std::string ProcessCreated(int32_t answer, int32_t tableId, const std::string& message);
  static std::string Answer(const char* keyword, int32_t answer);

 private:
  std::vector<std::string> AnswerCreate(const std::string& record);
  std::vector<std::string> AnswerJoin(const std::string& record);
  std::vector<std::string> AnswerRequest(const std::string& record);
  static std::vector<std::string> Reply(EReply reply, const std::string& accepted, const std::string& refused);

  EReply m_Create = EReply::Accept;
  int32_t m_GrantedId = 0;
  std::string m_Message;
  EReply m_Join = EReply::Accept;
  EReply m_Pending = EReply::Accept;
  EReply m_RequestAnswer = EReply::Accept;
  bool m_JoinUnreadable = false;
  bool m_Serving = false;
  std::vector<SCreate> m_Creates;
  std::vector<SJoin> m_Joins;
};
