// A refused create shows the user process's message in the main client's notice, titled "Create
// Game Failed!" and cut to the notice's 255 characters.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../mainclient/mainclientfixture.h"
#include "casino/connection/clientinfonode.h"
#include "casino/join/tablejoinexchange.h"
#include "casino/mainclient/clientmessage.h"
#include "localuserkit.h"
#include "ostrelcomm/commnode.h"
#include "support/comm/fakeuserprocess.h"
#include "support/controlreaders.h"

namespace {

// The plain main client with a fake user process on node kNode and a client info node bound to it;
// the join exchange reads its answers through that node.
class JoinRefusal : public CMainClientTest {
 protected:
  void SetUp() override {
    CMainClientTest::SetUp();
    ASSERT_EQ(StartPlain(), 1);
    ASSERT_TRUE(m_Server.StartNode(kNode));
    m_pNode.reset(MakeClientInfoNode(kNode, 0));
    ASSERT_NE(m_pNode, nullptr);
    m_Exchange.SetInfoNode(m_pNode.get());
  }
  // The client's node is dropped before the fake server node stops, the reverse of SetUp.
  void TearDown() override {
    m_pNode.reset();
    m_Server.StopNode();
    CMainClientTest::TearDown();
  }
  // Builds one record of three items: the keyword, an Answer (which also carries the table id for
  // ProcessCreated) and the Message.
  void Push(const std::string& keyword, int32_t answer, int32_t tableId, const std::string& message) {
    ASSERT_TRUE(m_Server.Push(RecordText([&](CKCBL& record) {
      record.NewItem(keyword.c_str(), KEND);
      if (keyword == "ProcessCreated") record.NewItem("Answer", KLONG, answer, KLONG, tableId, KEND);
      else record.NewItem("Answer", KLONG, answer, KEND);
      record.NewItem("Message", KSTRING, message.c_str(), KEND);
    })));
  }

  static constexpr uint32_t kNode = 4343;
  CFakeUserProcess m_Server;
  std::unique_ptr<CCommNode> m_pNode;
  TableJoinExchange m_Exchange;
};

// The answer is 1, but a table id of 0 means no table, so the create counts as answered and not
// accepted.
TEST_F(JoinRefusal, ACreatedTableOfIdZeroIsRefusedWithTheServersMessage) {
  Push("ProcessCreated", 1, 0, "No table free, try again later.");
  int32_t answered = 0;
  EXPECT_EQ(m_Exchange.PollProcessCreated(answered), 1);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(m_Exchange.IsAccepted(), 0);
  // One pass of the frame loop lets the client show the notice the exchange raised.
  xHandler();
  ASSERT_TRUE(IsSectionShown(IDD_CLIENTMSG));
  EXPECT_EQ(ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_CAPTION), JOIN_REFUSAL_CAPTION);
  EXPECT_EQ(ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT), "No table free, try again later.");
}

// message[254] is the 255th character, so a shown text of length 255 that ends in 'E' proves the
// cut keeps the first 255 characters.
TEST_F(JoinRefusal, ATenKilobyteMessageIsCutTo255Characters) {
  std::string message(10 * 1024, 'm');
  message[254] = 'E';
  Push("RequestPending", 0, 0, message);
  int32_t answered = 0;
  EXPECT_EQ(m_Exchange.PollRequestPending(answered), 1);
  EXPECT_EQ(answered, 1);
  xHandler();
  ASSERT_TRUE(IsSectionShown(IDD_CLIENTMSG));
  const std::string shown = ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT);
  EXPECT_EQ(shown.size(), 255u);
  EXPECT_EQ(shown.back(), 'E');
}

// A refused join from RequestAnswer raises no notice in the main client.
TEST_F(JoinRefusal, ARefusedJoinShowsNothingHere) {
  Push("RequestAnswer", 0, 0, "Table is full.");
  int32_t answered = 0;
  EXPECT_EQ(m_Exchange.PollRequestAnswer(answered), 1);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(m_Exchange.IsAccepted(), 0);
  xHandler();
  EXPECT_FALSE(IsSectionShown(IDD_CLIENTMSG));
}

}  // namespace
