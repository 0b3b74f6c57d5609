/*
 * Places one static per bet point over a table control and writes a bet count on each.
 * xAddChipStatics runs once at set-up, and xShowChipCount then shows or hides each static it made.
 */
#include "chipstatics.h"

#include <cstdint>
#include <cstdio>

#include "gamehistorydisplay.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resflags.h"

int32_t xAddChipStatics(CGameHistoryDisplay& view, int32_t tableId, int32_t firstId, const int32_t* points,
                        int32_t count, CBitmap* chip, std::vector<CControlBase*>& chips) {
  CControlBase* table = view.FindControl(tableId);
  if (!table) return 0;
  int32_t tx = 0, ty = 0;
  table->GetPos(tx, ty);
  // Cleared first, so on failure chips holds only the statics made before the failing one.
  chips.clear();
  for (int32_t i = 0; i < count; ++i) {
    const int64_t x = int64_t{points[2 * i]} + tx, y = int64_t{points[2 * i + 1]} + ty;
    // A point off any screen is a broken script, not a place to draw.
    if (x < INT32_MIN / 2 || x > INT32_MAX / 2 || y < INT32_MIN / 2 || y > INT32_MAX / 2) return 0;
    CControlBase* made = view.AddViewStatic(firstId + i, static_cast<int32_t>(x), static_cast<int32_t>(y), chip);
    if (!made) return 0;
    chips.push_back(made);
  }
  return 1;
}

void xShowChipCount(CControlBase* chip, int32_t count) {
  if (!chip) return;
  if (count < 1) {
    chip->SetState(XGUI_HIDDEN);
    return;
  }
  char* buffer = chip->GetTextBuffer(1);
  const int32_t size = chip->GetTextBufferSize();
  // The count is written in decimal, cut to the buffer's size.
  if (buffer && size > 0) std::snprintf(buffer, static_cast<size_t>(size), "%d", count);
  chip->SetState(XGUI_RELEASED);
  chip->Validate();
}
