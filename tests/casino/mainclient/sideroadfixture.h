// The lobby's side roads as the program runs them: the lobby built from the shipped main script
// (with the shipped games) for a player of real money, idle. Each frame is one xHandler pass (the
// autopilot acts in it, and the fake user process beside the client is served, in the client's
// own modal loops too) and one pass of the client's machine, which reads its replies itself. The
// states the machine passes through are recorded.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "casino/login/logintext.h"
#include "casino/mainclient/clientstates.h"
#include "casino/startup/clientresources.h"
#include "common/info/countrylist.h"
#include "lobbyfixture.h"
#include "ostrel/system/frameloop.h"

class CSideRoadTest : public CLobbyTest {
 protected:
  void SetUp() override {
    CLobbyTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseShippedGames());
    ASSERT_EQ(CCountryList::LoadFromRes(GetMainResources()), 1);
    ASSERT_NO_FATAL_FAILURE(OpenLobby());
  }
  void TearDown() override {
    CCountryList::DumpList();
    CLobbyTest::TearDown();
  }
  // Logged in (as Rosalind, by default for real money) and the lobby built: state 17.
  void OpenLobby(int32_t moneyMode = MONEY_REAL) {
    LoginSession& login = Login(moneyMode);
    xCopyLoginText(login.m_Password, "pw-rosalind");
    login.m_PlayerId = 9;
    ASSERT_EQ(m_pClient->CreateLobbyGui(), 1);
    ASSERT_EQ(m_pClient->m_nState, MC_LOBBY);
    // As the lobby's build shows them.
    m_pClient->RefreshBalanceDisplay();
    m_States = {MC_LOBBY};
  }
  // The client started again on the main script with from replaced by to, its lobby open.
  void RestartWith(const std::string& from, const std::string& to) {
    m_pPilot.reset();
    CCountryList::DumpList();
    ASSERT_NO_FATAL_FAILURE(Restart(from, to));
    ASSERT_EQ(CCountryList::LoadFromRes(GetMainResources()), 1);
    ASSERT_NO_FATAL_FAILURE(OpenLobby());
  }
  // A new autopilot (for a new road), serving the fake each pass.
  CAutopilot& Player(int32_t budget = CAutopilot::kDefaultBudget) {
    m_pPilot.reset();
    return Autopilot(budget).EachPass([this](int32_t) {
      m_Fake.Ticker();
      Note();
    });
  }
  // Frames until the script is done and the machine is in state `until`: 1. 0 when the client
  // ended its loop, -1 (a test failure) when the frames ran out.
  int32_t Frames(int32_t until = MC_LOBBY, int32_t limit = 5000) {
    for (int32_t n = 0; n < limit; ++n) {
      if (Autopilot().ScriptDone() && m_pClient->m_nState == until) return 1;
      xHandler();
      Note();
      m_Fake.Ticker();
      const int32_t going = m_pClient->Ticker();
      Note();
      if (!going) return 0;
    }
    ADD_FAILURE() << "the machine is in state " << m_pClient->m_nState << ", not " << until;
    return -1;
  }
  // Passes of the idle machine, the fake served.
  void Idle(int32_t passes) {
    for (int32_t n = 0; n < passes; ++n) {
      xHandler();
      m_Fake.Ticker();
      m_pClient->Ticker();
      Note();
    }
  }
  void Note() {
    if (m_pClient && m_States.back() != m_pClient->m_nState) m_States.push_back(m_pClient->m_nState);
  }
  // The records the fake received (all the client sent) that begin with this keyword.
  std::vector<std::string> Sent(const std::string& keyword) {
    if (m_Hosted.Running()) {
      Requests();
      return m_Hosted.Records(keyword);
    }
    m_Fake.Ticker();
    std::vector<std::string> found;
    for (const std::string& record : m_Fake.Received())
      if (record.rfind(keyword, 0) == 0) found.push_back(record.c_str());
    return found;
  }
  // The addresses and programs started, as their argument vectors.
  const std::vector<std::vector<std::string>>& Started() const { return m_pLaunches->m_Started; }

  std::vector<int32_t> m_States;
};
