/*
 * Builds the member service's answer records from CFakeMember's public fields and hands them to
 * the fake. Each record method makes one KCBL record's text through xFakeRecordText. Install puts
 * these records on the in-process fake as fixed answers, and Orders turns the same records into
 * hex "answer" orders for the hosted fake. The records are built when Install or Orders runs, so a
 * field changed later takes effect only after calling again.
 */
#include "support/comm/fakemember.h"

#include <functional>

#include "ostrel/kcbl/kcbl.h"
#include "support/comm/fakeuserprocess.h"
#include "support/tables.h"

// The buffer is sized from ExportSize plus one byte for a terminator, then cut at the first null
// character, so the string ends where the export ended. A failing size or export gives an empty
// string.
std::string xFakeRecordText(const std::function<void(CKCBL&)>& build) {
  CKCBL record;
  build(record);
  int32_t length = 0;
  if (!record.ExportSize(&length)) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  if (!record.Export(text.data(), static_cast<int32_t>(text.size()), &length, 0)) return {};
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

// Reads m_Texts at indices 0 to 14, so the vector must hold at least 15 entries. Adding the birth
// date, four longs, a bool and the extra text gives 22 values.
std::string CFakeMember::UserInfoRecord() const {
  const SFakeMemberDetails& d = m_Details;
  return xFakeRecordText([&d](CKCBL& r) {
    const auto& t = d.m_Texts;
    r.NewItem("UserInfo", KSTRING, t[0].c_str(), KSTRING, t[1].c_str(), KSTRING, t[2].c_str(), KSTRING, t[3].c_str(),
              KSTRING, t[4].c_str(), KSTRING, t[5].c_str(), KSTRING, t[6].c_str(), KSTRING, t[7].c_str(), KSTRING,
              t[8].c_str(), KSTRING, t[9].c_str(), KSTRING, t[10].c_str(), KSTRING, t[11].c_str(), KSTRING,
              t[12].c_str(), KSTRING, t[13].c_str(), KSTRING, t[14].c_str(), KSTRING, d.m_BirthDate.c_str(), KLONG,
              d.m_Number, KLONG, d.m_Gender, KLONG, d.m_AgeShown, KLONG, d.m_Icon, KBOOL, d.m_Choice, KSTRING,
              d.m_Extra.c_str(), KEND);
  });
}

// m_SaveWithoutMessage wins over m_Refusal and leaves a bare "SetUserInfo". Otherwise an empty
// refusal means "Success" with m_Cin.
std::string CFakeMember::SaveRecord() const {
  return xFakeRecordText([this](CKCBL& r) {
    r.NewItem("SetUserInfo", KEND);
    if (m_SaveWithoutMessage) return;
    if (m_Refusal.empty()) r.NewItem("Success", KULONG, m_Cin, KEND);
    else r.NewItem("Message", KSTRING, m_Refusal.c_str(), KEND);
  });
}

// m_NameCheckWithoutVerdict wins; otherwise an empty m_NameRefusal means a "Success" with no
// values.
std::string CFakeMember::NameCheckRecord() const {
  return xFakeRecordText([this](CKCBL& r) {
    r.NewItem("UsernameCheck", KEND);
    if (m_NameCheckWithoutVerdict) return;
    if (m_NameRefusal.empty()) r.NewItem("Success", KEND);
    else r.NewItem("Message", KSTRING, m_NameRefusal.c_str(), KEND);
  });
}

// The first bool is always 1 and the second carries the verdict; the message goes out whether
// accepted or not.
std::string CFakeMember::AgeRecord() const {
  return xFakeRecordText([this](CKCBL& r) {
    r.NewItem("AgeVerification", KBOOL, 1, KBOOL, m_AgeAccepted ? 1 : 0, KSTRING, m_AgeMessage.c_str(), KEND);
  });
}

// A withheld answer is installed as an empty list, so that request gets no reply.
void CFakeMember::Install(CFakeUserProcess& fake) const {
  const auto records = [](bool on, const std::string& record) {
    return on ? std::vector<std::string>{record} : std::vector<std::string>{};
  };
  fake.Answer("GetUserInfo", records(m_AnswerDetails, UserInfoRecord()));
  fake.Answer("SetUserInfo", records(m_AnswerSave, SaveRecord()));
  fake.Answer("AgeVerification", records(m_AnswerAge, AgeRecord()));
  fake.Answer("UsernameCheck", records(m_AnswerNameCheck, NameCheckRecord()));
}

// With m_AnswerSave false, the second order is just "answer SetUserInfo" with no hex, the hosted
// form of an empty answer.
std::vector<std::string> CFakeMember::Orders() const {
  const auto order = [](const char* keyword, bool on, const std::string& record) {
    return std::string("answer ") + keyword + (on ? " " + Hex(record) : std::string());
  };
  return {order("GetUserInfo", m_AnswerDetails, UserInfoRecord()), order("SetUserInfo", m_AnswerSave, SaveRecord()),
          order("AgeVerification", m_AnswerAge, AgeRecord()),
          order("UsernameCheck", m_AnswerNameCheck, NameCheckRecord())};
}
