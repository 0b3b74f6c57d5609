// What a create carries of the player's table settings: the walk over the game's settings file,
// the table types, and the description line the window shows of a table.
#include <gtest/gtest.h>

#include "casino/lobby/tabledescription.h"
#include "casino/lobby/tablesettingswalk.h"
#include "common/options/gametablesettings.h"
#include "tableviewfixture.h"

namespace {

// Needs only the started client and the game that the base SetUp points at the lobby limits file;
// no view or node is made here.
class TableSettings : public CTableViewTest {
 protected:
  void SetUp() override {
    CTableViewTest::SetUp();
    ASSERT_EQ(StartClient(), 1);
  }
  // Rewrites the whole limits file as one GameTableSettings section, so each case starts from only
  // its own setting lines.
  void WriteLimits(const std::string& settings) {
    m_Folder.Write("xrs/lobby_limits.xrs", "{ = GameTableSettings\n" + settings + "}\n");
  }
};

// TABLETYPE values 1 to 5 map to kinds 0, 2, 1, 3 and 4; anything else, such as 0, 6 or -1, falls
// back to kind 0.
TEST(TableTypes, TheSettingsTypesMapToTableKinds) {
  const std::pair<int32_t, int32_t> cases[] = {{1, 0}, {2, 2}, {3, 1}, {4, 3}, {5, 4}, {0, 0}, {6, 0}, {-1, 0}};
  for (const auto& [value, kind] : cases) EXPECT_EQ(TableTypeOfSetting(value), kind) << value;
}

// Slot 0 always stays 0 and the stored settings fill slots 1 to 6 in file order. In "the fixture's
// order", chips, type and position take no slot, so the bet limit's checked value 2 lands in slot
// 1 and the time's value 1 in slot 2. With six time lines, slots 1 to 6 are full and the bet limit
// is dropped, leaving its value and slot at 0.
TEST_F(TableSettings, TheWalkStoresTheSettingsInFileOrderFromSlotOne) {
  struct Case {
    const char* m_What;
    std::string m_Settings;
    int32_t m_Preset;
    std::array<int32_t, 7> m_Values;
    int32_t m_Type, m_Position, m_BetValue, m_BetSlot;
  };
  // Each entry after the name and the empty string is a triple of checked flag, text and value;
  // the TRUE triple's value ("b", 2) is the one stored.
  const std::string bet = "    BETLIMITS = \"Limits\", \"\", FALSE, \"a\", 1, TRUE, \"b\", 2, FALSE, \"c\", 3\n";
  const std::string time = "    TIMELIMIT = \"Time\", \"\", TRUE, \"20 s\", 1, FALSE, \"30 s\", 2\n";
  const auto type = [](int32_t v) {
    return "    TABLETYPE = \"Type\", \"\", TRUE, \"t\", " + std::to_string(v) + "\n";
  };
  const std::string position = "    TABLEPOSITION = \"Seat\", \"\", FALSE, \"1\", 0, TRUE, \"4\", 3\n";
  const std::string chips = "    CHIPDENOMINATION = \"Chips\", \"\", TRUE, \"5\", 5\n";
  const std::string hidden = "    HIDEDENOMINATION = \"Hidden\", \"\", TRUE, \"no\", 9\n    ; a comment\n";
  // With preset 4 the bet limit stores 5 instead of the file's checked 2, while the time setting
  // still takes its checked 1.
  const Case cases[] = {
      {"the fixture's order", chips + bet + type(2) + position + time, -1, {0, 2, 1, 0, 0, 0, 0}, 2, 3, 2, 1},
      {"time first", time + bet, -1, {0, 1, 2, 0, 0, 0, 0}, 0, -1, 2, 2},
      {"a preset bet limit", bet + time, 4, {0, 5, 1, 0, 0, 0, 0}, 0, -1, 5, 1},
      {"hidden and comments passed over", hidden + bet + type(3), -1, {0, 2, 0, 0, 0, 0, 0}, 1, -1, 2, 1},
      {"type 4", type(4), -1, {0, 0, 0, 0, 0, 0, 0}, 3, -1, 0, 0},
      {"type 5", type(5), -1, {0, 0, 0, 0, 0, 0, 0}, 4, -1, 0, 0},
      {"more settings than slots", time + time + time + time + time + time + bet, -1, {0, 1, 1, 1, 1, 1, 1}, 0, -1, 0, 0},
      {"none", "", -1, {0, 0, 0, 0, 0, 0, 0}, 0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_What);
    WriteLimits(c.m_Settings);
    STablePlayerSettings out;
    // Must succeed for every case, including the empty file, which only yields all zeros and no
    // position (-1).
    ASSERT_NE(ReadTableSettingsOf(&m_Game, c.m_Preset, out), nullptr);
    EXPECT_EQ(out.m_Values, c.m_Values);
    EXPECT_EQ(out.m_TableType, c.m_Type);
    EXPECT_EQ(out.m_Position, c.m_Position);
    EXPECT_EQ(out.m_BetLimitValue, c.m_BetValue);
    EXPECT_EQ(out.m_BetLimitSlot, c.m_BetSlot);
  }
}

// A missing file, a null limit path and a null game all give nullptr. The 9 placed in slot 1 comes
// back as zero, so the values are cleared even when the read fails.
TEST_F(TableSettings, SettingsThatCannotBeReadLeaveZeros) {
  STablePlayerSettings out;
  out.m_Values[1] = 9;
  m_Game.SetLimitpath("xrs/nosuch.xrs");
  EXPECT_EQ(ReadTableSettingsOf(&m_Game, -1, out), nullptr);
  EXPECT_EQ(out.m_Values, (std::array<int32_t, 7>{}));
  m_Game.SetLimitpath(nullptr);
  EXPECT_EQ(ReadTableSettingsOf(&m_Game, -1, out), nullptr);
  EXPECT_EQ(ReadTableSettingsOf(nullptr, -1, out), nullptr);
}

// The text starts with the first setting's name, even when that setting is the type, then the
// table's values of the other settings joined by " / ". For example {0, 1, 2} gives "5 - 500" and
// "30 s". With no values it ends in the given fallback text, as in "Type Standard".
TEST_F(TableSettings, TheDescriptionJoinsTheTablesValuesAndSkipsTypePositionAndChips) {
  struct Case {
    const char* m_What;
    std::string m_Settings;
    std::array<int32_t, 7> m_Table;
    const char* m_Text;
  };
  const std::string limits = "    BETLIMITS = \"Limits\", \"\", FALSE, \"5 - 500\", 1, TRUE, \"25 - 2500\", 2\n";
  const std::string time = "    TIMELIMIT = \"Time\", \"\", TRUE, \"20 s\", 1, FALSE, \"30 s\", 2\n";
  const std::string apart = "    TABLETYPE = \"Type\", \"\", TRUE, \"Private\", 2\n"
                            "    TABLEPOSITION = \"Seat\", \"\", TRUE, \"Left\", 0\n"
                            "    CHIPDENOMINATION = \"Chips\", \"\", TRUE, \"5\", 5\n";
  const Case cases[] = {
      {"two values", limits + apart + time, {0, 1, 2}, "Limits 5 - 500 / 30 s"},
      {"type first", apart + limits, {0, 2}, "Type 25 - 2500"},
      {"no values", apart, {}, "Type Standard"},
      {"a percent in a text is no format", "    BETLIMITS = \"%s%n\", \"\", TRUE, \"%d %s\", 1\n", {0, 1}, "%s%n %d %s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_What);
    WriteLimits(c.m_Settings);
    STablePlayerSettings out;
    // The settings that come back are what TableDescriptionText reads the names and value texts
    // from.
    std::unique_ptr<CGameTableSettings> settings = ReadTableSettingsOf(&m_Game, -1, out);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(TableDescriptionText(*settings, c.m_Table, "Standard"), c.m_Text);
  }
}

}  // namespace
