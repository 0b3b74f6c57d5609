// A stake taller than the felt has room for stands as piles: a real player does not build one
// tower of twenty chips in front of his cards. Up to a pile's height it is one pile on its spot;
// taller, the largest chips stay in that pile and the rest stand in a second pile half a chip
// nearer the player and a little to the right, and a third, as far again nearer and a little to
// the left. Each pile stands lower than the one behind it, so none reaches the turn arrow or the
// cards.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "client/clienttable.h"
#include "common/widgets/chipstack.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/blit.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/globals.h"

namespace {
using TMoney = CBlackJackClientTable::TMoney;
}  // namespace

std::vector<CBlackJackClientTable::TMoney> CBlackJackClientTable::StakePiles(const TMoney& amount) const {
  if (amount.GetError() || amount.IsNegative() || amount.IsZero()) return {};
  // The chips of the amount, largest first, as the chip stack splits it (counted no further than
  // the piles need), and the fraction chip.
  constexpr size_t kPile = KAVO_PILE_CHIPS;
  const long whole = std::strtol(amount.GetString(), nullptr, 10);
  std::vector<long> chips;
  long left = whole;
  for (int32_t k = KAVO_CHIP_KINDS - 2; k >= 0 && chips.size() <= 2 * kPile; --k) {
    const long value = std::max<long>(1, static_cast<long>(m_ChipValues[k]));
    for (; left >= value && chips.size() <= 2 * kPile; left -= value) chips.push_back(value);
  }
  const size_t count = chips.size() + (left > 0 || !(amount == TMoney(whole)) ? 1 : 0);
  if (count <= kPile) return {amount};
  auto sum = [&](size_t from) {
    long total = 0;
    for (size_t i = from; i < from + kPile; ++i) total += chips[i];
    return TMoney(total);
  };
  if (count <= 2 * kPile) return {sum(0), amount - sum(0)};
  return {sum(0), sum(kPile), amount - sum(0) - sum(kPile)};
}

bool CBlackJackClientTable::MakeStakePicture(const TMoney& amount, CBitmap* target, SStakePicture& picture) {
  const std::vector<TMoney> piles = StakePiles(amount);
  if (!m_pChipStack || !target || piles.empty()) return false;
  const int32_t chipW = m_Layout.ChipXSize, chipH = m_Layout.ChipYSize;
  if (piles.size() == 1) {
    picture = {chipW, 0, 0, 0};
    return m_pChipStack->CreateChipBitmap(amount, target, picture.Height) && picture.Height > 0;
  }
  CBitmap parts[3];
  int32_t heights[3] = {};
  for (size_t i = 0; i < piles.size(); ++i)
    if (!m_pChipStack->CreateChipBitmap(piles[i], &parts[i], heights[i]) || heights[i] <= 0) return false;
  const int32_t count = static_cast<int32_t>(piles.size()), shift = KavoPileShift(chipW), step = KavoPileStep(chipH);
  picture.Left = count > 2 ? shift : 0;
  picture.Width = chipW + shift * (count - 1);
  picture.Below = step * (count - 1);
  picture.Height = 0;
  for (int32_t i = 0; i < count; ++i) picture.Height = std::max(picture.Height, heights[i] + picture.Below - step * i);
  if (!target->CreateRGB(picture.Width, picture.Height, 24, 8, 8, 8, 16, 8, 0, 0)) return false;
  const TRGBA green(0, 255, 0);
  target->Fill(&green);
  if (CScreenBase* screen = xCurrentScreen()) screen->MakeScreenFormat(target, 1);
  // Behind first: each pile nearer the player covers the foot of the one behind it.
  const int32_t column[3] = {picture.Left, picture.Left + shift, 0};
  for (int32_t i = 0; i < count; ++i) {
    const int32_t foot = picture.Height - picture.Below + step * i;
    target->Blt(&parts[i], 0, 0, column[i], foot - heights[i], chipW, heights[i], BLT_MODE_KEY, 0, 0);
  }
  return true;
}
