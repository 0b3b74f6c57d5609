/*
 * Turns a game's table settings into STablePlayerSettings in one walk. Each item counts as a table
 * type, a position or a chip denomination; every other item fills the next value slot.
 * ReadTableSettingsOf loads the settings and runs the walk. When the load throws, it returns null
 * and leaves out at its defaults.
 */
#include "casino/lobby/tablesettingswalk.h"

#include "common/options/gametablesettings.h"
#include "ostrel/system/debug.h"

// Setting values 2, 3, 4 and 5 become kinds 2, 1, 3 and 4; for example 3 gives 1. Any other value,
// 1 included, gives 0.
int32_t TableTypeOfSetting(int32_t value) {
  switch (value) {
    case 2:
      return 2;
    case 3:
      return 1;
    case 4:
      return 3;
    case 5:
      return 4;
    default:
      return 0;
  }
}

void WalkTableSettings(CGameTableSettings& settings, int32_t presetBetLimit, STablePlayerSettings& out) {
  // Reset first, so fields the file does not list keep their defaults (position -1, denomination
  // -1, slot 0 empty).
  out = STablePlayerSettings();
  // Slot 0 is never written; values start at slot 1.
  int32_t slot = 1;
  for (int32_t more = settings.FirstItem(); more && settings.ItemExists(); settings.NextItem(0)) {
    if (settings.SkipCurrent()) continue;
    if (settings.CurrentIsTableType()) {
      out.m_TableType = TableTypeOfSetting(settings.GetCurrentValue());
    } else if (settings.CurrentIsTablePosition()) {
      out.m_Position = settings.GetCurrentValue();
    } else if (settings.CurrentIsChipDenomination()) {
      out.m_ChipDenomination = settings.GetCurrentValue();
    } else {
      const bool betLimit = settings.CurrentIsBetLimit() != 0;
      // A given preset replaces the file's bet limit with preset + 1; preset 2 stores 3.
      const int32_t value = betLimit && presetBetLimit != TABLE_NO_PRESET ? presetBetLimit + 1 : settings.GetCurrentValue();
      // Settings past the last slot have no place in a table's record.
      if (slot >= TABLE_PLAYER_SETTINGS) continue;
      out.m_Values[static_cast<size_t>(slot)] = value;
      // A later bet limit overwrites an earlier one, so the last one's value and slot are kept.
      if (betLimit) {
        out.m_BetLimitValue = value;
        out.m_BetLimitSlot = slot;
      }
      ++slot;
    }
  }
}

std::unique_ptr<CGameTableSettings> ReadTableSettingsOf(GamestxtCFVModule* game, int32_t presetBetLimit,
                                                        STablePlayerSettings& out) {
  out = STablePlayerSettings();
  std::unique_ptr<CGameTableSettings> settings;
  // The constructor reports failure by throwing a C string; only that type is caught here.
  try {
    settings = std::make_unique<CGameTableSettings>(game);
  } catch (const char* reason) {
    xprintf("ReadTableSettings: %s", reason ? reason : "the settings cannot be read");
    return nullptr;
  }
  WalkTableSettings(*settings, presetBetLimit, out);
  return settings;
}
