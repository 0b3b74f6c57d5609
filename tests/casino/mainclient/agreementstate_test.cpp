// State 9: the user agreement on the way to the lobby. Without its window in the main script the
// state goes on to the chat; with the shipped script and agreement the player's answer decides,
// and an agreement that cannot be shown is told and ends the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/lobby/licensdlg.h"
#include "casino/mainclient/clientstates.h"
#include "mainclientfixture.h"
#include "support/autopilot.h"
#include "support/controlreaders.h"
#include "support/testpaths.h"

namespace {

constexpr int32_t kNotice = 16, kNoticeCaption = 14, kNoticeText = 12, kNoticeOk = 15;

class AgreementState : public CMainClientTest {
 protected:
  // The staged main script in place of the test one.
  void UseShippedScript() {
    m_Folder.Write("xrs/mc_main.xrs", ReadWholeFile(std::string(VorrinDistDir()) + "/xrs/mc_main.xrs"));
  }
  // A real-money client in the agreement state.
  void AtTheAgreement() {
    ASSERT_EQ(StartWithServer(), 1);
    m_pClient->m_nState = MC_AGREEMENT;
  }
  // The states the frames pass through; -1 last when Ticker ended the loop.
  std::vector<int32_t> Road(int32_t limit) {
    std::vector<int32_t> road{m_pClient->m_nState};
    for (int32_t n = 0; n < limit && road.back() == MC_AGREEMENT; ++n) {
      const int32_t more = Frame();
      if (road.back() != m_pClient->m_nState) road.push_back(m_pClient->m_nState);
      if (!more) road.push_back(-1);
    }
    return road;
  }
};

TEST_F(AgreementState, WithoutTheAgreementsWindowTheChatFollows) {
  ASSERT_NO_FATAL_FAILURE(AtTheAgreement());
  EXPECT_EQ(Road(3), (std::vector<int32_t>{MC_AGREEMENT, MC_CHATSTART}));
  EXPECT_FALSE(IsSectionShown(IDD_LICENSE));
}

TEST_F(AgreementState, TheShippedAgreementAcceptedLeadsToTheChatAndDeclinedToTheEnd) {
  UseShippedScript();
  for (const auto& [answer, next] : {std::pair{LICENSE_ACCEPTED, MC_CHATSTART}, std::pair{LICENSE_DECLINED, MC_USERQUIT}}) {
    SCOPED_TRACE(answer);
    if (!m_pClient) ASSERT_NO_FATAL_FAILURE(AtTheAgreement());
    m_pClient->m_nState = MC_AGREEMENT;
    bool shown = false;
    CAutopilot pilot(300);
    pilot.Do(IDD_LICENSE, [&](CDialog&) { shown = true; }, "look")
        .Press(IDD_LICENSE, answer);
    EXPECT_EQ(Road(3), (std::vector<int32_t>{MC_AGREEMENT, next}));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(IsSectionShown(IDD_LICENSE));
    // Accepted once, the agreement does not show again: the second row's decline is the
    // answer of a changed text.
    if (answer == LICENSE_ACCEPTED) m_Folder.Write("xrs/licens.xrs", "An agreement\\nthat changed.\n");
  }
}

TEST_F(AgreementState, AnAgreementThatCannotBeShownIsToldAndEndsTheProgram) {
  UseShippedScript();
  m_Folder.Remove("xrs/licens.xrs");
  ASSERT_NO_FATAL_FAILURE(AtTheAgreement());
  std::string caption, text;
  CAutopilot pilot(300);
  pilot.Do(kNotice, [&](CDialog&) {
         caption = ControlText(kNotice, kNoticeCaption);
         text = ControlText(kNotice, kNoticeText);
       }, "read")
      .Press(kNotice, kNoticeOk);
  EXPECT_EQ(Road(3), (std::vector<int32_t>{MC_AGREEMENT, MC_USERQUIT}));
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(text, "Could not create CLicensDlg");
  EXPECT_FALSE(IsSectionShown(kNotice));
  EXPECT_EQ(Frame(), 0);
}

}  // namespace
