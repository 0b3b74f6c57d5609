// Where the game page puts a game's settings: the GAMESETTINGSDLG_* items of the main script's
// data chunk, and the placing of one setting from them.
//
// A setting starts at y (the first at YSTART). Its caption stands at (XSTART - XSTATICDISTANCE,
// y), and a setting with a caption has its boxes YLABELDISTANCE lower. The boxes start at XSTART
// and follow each other XDISTANCE apart; after every NRGAMESINROW boxes a new row starts at
// XSTART, one box height lower. The next setting starts YDISTANCE below the last row.
#pragma once

#include <cstdint>
#include <vector>

class CResData;

// Longest distance a setting's static data may give: farther would only leave the page, and the
// sums of many boxes stay inside 32 bits.
inline constexpr int32_t GAMESETTINGS_MAX_DISTANCE = 10000;

struct SGameSettingsLayout {
  int32_t m_XStart = 10;          // GAMESETTINGSDLG_XSTART
  int32_t m_XDistance = 70;       // GAMESETTINGSDLG_XDISTANCE
  int32_t m_YStart = 150;         // GAMESETTINGSDLG_YSTART
  int32_t m_YDistance = 30;       // GAMESETTINGSDLG_YDISTANCE
  int32_t m_XStaticDistance = 40; // GAMESETTINGSDLG_XSTATICDISTANCE
  int32_t m_BoxesInRow = 4;       // GAMESETTINGSDLG_NRGAMESINROW
  int32_t m_YLabelDistance = 10;  // GAMESETTINGSDLG_YLABELDISTANCE

  // The items of the script's data chunk; a missing one keeps its default. A row count below 1
  // counts as 1.
  void Read(CResData& res);
};

struct SSettingPlace {
  int32_t m_CaptionX = 0, m_CaptionY = 0;
  std::vector<int32_t> m_BoxX, m_BoxY;
  // Where the next setting starts.
  int32_t m_NextY = 0;
};

// One setting of boxes boxes (each boxHeight high) starting at y. xDistance and yDistance stand
// for the layout's XDISTANCE and YDISTANCE (a setting's static data may replace them).
SSettingPlace xPlaceGameSetting(const SGameSettingsLayout& layout, int32_t y, int32_t boxes, bool captioned,
                                int32_t boxHeight, int32_t xDistance, int32_t yDistance);
