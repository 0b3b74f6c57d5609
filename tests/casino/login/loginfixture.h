// The login's surroundings: the member details' fixture (shipped main script, the main client for
// its notices, the fake user process in process or the local one beside the client's node), the
// player's options, and a login session on them with fixed machine facts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "casino/localuser/userprocessnode.h"
#include "casino/login/loginsession.h"
#include "common/options/options.h"
#include "memberfixture.h"
#include "ostrel/system/registry.h"

// A real-money success for player 7 with 5000.00 and news.
inline constexpr char kLoginSuccessReply[] = "Login\nSuccess = 7, 5000.00, \"Vee\", \"DK\", 1, 2, 0, \"Welcome back\"\n";

class CLoginTest : public CMemberTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The client started again on the main script with from replaced by to; the session gone, the
  // options made again on the new script.
  void Restart(const std::string& from, const std::string& to);
  // The session made afresh and its dialog shown; false when ShowDialog failed.
  bool Open(int32_t forFun = 0);
  // The casino's key of the user, made when missing.
  CRegKey& CasinoKey();
  // Ticks or unticks the "save password" box as the player's click does.
  void TickSave(bool on);
  // The fake pushes the record; the client's node receives it and the session takes it. False
  // when it does not arrive.
  bool Reply(const std::string& record);
  // The local user process beside the client's node, on a database this start makes.
  void StartLocalOnNewDatabase();
  // The local user process again on the folder's database, as the next start of the program.
  void StartLocalAgain();
  // "<balance> <sum of bookings> <bookings> <consistent> <equal>" of a member as Python's sqlite3
  // reads the folder's database (tests/tools/stova_read_cash.py).
  std::string PythonCash(int32_t member, const std::string& expected);

  // The records the fake received with that first keyword (the hosted one when standing online).
  std::vector<std::string> Records(const std::string& keyword);
  // Name and password in the dialog and OK, before the login runs (the progress then shows).
  void LogInBeforeRun(const char* name, const char* password);
  // Run on the fixture's node (and link, online); the autopilot gone after it.
  int32_t RunLogin(CUserProcessNode* local = nullptr);

  // The machine facts the tests fix: an NT machine with MMX and SSE, 1024*768*16, 512 MB.
  static SSystemFacts FixedFacts();

  std::unique_ptr<COptions> m_pOptions;
  std::unique_ptr<LoginSession> m_pSession;
  std::unique_ptr<CUserProcessNode> m_pLocal;
  std::unique_ptr<CRegKey> m_pKey;
};
