// The base of the card games' round views: the cards cut from the texture that the history
// script names ("STR_CARDSLOCATION"; 13 columns by rank, 4 rows by suit, a fifth row whose first
// picture is the joker with "DECKHAVEJOKER"), and cards laid out side by side ("CARDSPACING").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "gamehistorydisplay.h"

inline constexpr int32_t HISTORY_CARDS = 53;  // suit x 13 + rank; 52 the joker
inline constexpr int32_t HISTORY_JOKER = 52;
inline constexpr int32_t HISTORY_CARD_SPACING = 14;
// Cards a hand may show.
inline constexpr int32_t HISTORY_MAX_CARDS = 20;

// The cards of a card list ("3+16+40"): a count, then at most HISTORY_MAX_CARDS codes.
struct SHistoryCards {
  int32_t m_List[HISTORY_MAX_CARDS + 1] = {};
  int32_t Count() const { return m_List[0]; }
};
// The cards of key in text.
SHistoryCards xHistoryCards(const char* text, const char* key);
// max codes of key in text split at the delimiters; the places past those read hold -1.
std::vector<int32_t> xCardCodes(const char* text, const char* key, int32_t max, const char* delimiters);

class CCardGameHistoryDisplay : public CGameHistoryDisplay {
 public:
  CCardGameHistoryDisplay(CResData* res, GamestxtCFVModule* game);
  ~CCardGameHistoryDisplay() override;

  // Cuts the cards from the texture; 1 on success.
  int32_t LoadCardList();
  // Card index's picture; null outside 0 .. 52 or when it was not cut.
  CBitmap* GetCardBitmap(int32_t index) const;
  // list holds a count, then that many card indices (size: the values list holds, so the count
  // is never read past it). Card i of the list is drawn at (spacing x i, 0), cut to the spacing
  // in width except the last, which is drawn whole; indices outside 0 .. 52 are skipped.
  void DrawCards(const int32_t* list, int32_t size, CBitmap* target) const;

  // The control shows the picture (every state, its size, drawn from its bitmap); false without
  // the control or the picture.
  bool ShowCardPicture(int32_t id, CBitmap* picture);
  // The same with the card of the code; a code that is no card hides the control.
  bool ShowCard(int32_t id, int32_t code);

  // Each control gets a bitmap of the view with room for HISTORY_MAX_CARDS fanned cards; 0 when
  // a control is missing or a bitmap cannot be made.
  int32_t MakeCardControls(std::initializer_list<int32_t> ids);
  // The control's bitmap cleared, the cards drawn into it, the key pixel set.
  void ShowCardsInControl(int32_t id, const SHistoryCards& cards);

  int32_t GetCardWidth() const { return m_CardWidth; }
  int32_t GetCardHeight() const { return m_CardHeight; }
  int32_t GetCardSpacing() const { return m_CardSpacing; }

 private:
  CBitmap* m_pCards[HISTORY_CARDS] = {};
  int32_t m_CardWidth = 0;
  int32_t m_CardHeight = 0;
  int32_t m_CardSpacing = HISTORY_CARD_SPACING;
};
