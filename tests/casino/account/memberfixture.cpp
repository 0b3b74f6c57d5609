/*
 * Sets up the member-details fixture and supplies the steps that tie the autopilot to the fake
 * member service. SetUp copies the player-icon sheet from the distribution into the test folder,
 * fixes today at 2026-12-12, builds the main client and loads the country list from its resources.
 * TearDown and RestartWith take these down in reverse, autopilot first. A test stands either
 * beside an in-process fake, which Pilot ticks on each pass, or online against a hosted fake,
 * where AwaitRequest and HoldForAnswer count answers per keyword in m_Awaited.
 */
#include "memberfixture.h"

#include "casino/account/accountids.h"
#include "casino/mainclient/clientmessage.h"
#include "ostrel/controls/combobox.h"
#include "ostrel/dialogs/dialog.h"
#include "casino/startup/clientresources.h"
#include "common/info/countrylist.h"
#include "ostrel/system/frameloop.h"
#include "support/controlreaders.h"
#include "support/tables.h"
#include "support/testpaths.h"

// Uses the same picks as the identity test. With today at 2026-12-12, month entry 7, day entry 2
// and year entry 3 give the expiry 20270601, a date the OK button accepts.
void CMemberTest::FillIdDocument(CAutopilot& pilot) {
  pilot.SetText(IDD_IDVERIFICATION, IDC_IDVER_NUMBER, "X1")
      .SetText(IDD_IDVERIFICATION, IDC_IDVER_PLACE, "Tromso")
      .Do(IDD_IDVERIFICATION, [](CDialog& d) {
        PickEntry(d, IDC_IDVER_MONTH, 7);
        PickEntry(d, IDC_IDVER_DAY, 2);
        PickEntry(d, IDC_IDVER_YEAR, 3);
      })
      .Press(IDD_IDVERIFICATION, IDC_IDVER_OK);
}

void CMemberTest::SetUp() {
  CProtectionTest::SetUp();
  m_Folder.Write("pictures/lobby/playericons.bmp",
                 ReadWholeFile(std::string(VorrinDistDir()) + "/pictures/lobby/playericons.bmp"));
  m_pToday = std::make_unique<CTestDate>(2026, 12, 12);
  m_pClient = CreateMainClient();
  ASSERT_NE(m_pClient, nullptr);
  ASSERT_EQ(CCountryList::LoadFromRes(GetMainResources()), 1);
}

void CMemberTest::TearDown() {
  m_pPilot.reset();
  CCountryList::DumpList();
  delete m_pClient;
  m_pClient = nullptr;
  m_pToday.reset();
  CProtectionTest::TearDown();
}

void CMemberTest::StandOnline() {
  StandOverLoopback();
  for (const std::string& order : m_Member.Orders()) ASSERT_TRUE(m_Hosted.Order(order)) << order;
  m_Online = true;
}

void CMemberTest::StandBeside() {
  StandInProcess();
  m_Member.Install(m_Fake);
}

void CMemberTest::RestartWith(const std::string& from, const std::string& to) {
  m_pPilot.reset();
  CCountryList::DumpList();
  delete m_pClient;
  m_pClient = nullptr;
  // The script is edited after the old client is deleted and before the new one is made, so the
  // new client reads the edited script.
  RestartEditing(from, to);
  m_pClient = CreateMainClient();
  ASSERT_NE(m_pClient, nullptr);
  ASSERT_EQ(CCountryList::LoadFromRes(GetMainResources()), 1);
}

int32_t CMemberTest::RunMember(CMemberInfo& member, int32_t newMember, const char* name, CUserProcessNode* local,
                               const char* password) {
  // The hosted link is passed only when online. In process, the fake is reached through the node
  // alone.
  const int32_t result = member.Run(m_Online ? m_Hosted.Link() : nullptr, m_pNode.get(), local, Click(), name,
                                    password, newMember, "<user_details/>");
  m_pPilot.reset();
  return result;
}

CAutopilot& CMemberTest::Pilot(int32_t budget) {
  CAutopilot& pilot = Autopilot(budget);
  // In process nothing else drives the fake, so its Ticker runs on every pass to let it answer.
  if (!m_Online) pilot.EachPass([this](int32_t) { m_Fake.Ticker(); });
  return pilot;
}

CAutopilot& CMemberTest::AfterAnswer(CAutopilot& pilot, const CMemberInfo& member, const std::string& keyword,
                                     int32_t waitStep) {
  // In process the fake answers during the autopilot's own passes, so no wait step is added.
  if (!m_Online) return pilot;
  return AwaitRequest(pilot, keyword, [&member, waitStep] { return member.GetStep() == waitStep; });
}

CAutopilot& CMemberTest::AwaitRequest(CAutopilot& pilot, const std::string& keyword,
                                      const std::function<bool()>& waiting) {
  // The count is read here without raising it. For the first request on a keyword it is 0, so
  // wanted is 1 and the step also passes once the fake has answered once. HoldForAnswer then
  // raises the count to 1.
  const size_t wanted = m_Awaited[keyword] + 1;
  pilot.When([this, keyword, wanted, waiting] { return waiting() || m_Hosted.Answered(keyword) >= wanted; }, [] {},
             "the request for " + keyword);
  // Once the client no longer waits, it has taken the answer, which ends the hold.
  return HoldForAnswer(pilot, keyword, [waiting] { return !waiting(); });
}

CAutopilot& CMemberTest::HoldForAnswer(CAutopilot& pilot, const std::string& keyword,
                                       const std::function<bool()>& taken) {
  // The n-th wait on a keyword holds until the fake's n-th answer to it has reached the client's
  // node: a busy machine may keep the fake's bytes back long after it said it answered.
  const size_t wanted = ++m_Awaited[keyword];
  return pilot.HoldUntil([this, keyword, wanted, taken] { return m_Hosted.AnswerReached(*m_pNode, keyword, wanted, taken); },
                         "the fake's " + keyword);
}

std::pair<std::string, std::string> CMemberTest::TakeNotice() {
  std::pair<std::string, std::string> notice{ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_CAPTION),
                                             ControlText(IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT)};
  m_pClient->GetClientMessage().Close();
  return notice;
}
