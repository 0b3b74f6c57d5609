#include "casino/lobby/tabledescription.h"

#include "common/options/gametablesettings.h"

namespace {
bool IsShownApart(CGameTableSettings& s) {
  return s.CurrentIsTableType() || s.CurrentIsTablePosition() || s.CurrentIsChipDenomination();
}
}  // namespace

std::string TableDescriptionText(CGameTableSettings& settings,
                                 const std::array<int32_t, TABLE_PLAYER_SETTINGS>& tableValues,
                                 const char* noValues) {
  std::string first, values;
  bool haveFirst = false;
  // The slots follow the walk that stored them (tablesettingswalk.cpp).
  size_t slot = 1;
  for (int32_t more = settings.FirstItem(); more && settings.ItemExists(); settings.NextItem(0)) {
    if (settings.SkipCurrent()) continue;
    if (!haveFirst) {
      const char* description = settings.GetCurrentDescription();
      first = description ? description : "";
      haveFirst = true;
    }
    if (IsShownApart(settings) || slot >= tableValues.size()) continue;
    const char* text = settings.GetCurrentValueString(settings.GetCurrentIndex(tableValues[slot++]));
    if (!text || !*text) continue;
    if (!values.empty()) values += " / ";
    values += text;
  }
  if (values.empty()) values = noValues ? noValues : "";
  return first + " " + values;
}
