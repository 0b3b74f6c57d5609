// The blackjack games' limits scripts as the install folder ships them: the table visit still reads
// its limits from them, the table window walks their settings, and a table of play for fun made
// from those settings is one the blackjack server table accepts with the limits chosen.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "casino/lobby/forfuntable.h"
#include "casino/lobby/tablesettingswalk.h"
#include "common/options/gametablesettings.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "limitsscript.h"
#include "server/servertable.h"
#include "settingsstrip.h"
#include "stova/stovaconn.h"
#include "support/casinotest.h"
#include "support/testpaths.h"

namespace {
using TMoney = CHugeFixedPoint<10, 10>;

struct SShippedGame {
  const char* m_Name;
  int32_t m_Base;
  int32_t m_DefaultTableType;  // the table kind of the default choice
};
const SShippedGame kGames[] = {
    {"Blackjack", 1020000, 0}, {"BlackjackSuperSeven", 1021000, 0}, {"BlackjackOneDeck", 1022000, 2}};

// The cell of the strip whose every pixel the picture repeats; -1 for none.
int32_t CellOf(const CBitmap& strip, const CBitmap& picture) {
  for (int32_t cell = 0; cell * kCellW < strip.m_Width; ++cell) {
    bool same = picture.m_Width >= kCellW && picture.m_Height >= kCellH;
    for (int32_t j = 0; same && j < kCellH; ++j)
      for (int32_t i = 0; same && i < kCellW; ++i) same = PixelOf(picture, i, j) == PixelOf(strip, cell * kCellW + i, j);
    if (same) return cell;
  }
  return -1;
}

// The server table of a game, given the shipped limits as the table visit gives them.
class CShippedServerTable : public CBlackJackServerTable {
 public:
  explicit CShippedServerTable(int32_t tableId) { m_TableId = static_cast<uint32_t>(tableId); }
};

class ShippedLimits : public CCasinoTest {
 protected:
  void SetUp() override {
    CCasinoTest::SetUp();
    // The games list as the install folder ships it, beside the program.
    m_Folder.Write(GAMES_FILE, ReadWholeFile(std::string(VorrinDistDir()) + "/" + GAMES_FILE));
    ASSERT_EQ(StartClient(), 1);
    ASSERT_EQ(m_Games.AddGameInfo(GAMES_FILE, 0, 0), 1);
  }
  GamestxtCFVModule* Game(const SShippedGame& game) {
    GamestxtCFVModule* entry = m_Games.Find(game.m_Name);
    EXPECT_NE(entry, nullptr) << game.m_Name;
    if (entry) { EXPECT_NE(entry->GetLimitpath(), nullptr) << game.m_Name; }
    return entry;
  }
  // The game's table of play for fun as the database holds it.
  static bool ReadTable(int32_t tableId, c2stovaTable& table) {
    CStovaConn db;
    int32_t found = 0;
    const bool read = db.Init() && db.GetTableInfo(static_cast<uint32_t>(tableId), &table, found) && found;
    db.Exit();
    return read;
  }
  CGames m_Games;
};

TEST_F(ShippedLimits, TheSettingsAreBetAndTimeLevelsThenTypeAndSeat) {
  for (const SShippedGame& game : kGames) {
    SCOPED_TRACE(game.m_Name);
    STablePlayerSettings out;
    ASSERT_NE(ReadTableSettingsOf(Game(game), TABLE_NO_PRESET, out), nullptr);
    EXPECT_EQ(out.m_Values, (std::array<int32_t, TABLE_PLAYER_SETTINGS>{0, 1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(out.m_BetLimitSlot, 1);
    EXPECT_EQ(out.m_TableType, game.m_DefaultTableType);
    EXPECT_EQ(out.m_Position, 2) << "the middle seat, counted from 0";
    EXPECT_EQ(out.m_ChipDenomination, -1);

    CGameTableSettings settings(Game(game));
    ASSERT_EQ(settings.FirstItem(), 1);
    std::string keywords;
    int32_t choices = 0;
    for (; settings.ItemExists(); settings.NextItem(0)) {
      if (settings.SkipCurrent()) continue;
      keywords += std::string(settings.GetKeyword()) + " ";
      choices += settings.GetCurrentNumberOfValue();
      EXPECT_NE(settings.GetCurrentStaticData(), nullptr);
    }
    EXPECT_EQ(keywords, "BETLIMITS TIMELIMITS TABLETYPE TABLEPOSITION ");
    EXPECT_EQ(choices, 3 + 2 + 2 + 5);
  }
}

// The table window's pictures of each setting: the description's picture, then one per choice,
// each a cell of the client's settings strip (28 x 24: limits' sign, time's sign, levels 1-3).
TEST_F(ShippedLimits, BetAndTimeLevelsArePicturedByTheStripsCells) {
  std::unique_ptr<CBitmap> strip = LoadSettingsStrip();
  ASSERT_NE(strip, nullptr);
  const std::map<std::string, std::vector<int32_t>> cells = {{"BETLIMITS", {0, 2, 3, 4}}, {"TIMELIMITS", {1, 2, 3}}};
  for (const SShippedGame& game : kGames) {
    SCOPED_TRACE(game.m_Name);
    CGameTableSettings settings(Game(game));
    ASSERT_EQ(settings.FirstItem(), 1);
    for (; settings.ItemExists(); settings.NextItem(0)) {
      const std::string keyword = settings.GetKeyword();
      SCOPED_TRACE(keyword);
      std::vector<int32_t> shown;
      for (int32_t k = -1; k < settings.GetCurrentNumberOfValue(); ++k) {
        int32_t w = 0, h = 0;
        CBitmap* picture = k < 0 ? settings.GetCurrentDescriptionBitmap(&w, &h) : settings.GetCurrentValueBitmap(k, &w, &h);
        if (!picture) continue;
        EXPECT_EQ(w, kCellW);
        EXPECT_EQ(h, kCellH);
        shown.push_back(CellOf(*strip, *picture));
      }
      const auto wanted = cells.find(keyword);
      EXPECT_EQ(shown, wanted == cells.end() ? std::vector<int32_t>{} : wanted->second);
    }
  }
}

// The table visit still reads the same limits from the files; every bet level and time level the
// player can choose, stored as the settings store a choice, makes a for-fun record that the
// game's server table parses to those limits.
TEST_F(ShippedLimits, EveryChosenLevelMakesATableTheServerAccepts) {
  const int32_t minimum[] = {5, 25, 100}, maximum[] = {500, 2500, 5000}, seconds[] = {20, 30};
  for (const SShippedGame& game : kGames) {
    SCOPED_TRACE(game.m_Name);
    GamestxtCFVModule* entry = Game(game);
    ASSERT_NE(entry, nullptr);
    SKavoLimits limits;
    ASSERT_EQ(LoadLimitsScript(entry->GetLimitpath(), limits), 1);
    for (int32_t level = 0; level < 3; ++level) {
      EXPECT_EQ(limits.m_BetLimits[2 * level], minimum[level]);
      EXPECT_EQ(limits.m_BetLimits[2 * level + 1], maximum[level]);
    }
    for (int32_t level = 0; level < 2; ++level) EXPECT_EQ(limits.m_TimeLimits[level], seconds[level]);
    const int32_t tableId = ForFunTableId(game.m_Base);
    CShippedServerTable table(tableId);
    ApplyLimits(limits, table);
    ASSERT_EQ(table.InitServerGame(), 1);

    // The defaults first (nothing stored), then each level through the settings' store.
    struct SChoice {
      int32_t m_Bet, m_Time;  // indexes; -1 for nothing stored
    };
    const SChoice choices[] = {{-1, -1}, {0, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (const SChoice& choice : choices) {
      SCOPED_TRACE(std::to_string(choice.m_Bet) + " " + std::to_string(choice.m_Time));
      if (choice.m_Bet >= 0) {
        CGameTableSettings settings(entry);
        ASSERT_EQ(settings.SetIndex("BETLIMITS", choice.m_Bet), 1);
        ASSERT_EQ(settings.SetIndex("TIMELIMITS", choice.m_Time), 1);
      }
      ASSERT_EQ(WriteForFunTable(entry, tableId), 1);
      c2stovaTable record;
      ASSERT_TRUE(ReadTable(tableId, record));
      ASSERT_EQ(CBlackJackServerTable::ParseTableRecord(&table, &record), 1);
      const int32_t bet = choice.m_Bet < 0 ? 0 : choice.m_Bet, time = choice.m_Time < 0 ? 0 : choice.m_Time;
      EXPECT_EQ(table.GetMinTable(), TMoney(minimum[bet]));
      EXPECT_EQ(table.GetMaxTable(), TMoney(maximum[bet]));
      EXPECT_EQ(table.GetDecisionTime(), seconds[time]);
      EXPECT_EQ(table.GetLimitLevel(), bet);
    }
    table.ExitServerGame();
  }
}

}  // namespace
