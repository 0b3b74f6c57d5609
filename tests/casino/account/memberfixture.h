// The member details' surroundings: the protection fixture's client (shipped main script, a
// member "careful" in the folder's database, the fake user process in process or hosted over
// loopback), with the main client made for its notices, the player-icon sheet the build drew,
// the country list loaded from the script and "today" fixed.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "casino/account/memberids.h"
#include "casino/account/memberinfo.h"
#include "casino/mainclient/mainclient.h"
#include "protectionfixture.h"
#include "support/casino/memberformfill.h"
#include "support/comm/fakemember.h"
#include "support/testdate.h"

class CMemberTest : public CProtectionTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The hosted fake over loopback with the member service's answers as m_Member has them.
  void StandOnline();
  // The in-process fake with the member service's answers.
  void StandBeside();
  // The client started again on the main script with from replaced by to (the fake, the node
  // and the link gone); the client, its country list and today as before.
  void RestartWith(const std::string& from, const std::string& to);

  // Run on the fixture's links (the link only when standing online).
  int32_t RunMember(CMemberInfo& member, int32_t newMember, const char* name = "careful",
                    CUserProcessNode* local = nullptr, const char* password = "pw-careful");
  // The autopilot, serving the in-process fake each pass; after the client asks (online), a
  // step that holds until the hosted fake answered that keyword.
  // The budget is counted in passes, and the hosted fake is reached in real time: generous.
  CAutopilot& Pilot(int32_t budget = 30000);
  // Online, two steps: one that waits until the member dialog sent its request (its step is
  // then waitStep), one that holds the next pass until the fake answered it. In process nothing.
  CAutopilot& AfterAnswer(CAutopilot& pilot, const CMemberInfo& member, const std::string& keyword,
                          int32_t waitStep = CMemberInfo::STEP_WAIT);
  // The step that sees the request out: waiting() tells that the client waits for its answer, or
  // the fake has answered it already (a loaded machine can bring the answer in the very pass
  // that sent the request, and the wait is then never seen). Then the hold below.
  CAutopilot& AwaitRequest(CAutopilot& pilot, const std::string& keyword, const std::function<bool()>& waiting);
  // The hold alone, once the request has left the client: until the answer waits at the client's
  // link or node, or taken() tells that the client took it already.
  CAutopilot& HoldForAnswer(CAutopilot& pilot, const std::string& keyword,
                            const std::function<bool()>& taken = [] { return false; });

  // Fills the first count fields of a new member's whole form (memberformfill.h).
  static constexpr size_t kWholeForm = MEMBER_WHOLE_FORM;
  static void FillForm(CAutopilot& pilot, size_t count) { FillMemberForm(pilot, count); }

  // A new member's identity document (number X1 from Tromso, the third year's 2 July), then its
  // OK.
  static void FillIdDocument(CAutopilot& pilot);

  // The notice's caption and text, then the notice closed; empty when none shows.
  std::pair<std::string, std::string> TakeNotice();

  CFakeMember m_Member;
  CMainClient* m_pClient = nullptr;
  std::unique_ptr<CTestDate> m_pToday;
  bool m_Online = false;
  std::map<std::string, size_t> m_Awaited;
};
