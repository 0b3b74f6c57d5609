/*
 * Turns a table's stored setting values into its pop-up description, once as text and once as a
 * row of pictures. Both walks go through the game's settings in order and skip settings marked to
 * skip and those shown apart (type, position, chip denomination). They take the table's values
 * from slot 1 onward, one per setting kept. TableDescriptionPicture lays the pieces that
 * DescriptionPieces collects onto a canvas filled with the colour key.
 */
#include "casino/lobby/tabledescription.h"

#include <algorithm>
#include <vector>

#include "common/options/gametablesettings.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/blit.h"

namespace {
bool IsShownApart(CGameTableSettings& s) {
  return s.CurrentIsTableType() || s.CurrentIsTablePosition() || s.CurrentIsChipDenomination();
}

constexpr int32_t kPairGap = 2;     // between a setting's description and its value
constexpr int32_t kSettingGap = 12;  // between one setting and the next
const TRGBA kKey(255, 0, 255);

struct SPicturePiece {
  CBitmap* m_pBitmap;
  int32_t m_Width, m_Height, m_Gap;  // the gap before it
};

// The pictures of the settings the text describes, in the same order.
std::vector<SPicturePiece> DescriptionPieces(CGameTableSettings& settings,
                                             const std::array<int32_t, TABLE_PLAYER_SETTINGS>& tableValues) {
  std::vector<SPicturePiece> pieces;
  size_t slot = 1;
  for (int32_t more = settings.FirstItem(); more && settings.ItemExists(); settings.NextItem(0)) {
    // The slot advances only for a setting that is used, so it stays matched to the walk that
    // stored the values. Once the slots run out, the remaining settings are passed over.
    if (settings.SkipCurrent() || IsShownApart(settings) || slot >= tableValues.size()) continue;
    const int32_t index = settings.GetCurrentIndex(tableValues[slot++]);
    SPicturePiece description{nullptr, 0, 0, pieces.empty() ? 0 : kSettingGap};
    description.m_pBitmap = settings.GetCurrentDescriptionBitmap(&description.m_Width, &description.m_Height);
    SPicturePiece value{nullptr, 0, 0, kPairGap};
    value.m_pBitmap = settings.GetCurrentValueBitmap(index, &value.m_Width, &value.m_Height);
    // Without a description picture, the value takes the description's gap. A setting then still
    // sits 12 pixels from the one before, and the very first piece starts at 0.
    if (!description.m_pBitmap) value.m_Gap = description.m_Gap;
    for (const SPicturePiece& piece : {description, value})
      if (piece.m_pBitmap && piece.m_Width > 0 && piece.m_Height > 0) pieces.push_back(piece);
  }
  return pieces;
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
    // The line opens with the first non-skipped setting's description, even when that setting is
    // one shown apart.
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
  // For example, the values Low and 6 give "Desc Low / 6"; with no values, noValues follows the
  // description instead.
  if (values.empty()) values = noValues ? noValues : "";
  return first + " " + values;
}

std::unique_ptr<CBitmap> TableDescriptionPicture(CGameTableSettings& settings,
                                                 const std::array<int32_t, TABLE_PLAYER_SETTINGS>& tableValues,
                                                 int32_t width, int32_t height) {
  const std::vector<SPicturePiece> pieces = DescriptionPieces(settings, tableValues);
  // The top row stays the key: the control reads its colour key there.
  if (pieces.empty() || width <= 0 || height <= 1) return nullptr;
  int32_t rowWidth = 0;
  for (const SPicturePiece& piece : pieces) rowWidth += piece.m_Gap + piece.m_Width;
  auto canvas = std::make_unique<CBitmap>();
  if (!canvas->CreateRGB(width, height, 24, 8, 8, 8, 16, 8, 0, 0) || !canvas->Fill(&kKey)) return nullptr;
  // Centres the row: on a 100-pixel canvas a 60-pixel row starts at x 20, and a row wider than the
  // canvas starts at 0.
  int32_t x = std::max(0, (width - rowWidth) / 2);
  for (const SPicturePiece& piece : pieces) {
    x += piece.m_Gap;
    // Pieces are aligned to the bottom and clipped to height - 1 rows, keeping their lower part,
    // so row 0 keeps the key.
    const int32_t h = std::min(piece.m_Height, height - 1);
    canvas->Blt(piece.m_pBitmap, 0, piece.m_Height - h, x, height - h, std::min(piece.m_Width, width - x), h,
                BLT_MODE_KEY, 0, 0);
    x += piece.m_Width;
    if (x >= width) break;
  }
  return canvas;
}
