/*
 * Reads the game page's layout distances from the main script's data chunk and places one
 * setting's caption and boxes from them. Read fills SGameSettingsLayout over its defaults.
 * xPlaceGameSetting then turns a setting's start y into a caption point, one point per box laid
 * out row by row, and the y at which the next setting starts.
 */
#include "casino/account/gamesettingslayout.h"

#include <algorithm>

#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"

namespace {
void ReadLayoutLong(CResData& res, const char* name, int32_t& value) {
  int32_t read = 0;
  // A failed read leaves value untouched, so the field keeps its default.
  if (res.GetItem(name, KLONG, &read, KEND)) value = read;
}
}  // namespace

void SGameSettingsLayout::Read(CResData& res) {
  // Without a data chunk every field keeps its default.
  if (res.EnterDataChunk()) {
    ReadLayoutLong(res, "GAMESETTINGSDLG_XSTART", m_XStart);
    ReadLayoutLong(res, "GAMESETTINGSDLG_XDISTANCE", m_XDistance);
    ReadLayoutLong(res, "GAMESETTINGSDLG_YSTART", m_YStart);
    ReadLayoutLong(res, "GAMESETTINGSDLG_YDISTANCE", m_YDistance);
    ReadLayoutLong(res, "GAMESETTINGSDLG_XSTATICDISTANCE", m_XStaticDistance);
    ReadLayoutLong(res, "GAMESETTINGSDLG_NRGAMESINROW", m_BoxesInRow);
    ReadLayoutLong(res, "GAMESETTINGSDLG_YLABELDISTANCE", m_YLabelDistance);
    res.ExitDataChunk();
  }
  // This runs whether or not the chunk was entered, so a script row count of 0 or below becomes 1.
  m_BoxesInRow = std::max(m_BoxesInRow, 1);
}

SSettingPlace xPlaceGameSetting(const SGameSettingsLayout& layout, int32_t y, int32_t boxes, bool captioned,
                                int32_t boxHeight, int32_t xDistance, int32_t yDistance) {
  SSettingPlace place;
  // A caption left of the page's edge would not be seen.
  place.m_CaptionX = std::max(layout.m_XStart - layout.m_XStaticDistance, 0);
  place.m_CaptionY = y;
  const int32_t top = captioned ? y + layout.m_YLabelDistance : y;
  // Clamped again because a layout need not have passed through Read, and the modulo below must
  // never take 0.
  const int32_t inRow = std::max(layout.m_BoxesInRow, 1);
  int32_t rowY = top;
  for (int32_t k = 0; k < boxes; ++k) {
    // Example: with inRow 4, boxHeight 20, top 160, XSTART 10 and xDistance 70, boxes 0 to 3 sit
    // at y 160 and x 10, 80, 150, 220, and box 4 starts a new row at x 10, y 180.
    if (k > 0 && k % inRow == 0) rowY += boxHeight;
    place.m_BoxX.push_back(layout.m_XStart + (k % inRow) * xDistance);
    place.m_BoxY.push_back(rowY);
  }
  // With zero boxes rowY stays at top, so the next setting still moves down by yDistance.
  place.m_NextY = rowY + yDistance;
  return place;
}
