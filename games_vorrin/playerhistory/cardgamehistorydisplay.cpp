/*
 * Cuts the 53 card pictures out of the history script's card texture and draws them for the card
 * games' round views. LoadCardList must run before MakeCardControls, since the controls' bitmaps
 * are sized from the card width, height and spacing it sets. ShowCardsInControl clears such a
 * bitmap and fans a hand into it through DrawCards, while ShowCard and ShowCardPicture put a
 * single picture on a control. Card codes reach a picture only through GetCardBitmap's range
 * check.
 */
#include "cardgamehistorydisplay.h"

#include <algorithm>
#include <memory>
#include <new>

#include "historydraw.h"
#include "historyscript.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"

SHistoryCards xHistoryCards(const char* text, const char* key) {
  SHistoryCards cards;
  // Slot 0 takes the count that GetKeyLongs returns, and the codes fill slots 1 to 20, so a list
  // holds at most HISTORY_MAX_CARDS codes.
  cards.m_List[0] = GetKeyLongs(text, key, cards.m_List + 1, HISTORY_MAX_CARDS, "+");
  return cards;
}

std::vector<int32_t> xCardCodes(const char* text, const char* key, int32_t max, const char* delimiters) {
  // A negative max is taken as 0: the vector is empty and GetKeyLongs is not called.
  std::vector<int32_t> codes(static_cast<size_t>(std::max(max, 0)), -1);
  if (max > 0) GetKeyLongs(text, key, codes.data(), max, delimiters);
  return codes;
}

CCardGameHistoryDisplay::CCardGameHistoryDisplay(CResData* res, GamestxtCFVModule* game)
    : CGameHistoryDisplay(res, game) {}

CCardGameHistoryDisplay::~CCardGameHistoryDisplay() = default;

int32_t CCardGameHistoryDisplay::LoadCardList() {
  if (!LoadResDataLocal()) return 0;
  CResData& r = *GetLocalResources();
  const char* path = r.GetResString("STR_CARDSLOCATION", nullptr);
  if (!path) {
    xprintf("CCardGameHistoryDisplay::LoadCardList() Unable to get card texture path.");
    return 0;
  }
  std::unique_ptr<CBitmap> texture(new (std::nothrow) CBitmap);
  if (!texture || !texture->Load(path, 0)) {
    xprintf("CCardGameHistoryDisplay::LoadCardList() Unable to load card texture.");
    return 0;
  }

  int32_t joker = 0;
  m_CardSpacing = HISTORY_CARD_SPACING;
  {
    CHistoryDataChunk data(&r);
    // joker stays 0 unless "DECKHAVEJOKER" is present and its value reads; a present key whose
    // value fails to read also counts as no joker.
    if (data.Find("DECKHAVEJOKER") && !r.GetBool(0, &joker)) joker = 0;
    int32_t spacing = 0;
    // A negative spacing would draw the cards right to left off the picture: the default stands.
    if (data.FindLong("CARDSPACING", spacing) && spacing >= 0) m_CardSpacing = spacing;
  }

  const int32_t rows = joker ? 5 : 4;
  // Example: a texture 1040 by 400 without a joker gives cards 80 by 100; with the joker row, the
  // same texture gives cards 80 by 80.
  m_CardWidth = texture->m_Width / 13;
  m_CardHeight = texture->m_Height / rows;
  if (m_CardWidth < 1 || m_CardHeight < 1) {
    xprintf("CCardGameHistoryDisplay::LoadCardList() Card texture of %dx%d holds no cards.", texture->m_Width,
            texture->m_Height);
    return 0;
  }
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t column = 0; column < 13; ++column) {
      const int32_t index = row * 13 + column;
      // With five rows, only the fifth row's first picture is cut, as index 52, and the rest of
      // that row is never read.
      if (index >= HISTORY_CARDS) break;
      // A second call replaces the earlier pictures, each released through GetBitmaps().Free and
      // delete before its new copy is stored.
      if (m_pCards[index]) {
        GetBitmaps().Free(m_pCards[index]);
        delete m_pCards[index];
      }
      m_pCards[index] = GetBitmaps().CreateCopy(texture.get(), column * m_CardWidth, row * m_CardHeight, m_CardWidth,
                                                m_CardHeight);
      if (!m_pCards[index]) {
        xprintf("CCardGameHistoryDisplay::LoadCardList() Failed to allocate CBitmap object.");
        return 0;
      }
    }
  }
  return 1;
}

CBitmap* CCardGameHistoryDisplay::GetCardBitmap(int32_t index) const {
  return index >= 0 && index < HISTORY_CARDS ? m_pCards[index] : nullptr;
}

void CCardGameHistoryDisplay::DrawCards(const int32_t* list, int32_t size, CBitmap* target) const {
  if (!list || size < 1 || !target) return;
  // A negative count draws nothing; the count is capped at size - 1, so 21 slots allow at most 20
  // cards.
  const int32_t count = std::min(list[0], size - 1);
  for (int32_t i = 0; i < count; ++i) {
    CBitmap* card = GetCardBitmap(list[1 + i]);
    if (!card) continue;
    const int64_t x = int64_t{m_CardSpacing} * i;
    // The last card by list position is drawn whole; when that code is no card, the card before it
    // still stays cut to the spacing.
    if (i == count - 1) {
      xHistoryBlit(target, card, x, 0);
      continue;
    }
    // Only the part that the next card leaves visible.
    const int64_t width = std::min<int64_t>({m_CardSpacing, card->m_Width, int64_t{target->m_Width} - x});
    if (width > 0)
      target->Blt(card, 0, 0, static_cast<int32_t>(x), 0, static_cast<int32_t>(width), card->m_Height, 0, 1, 0);
  }
}

int32_t CCardGameHistoryDisplay::MakeCardControls(std::initializer_list<int32_t> ids) {
  // Example: spacing 14 and cards 71 wide give 14 x 19 + 71 = 337 pixels, room for 20 fanned
  // cards.
  const int32_t w = m_CardSpacing * (HISTORY_MAX_CARDS - 1) + m_CardWidth;
  for (int32_t id : ids)
    if (!SetControlBitmap(FindControl(id), w, m_CardHeight)) return 0;
  return 1;
}

void CCardGameHistoryDisplay::ShowCardsInControl(int32_t id, const SHistoryCards& cards) {
  CControlBase* c = FindControl(id);
  CBitmap* face = c ? c->GetLook().m_pBitmaps[LOOK_NORMAL] : nullptr;
  if (!face) return;
  ClearBitmap(face);
  DrawCards(cards.m_List, HISTORY_MAX_CARDS + 1, face);
  ClearPixel(face);
  c->Invalidate();
}

bool CCardGameHistoryDisplay::ShowCardPicture(int32_t id, CBitmap* picture) {
  CControlBase* c = FindControl(id);
  if (!c || !picture) return false;
  c->SetFlag(CNTRL_HASBITMAP);
  ShowControlBitmap(id, picture);
  return true;
}

bool CCardGameHistoryDisplay::ShowCard(int32_t id, int32_t code) {
  if (ShowCardPicture(id, GetCardBitmap(code))) return true;
  SetControlState(id, XGUI_HIDDEN);
  return false;
}
