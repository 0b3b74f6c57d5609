// The client's reply step against the fake user process's server node in this process: one row
// per reply keyword, the step's edge cases, records that cannot be received, and the states that
// leave the node to the join view and the play history.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "casino/lobby/jackpotitem.h"
#include "casino/lobby/jackpotwindow.h"
#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/mainclient.h"
#include "common/playerhistory/playerhistorydll.h"
#include "lobbyfixture.h"
#include "ostrel/kcbl/kcbltags.h"
#include "support/comm/fakemember.h"
#include "support/controlreaders.h"

namespace {

// Money parses decimal text such as "250.5" into KCBL money. MoneyText renders it back, so both
// sides of a check go through the same formatting.
TKCBLMoney Money(const char* text) {
  TKCBLMoney money;
  TKCBLMoney::Translate(text, money);
  return money;
}

std::string MoneyText(const TKCBLMoney& money) {
  const CString text = money.GetString();
  return static_cast<const char*>(text);
}

// Wraps a document as the string of a record's single XML item.
std::string Xml(const std::string& document) {
  return xFakeRecordText([&](CKCBL& r) { r.NewItem("XML", KSTRING, document.c_str(), KEND); });
}

// The generic part goes in unescaped, so callers pass markup such as
// "<userid>17</userid><ok>0</ok>" directly.
std::string PreUserQuit(const std::string& generic, const std::string& message) {
  return Xml("<preuserquitresponse><generic_response>" + generic + "</generic_response><message>" + message +
             "</message></preuserquitresponse>");
}

class InfoReplies : public CLobbyTest {
 public:
  using CLobbyTest::LobbyText;
  // Logging in for real money and building the lobby GUI makes the balance and refund controls
  // exist for the LobbyText checks.
  void SetUp() override {
    CLobbyTest::SetUp();
    Login(MONEY_REAL, "Rosalind");
    ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  }
  // The notice on show, its caption and text; empty when none.
  std::pair<std::string, std::string> Notice() const {
    // The notice's own window id is used as the section, so both the refer notice and the general
    // notice read correctly. Unlike TakeNotice, this leaves the notice open.
    const ClientMessageWindow& notice = m_pClient->GetClientMessage();
    if (!notice.IsOpen()) return {};
    const int32_t section = notice.GetWindowId();
    return {ControlText(section, IDC_CLIENTMSG_CAPTION), ControlText(section, IDC_CLIENTMSG_TEXT)};
  }
  // How often the client asked for this keyword since the test began.
  int32_t Asked(const std::string& keyword) {
    int32_t count = 0;
    // Each sent keyword is compared whole, and the bool adds one or zero to the count.
    for (const std::string& sent : Sent()) count += sent == keyword;
    return count;
  }
};

// ---- one row per keyword ----

struct SReplyRow {
  const char* m_Keyword;
  // Optional: a null m_Before skips the preparation step.
  std::function<void(CLobbyTest&, CMainClient&)> m_Before;
  std::function<std::string()> m_Record;
  std::function<void(InfoReplies&, CMainClient&)> m_Check;
};

class InfoReplyRow : public InfoReplies, public ::testing::WithParamInterface<SReplyRow> {};

TEST_P(InfoReplyRow, ActsOnItsKeyword) {
  const SReplyRow& row = GetParam();
  if (row.m_Before) row.m_Before(*this, *m_pClient);
  ASSERT_NO_FATAL_FAILURE(ReplyText(row.m_Record()));
  // Every row also requires the reply step to have taken its record off the node, whatever the
  // keyword did.
  EXPECT_FALSE(m_pClient->m_pInfoNode->IsDataAvailable()) << "the record was taken off the node";
  row.m_Check(*this, *m_pClient);
}

const SReplyRow kRows[] = {
    {"BalanceCheck", nullptr,
     [] {
       // 250.5 must show in the lobby as "$250.50", that is, with a dollar sign and two decimals.
       const TKCBLMoney cash = Money("250.5");
       return xFakeRecordText([&](CKCBL& r) {
         r.NewItem("BalanceCheck", KEND);
         r.NewItem("Success", KMONEY, &cash, KEND);
       });
     },
     [](InfoReplies& t, CMainClient& c) {
       EXPECT_EQ(MoneyText(c.m_pLoginSession->m_Balance), MoneyText(Money("250.5")));
       EXPECT_EQ(c.m_pLoginSession->m_bBalanceValid, 1);
       EXPECT_EQ(t.LobbyText(IDC_LOBBY_BALANCE), "$250.50");
     }},
    {"UserInfo", [](CLobbyTest&, CMainClient& c) { c.m_bUserInfoRequested = 1; },
     [] { return CFakeMember().UserInfoRecord(); },
     [](InfoReplies&, CMainClient& c) {
       EXPECT_EQ(c.m_bUserInfoReceived, 1);
       EXPECT_EQ(c.m_bUserInfoRequested, 0) << "no longer waited for";
       EXPECT_EQ(c.m_UserInfo.m_Texts[SUserInformation::FIRSTNAME], "Ann");
       EXPECT_EQ(c.m_UserInfo.m_Texts[SUserInformation::TOWN], "Oslo");
     }},
    {"PlayerInfo outside the desk", nullptr,
     [] {
       return xFakeRecordText([](CKCBL& r) {
         // The values are positional: gender 1, icon 7, name, age 34, country, text. The check
         // reads them back in that order.
         r.NewItem("PlayerInfo", KLONG, 1, KLONG, 7, KSTRING, "Rosalind", KLONG, 34, KSTRING, "NO", KSTRING,
                   "Cards at dusk", KEND);
       });
     },
     [](InfoReplies&, CMainClient& c) {
       EXPECT_EQ(c.m_LobbyPlayer.m_Gender, 1);
       EXPECT_EQ(c.m_LobbyPlayer.m_Icon, 7);
       EXPECT_STREQ(c.m_LobbyPlayer.m_Name, "Rosalind");
       EXPECT_EQ(c.m_LobbyPlayer.m_AgeShown, 34);
       EXPECT_STREQ(c.m_LobbyPlayer.m_Country, "NO");
       EXPECT_STREQ(c.m_LobbyPlayer.m_Text, "Cards at dusk");
       EXPECT_STREQ(c.m_DeskPlayer.m_Info.m_Name, "") << "the desk's card is another record";
     }},
    {"UserTable", nullptr,
     [] { return xFakeRecordText([](CKCBL& r) { r.NewItem("UserTable", KLONG, 1021007, KEND); }); },
     [](InfoReplies&, CMainClient& c) { EXPECT_EQ(c.m_DeskPlayer.m_TableId, 1021007); }},
    {"UserList", nullptr,
     [] {
       return xFakeRecordText([](CKCBL& r) {
         r.NewItem("UserList", KEND);
         r.NewItem("User", KLONG, 1, KLONG, 2, KLONG, 3, KSTRING, "Ann", KSTRING, "NO", KEND);
         // A 26-letter name and an 80-character text, to show the reader cuts them to 20 and 50
         // characters.
         r.NewItem("User", KLONG, 1020, KLONG, 5, KLONG, 6, KSTRING, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", KSTRING,
                   std::string(80, 't').c_str(), KEND);
       });
     },
     [](InfoReplies&, CMainClient& c) {
       ASSERT_EQ(c.m_InfoDeskUsers.size(), 2u);
       EXPECT_STREQ(c.m_InfoDeskUsers[0].m_Name, "Ann");
       EXPECT_STREQ(c.m_InfoDeskUsers[0].m_Text, "NO");
       EXPECT_EQ(c.m_InfoDeskUsers[0].m_Values[0], 1);
       EXPECT_EQ(c.m_InfoDeskUsers[0].m_Values[1], 2);
       EXPECT_EQ(c.m_InfoDeskUsers[0].m_Values[2], 3);
       // Cut to 20 and 50 characters and terminated.
       EXPECT_STREQ(c.m_InfoDeskUsers[1].m_Name, "ABCDEFGHIJKLMNOPQRST");
       EXPECT_EQ(std::string(c.m_InfoDeskUsers[1].m_Text), std::string(50, 't'));
       EXPECT_EQ(c.m_InfoDeskUsers[1].m_Values[0], 1020);
       EXPECT_EQ(c.m_bInfoDeskChanged, 1);
     }},
    {"ReferAFriend sent", nullptr,
     [] {
       // KBOOL 1 marks success. The text goes to the refer notice, the result resets to 0, and the
       // state moves to MC_REFERFRIENDCLOSE.
       return xFakeRecordText(
           [](CKCBL& r) { r.NewItem("ReferAFriend", KBOOL, 1, KSTRING, "Ann will hear from us today", KEND); });
     },
     [](InfoReplies& t, CMainClient& c) {
       EXPECT_EQ(c.GetClientMessage().GetWindowId(), IDD_REFER_NOTICE);
       EXPECT_EQ(t.Notice(), (std::pair<std::string, std::string>{"Refer a friend", "Ann will hear from us today"}));
       EXPECT_EQ(c.m_nReferFriendResult, 0);
       EXPECT_EQ(c.m_nState, MC_REFERFRIENDCLOSE);
     }},
    {"ReferAFriend sent without a text", nullptr,
     [] { return xFakeRecordText([](CKCBL& r) { r.NewItem("ReferAFriend", KBOOL, 1, KSTRING, "", KEND); }); },
     [](InfoReplies& t, CMainClient& c) {
       EXPECT_EQ(c.GetClientMessage().GetWindowId(), IDD_REFER_NOTICE);
       EXPECT_EQ(t.Notice(), (std::pair<std::string, std::string>{
                                           "Refer a friend", "Thank you! Your friend's invitation is on its way."}));
     }},
    {"ReferAFriend refused", [](CLobbyTest&, CMainClient& c) { c.m_nReferFriendResult = 1; },
     [] {
       return xFakeRecordText(
           [](CKCBL& r) { r.NewItem("ReferAFriend", KBOOL, 0, KSTRING, "That address is a member already", KEND); });
     },
     [](InfoReplies& t, CMainClient& c) {
       EXPECT_NE(c.GetClientMessage().GetWindowId(), IDD_REFER_NOTICE);
       EXPECT_EQ(t.Notice(),
                 (std::pair<std::string, std::string>{"Refer a friend", "That address is a member already"}));
       EXPECT_EQ(c.m_nReferFriendResult, 0);
       EXPECT_EQ(c.m_nState, MC_REFERFRIENDCLOSE);
     }},
    {"CompError", [](CLobbyTest&, CMainClient& c) { c.OpenCompProgram(); },
     [] { return xFakeRecordText([](CKCBL& r) { r.NewItem("CompError", KSTRING, "Comp points are resting", KEND); }); },
     [](InfoReplies& t, CMainClient& c) {
       EXPECT_EQ(c.IsCompProgramOpen(), 0) << "the comp handler closed the program";
       EXPECT_EQ(t.Notice(), (std::pair<std::string, std::string>{"Error", "Comp points are resting"}));
     }},
    {"BalanceInfo", nullptr,
     [] {
       // The three amounts land in order on IDC_LOBBY_BALANCE, BALANCE2 and BALANCE3. The second
       // is also kept as the session's m_MoneyA.
       const TKCBLMoney a = Money("1000"), b = Money("12.75"), d = Money("0.5");
       return xFakeRecordText([&](CKCBL& r) {
         r.NewItem("BalanceInfo", KEND);
         r.NewItem("Success", KMONEY, &a, KMONEY, &b, KMONEY, &d, KEND);
       });
     },
     [](InfoReplies& t, CMainClient& c) {
       EXPECT_EQ(MoneyText(c.m_pLoginSession->m_MoneyA), MoneyText(Money("12.75")));
       EXPECT_EQ(t.LobbyText(IDC_LOBBY_BALANCE), "$1000.00");
       EXPECT_EQ(t.LobbyText(IDC_LOBBY_BALANCE2), "$12.75");
       EXPECT_EQ(t.LobbyText(IDC_LOBBY_BALANCE3), "$0.50");
     }},
    {"CompRefundStatus", nullptr,
     [] {
       const TKCBLMoney amount = Money("37.5");
       // A count of 4 and an amount of 37.5 show as "4" and "$37.50".
       return xFakeRecordText([&](CKCBL& r) { r.NewItem("CompRefundStatus", KLONG, 4, KMONEY, &amount, KEND); });
     },
     [](InfoReplies& t, CMainClient&) {
       EXPECT_EQ(t.LobbyText(IDC_LOBBY_REFUND_AMOUNT), "$37.50");
       EXPECT_EQ(t.LobbyText(IDC_LOBBY_REFUND_COUNT), "4");
     }},
    {"XML accountupdateresponse", nullptr, [] { return Xml("<accountupdateresponse/>"); },
     [](InfoReplies& t, CMainClient&) { EXPECT_EQ(t.Asked("BalanceInfo"), 1); }},
    {"XML preuserquitresponse refused", nullptr,
     [] { return PreUserQuit("<userid>17</userid><ok>0</ok>", "Your session is still settling"); },
     [](InfoReplies& t, CMainClient& c) {
       EXPECT_EQ(c.m_nPreExitStep, 3);
       EXPECT_EQ(t.Notice(), (std::pair<std::string, std::string>{"Error", "Your session is still settling"}));
     }},
    {"XML preuserquitresponse without a user id", nullptr,
     [] { return PreUserQuit("<ok>0</ok>", "never shown"); },
     [](InfoReplies& t, CMainClient& c) {
       EXPECT_EQ(c.m_nPreExitStep, 3) << "the quit road goes on";
       EXPECT_FALSE(c.GetClientMessage().IsOpen());
       EXPECT_EQ(t.Asked("BalanceInfo"), 0);
     }},
    {"XML preuserquitresponse accepted elsewhere", nullptr,
     [] { return PreUserQuit("<userid>17</userid><ok>1</ok>", "Goodbye"); },
     [](InfoReplies&, CMainClient& c) {
       EXPECT_EQ(c.m_nPreExitStep, 3);
       EXPECT_FALSE(c.GetClientMessage().IsOpen()) << "the exit-debit notice is the region casino's only";
     }},
    {"XML of another name", nullptr, [] { return Xml("<somethingelse><ok>1</ok></somethingelse>"); },
     [](InfoReplies& t, CMainClient& c) {
       EXPECT_EQ(c.m_nPreExitStep, 0);
       EXPECT_EQ(t.Asked("BalanceInfo"), 0);
     }},
    {"Jackpots", nullptr,
     [] {
       uint32_t ids[2] = {1, 3};
       TKCBLMoney amounts[2] = {Money("5123.45"), Money("777")};
       // A count of 2, then the id array {1, 3} and the parallel money array. The check finds id
       // 1's target of 5123.45.
       return xFakeRecordText(
           [&](CKCBL& r) { r.NewItem("Jackpots", KULONG, 2u, KULONGARRAY, 2u, ids, KMONEYARRAY, 2u, amounts, KEND); });
     },
     [](InfoReplies&, CMainClient& c) {
       ASSERT_NE(c.GetJackpotWindow(), nullptr);
       const JackpotItem* item = c.GetJackpotWindow()->GetItem(1);
       ASSERT_NE(item, nullptr);
       EXPECT_EQ(MoneyText(item->GetTarget()), MoneyText(Money("5123.45"))) << "the jackpot window read the record";
     }},
};

INSTANTIATE_TEST_SUITE_P(Keywords, InfoReplyRow, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<SReplyRow>& info) {
                           // Test names keep only the keyword's letters and digits; for example,
                           // "ReferAFriend sent" gives "ReferAFriendsent", as gtest accepts only
                           // alphanumeric and underscore names.
                           std::string name;
                           for (const char* p = info.param.m_Keyword; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// ---- the Part's edge cases ----

TEST_F(InfoReplies, BalanceAndAccountUpdateInOneRecordUpdateAndAskAgain) {
  // The XML item precedes BalanceInfo in the same record, and both take effect: the balance reads
  // $42.00 and one fresh BalanceInfo is asked.
  const TKCBLMoney a = Money("42"), b = Money("0"), d = Money("0");
  ReplyText(xFakeRecordText([&](CKCBL& r) {
    r.NewItem("XML", KSTRING, "<accountupdateresponse><ok>1</ok></accountupdateresponse>", KEND);
    r.NewItem("BalanceInfo", KEND);
    r.NewItem("Success", KMONEY, &a, KMONEY, &b, KMONEY, &d, KEND);
  }));
  EXPECT_EQ(LobbyText(IDC_LOBBY_BALANCE), "$42.00");
  EXPECT_EQ(Asked("BalanceInfo"), 1);
}

TEST_F(InfoReplies, UserInfoNotAskedForIsIgnored) {
  ReplyText(CFakeMember().UserInfoRecord());
  EXPECT_EQ(m_pClient->m_bUserInfoReceived, 0);
  EXPECT_TRUE(m_pClient->m_UserInfo.m_Texts[SUserInformation::FIRSTNAME].empty());
}

TEST_F(InfoReplies, AUserListWithoutUsersEmptiesTheList) {
  // Forty entries are preloaded so the check shows that an empty UserList clears the list rather
  // than leaving old entries.
  m_pClient->m_InfoDeskUsers.resize(40);
  ReplyText(xFakeRecordText([](CKCBL& r) { r.NewItem("UserList", KEND); }));
  EXPECT_TRUE(m_pClient->m_InfoDeskUsers.empty());
  EXPECT_EQ(m_pClient->m_bInfoDeskChanged, 1);
}

TEST_F(InfoReplies, OneRecordAPass) {
  const TKCBLMoney first = Money("1"), second = Money("2");
  // Both records are pushed before a single fake tick, so both sit on the node at once.
  for (const TKCBLMoney* cash : {&first, &second})
    ASSERT_TRUE(Push(xFakeRecordText([&](CKCBL& r) {
      r.NewItem("BalanceCheck", KEND);
      r.NewItem("Success", KMONEY, cash, KEND);
    })));
  m_Fake.Ticker();
  // Each HandleInfoNodeReplies takes one record: the first call shows $1.00 and leaves the second
  // for the next call.
  m_pClient->HandleInfoNodeReplies();
  EXPECT_EQ(LobbyText(IDC_LOBBY_BALANCE), "$1.00");
  EXPECT_TRUE(m_pClient->m_pInfoNode->IsDataAvailable()) << "the second waits for the next pass";
  m_pClient->HandleInfoNodeReplies();
  EXPECT_EQ(LobbyText(IDC_LOBBY_BALANCE), "$2.00");
}

TEST_F(InfoReplies, ARecordThatCannotBeReceivedIsReportedAndTheNextIsRead) {
  // The first push is not a KCBL record. The reply step reports a communication error, and the
  // good record behind it is still read afterwards.
  ASSERT_TRUE(Push("\x01\x02 not a record {{"));
  const TKCBLMoney cash = Money("9");
  ASSERT_TRUE(Push(xFakeRecordText([&](CKCBL& r) {
    r.NewItem("BalanceCheck", KEND);
    r.NewItem("Success", KMONEY, &cash, KEND);
  })));
  m_Fake.Ticker();
  m_pClient->HandleInfoNodeReplies();
  EXPECT_EQ(Notice(), (std::pair<std::string, std::string>{"Mainclient Communication Error",
                                                           "Unable to recv KCBL Packet on InfoNode"}));
  // Closed so the second pass is checked with no notice left open.
  m_pClient->GetClientMessage().Close();
  m_pClient->HandleInfoNodeReplies();
  EXPECT_EQ(LobbyText(IDC_LOBBY_BALANCE), "$9.00") << "the node is not left holding the bad record";
}

TEST_F(InfoReplies, ItemsThatAreMissingLeaveTheValuesAlone) {
  const TKCBLMoney cash = Money("88");
  ReplyText(xFakeRecordText([&](CKCBL& r) {
    r.NewItem("BalanceInfo", KEND);
    // Three amounts of 88 set a known balance before the malformed records arrive.
    r.NewItem("Success", KMONEY, &cash, KMONEY, &cash, KMONEY, &cash, KEND);
  }));
  // These values are set after the good record, so each can be checked unchanged after every
  // malformed keyword.
  m_pClient->m_DeskPlayer.m_TableId = 5005;
  strcpy(m_pClient->m_LobbyPlayer.m_Name, "kept");
  m_pClient->m_InfoDeskUsers.resize(3);
  const std::string refundCount = LobbyText(IDC_LOBBY_REFUND_COUNT);
  // Each keyword without its values, then with values of the wrong kinds.
  for (const bool wrongKinds : {false, true}) {
    SCOPED_TRACE(wrongKinds ? "wrong kinds" : "missing");
    for (const char* keyword : {"BalanceCheck", "PlayerInfo", "UserTable", "BalanceInfo", "CompRefundStatus", "XML"}) {
      ReplyText(xFakeRecordText([&](CKCBL& r) {
        if (wrongKinds)
          r.NewItem(keyword, KSTRING, "x", KSTRING, "y", KLONG, 3, KSTRING, "z", KEND);
        else
          r.NewItem(keyword, KEND);
        r.NewItem("Success", KSTRING, "not money", KEND);
      }));
    }
    EXPECT_EQ(LobbyText(IDC_LOBBY_BALANCE), "$88.00");
    EXPECT_EQ(m_pClient->m_pLoginSession->m_bBalanceValid, 1);
    EXPECT_EQ(m_pClient->m_DeskPlayer.m_TableId, 5005);
    EXPECT_STREQ(m_pClient->m_LobbyPlayer.m_Name, "kept");
    EXPECT_EQ(m_pClient->m_InfoDeskUsers.size(), 3u);
    EXPECT_EQ(LobbyText(IDC_LOBBY_REFUND_COUNT), refundCount);
    // Even an XML item without a document must not move the quit step or ask for a balance.
    EXPECT_EQ(m_pClient->m_nPreExitStep, 0);
    EXPECT_EQ(Asked("BalanceInfo"), 0);
  }
}

TEST_F(InfoReplies, EveryKeywordInOneRecord) {
  m_pClient->m_bUserInfoRequested = 1;
  const TKCBLMoney cash = Money("64"), refund = Money("3");
  ReplyText(xFakeRecordText([&](CKCBL& r) {
    r.NewItem("XML", KSTRING, "<accountupdateresponse/>", KEND);
    r.NewItem("CompRefundStatus", KLONG, 2, KMONEY, &refund, KEND);
    r.NewItem("BalanceInfo", KEND);
    r.NewItem("Success", KMONEY, &cash, KMONEY, &cash, KMONEY, &cash, KEND);
    // Each comp keyword carries one string, so HandleCompReplies sees them in the same record as
    // the info reader's keywords.
    for (const char* comp : {"GetCompPoints", "GetCompOptions", "ConvertCompPoints", "GetCompHistory",
                             "GetCompCashBackHistory", "CompError"})
      r.NewItem(comp, KSTRING, "x", KEND);
    r.NewItem("UserTable", KLONG, 1020001, KEND);
    r.NewItem("PlayerInfo", KLONG, 0, KLONG, 1, KSTRING, "Zed", KLONG, 50, KSTRING, "SE", KSTRING, "", KEND);
    r.NewItem("UserList", KEND);
    r.NewItem("User", KLONG, 1, KLONG, 0, KLONG, 0, KSTRING, "Zed", KSTRING, "SE", KEND);
    r.NewItem("BalanceCheck", KEND);
    r.NewItem("ReferAFriend", KBOOL, 0, KSTRING, "no", KEND);
  }));
  EXPECT_EQ(LobbyText(IDC_LOBBY_BALANCE), "$64.00");
  EXPECT_EQ(LobbyText(IDC_LOBBY_REFUND_COUNT), "2");
  EXPECT_EQ(Asked("BalanceInfo"), 1);
  EXPECT_EQ(m_pClient->m_DeskPlayer.m_TableId, 1020001);
  EXPECT_STREQ(m_pClient->m_LobbyPlayer.m_Name, "Zed");
  ASSERT_EQ(m_pClient->m_InfoDeskUsers.size(), 1u);
  // The refer refusal still ends in MC_REFERFRIENDCLOSE when many other keywords share the record.
  EXPECT_EQ(m_pClient->m_nState, MC_REFERFRIENDCLOSE);
}

TEST_F(InfoReplies, TenThousandUsersAreAllKept) {
  ReplyText(xFakeRecordText([](CKCBL& r) {
    r.NewItem("UserList", KEND);
    // User n carries the values n, 2n and 3n, so the last one, 9999, must hold 29997.
    for (int32_t n = 0; n < 10000; ++n)
      r.NewItem("User", KLONG, n, KLONG, n * 2, KLONG, n * 3, KSTRING, ("user" + std::to_string(n)).c_str(), KSTRING,
                "SE", KEND);
  }));
  ASSERT_EQ(m_pClient->m_InfoDeskUsers.size(), 10000u);
  EXPECT_STREQ(m_pClient->m_InfoDeskUsers[9999].m_Name, "user9999");
  EXPECT_EQ(m_pClient->m_InfoDeskUsers[9999].m_Values[2], 29997);
}

TEST_F(InfoReplies, XmlThatIsNotXmlHugeOrTooDeepChangesNothing) {
  std::string deep;
  // 5000 nested opening tags that are never closed.
  for (int32_t n = 0; n < 5000; ++n) deep += "<accountupdateresponse>";
  // The documents are: no markup, an unterminated tag, a 1 MiB tag name, 1 MiB of text, and the
  // deep nesting.
  const std::string documents[] = {
      "plain words, no markup",
      "<accountupdateresponse",
      "<" + std::string(1 << 20, 'a') + ">",
      "<big>" + std::string(1 << 20, 'x') + "</big>",
      deep,
  };
  for (const std::string& document : documents) {
    // Only the first 40 characters go into the trace, so the megabyte documents do not flood the
    // output.
    SCOPED_TRACE(document.substr(0, 40));
    ReplyText(Xml(document));
  }
  EXPECT_EQ(Asked("BalanceInfo"), 0);
  EXPECT_EQ(m_pClient->m_nPreExitStep, 0);
}

// ---- the region casino's exit-debit notice ----

class ExitDebit : public CLobbyTest {
 protected:
  void SetUp() override {
    CLobbyTest::SetUp();
    std::string script = ReadWholeFile(m_Folder.File("xrs/mc_main.xrs"));
    const std::string defines = "{ = Defines\n";
    // The three ids go right after the "{ = Defines" line. The tests use 6100, 6101 and 6102 as
    // plain numbers, so these definitions must keep those values.
    script.insert(script.find(defines) + defines.size(),
                  "    IDW_QRN_EXITDEBITCONF = 6100\n    IDS_QRN_EXITMSG = 6101\n    IDC_QRN_OK = 6102\n");
    // A window with a 256-character static text and an OK button is appended, making a notice that
    // the pilot can read and close.
    script +=
        "{ = Window, IDW_QRN_EXITDEBITCONF\n"
        "    Create = \"Leaving\", 0, 0, 320, 140, XWIN_TITLEBAR|XWIN_FRAME|XWIN_CENTER|XWIN_BORDER\n"
        "    { = Static, IDS_QRN_EXITMSG\n"
        "        Create = \"\", 10, 10, 300, 60, CNTRL_TRANSPARENT|CNTRL_MULTILINE\n"
        "        TextBufferSize = 256\n"
        "    }\n"
        "    { = Button, IDC_QRN_OK\n"
        "        Create = \"OK\", 120, 90, 80, 30, XKEY_ENTER, CNTRL_EXTRUDED\n"
        "    }\n"
        "}\n";
    m_Folder.Write("xrs/mc_main.xrs", script);
    // Restarting with member type "QRN" is what makes the client show the exit-debit notice.
    ASSERT_NO_FATAL_FAILURE(Restart("STR_MEMBERTYPE = 10810, \"\"", "STR_MEMBERTYPE = 10810, \"QRN\""));
    Login(MONEY_REAL);
    ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
  }
};

TEST_F(ExitDebit, TheRegionCasinoShowsWhatLeavingDebitsUntilClosed) {
  std::string shown;
  // Preset to 5 so the check can see that closing the notice resets the dialog result to 0.
  m_pClient->m_nDialogResult = 5;
  // When window 6100 shows, the pilot reads static 6101 and then presses 6102, which is OK.
  Pilot()
      .Do(6100, [&](CDialog& dialog) { shown = TextOf(dialog.GetCtrl(6101)); }, "read the notice")
      .Press(6100, 6102);
  ReplyText(PreUserQuit("<userid>17</userid><ok>1</ok>", "Leaving now debits $2.00 from your table stake."));
  // The script being done right after ReplyText shows the reply step held until the notice was
  // closed.
  EXPECT_TRUE(Autopilot().ScriptDone()) << "the reply step waited for the notice to be closed";
  EXPECT_EQ(shown, "Leaving now debits $2.00 from your table stake.");
  EXPECT_FALSE(IsSectionShown(6100));
  EXPECT_EQ(m_pClient->m_nDialogResult, 0);
  EXPECT_EQ(m_pClient->m_nPreExitStep, 3);
}

TEST_F(ExitDebit, AMessageLongerThanTheNoticeIsLeftOut) {
  // "unread" tells a notice that never showed apart from one whose text came out empty.
  std::string shown = "unread";
  Pilot().Do(6100, [&](CDialog& dialog) { shown = TextOf(dialog.GetCtrl(6101)); }, "read").Press(6100, 6102);
  // 5000 characters exceed the static's 256-character TextBufferSize, and the check expects an
  // empty text rather than a cut one.
  ReplyText(PreUserQuit("<userid>17</userid><ok>1</ok>", std::string(5000, 'm')));
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_EQ(shown, "");
  EXPECT_EQ(m_pClient->m_nPreExitStep, 3);
}

// ---- the states that leave the node to others ----

TEST_F(InfoReplies, WhileTheJoinViewOrThePlayHistoryRunsTheRecordStaysOnTheNode) {
  const TKCBLMoney cash = Money("3");
  const std::string record = xFakeRecordText([&](CKCBL& r) {
    r.NewItem("BalanceCheck", KEND);
    r.NewItem("Success", KMONEY, &cash, KEND);
  });
  // Each state gets its own pushed record, and the loop returns to the lobby before the next
  // state.
  for (const int32_t state : {MC_JOINWAIT, MC_HISTORYRUN}) {
    SCOPED_TRACE(state);
    ASSERT_TRUE(Push(record));
    m_Fake.Ticker();
    // The play history runs while its window is open: the stand-in viewer's stays open.
    if (state == MC_HISTORYRUN) { ASSERT_NE(m_pClient->GetPlayerHistory()->Init(m_pClient->m_pInfoNode, 1, -1), 0); }
    // The join waits while its view is open: a table window that has not started idles.
    m_pClient->m_nJoinTableType = 0;
    if (state == MC_JOINWAIT) { ASSERT_EQ(m_pClient->CreateJoinView(), 1); }
    m_pClient->m_nState = state;
    // Three client passes must leave both the state and the record untouched.
    for (int32_t pass = 0; pass < 3; ++pass) m_pClient->Ticker();
    EXPECT_EQ(m_pClient->m_nState, state);
    EXPECT_TRUE(m_pClient->m_pInfoNode->IsDataAvailable()) << "left for the module that reads the node";
    // Both the history and the join view are torn down on every round, whichever of them the round
    // opened.
    m_pClient->GetPlayerHistory()->Exit();
    m_pClient->DeleteJoinView();
    // Back in the lobby the step takes it.
    m_pClient->m_nState = MC_LOBBY;
    // A single lobby pass is enough for the reply step to take the waiting record.
    m_pClient->Ticker();
    EXPECT_FALSE(m_pClient->m_pInfoNode->IsDataAvailable());
  }
  // Both rounds carried a balance of 3, so the lobby ends at $3.00.
  EXPECT_EQ(LobbyText(IDC_LOBBY_BALANCE), "$3.00");
}

}  // namespace
