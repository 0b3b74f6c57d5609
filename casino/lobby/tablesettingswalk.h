// What the player's table settings make of a create: the settings file of the game walked once,
// the values stored in the order the file lists them. A create sends them (remote tables) or
// writes them into the table record (play for fun), so the game reads the same slots either way.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

class CGameTableSettings;
class GamestxtCFVModule;

inline constexpr int32_t TABLE_PLAYER_SETTINGS = 7;
// A preset bet limit that is not given.
inline constexpr int32_t TABLE_NO_PRESET = -1;

struct STablePlayerSettings {
  // Slot 0 stays 0; the settings other than type, position and denomination from slot 1 on.
  std::array<int32_t, TABLE_PLAYER_SETTINGS> m_Values{};
  int32_t m_TableType = 0;
  // The table position chosen; -1 for any seat.
  int32_t m_Position = -1;
  int32_t m_ChipDenomination = -1;
  // The last bet limit's stored value and its slot (0: the settings have none).
  int32_t m_BetLimitValue = 0;
  int32_t m_BetLimitSlot = 0;
};

// The settings file's table type (1-5) as a table kind; 0 for any other.
int32_t TableTypeOfSetting(int32_t value);

// Walks the settings already loaded into out (the walk starts at their first item).
void WalkTableSettings(CGameTableSettings& settings, int32_t presetBetLimit, STablePlayerSettings& out);

// The game's settings loaded and walked. Null when they cannot be loaded: the reason goes to the
// diagnostics and out holds zeros.
std::unique_ptr<CGameTableSettings> ReadTableSettingsOf(GamestxtCFVModule* game, int32_t presetBetLimit,
                                                        STablePlayerSettings& out);
