// The member service of the fake user process: the answers to the member details' requests.
// "UsernameCheck" gets a "Success" (or a "Message" refusal, or neither), "GetUserInfo" gets the member's 22 "UserInfo" values, "SetUserInfo" a "Success" with a customer
// number (or a "Message" refusal), "AgeVerification" the age check's verdict. Each answer can be
// withheld, for the client's time-outs. The records serve the in-process fake (Install) and the
// hosted one (its "answer" orders).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFakeUserProcess;
class CKCBL;

struct SFakeMemberDetails {
  // Values 0-14: names, address lines, postal code, city, state, country code, contacts,
  // nickname, free text.
  std::vector<std::string> m_Texts{"Ann",  "",    "Berg",     "Storgata 1", "",      "",         "",     "0155",
                                   "Oslo", "",    "NO",       "+47 1234",   "ann@example.no", "Ace", "Hello"};
  std::string m_BirthDate = "19800517";
  int32_t m_Number = 1234;
  int32_t m_Gender = 1;
  int32_t m_AgeShown = 46;
  int32_t m_Icon = 2;
  int32_t m_Choice = 1;
  std::string m_Extra = "<user_details/>";
};

class CFakeMember {
 public:
  SFakeMemberDetails m_Details;
  uint32_t m_Cin = 777001;
  std::string m_Refusal;  // when set, "SetUserInfo" is refused with it
  bool m_SaveWithoutMessage = false;  // a refusal that says nothing
  bool m_AgeAccepted = true;
  std::string m_AgeMessage = "You must be 18 to play.";
  bool m_AnswerDetails = true, m_AnswerSave = true, m_AnswerAge = true;
  std::string m_NameRefusal;  // when set, "UsernameCheck" is refused with it
  bool m_NameCheckWithoutVerdict = false;  // neither "Success" nor "Message"
  bool m_AnswerNameCheck = true;

  std::string NameCheckRecord() const;

  std::string UserInfoRecord() const;
  std::string SaveRecord() const;
  std::string AgeRecord() const;
  // The four answers on the in-process fake, as the flags stand now.
  void Install(CFakeUserProcess& fake) const;
  // The hosted fake's orders for the same answers.
  std::vector<std::string> Orders() const;
};

// A record's text built by the KCBL library: one item of these values (texts, longs, bools as
// given by the builder).
std::string xFakeRecordText(const std::function<void(CKCBL&)>& build);
