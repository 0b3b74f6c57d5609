/*
 * Scripts the fake user process's answers to table creation and joining, and logs what each
 * request asked for. Order turns an order's words into scripted replies through OnCreate, OnJoin,
 * OnRequest or OnJoinUnreadable, and the first accepted order registers the three handlers through
 * Serve. Each handler logs the parsed request first (ReadCreate or ReadJoin), then builds its
 * answer from the scripted state at that moment, so a later order changes the answers to later
 * requests. Answers are KCBL records made text by RecordText, and a Silent reply sends no record
 * at all.
 */
#include "support/comm/fakejoins.h"

#include "ostrel/kcbl/kcbl.h"
#include "support/comm/faketables.h"
#include "support/comm/fakeuserprocess.h"
#include "support/tables.h"

namespace {
// True only when the text imports and has a main chunk with a first item; on any failure the
// readers below leave the logged request at its defaults.
bool ImportRecord(CKCBL& kcbl, const std::string& record) {
  return kcbl.Import(record.c_str(), static_cast<int32_t>(record.size())) && kcbl.MainChunk() && kcbl.FirstItem();
}
}  // namespace

// The handlers capture this, which is why the model must outlive the fake.
void CFakeJoins::Serve(CFakeUserProcess& fake) {
  fake.AnswerWith("CreateTable", [this](const std::string& r) { return AnswerCreate(r); });
  fake.AnswerWith("JoinTable", [this](const std::string& r) { return AnswerJoin(r); });
  fake.AnswerWith("RequestJoin", [this](const std::string& r) { return AnswerRequest(r); });
}

namespace {
// On an unknown word reply keeps its old value, and the false makes Order reject the whole order.
bool ReadReply(const std::string& word, CFakeJoins::EReply& reply) {
  if (word == "accept") reply = CFakeJoins::EReply::Accept;
  else if (word == "refuse") reply = CFakeJoins::EReply::Refuse;
  else if (word == "silent") reply = CFakeJoins::EReply::Silent;
  else return false;
  return true;
}
}  // namespace

// For example, {"create", "refuse", "0"} has three words and so calls OnCreate(Refuse, 0, "") with
// no message, and {"request", "accept", "silent"} makes the pending accept and the grant silent. A
// wrong verb, word count or reply word returns false without starting to serve.
bool CFakeJoins::Order(CFakeUserProcess& fake, const std::vector<std::string>& words) {
  const size_t n = words.size();
  if (n == 0) return false;
  EReply first = EReply::Accept, second = EReply::Accept;
  if (words[0] == "create" && (n == 3 || n == 4) && ReadReply(words[1], first))
    OnCreate(first, std::stoi(words[2]), n == 4 ? FromHex(words[3]) : "");
  else if (words[0] == "join" && n == 2 && ReadReply(words[1], first))
    OnJoin(first);
  else if (words[0] == "request" && n == 3 && ReadReply(words[1], first) && ReadReply(words[2], second))
    OnRequest(first, second);
  else if (words[0] == "unreadable" && n == 1)
    OnJoinUnreadable();
  else
    return false;
  // Handlers are registered on the first accepted order only; later orders just change the state
  // they read.
  if (!m_Serving) Serve(fake);
  m_Serving = true;
  return true;
}

void CFakeJoins::OnCreate(EReply reply, int32_t grantedId, const std::string& message) {
  m_Create = reply;
  m_GrantedId = grantedId;
  m_Message = message;
}

void CFakeJoins::OnJoin(EReply reply) { m_Join = reply; }

void CFakeJoins::OnRequest(EReply pending, EReply answer) {
  m_Pending = pending;
  m_RequestAnswer = answer;
}

// With (1, 42, ""), this gives a "ProcessCreated" item and then "Answer" 1 42. The "Message" item
// is added only for a non-empty message.
std::string CFakeJoins::ProcessCreated(int32_t answer, int32_t tableId, const std::string& message) {
  CKCBL record;
  record.NewItem("ProcessCreated", KEND);
  record.NewItem("Answer", KLONG, answer, KLONG, tableId, KEND);
  if (!message.empty()) record.NewItem("Message", KSTRING, message.c_str(), KEND);
  return RecordText(record);
}

std::string CFakeJoins::Answer(const char* keyword, int32_t answer) {
  CKCBL record;
  record.NewItem(keyword, KEND);
  record.NewItem("Answer", KLONG, answer, KEND);
  return RecordText(record);
}

// Silent gives an empty list, so nothing is sent; otherwise exactly one of the two records.
std::vector<std::string> CFakeJoins::Reply(EReply reply, const std::string& accepted, const std::string& refused) {
  if (reply == EReply::Silent) return {};
  return {reply == EReply::Accept ? accepted : refused};
}

// Collects the longs of "Tbl" from index 0 until GetLong fails. An unreadable record or a missing
// item gives an empty m_Tbl.
CFakeJoins::SCreate CFakeJoins::ReadCreate(const std::string& text) {
  CKCBL kcbl;
  SCreate create;
  if (ImportRecord(kcbl, text) && kcbl.FindItem("Tbl"))
    for (int32_t i = 0, v = 0; kcbl.GetLong(i, &v); ++i) create.m_Tbl.push_back(v);
  return create;
}

// Logged before the reply is chosen, so silent creates are counted too. Accept answers 1 with the
// scripted id; Refuse answers 0 with table id 0. The message goes out in both cases.
std::vector<std::string> CFakeJoins::AnswerCreate(const std::string& text) {
  m_Creates.push_back(ReadCreate(text));
  if (m_Create == EReply::Silent) return {};
  const bool accept = m_Create == EReply::Accept;
  return {ProcessCreated(accept ? 1 : 0, accept ? m_GrantedId : 0, m_Message)};
}

// Table id at index 0, seat at 1, password at 2 when there are at least three strings. Anything
// not found stays 0, 0 or empty.
CFakeJoins::SJoin CFakeJoins::ReadJoin(const std::string& text, const char* keyword) {
  CFakeJoins::SJoin join;
  join.m_Keyword = keyword;
  CKCBL kcbl;
  if (ImportRecord(kcbl, text) && kcbl.FindItem("TableId")) {
    kcbl.GetLong(0, &join.m_TableId);
    kcbl.GetLong(1, &join.m_Seat);
    if (kcbl.GetNumStrings() >= 3 && kcbl.GetString(2)) join.m_Password = kcbl.GetString(2);
  }
  return join;
}

// With unreadable set, any reply but Silent becomes a bare "RequestAnswer", whether it was
// scripted to accept or refuse.
std::vector<std::string> CFakeJoins::AnswerJoin(const std::string& text) {
  m_Joins.push_back(ReadJoin(text, "JoinTable"));
  if (m_JoinUnreadable && m_Join != EReply::Silent) {
    CKCBL record;
    record.NewItem("RequestAnswer", KEND);
    return {RecordText(record)};
  }
  return Reply(m_Join, Answer("RequestAnswer", 1), Answer("RequestAnswer", 0));
}

// The grant follows only an accepting pending. With pending Accept and answer Refuse, two records
// go out: "RequestPending" 1, then "RequestAnswer" 0. A refused pending sends only
// "RequestPending" 0, and a silent one sends nothing.
std::vector<std::string> CFakeJoins::AnswerRequest(const std::string& text) {
  m_Joins.push_back(ReadJoin(text, "RequestJoin"));
  std::vector<std::string> out = Reply(m_Pending, Answer("RequestPending", 1), Answer("RequestPending", 0));
  if (m_Pending == EReply::Accept)
    for (const std::string& answer : Reply(m_RequestAnswer, Answer("RequestAnswer", 1), Answer("RequestAnswer", 0)))
      out.push_back(answer);
  return out;
}
