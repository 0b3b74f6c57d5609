// States 32 to 34: the cashier module started with its argument words, ticked until it ends and
// exited; its failures; the web cashier; the practice-money refill for fun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casino/account/forfuncashier.h"
#include "modulestatesfixture.h"
#include "moduleheld.h"

namespace {

const std::string kModuleString = "STR_CASHIER_MODULE = 13000, \"cashier\"";

std::string CashierString(const std::string& module) { return "STR_CASHIER_MODULE = 13000, \"" + module + "\""; }

class CashierStates : public CModuleStatesTest {
 protected:
  // The stand-in cashier named by string 13000, held by the test and scripted.
  void UseStub(int32_t passes, int32_t failInit, const char* proxy = nullptr) {
    const bool named = ReadWholeFile(m_Folder.File("xrs/mc_main.xrs")).find(kModuleString) == std::string::npos;
    ASSERT_NO_FATAL_FAILURE(Restart(named ? CashierString("cashierstub") : kModuleString, CashierString("cashierstub"), proxy));
    ASSERT_EQ(m_Stub.Load("cashierstub.dll", 0), 1);
    auto script = reinterpret_cast<void (*)(int32_t, int32_t)>(m_Stub.GetSymbol("CashierStubScript"));
    ASSERT_NE(script, nullptr);
    script(passes, failInit);
  }
  std::string StubLog() { return Log(m_Stub, "CashierStubLog"); }
  // The words the stand-in got, "[word]" each.
  static std::string Words(const std::vector<std::string>& words) {
    std::string text = "argc=" + std::to_string(words.size());
    for (const std::string& w : words) text += " [" + w + "]";
    return text + " end;";
  }
  // "Navigator" places and other requests the fake received, in order.
  std::vector<std::string> Asked() {
    m_Fake.Ticker();
    return Requests();
  }
  void ExpectFailureShown() {
    EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
    EXPECT_EQ(Notice(), (std::pair<std::string, std::string>{"Vorrin Casino", "Failed to start cashier!"}));
    EXPECT_TRUE(LobbyShown());
    EXPECT_EQ(m_pClient->IsCashierModuleLoaded(), 0);
  }

  CDynamicLibrary m_Stub;
};

// Blanks in the name and the password stay inside their words; the cashier runs for its passes,
// then the client exits it, says it is back in the lobby and asks for the balance.
TEST_F(CashierStates, TheCashierGetsFiveWordsRunsItsPassesAndEnds) {
  ASSERT_NO_FATAL_FAILURE(UseStub(3, 0));
  Login(MONEY_REAL, "ann marie smith", "open sesame now");
  m_pClient->m_nState = MC_CASHIER;
  m_pClient->Ticker();
  EXPECT_EQ(m_pClient->m_nState, MC_CASHIERRUN);
  EXPECT_FALSE(LobbyShown());
  EXPECT_EQ(StubLog(), "Init pair=set log=0 " +
                           Words({kCashierHost, "7200", "([ServerProxy=1,0,proxy.casino.example,8080;])",
                                  "-u:ann marie smith", "-p:open sesame now"}));
  RunWhile(MC_CASHIERRUN, 10);
  EXPECT_EQ(m_pClient->m_nState, MC_CASHIEREXIT);
  RunWhile(MC_CASHIEREXIT, 1);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_TRUE(LobbyShown());
  EXPECT_EQ(m_pClient->IsCashierModuleLoaded(), 0);
  EXPECT_NE(StubLog().find("Ticker;Ticker;Ticker;Exit;"), std::string::npos) << StubLog();
  EXPECT_EQ(StubLog().find("Ticker;Ticker;Ticker;Ticker;"), std::string::npos) << "no pass after the end";
  const std::vector<std::string> asked = Asked();
  const std::vector<std::string> expected{"Navigator", "Navigator", "BalanceInfo"};
  EXPECT_EQ(asked, expected);
  EXPECT_NE(m_Fake.Received()[0].find("2"), std::string::npos) << m_Fake.Received()[0];
  EXPECT_NE(m_Fake.Received()[1].find("1"), std::string::npos) << m_Fake.Received()[1];
}

// Odd words: quotes inside the name or password end their words early but nothing overruns; an
// empty proxy text gives one word less (the cashier finds its "-u:" and "-p:" words by their
// prefix); a 4 KB proxy text is one word.
TEST_F(CashierStates, OddNamesAndProxyTextsGiveBoundedWords) {
  const std::string longProxy = "([" + std::string(4096, 'p') + "])";
  const struct {
    const char* m_What;
    std::string m_Proxy, m_User, m_Password, m_Words;
  } cases[] = {
      {"quotes", "([x])", "say \"hi\" there", "a\"b", Words({kCashierHost, "7200", "([x])", "-u:say \"hi", "there\"", "-p:a\"b"})},
      {"empty proxy", "", "ann", "pw", Words({kCashierHost, "7200", "-u:ann", "-p:pw"})},
      {"4 KB proxy", longProxy, "ann", "pw", Words({kCashierHost, "7200", longProxy, "-u:ann", "-p:pw"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_What);
    m_Stub.Close();
    ASSERT_NO_FATAL_FAILURE(UseStub(1, 0, c.m_Proxy.c_str()));
    Login(MONEY_REAL, c.m_User.c_str(), c.m_Password.c_str());
    m_pClient->m_nState = MC_CASHIER;
    m_pClient->Ticker();
    EXPECT_EQ(m_pClient->m_nState, MC_CASHIERRUN);
    EXPECT_EQ(StubLog().substr(0, StubLog().find(';') + 1), "Init pair=set log=0 " + c.m_Words);
    RunWhile(MC_CASHIERRUN, 5);
    RunWhile(MC_CASHIEREXIT, 1);
    EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  }
}

// A cashier that will not start, one that is missing, and one without an entry point: the message
// under 13201, the lobby back, nothing left loaded.
TEST_F(CashierStates, ACashierThatCannotStartShowsTheMessageAndTheLobby) {
  ASSERT_NO_FATAL_FAILURE(UseStub(1, 1));
  m_pClient->m_nState = MC_CASHIER;
  m_pClient->Ticker();
  ExpectFailureShown();
  EXPECT_EQ(StubLog().find("Ticker"), std::string::npos);
  EXPECT_EQ(StubLog().find("Exit"), std::string::npos) << "a cashier that did not start is not exited";
  m_pClient->GetClientMessage().Close();

  for (const char* module : {"nosuchcashier", "cashierstub_noexit", "notamodule"}) {
    SCOPED_TRACE(module);
    ASSERT_NO_FATAL_FAILURE(Restart(CashierString("cashierstub"), CashierString(module)));
    m_pClient->m_nState = MC_CASHIER;
    m_pClient->Ticker();
    ExpectFailureShown();
    EXPECT_FALSE(ModuleHeld(std::string(module) + ".dll"));
    ASSERT_NO_FATAL_FAILURE(Restart(CashierString(module), CashierString("cashierstub")));
  }
}

// With the web cashier's address and real money the page opens instead, and the account refresh
// starts; for fun the address changes nothing.
TEST_F(CashierStates, TheWebCashierOpensItsPageForRealMoney) {
  const std::string page = "https://cashier.casino.example/deposit";
  ASSERT_NO_FATAL_FAILURE(Restart(kModuleString, kModuleString + "\n    STR_WEB_CASHIER = 16100, \"" + page + "\""));
  m_pClient->m_nState = MC_CASHIER;
  m_pClient->Ticker();
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_EQ(m_pClient->m_nFocusStep, 1);
  EXPECT_EQ(m_pClient->IsCashierModuleLoaded(), 0);
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
  EXPECT_EQ(m_pLaunches->m_Started[0].back(), page);
  EXPECT_TRUE(Asked().empty()) << "no Navigator for the page";

  Login(MONEY_FORFUN, "vorrin", "");
  m_pClient->m_nFocusStep = 0;
  m_pClient->m_nState = MC_CASHIER;
  m_pClient->Ticker();
  EXPECT_EQ(m_pClient->m_nState, MC_CASHIERRUN);
  EXPECT_NE(m_pClient->GetForFunCashier(), nullptr);
  EXPECT_EQ(m_pLaunches->m_Started.size(), 1u);
  EXPECT_EQ(m_pClient->m_nFocusStep, 0);
}

// For fun the practice-money refill opens in state 33 and its close button ends it in 34: the
// dialog deleted, the lobby back and the balance asked for.
TEST_F(CashierStates, ForFunThePracticeMoneyDialogOpensAndClosesThroughItsStates) {
  Login(MONEY_FORFUN, "vorrin", "");
  m_pClient->m_nState = MC_CASHIER;
  Pilot().Click(IDD_FORFUN_AMOUNT, IDC_FORFUN_CLOSE);
  m_pClient->Ticker();
  EXPECT_EQ(m_pClient->m_nState, MC_CASHIERRUN);
  EXPECT_FALSE(LobbyShown());
  RunWhile(MC_CASHIERRUN, 200);
  EXPECT_TRUE(Autopilot().ScriptDone());
  EXPECT_EQ(m_pClient->m_nState, MC_CASHIEREXIT);
  RunWhile(MC_CASHIEREXIT, 1);
  EXPECT_EQ(m_pClient->m_nState, MC_LOBBY);
  EXPECT_EQ(m_pClient->GetForFunCashier(), nullptr);
  EXPECT_FALSE(IsSectionShown(IDD_FORFUN_AMOUNT));
  EXPECT_TRUE(LobbyShown());
  const std::vector<std::string> asked = Asked();
  EXPECT_EQ(asked, (std::vector<std::string>{"Navigator", "BalanceInfo"}));
}

}  // namespace
