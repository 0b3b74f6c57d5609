// Where the player is, and the options the client shares with the application's start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "casino/startup/appinit.h"
#include "common/options/optionids.h"
#include "common/options/options.h"
#include "common/updater/games.h"
#include "ostrel/resources/resdata.h"
#include "mainclientfixture.h"
#include "support/testpaths.h"

namespace {

namespace fs = std::filesystem;

class LobbyServices : public CMainClientTest {};

TEST_F(LobbyServices, PlaceNamesFromTheStringsAndTheGamesList) {
  m_Folder.Write("games.xrs",
                 "{ = Game\n    name = BlackjackSideBets\n    module = kavo\n    id = 1021000\n"
                 "    Showname = \"Blackjack with side bets\"\n}\n"
                 "{ = Game\n    name = Big\n    module = big\n    id = 5000000\n    Showname = \"Big table\"\n}\n");
  ASSERT_EQ(StartPlain(), 1);
  ASSERT_EQ(m_pClient->GetGames()->AddGameInfo("games.xrs", 0, 0), 1);
  const std::pair<int32_t, const char*> rows[] = {
      {0, "Lobby"}, {1, "Lobby"}, {2, "Cashier"}, {3, "Infodesk"}, {4, ""}, {999, ""}, {-1, ""},
      {1021, "Blackjack with side bets"},  // a table id / 1000, as "Navigator" carries it
      {1021000, "Blackjack with side bets"}, {5000000, "Big table"}, {1022, ""}, {5000, "Big table"},
  };
  for (const auto& row : rows) EXPECT_STREQ(m_pClient->GetPlaceName(row.first), row.second) << row.first;
}

// The games list as the build stages it (games.xrs and the status list of the install folder):
// "Navigator"'s table id / 1000 and the games list's id name the same table.
TEST_F(LobbyServices, PlaceNamesFromTheStagedGamesList) {
  for (const char* file : {"games.xrs", "modstatus.lst", "srvmap.lst"})
    ASSERT_TRUE(fs::copy_file(std::string(VORRIN_DIST_DIR) + "/" + file, m_Folder.File(file),
                              fs::copy_options::overwrite_existing))
        << file;
  ASSERT_EQ(StartPlain(), 1);
  ASSERT_EQ(m_pClient->GetGames()->ReadGames(nullptr, 0), 1);
  const std::pair<int32_t, const char*> rows[] = {
      {1020, "Blackjack"},        {1020000, "Blackjack"},
      {1021, "Super Seven Blackjack"}, {1021000, "Super Seven Blackjack"},
      {1022, "Single Deck Blackjack"}, {1022000, "Single Deck Blackjack"},
      {1023, ""}, {1021001, ""}, {2, "Cashier"},
  };
  for (const auto& row : rows) EXPECT_STREQ(m_pClient->GetPlaceName(row.first), row.second) << row.first;
}

TEST_F(LobbyServices, WithoutAnInfoNodeNothingIsSent) {
  ASSERT_EQ(StartPlain(), 1);
  EXPECT_EQ(m_pClient->SendNavigator(PLACE_LOBBY), 0);
  m_pClient->RequestBalance();
  // No games list read: no game to describe, the text is left as it was.
  char limits[GAMELIMITS_TEXT_SIZE] = "x";
  EXPECT_EQ(m_pClient->FormatGameLimits(1020000, 0, 0, limits), 0);
  EXPECT_STREQ(limits, "x");
}

// The option defines of the client's main script are those of "xrs/optdef.xrs", read from its
// text: the two scripts name every option alike. The shipped main script is checked when present.
TEST_F(LobbyServices, TheMainScriptNamesTheOptionsAsTheirDefinitionScript) {
  std::ifstream definitions(m_Folder.File("xrs/optdef.xrs"));
  const std::regex line(R"(^\s*(OPT_\w+)\s*=\s*(\d+)\s*$)");
  std::map<std::string, int32_t> defines;
  for (std::string text; std::getline(definitions, text);) {
    std::smatch m;
    if (std::regex_match(text, m, line)) defines[m[1]] = std::stoi(m[2]);
  }
  ASSERT_GE(defines.size(), 12u);
  std::vector<std::string> scripts{m_Folder.File("xrs/mc_main.xrs")};
  const std::string shipped = std::string(VORRIN_DIST_DIR) + "/xrs/mc_main.xrs";
  if (std::ifstream(shipped)) scripts.push_back(shipped);
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    CResData res;
    ASSERT_EQ(res.Load(script.c_str()), 1);
    for (const auto& [name, id] : defines) {
      int32_t found = 0;
      EXPECT_EQ(res.GetResId(name.c_str(), &found), 1) << name;
      EXPECT_EQ(found, id) << name;
    }
    res.Free();
  }
}

// The client's options and those of the application's start share "options.cfg".
TEST_F(LobbyServices, AnOptionReadsBackThroughEitherScript) {
  ASSERT_EQ(StartPlain(), 1);
  COptions& mine = *m_pClient->GetOptions();
  ASSERT_EQ(mine.SetBool(OPTION_MUSIC, 0), 1);
  ASSERT_EQ(mine.SetString(OPTION_MUSICFILE, "own/music"), 1);
  ASSERT_EQ(mine.Save(), 1);

  CResData definitions;
  ASSERT_EQ(definitions.Load(SCREEN_OPTIONS_SCRIPT), 1);
  {
    COptions theirs(&definitions);
    ASSERT_EQ(theirs.Load(nullptr, nullptr), 1);
    int32_t music = 1;
    EXPECT_EQ(theirs.GetBool(OPTION_MUSIC, &music), 1);
    EXPECT_EQ(music, 0);
    EXPECT_STREQ(theirs.GetString(OPTION_MUSICFILE), "own/music");
    ASSERT_EQ(theirs.SetLong(OPTION_MUSICSOURCE, OPTION_MUSIC_OWNFILE), 1);
    ASSERT_EQ(theirs.Save(), 1);
    theirs.Exit();
  }
  definitions.Free();
  ASSERT_EQ(mine.Reset(), 1);
  int32_t source = 0;
  EXPECT_EQ(mine.GetLong(OPTION_MUSICSOURCE, &source), 1);
  EXPECT_EQ(source, OPTION_MUSIC_OWNFILE);
}

}  // namespace
