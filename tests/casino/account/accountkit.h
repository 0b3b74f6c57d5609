// The account dialogs' suites: the client's program folder with the test main script, the
// application started, and the for-fun player "vorrin" in the folder's player database.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ostrel/system/registry.h"
#include "stova/stova.h"
#include "../mainclient/mainclientfixture.h"
#include "support/pyoracle.h"
#include "support/forfunplayer.h"

// The main client is made by the suites whose dialogs show its notice.
class AccountTest : public CMainClientTest {
 protected:
  // "vorrin" with that cash; his id.
  uint32_t AddPlayer(const char* cash = "0.00") {
    CStovaConn db;
    EXPECT_EQ(db.Init(), 1);
    const uint32_t id = EnsureForFunPlayer(db, FORFUN_PLAYER_NAME, cash);
    db.Exit();
    return id;
  }
  // The player's balance, his last booking's balance and the sum of his bookings, by Python's
  // sqlite3.
  std::vector<std::string> Balance() {
    return RunPythonTool("stova_balance.py", m_Folder.File(STOVA_FILE_NAME) + "\n" + FORFUN_PLAYER_NAME + "\n");
  }
  // A text value of the machine's registry key, or "<none>".
  static std::string RegistryText(const char* path, const char* name) {
    CRegKey key;
    char text[64] = {};
    if (!key.Open(XREG_LOCAL_MACHINE, path) || !key.GetString(name, text, sizeof text)) return "<none>";
    return text;
  }
};
