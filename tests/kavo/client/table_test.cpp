// The client table classes as the framework sees them before any set-up: the constructor's
// defaults and what each class answers for its names, scripts and help texts.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <string>

#include "client/clienttable.h"
#include "support/testpaths.h"

namespace {

// Opens the protected main script to a script written by the test.
template <class Table>
class CScriptedTable : public Table {
 public:
  // Hands the text to the protected main script's Import and returns its status unchanged; the
  // help-text tests require that status to be 1 before they read any string.
  int32_t LoadMainScript(const char* text) { return this->m_MainScript.Import(text); }
};

// One row of the parameterised suite: a label, a factory for the class under test wrapped in
// CScriptedTable, a loader that reaches that wrapper through a base reference, and the names the
// class must report.
struct SClassCase {
  const char* What;
  std::function<std::unique_ptr<CBlackJackClientTable>()> Make;
  // Takes the base reference because the tests hold only a CBlackJackClientTable; the cast back to
  // the wrapper is valid only for a table made by the same row's Make.
  std::function<int32_t(CBlackJackClientTable&, const char*)> LoadScript;
  const char* GameName;
  const char* LimitsScript;
  const char* MainScript;
};

// Builds a row so that Make and LoadScript agree on one wrapper type; pairing one class's factory
// with another's loader would make the static_cast undefined.
template <class Table>
SClassCase Case(const char* what, const char* game, const char* limits, const char* main) {
  return {what, [] { return std::make_unique<CScriptedTable<Table>>(); },
          [](CBlackJackClientTable& t, const char* text) { return static_cast<CScriptedTable<Table>&>(t).LoadMainScript(text); },
          game, limits, main};
}

// Every TEST_P runs once per row; each class must derive from CBlackJackClientTable for its
// wrapped unique_ptr to convert to the base pointer that Make returns.
const SClassCase kClasses[] = {
    Case<CBlackJackClientTable>("regular", "MKAVO", "xrs/kavo_limits.xrs", "xrs/kavo_main.xrs"),
    Case<COneDeckClientTable>("one deck", "MKAVOONE", "xrs/kavo_onedeck_limits.xrs", "xrs/kavo_onedeck_main.xrs"),
};

class CClientTableClass : public ::testing::TestWithParam<SClassCase> {};

TEST_P(CClientTableClass, ConstructsWithTheTableDefaults) {
  const std::unique_ptr<CBlackJackClientTable> table = GetParam().Make();
  // Expected values in the order GetChipValues returns them; the index is streamed with each check
  // so a failure names the slot.
  const uint32_t chips[] = {1, 5, 25, 100, 500, 2};
  for (int32_t i = 0; i < KAVO_CHIP_KINDS; ++i) EXPECT_EQ(table->GetChipValues()[i], chips[i]) << i;
  EXPECT_EQ(table->GetMinTable(), CBlackJackClientTable::TMoney("5"));
  EXPECT_EQ(table->GetMaxTable(), CBlackJackClientTable::TMoney("500"));
  EXPECT_FALSE(table->GetMinTable().GetError() || table->GetMaxTable().GetError());
  EXPECT_EQ(table->GetViewIndex(), 2);
  // The practice dialog positions are checked as two entries per view, and all of them must be -1
  // before any set-up.
  for (int32_t i = 0; i < 2 * KAVO_VIEWS; ++i) EXPECT_EQ(table->GetPracticeDlgPos()[i], -1) << i;
  EXPECT_EQ(table->GetMaxNumHands(), 5);
  EXPECT_EQ(table->GetLastValueCtrl(), -1);
  EXPECT_EQ(table->GetLastValueTotal(), -1);
  EXPECT_EQ(table->GetTurnSeat(), KAVO_NUM_SEATS);  // nobody's turn
  EXPECT_EQ(table->GetPendingAction(), KAVO_ACTION_PENDING_NONE);
  EXPECT_EQ(table->GetBetSign(), 0);
  EXPECT_EQ(table->GetChipStack(), nullptr);
  EXPECT_TRUE(table->GetValidDoubleSums().empty());
  // No records before the table builds them.
  for (int32_t seat = 0; seat <= KAVO_NUM_SEATS; ++seat) EXPECT_EQ(table->GetPlayerRecord(seat), nullptr);
}

TEST_P(CClientTableClass, AnswersItsNamesAndPlaces) {
  const SClassCase& c = GetParam();
  const std::unique_ptr<CBlackJackClientTable> table = c.Make();
  EXPECT_EQ(table->GetNumSlots(), 5);
  EXPECT_STREQ(table->GetGameName(), c.GameName);
  EXPECT_STREQ(table->GetPanelGameName(), c.GameName);
  EXPECT_STREQ(table->GetLimitsScriptName(), c.LimitsScript);
  EXPECT_STREQ(table->GetMainScriptName(), c.MainScript);
  EXPECT_EQ(table->GetNumChipPositions(), 9);
  EXPECT_EQ(table->GetNumHandoutPositions(), 3);
  // Checked on a table with no set-up, so this is the seat the class picks with nothing known
  // about the room.
  EXPECT_EQ(table->ChooseSeat(), 1);
  // The one-deck table names its own scripts only.
  if (std::strcmp(c.GameName, "MKAVOONE") == 0)
    for (const char* name : {table->GetLimitsScriptName(), table->GetMainScriptName()}) {
      // The row's own names are checked above; these checks catch a one-deck class that reports
      // the regular table's files.
      EXPECT_STRNE(name, "xrs/kavo_main.xrs");
      EXPECT_STRNE(name, "xrs/kavo_limits.xrs");
    }
}

TEST_P(CClientTableClass, HelpTextsComeFromTheMainScript) {
  const SClassCase& c = GetParam();
  const std::unique_ptr<CBlackJackClientTable> table = c.Make();
  // The Strings block gives ids 10500 to 10503; the four getters below must return those strings
  // in that order.
  ASSERT_EQ(c.LoadScript(*table,
                         "{ = Strings\n"
                         "    A = 10500, \"help\"\n"
                         "    B = 10501, \"live support\"\n"
                         "    C = 10502, \"keys help\"\n"
                         "    D = 10503, \"no browser\"\n"
                         "}\n"),
            1);
  EXPECT_STREQ(table->GetHelpURL(), "help");
  EXPECT_STREQ(table->GetLiveSupportURL(), "live support");
  EXPECT_STREQ(table->GetFKeyHelpURL(), "keys help");
  EXPECT_STREQ(table->GetHelpErrText(), "no browser");
}

TEST_P(CClientTableClass, TheShippedScriptGivesAddressesForTheLinksAndASentenceForTheError) {
  const SClassCase& c = GetParam();
  // Binary mode hands Import the file's bytes exactly as shipped; VORRIN_DIST_DIR comes from the
  // test paths header.
  std::ifstream file(std::string(VORRIN_DIST_DIR) + "/" + c.MainScript, std::ios::binary);
  ASSERT_TRUE(file) << c.MainScript;
  std::stringstream text;
  text << file.rdbuf();
  const std::unique_ptr<CBlackJackClientTable> table = c.Make();
  ASSERT_EQ(c.LoadScript(*table, text.str().c_str()), 1);
  for (const char* address : {table->GetHelpURL(), table->GetLiveSupportURL(), table->GetFKeyHelpURL()}) {
    ASSERT_NE(address, nullptr);
    // Compares only the first eight characters, so any address that begins with the https scheme
    // passes.
    EXPECT_EQ(std::strncmp(address, "https://", 8), 0) << address;
  }
  ASSERT_NE(table->GetHelpErrText(), nullptr);
  // Any scheme separator in the error text fails, so an address placed in the error's slot is
  // caught.
  EXPECT_EQ(std::strstr(table->GetHelpErrText(), "://"), nullptr) << table->GetHelpErrText();
  EXPECT_STRNE(table->GetHelpURL(), table->GetFKeyHelpURL());
  // A missing browser reads at the table as it reads in the lobby.
  std::ifstream lobby(std::string(VORRIN_DIST_DIR) + "/xrs/mc_main.xrs", std::ios::binary);
  std::string line, lobbyText;
  // Stops at the first line holding both STR_NO_BROWSER and a quote, and keeps the text between
  // its first and last quote: for A = "abc", quotes at 4 and 8 give substr(5, 3), that is abc. If
  // the lobby file cannot be opened, getline fails at once and lobbyText stays empty.
  while (lobbyText.empty() && std::getline(lobby, line))
    if (line.find("STR_NO_BROWSER = ") != std::string::npos && line.find('"') != std::string::npos)
      lobbyText = line.substr(line.find('"') + 1, line.rfind('"') - line.find('"') - 1);
  // A const char* against a std::string compares contents through std::string's operator==.
  EXPECT_EQ(table->GetHelpErrText(), lobbyText);
}

INSTANTIATE_TEST_SUITE_P(Classes, CClientTableClass, ::testing::ValuesIn(kClasses),
                         [](const ::testing::TestParamInfo<SClassCase>& info) {
                           // Names depend only on What's first letter: 'r' gives Regular and
                           // anything else OneDeck; gtest rejects duplicate names, so a third row
                           // needs its own branch.
                           return std::string(info.param.What[0] == 'r' ? "Regular" : "OneDeck");
                         });

}  // namespace
