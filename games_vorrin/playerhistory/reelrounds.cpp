#include "reelrounds.h"

#include "gamehistorydisplay.h"
#include "historyrecord.h"
#include "historyrow.h"
#include "historyscript.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"

int32_t xReadReelWinTexts(CResData* script, const char* viewName, SReelWinTexts& texts) {
  CHistoryDataChunk data(script);
  if (!data.In()) return 1;
  if (!data.Find("WINSTR")) {
    xprintf("%s::ParseHistoryData: Unable to find WINSTR in resource file.", viewName);
    return 0;
  }
  for (int32_t i = 0; i < REEL_WIN_TEXTS; ++i) {
    const char* text = i < script->GetNumStrings() ? script->GetString(i) : nullptr;
    if (!text) {
      xprintf("%s::ParseHistoryData: Unable to read WINSTR, string nr %d.", viewName, i);
      return 0;
    }
    texts.m_Texts[i] = text;
  }
  return 1;
}

int32_t CReelRounds::Header(CGameHistoryDisplay& view, CLList& rows) {
  if (!view.AppendHeaderRow(rows, m_pViewName)) return 0;
  m_RoundCounter = 0;
  return xReadReelWinTexts(view.GetLocalResources(), m_pViewName, m_WinTexts);
}

int32_t CReelRounds::Round(CGameHistoryDisplay& view, THistoryRecord* record, CLList& rows) {
  if (record->m_Kind != HISTORY_KIND_ROUND) return 1;
  const int32_t round = ++m_RoundCounter;
  const char* text = record->RoundText();
  char coins[HISTORY_VALUE_SIZE];
  GetKeyString(text, "COINS=", coins);
  view.AddCell(std::to_string(round).c_str(), nullptr);
  view.AddCell(record->m_Name, nullptr);
  view.AddCell(view.Money(text, "DEN=").c_str(), nullptr);
  view.AddCell(coins, nullptr);
  view.AddCell(view.Money(text, "BET=").c_str(), nullptr);
  view.AddCell(m_WinTexts.Of(GetKeyLong(text, "WINID=")).c_str(), nullptr);
  view.AddCell(view.Money(text, "WIN=").c_str(), nullptr);
  view.AddCell(view.Money(text, "NEWBAL=").c_str(), nullptr);
  view.AppendRoundRow(record, rows);
  record->m_Value = round;
  return 1;
}
