// The markers that the table views lay over their table picture (craps' and roulette's chips,
// the money wheel's bet markers): statics of the view's own, each centred on a point of the
// table, showing the count of its bet on the chip picture.
#pragma once

#include <cstdint>
#include <vector>

class CBitmap;
class CControlBase;
class CGameHistoryDisplay;

// count statics with ids firstId + i, centred on point i of points (x, y pairs) moved by the
// table control's position, into chips; 0 when the table control is missing or a static cannot
// be made.
int32_t xAddChipStatics(CGameHistoryDisplay& view, int32_t tableId, int32_t firstId, const int32_t* points,
                        int32_t count, CBitmap* chip, std::vector<CControlBase*>& chips);
// A count of 1 or more written on the chip, which is shown; below 1 the chip is hidden.
void xShowChipCount(CControlBase* chip, int32_t count);
