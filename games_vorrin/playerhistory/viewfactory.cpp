/*
 * Maps a game type to the history view that shows it. g_Views lists each view class by name with
 * up to three type ids and a maker; KindOf finds the entry for a type, and creation goes through
 * that entry's maker. xSetHistoryViewMaker can replace a maker by the view's name, changing what
 * every later xCreateHistoryView call makes for all of that entry's types.
 */
#include "viewfactory.h"

#include <new>

#include "blackjackhistory.h"
#include "caribbeanhistory.h"
#include "crapshistory.h"
#include "fivereelhistory.h"
#include "fourreelhistory.h"
#include "jbshistory.h"
#include "kenohistory.h"
#include "minibaccarathistory.h"
#include "paigowhistory.h"
#include "moneywheelhistory.h"
#include "roulettehistory.h"
#include "slotcorehistory.h"
#include "slothistory.h"
#include "tqhistory.h"
#include "videopokerhistory.h"
#include "warhistory.h"
#include "gamehistorydisplay.h"
#include "ostrel/base/xstring.h"

namespace {
struct SViewKind {
  const char* m_pName;
  // Shorter lists are padded with 0 by aggregate initialisation.
  int32_t m_Types[3];  // 0 ends the list
  THistoryViewMaker m_Maker;
};

// Not const, since xSetHistoryViewMaker rewrites m_Maker.
SViewKind g_Views[] = {
    {"CRouletteHistory", {1010, 1100, 2010}, xMakeHistoryView<CRouletteHistory>},
    {"CBlackJackHistory", {1020, 1021, 1022}, xMakeHistoryView<CBlackJackHistory>},
    {"CGp2History", {1040}, xMakeHistoryView<CGp2History>},
    {"CVideoPokerHistory", {1060, 1061, 2060}, xMakeHistoryView<CVideoPokerHistory>},
    {"CCarribbeanHistory", {1070}, xMakeHistoryView<CCarribbeanHistory>},
    {"CSlotHistory", {1080}, xMakeHistoryView<CSlotHistory>},
    {"CKenoHistory", {1090}, xMakeHistoryView<CKenoHistory>},
    {"CWarHistory", {1110}, xMakeHistoryView<CWarHistory>},
    {"CPaigowPokerHistory", {2030}, xMakeHistoryView<CPaigowPokerHistory>},
    {"CCrapsHistory", {2040}, xMakeHistoryView<CCrapsHistory>},
    {"CMiniBaccaratHistory", {2050, 2080}, xMakeHistoryView<CMiniBaccaratHistory>},
    {"C4rdHistory", {2130}, xMakeHistoryView<C4rdHistory>},
    {"C5dHistory", {2150}, xMakeHistoryView<C5dHistory>},
    {"CMoneyWheelHistory", {2200}, xMakeHistoryView<CMoneyWheelHistory>},
    {"CJbsHistory", {2230, 2260, 2270}, xMakeHistoryView<CJbsHistory>},
    {"CSlotCoreHistory", {2250}, xMakeHistoryView<CSlotCoreHistory>},
    {"CTqHistory", {2290}, xMakeHistoryView<CTqHistory>},
};

const SViewKind* KindOf(int32_t type) {
  // Type 0 is rejected first so it cannot match the zero padding.
  if (type == 0) return nullptr;
  for (const SViewKind& kind : g_Views)
    for (int32_t t : kind.m_Types)
      if (t == type) return &kind;
  return nullptr;
}
}  // namespace

CGameHistoryDisplay* xCreateHistoryView(int32_t type, CResData* res, GamestxtCFVModule* game) {
  const SViewKind* kind = KindOf(type);
  // Null for an unknown type or for an entry whose maker was set to null.
  return kind && kind->m_Maker ? kind->m_Maker(res, game) : nullptr;
}

int32_t xHasHistoryViewMaker(int32_t type) {
  const SViewKind* kind = KindOf(type);
  return kind && kind->m_Maker ? 1 : 0;
}

THistoryViewMaker xSetHistoryViewMaker(const char* viewName, THistoryViewMaker maker) {
  for (SViewKind& kind : g_Views) {
    // A null viewName matches no entry.
    if (!viewName || xStrcmp(kind.m_pName, viewName) != 0) continue;
    const THistoryViewMaker old = kind.m_Maker;
    kind.m_Maker = maker;
    // Returns the previous maker; null comes back both when no name matches and when the old maker
    // was null.
    return old;
  }
  return nullptr;
}
