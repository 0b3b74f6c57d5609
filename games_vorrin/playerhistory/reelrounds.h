// What the slot and reel games' views share: the result texts of "WINSTR" and the round row (round
// number, name, then the view's cells read from the round text), the round numbered in the
// record's value.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class CGameHistoryDisplay;
class CLList;
class CResData;
struct THistoryRecord;

inline constexpr int32_t REEL_WIN_TEXTS = 13;

// The result texts of a view: "WINSTR" values 0 .. count - 1.
class CWinTexts {
 public:
  // Reads them from the script's data chunk; 1 also when the script has no data chunk (then
  // there are none). 0, with "<view>::<step>: ..." when the item or one of its strings is missing
  // (missingText, when given, says the latter instead of the numbered text).
  int32_t Read(CResData* script, const char* viewName, int32_t count, const char* step = "ParseHistoryData",
               const char* missingText = nullptr);
  // Text id; text 0 for an id outside the table (empty when there are none).
  const std::string& Of(int32_t id) const;
  // Text id, or null outside the table.
  const std::string* At(int32_t id) const;
  int32_t Count() const { return static_cast<int32_t>(m_Texts.size()); }

 private:
  std::vector<std::string> m_Texts;
};

// A cell of a round row: the value of the key as money, as text, or the result text of its id.
enum class EReelCell { kMoney, kText, kWinText };
struct SReelCell {
  const char* m_pKey;
  EReelCell m_Kind;
};
// The reel games' row: denomination, coins, bet, result text, win, new balance.
inline constexpr std::initializer_list<SReelCell> REEL_ROUND_CELLS = {
    {"DEN=", EReelCell::kMoney},    {"COINS=", EReelCell::kText}, {"BET=", EReelCell::kMoney},
    {"WINID=", EReelCell::kWinText}, {"WIN=", EReelCell::kMoney},  {"NEWBAL=", EReelCell::kMoney}};

// The rows of a reel game's view: the header step and the round rows, counted.
class CReelRounds {
 public:
  // winTexts result texts are read at the header (none for 0); cells follow round and name.
  CReelRounds(const char* viewName, int32_t winTexts, std::initializer_list<SReelCell> cells = REEL_ROUND_CELLS)
      : m_pViewName(viewName), m_WinTextCount(winTexts), m_Cells(cells) {}
  // The header appended, the count reset, the result texts read; 0 when the header or the texts
  // fail.
  int32_t Header(CGameHistoryDisplay& view, CLList& rows);
  // The round row of a kind-5 record appended to rows, the record numbered with the round; other
  // kinds add nothing.
  int32_t Round(CGameHistoryDisplay& view, THistoryRecord* record, CLList& rows);
  const CWinTexts& WinTexts() const { return m_WinTexts; }

 private:
  const char* m_pViewName;
  int32_t m_WinTextCount;
  std::vector<SReelCell> m_Cells;
  CWinTexts m_WinTexts;
  int32_t m_RoundCounter = 0;
};
