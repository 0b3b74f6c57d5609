// Pictures of a road: a region of what the player sees, whether two pictures differ there (outside
// the pixels that move on their own), and the pictures a road keeps for docs/ or for a failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/png.h"

// A rectangle of a picture, left and top inside, right and bottom outside.
struct SRoadRect {
  int32_t m_Left = 0, m_Top = 0, m_Right = 0, m_Bottom = 0;
  bool Empty() const { return m_Right <= m_Left || m_Bottom <= m_Top; }
};

// The pixels a picture is not judged by: those that changed while nobody touched anything (a time
// bar, a news line, a card in flight).
class CRoadMask {
 public:
  // Counts the pixels in which the two pictures differ; a pixel seen changing `times` times is
  // masked (a one-time redraw is no motion of its own).
  explicit CRoadMask(int32_t times = 2) : m_Times(times) {}
  void Learn(const TRgbImage& a, const TRgbImage& b);
  // Masks the rectangle as a whole (inside a picture of the size learned).
  void Cover(const SRoadRect& rect);
  bool Masked(int32_t x, int32_t y) const;
  size_t Count() const;

 private:
  int32_t m_Times;
  int32_t m_Width = 0, m_Height = 0;
  std::vector<uint8_t> m_Bits;  // changes seen, up to m_Times
};

// The part of the picture inside the rectangle (cut to the picture).
TRgbImage RoadCrop(const TRgbImage& picture, const SRoadRect& rect);
// RoadCrop of what the headless window shows now (ShownPicture), copying only that part.
TRgbImage RoadShownCrop(const SRoadRect& rect);
// The count of pixels inside the rectangle (the whole picture when it is empty) that differ,
// leaving out those the mask holds. Pictures of different sizes differ everywhere.
int64_t RoadDifference(const TRgbImage& a, const TRgbImage& b, const SRoadRect& rect = {},
                       const CRoadMask* mask = nullptr);
// Whether the small picture stands in the large one at (x, y), pixel for pixel.
bool RoadPictureAt(const TRgbImage& large, const TRgbImage& small, int32_t x, int32_t y);

// The program's screen may sit inside a larger window (the headless backend's is larger): a
// point of the screen (of ShownPicture) in the window's client area, where clicks land.
void RoadWindowPoint(int32_t screenX, int32_t screenY, int32_t& windowX, int32_t& windowY);
// The screen's size (its mode), 800 x 600 when no screen runs.
void RoadScreenSize(int32_t& width, int32_t& height);

// Writes the picture as name (a PNG) into the folder VORRIN_ROAD_SHOTS names; nothing without
// one. False only when a picture was asked for and could not be written.
bool RoadKeepShot(const std::string& name, const TRgbImage& picture);
// The folder of kept pictures ("" when none is asked for).
std::string RoadShotFolder();
