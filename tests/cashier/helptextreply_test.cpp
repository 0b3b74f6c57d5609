// The answer to a help-text request ends the request's wait as well as the help-text wait: the
// window that asked opens, and no time-out follows later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cashierwindow.h"
#include "listsfixture.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrelcomm/commnode.h"
#include "scriptfixture.h"

namespace {

using CashierHelpTextReply = CCashierListsTest;

TEST_F(CashierHelpTextReply, EndsTheRequestWaitSoNothingTimesOutLater) {
  // The background window opens first; IDW_DEPOSIT is set as the window to open once its help
  // texts are in.
  ASSERT_EQ(RunServer("Windows = IDW_BGROUND"), 1);
  m_pWindow->SetForegroundWindowId(Id("IDW_DEPOSIT"));
  m_pWindow->SetState(CASHIER_STATE_HELPTEXTS);
  ASSERT_EQ(m_pWindow->MainHandler(), 1);
  // The help-text state sends ReqTextData for the window and leaves a request waiting.
  EXPECT_NE(Sent().find("ReqTextData = IDW_DEPOSIT"), std::string::npos);
  EXPECT_EQ(m_pWindow->IsRequestWaiting(), 1);

  CCommNode& process = m_pNodes->m_Process;
  ASSERT_EQ(process.SendInit(), 1);
  // The answer is a Cashier reply numbered 4711, holding a HelpTexts chunk with one text for
  // IDW_DEPOSIT. Each ExitChunk closes one of the three chunks opened.
  process.NewChunk(KSTRING, "PrivatePlayerData", KSTRING, "Cashier", KLONG, 4711, KLONG, 0, KEND);
  process.NewChunk(KSTRING, "HelpTexts", KEND);
  process.NewChunk(KSTRING, "IDW_DEPOSIT", KEND);
  process.NewItem("1", KSTRING, "Enter the amount.", KEND);
  process.ExitChunk();
  process.ExitChunk();
  process.ExitChunk();
  ASSERT_EQ(process.SendKCBLPacket(), 1);
  // Two turns of the main handler are given before the window is checked.
  ASSERT_EQ(m_pWindow->MainHandler(), 1);
  ASSERT_EQ(m_pWindow->MainHandler(), 1);
  ASSERT_NE(m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT), nullptr);
  EXPECT_EQ(m_pWindow->GetWindow(CASHIER_FOREGROUND_SLOT)->GetID(), Id("IDW_DEPOSIT"));
  EXPECT_EQ(m_pWindow->IsRequestWaiting(), 0);

  // A minute later, a turn must raise no time-out box and leave the window idle. This shows the
  // request wait ended with the answer.
  m_Clock.Advance(60000);
  RecordedBoxes().clear();
  EXPECT_EQ(m_pWindow->MainHandler(), 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{}) << "no time-out of a request that was answered";
  EXPECT_EQ(m_pWindow->GetState(), CASHIER_STATE_IDLE);
}

}  // namespace
