// State 14: the system-information module, only for real money with COLLECTSYSINFO, called once
// with the info node and 255; skipped without a word when its file is missing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "modulestatesfixture.h"

namespace {

const std::string kCollectOff = "COLLECTSYSINFO = 0";
const std::string kNoName = "; the system-information module's name left out";

class SysInfoState : public CModuleStatesTest {
 protected:
  void SetUp() override {
    CModuleStatesTest::SetUp();
    ASSERT_EQ(m_Stub.Load("sysinfostub.dll", 0), 1);
  }
  // The script's COLLECTSYSINFO and module name (none: the string left out), the client started
  // again.
  void Script(int32_t collect, const std::string& module) {
    const std::string script = ReadWholeFile(m_Folder.File("xrs/mc_main.xrs"));
    const std::string collectNow = script.find(kCollectOff) != std::string::npos ? kCollectOff : "COLLECTSYSINFO = 1";
    ASSERT_NO_FATAL_FAILURE(EditMainScript(collectNow, "COLLECTSYSINFO = " + std::to_string(collect)));
    size_t at = script.find("STR_SYSINFO_MODULE = 13200, \"");
    if (at == std::string::npos) at = script.find(kNoName);
    ASSERT_NE(at, std::string::npos);
    const std::string line = script.substr(at, script.find('\n', at) - at);
    const std::string wanted = module.empty() ? kNoName : "STR_SYSINFO_MODULE = 13200, \"" + module + "\"";
    ASSERT_NO_FATAL_FAILURE(Restart(line, wanted));
  }
  // State 14 once; the stand-in's calls since the last look.
  std::string Pass(int32_t moneyMode) {
    m_pClient->m_nMoneyMode = moneyMode;
    m_pClient->m_nState = MC_SYSINFO;
    m_pClient->Ticker();
    EXPECT_EQ(m_pClient->m_nState, MC_OFFLINELOG);
    const std::string log = Log(m_Stub, "SysInfoStubLog");
    std::string news = log.substr(m_Seen);
    m_Seen = log.size();
    return news;
  }

  CDynamicLibrary m_Stub;
  size_t m_Seen = 0;
};

TEST_F(SysInfoState, ThePresentModuleIsCalledOnlyForRealMoneyWithCollection) {
  ASSERT_NO_FATAL_FAILURE(Script(1, "sysinfostub"));
  char expected[64];
  std::snprintf(expected, sizeof expected, "xMain %p 255;", static_cast<void*>(m_pClient->GetInfoNode()));
  EXPECT_EQ(Pass(MONEY_REAL), expected);
  EXPECT_EQ(Pass(MONEY_FORFUN), "");
  ASSERT_NO_FATAL_FAILURE(Script(0, "sysinfostub"));
  EXPECT_EQ(Pass(MONEY_REAL), "");
}

// A missing module, the default name (no such module ships) and a file that is no module: the
// state goes on and nothing is shown.
TEST_F(SysInfoState, AMissingModuleIsSkippedSilently) {
  for (const char* module : {"nosuchsysinfo", "", "notamodule"}) {
    SCOPED_TRACE(module);
    ASSERT_NO_FATAL_FAILURE(Script(1, module));
    EXPECT_EQ(Pass(MONEY_REAL), "");
    EXPECT_EQ(m_pClient->GetClientMessage().IsOpen(), 0);
  }
}

}  // namespace
