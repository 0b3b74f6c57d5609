// The updater's work in this process, with the launch recorder: what it starts, which guard it
// waits for, how long it sleeps, and what it tells the player.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "casino/update/updater.h"
#include "ostrel/system/mutex.h"
#include "platform/modules/modules.h"
#include "support/clientfixture.h"

namespace {

// An executable that ends at once, so a start of it can succeed.
constexpr const char* kStub = "#!/bin/sh\nexit 0\n";

class Updater : public CClientTest {
 protected:
  void SetUp() override {
    CClientTest::SetUp();
    // The sleep and show hooks record instead of waiting or showing, so waits and messages can be
    // counted without delay.
    m_Hooks.m_Sleep = [this](uint32_t ms) { m_Slept.push_back(ms); };
    m_Hooks.m_Show = [this](const char* caption, const char* text) { m_Shown.push_back(std::string(caption) + "|" + text); };
  }
  void Program(const std::string& name) {
    m_Folder.Write(name, kStub);
    chmod(m_Folder.File(name).c_str(), 0755);
  }
  // Parses the text the way the updater program does and runs it with the recording hooks.
  int32_t Run(const std::string& text) { return RunUpdate(ParseUpdateText(text), m_Hooks); }
  uint32_t TotalSleep() const {
    uint32_t total = 0;
    for (uint32_t ms : m_Slept) total += ms;
    return total;
  }

  SUpdaterHooks m_Hooks;
  std::vector<uint32_t> m_Slept;
  std::vector<std::string> m_Shown;
};

TEST_F(Updater, ChoosesTheProgramItsArgumentsAndItsGuard) {
  const struct {
    const char* text;
    const char* program;
    std::vector<std::string> arguments;
    const char* guard;
  } cases[] = {
      {"IDB_REAL", "/dist/casino", {"IDB_REAL"}, CASINO_INSTANCE_NAME},
      {"a 1 b 2 c 3 p updateconf=sleep=0,silent=0,restart_app=/g/casino,", "/g/casino", {"a", "1", "b", "2", "c", "3", "p"},
       CASINO_INSTANCE_NAME},
      {"updateconf=restart_app=/g/casino", "/g/casino", {}, CASINO_INSTANCE_NAME},
      {"updateconf=silent=1", "/dist/casino", {}, CASINO_INSTANCE_NAME},
      {"updateconf=restart_app=/opt/poker,restart_argument=\"/g/my casino\",", "/opt/poker", {"/g/my casino"},
       CASINO_INSTANCE_NAME},
      {"updateconf=restart=1,restart_app=install.exe", "install.exe", {}, INSTALLER_INSTANCE_NAME},
      {"updateconf=restart_app=C:\\Vorrin\\INSTALL.EXE", "C:\\Vorrin\\INSTALL.EXE", {}, INSTALLER_INSTANCE_NAME},
      {"updateconf=restart_app=/opt/installer", "/opt/installer", {}, CASINO_INSTANCE_NAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // With "/dist" as the updater's folder: "IDB_REAL" starts "/dist/casino". Words before
    // updateconf become the arguments. The quotes around restart_argument are dropped.
    // "install.exe" and "INSTALL.EXE" select the installer's guard, but "/opt/installer" keeps the
    // casino's.
    const SUpdateStart start = ChooseUpdateStart(ParseUpdateText(c.text), "/dist");
    EXPECT_EQ(start.m_Program, c.program);
    EXPECT_EQ(start.m_Arguments, c.arguments);
    EXPECT_EQ(start.m_Guard, c.guard);
  }
}

TEST_F(Updater, StartsTheNamedProgramWithItsArgumentAsGiven) {
  Program("poker");
  EXPECT_EQ(Run("updateconf=silent=1,restart=1,restart_app=poker.exe,restart_argument=\"/g/my casino\","), 0);
  ASSERT_EQ(m_pLaunches->m_Started.size(), 1u);
  // "poker.exe" starts "./poker" from the folder, and the quoted argument with its blank stays one
  // argument.
  EXPECT_EQ(m_pLaunches->m_Started[0], (std::vector<std::string>{"./poker", "/g/my casino"}));
  EXPECT_TRUE(m_Shown.empty());
  EXPECT_TRUE(m_Slept.empty());
}

TEST_F(Updater, SleepsAtMostAMinuteAndShowsTheMessageUnlessSilent) {
  Program("casino2");
  EXPECT_EQ(Run("updateconf=sleep=999999,restart_app=casino2,message=Switching to Window Mode."), 0);
  // sleep=999999 is cut to a single sleep of 60000.
  EXPECT_EQ(m_Slept, std::vector<uint32_t>{60000});
  EXPECT_EQ(m_Shown, std::vector<std::string>{"Vorrin Casino|Switching to Window Mode."});
  m_Shown.clear();
  EXPECT_EQ(Run("updateconf=silent=1,restart_app=casino2,message=Not shown"), 0);
  EXPECT_TRUE(m_Shown.empty());
}

TEST_F(Updater, AMissingOrPlainFileIsNotStarted) {
  m_Folder.Write("notes", "#!/bin/sh\n");  // not executable
  for (const char* text : {"updateconf=restart_app=nothere.exe", "updateconf=restart_app=notes", "IDB_REAL"}) {
    SCOPED_TRACE(text);
    m_Shown.clear();
    m_pLaunches->m_Started.clear();
    // A missing program, a file without execute permission and "IDB_REAL" with no casino program
    // in the folder each return 1, start nothing and show exactly one "could not be started"
    // message.
    EXPECT_EQ(Run(text), 1);
    EXPECT_TRUE(m_pLaunches->m_Started.empty());
    ASSERT_EQ(m_Shown.size(), 1u);
    EXPECT_NE(m_Shown[0].find("could not be started"), std::string::npos) << m_Shown[0];
  }
  // Silent: the player is not bothered, the failure still counts.
  m_Shown.clear();
  EXPECT_EQ(Run("updateconf=silent=1,restart_app=nothere.exe"), 1);
  EXPECT_TRUE(m_Shown.empty());
}

TEST_F(Updater, WaitsForTheGuardAtMostTenSeconds) {
  Program("casino2");
  CMutex held;
  uint32_t status = 0;
  ASSERT_EQ(held.Create(CASINO_INSTANCE_NAME, status), 1);
  // With the casino's guard held throughout, the waits add up to UPDATE_GUARD_WAIT_MS, and the
  // program is started anyway.
  EXPECT_EQ(Run("updateconf=restart_app=casino2"), 0);
  EXPECT_EQ(TotalSleep(), UPDATE_GUARD_WAIT_MS);
  EXPECT_EQ(m_pLaunches->m_Started.size(), 1u);
  // The installer's guard is another.
  m_Slept.clear();
  Program("install");
  EXPECT_EQ(Run("updateconf=restart=1,restart_app=install.exe"), 0);
  EXPECT_EQ(TotalSleep(), 0u);
  // Freed half way: the wait ends there.
  m_Slept.clear();
  // Frees the guard once 500 ms of waiting have been recorded; the updater must then stop waiting
  // at that total.
  m_Hooks.m_Sleep = [&](uint32_t ms) {
    m_Slept.push_back(ms);
    if (TotalSleep() == 500) held.Destroy();
  };
  EXPECT_EQ(Run("updateconf=restart_app=casino2"), 0);
  EXPECT_EQ(TotalSleep(), 500u);
}

}  // namespace
