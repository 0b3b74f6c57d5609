/*
 * Builds the round rows that reel views share. CReelRounds::Header appends the header, resets the
 * round count and fills a CWinTexts table from the script's WINSTR item. Each later Round call
 * numbers a round record and adds its cells. Header must run before the rounds, because it loads
 * the result texts that kWinText cells look up and restarts numbering at 1.
 */
#include "reelrounds.h"

#include "gamehistorydisplay.h"
#include "historyrecord.h"
#include "historyrow.h"
#include "historyscript.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"

int32_t CWinTexts::Read(CResData* script, const char* viewName, int32_t count, const char* step,
                        const char* missingText) {
  m_Texts.clear();
  CHistoryDataChunk data(script);
  if (!data.In()) return 1;
  // A data chunk without WINSTR is an error, unlike a script with no chunk at all.
  if (!data.Find("WINSTR")) {
    xprintf("%s::%s: Unable to find WINSTR in resource file.", viewName, step);
    return 0;
  }
  for (int32_t i = 0; i < count; ++i) {
    const char* text = i < script->GetNumStrings() ? script->GetString(i) : nullptr;
    if (!text) {
      if (missingText)
        xprintf("%s::%s: %s", viewName, step, missingText);
      else
        xprintf("%s::%s: Unable to read WINSTR, string nr %d.", viewName, step, i);
      // A missing string leaves the table empty rather than partly filled, so Of then yields the
      // empty text.
      m_Texts.clear();
      return 0;
    }
    m_Texts.emplace_back(text);
  }
  return 1;
}

const std::string& CWinTexts::Of(int32_t id) const {
  static const std::string none;
  if (const std::string* text = At(id)) return *text;
  return m_Texts.empty() ? none : m_Texts[0];
}

const std::string* CWinTexts::At(int32_t id) const {
  return id >= 0 && id < Count() ? &m_Texts[static_cast<size_t>(id)] : nullptr;
}

int32_t CReelRounds::Header(CGameHistoryDisplay& view, CLList& rows) {
  if (!view.AppendHeaderRow(rows, m_pViewName)) return 0;
  m_RoundCounter = 0;
  return m_WinTextCount > 0 ? m_WinTexts.Read(view.GetLocalResources(), m_pViewName, m_WinTextCount) : 1;
}

int32_t CReelRounds::Round(CGameHistoryDisplay& view, THistoryRecord* record, CLList& rows) {
  if (record->m_Kind != HISTORY_KIND_ROUND) return 1;
  // Pre-increment, so the first round after Header is numbered 1.
  const int32_t round = ++m_RoundCounter;
  const char* text = record->RoundText();
  view.AddCell(std::to_string(round).c_str(), nullptr);
  view.AddCell(record->m_Name, nullptr);
  for (const SReelCell& cell : m_Cells) {
    char value[HISTORY_VALUE_SIZE];
    switch (cell.m_Kind) {
      case EReelCell::kMoney:
        view.AddCell(view.Money(text, cell.m_pKey).c_str(), nullptr);
        break;
      case EReelCell::kText:
        GetKeyString(text, cell.m_pKey, value);
        view.AddCell(value, nullptr);
        break;
      case EReelCell::kWinText:
        // An absent or unreadable WINID= gives -1, which Of maps to text 0.
        view.AddCell(m_WinTexts.Of(GetKeyLong(text, cell.m_pKey)).c_str(), nullptr);
        break;
    }
  }
  view.AppendRoundRow(record, rows);
  record->m_Value = round;
  return 1;
}
