// What the two reel games' views share: the 13 result texts of "WINSTR" and the round row (round
// number, name, denomination, coins, bet, result text, win, new balance), the round numbered in
// the record's value.
#pragma once

#include <cstdint>
#include <string>

class CGameHistoryDisplay;
class CLList;
class CResData;
struct THistoryRecord;

inline constexpr int32_t REEL_WIN_TEXTS = 13;

struct SReelWinTexts {
  std::string m_Texts[REEL_WIN_TEXTS];
  // The text of a result id; text 0 for an id outside 0 .. 12.
  const std::string& Of(int32_t id) const { return m_Texts[id >= 0 && id < REEL_WIN_TEXTS ? id : 0]; }
};

// "WINSTR" of the script's data chunk into texts; 1 also when the script has no data chunk. 0,
// with "<view>::ParseHistoryData: ..." when the item or one of its strings is missing.
int32_t xReadReelWinTexts(CResData* script, const char* viewName, SReelWinTexts& texts);

// The rows of a reel game's view: the header step and the round rows, counted.
class CReelRounds {
 public:
  explicit CReelRounds(const char* viewName) : m_pViewName(viewName) {}
  // The header appended, the count reset, the result texts read; 0 when the header or the texts
  // fail.
  int32_t Header(CGameHistoryDisplay& view, CLList& rows);
  // The round row of a kind-5 record appended to rows, the record numbered with the round; other
  // kinds add nothing.
  int32_t Round(CGameHistoryDisplay& view, THistoryRecord* record, CLList& rows);

 private:
  const char* m_pViewName;
  SReelWinTexts m_WinTexts;
  int32_t m_RoundCounter = 0;
};
