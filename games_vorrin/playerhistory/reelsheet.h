// A sheet of reel images named by a history script (the picture's file and the size of one
// image), loaded so that its images can be cut into a view's bitmaps.
#pragma once

#include <cstdint>
#include <memory>

class CBitmap;
class CBitmapList;
class CHistoryDataChunk;

inline constexpr int32_t REELSHEET_PATH_SIZE = 129;  // 128 characters and the NUL

class CReelSheet {
 public:
  CReelSheet();
  ~CReelSheet();
  CReelSheet(const CReelSheet&) = delete;
  CReelSheet& operator=(const CReelSheet&) = delete;

  // The file of fileKey and the image size of widthKey and heightKey read where data searches,
  // the picture loaded; 0, with "<view>::InitGraphics: ..." when a key is missing or the picture
  // fails.
  int32_t Load(CHistoryDataChunk& data, const char* view, const char* fileKey, const char* widthKey,
               const char* heightKey);
  // A copy of the image at column, row of the sheet in bitmaps; null when it cannot be made.
  CBitmap* Cut(CBitmapList& bitmaps, int32_t column, int32_t row) const;

  int32_t Width() const { return m_Width; }
  int32_t Height() const { return m_Height; }

 private:
  std::unique_ptr<CBitmap> m_pPicture;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
};
