// Start-up step 6: real money, chosen here by the start resource a restarted client is given on its
// command line ("IDB_REAL", the name of control 4001), leads to the start screen's close without a
// message.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "casino/mainclient/clientstates.h"
#include "support/controlreaders.h"
#include "mainclientfixture.h"

namespace {

class RealMoney : public CMainClientTest {};

TEST_F(RealMoney, TheRestartsStartResourceTakesStepSixToTheStartScreensClose) {
  ASSERT_EQ(StartWithWords({"IDB_REAL"}), 1);
  m_pClient->m_nStartupStep = MC_STEP_SHOWSTART;  // the campaign code passed
  std::vector<int32_t> steps;
  Frames(20, [&] {
    steps.push_back(m_pClient->m_nStartupStep);
    return m_pClient->m_nState != MC_STARTUP;
  });
  EXPECT_NE(std::find(steps.begin(), steps.end(), MC_STEP_REALMONEY), steps.end());
  EXPECT_EQ(m_pClient->m_nState, MC_CLOSESTARTSCREEN);
  EXPECT_EQ(m_pClient->m_nStartupStep, MC_STEP_DONE);
  EXPECT_EQ(m_pClient->m_nMoneyMode, MONEY_REAL);
  EXPECT_FALSE(IsSectionShown(4000));  // the start dialog hidden
  EXPECT_FALSE(IsSectionShown(4080));  // and no message
}

}  // namespace
