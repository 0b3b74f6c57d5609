// The play-history window as the player sees it: the window fixture on the client's 800 x 600
// screen in the base look, with reads of the shown picture.
#pragma once

#include <cstdint>
#include <string>

#include "ostrel/resources/resdata.h"
#include "support/screenshot.h"
#include "windowfixture.h"

class CHistoryPictureTest : public CHistoryWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The colour of the shown picture at a place of the window.
  TRGBA At(const TRgbImage& image, int32_t x, int32_t y);
  // Text drawn in the row at that place (a light pixel).
  bool Light(const TRgbImage& image, int32_t x, int32_t y, int32_t h);
  // Replaces text in the working folder's games list.
  void EditGames(const std::string& from, const std::string& to);

  CResData m_Base;
};
