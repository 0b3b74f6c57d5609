/*
 * Shows slot history rounds. The row cells come from a CReelRounds that reads no result texts.
 * InitGraphics builds the reel picture from the script's SlotReels2D sizes, Reel<j> strips, Row<r>
 * places and PayLine<n> chunks, in that order, because the strips and symbol statics need the reel
 * counts and sizes read first; every position is offset by DisplayArea. ShowRound then reads the
 * ";REELS=" stops and shows each visible symbol from its reel strip. It also shows or hides the
 * payline cells and win markers by NUMPL= and the PL<p>= values.
 */
#include "slotcorehistory.h"

#include <string>

#include "historyrecord.h"
#include "historyscript.h"
#include "ostrel/containers/llist.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"

// No result texts are read (count 0), and the cells carry NUMPL= and TOTWIN= in place of the reel
// default's WINID= and WIN=.
CSlotCoreHistory::CSlotCoreHistory(CResData* res, GamestxtCFVModule* game)
    : CGameHistoryDisplay(res, game),
      m_Rounds("CSlotCoreHistory", 0,
               {{"DEN=", EReelCell::kMoney},
                {"COINS=", EReelCell::kText},
                {"NUMPL=", EReelCell::kText},
                {"BET=", EReelCell::kMoney},
                {"TOTWIN=", EReelCell::kMoney},
                {"NEWBAL=", EReelCell::kMoney}}) {}
CSlotCoreHistory::~CSlotCoreHistory() = default;

int32_t CSlotCoreHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  if (record) return CGameHistoryDisplay::ParseHistoryData(record, rows);
  return m_Rounds.Header(*this, rows);
}

int32_t CSlotCoreHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  return m_Rounds.Round(*this, record, rows);
}

CControlBase* CSlotCoreHistory::GetSymbolStatic(int32_t r, int32_t j) const {
  if (r < 0 || r >= GetNumSymbolRows() || j < 0 || j >= m_NumReels) return nullptr;
  // Symbol statics are stored row by row: with 5 reels, row 2 reel 3 is index 13.
  const size_t at = static_cast<size_t>(r) * static_cast<size_t>(m_NumReels) + static_cast<size_t>(j);
  return at < m_SymbolStatics.size() ? m_SymbolStatics[at] : nullptr;
}

CControlBase* CSlotCoreHistory::GetPaylineCell(int32_t p, int32_t k) const {
  // GetPaylineCells returns 0 for a payline outside the list, so this check also covers p.
  if (k < 0 || k >= GetPaylineCells(p)) return nullptr;
  return m_Paylines[static_cast<size_t>(p)].m_Cells[static_cast<size_t>(k)];
}

int32_t CSlotCoreHistory::GetPaylineCells(int32_t p) const {
  return p >= 0 && p < GetNumPaylines() ? static_cast<int32_t>(m_Paylines[static_cast<size_t>(p)].m_Cells.size()) : 0;
}

int32_t CSlotCoreHistory::Missing(const std::string& item) {
  xprintf("CSlotCoreHistory::InitGraphics: Could not find item '%s' in resource file.", item.c_str());
  return 0;
}

CControlBase* CSlotCoreHistory::MakeStatic(int32_t& nextId, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The id is used up even when no control is made; ids at or above SLOTCORE_WIN_MARKER are kept
  // for the win markers.
  const int32_t id = nextId++;
  CControlBase* made = id < SLOTCORE_WIN_MARKER ? AddPlacedStatic(id, x, y, w, h, SLOTCORE_STATIC_FLAGS) : nullptr;
  if (!made) xprintf("CSlotCoreHistory::InitGraphics: Failed to create static control. (%d)", id);
  return made;
}

int32_t CSlotCoreHistory::ReadReelSizes(CHistoryDataChunk& data) {
  if (!data.EnterChunk("SlotReels2D")) return Missing("SlotReels2D");
  const struct {
    const char* m_Key;
    int32_t* m_pValue;
    int32_t m_Max;
  } sizes[] = {{"NumReels", &m_NumReels, SLOTCORE_MAX_REELS},
               {"NumReelPositions", &m_NumPositions, SLOTCORE_MAX_POSITIONS},
               {"NumVisibleSymbols", &m_NumVisible, SLOTCORE_MAX_VISIBLE},
               {"SymbolWidth", &m_SymbolWidth, INT32_MAX},
               {"SymbolHeight", &m_SymbolHeight, INT32_MAX},
               {"NumSymbols", &m_NumSymbols, SLOTCORE_MAX_SYMBOLS}};
  for (const auto& s : sizes) {
    if (!data.FindLong(s.m_Key, *s.m_pValue)) return Missing(s.m_Key);
    // Every size must be at least 1, so the modulo by the position count in ShowSymbol and the
    // sized vectors are never empty.
    if (*s.m_pValue < 1 || *s.m_pValue > s.m_Max) {
      xprintf("CSlotCoreHistory::InitGraphics: %s of %d refused.", s.m_Key, *s.m_pValue);
      return 0;
    }
  }
  // One transparency flag per symbol number, which ShowSymbol indexes by the symbol read from the
  // strip.
  m_Transparency.assign(static_cast<size_t>(m_NumSymbols), 0);
  if (!data.FindLongs("SymbolTransparency", m_Transparency.data(), m_NumSymbols)) return Missing("SymbolTransparency");
  data.LeaveChunk();
  return 1;
}

int32_t CSlotCoreHistory::ReadStrips(CHistoryDataChunk& data) {
  // Each reel's strip holds one symbol number per reel position, read from Reel0, Reel1 and so on.
  m_Strips.assign(static_cast<size_t>(m_NumReels), std::vector<uint32_t>(static_cast<size_t>(m_NumPositions)));
  for (int32_t j = 0; j < m_NumReels; ++j) {
    const std::string name = "Reel" + std::to_string(j);
    if (!data.FindULongs(name.c_str(), m_Strips[static_cast<size_t>(j)].data(), m_NumPositions)) return Missing(name);
  }
  return 1;
}

int32_t CSlotCoreHistory::MakeSymbolStatics(CHistoryDataChunk& data) {
  // Each Row<r> item gives one x, y pair per reel, relative to the display area.
  std::vector<int32_t> places(2 * static_cast<size_t>(m_NumReels));
  for (int32_t r = 0; r < GetNumSymbolRows(); ++r) {
    const std::string name = "Row" + std::to_string(r);
    if (!data.FindLongs(name.c_str(), places.data(), 2 * m_NumReels)) return Missing(name);
    for (int32_t j = 0; j < m_NumReels; ++j) {
      CControlBase* symbol = MakeStatic(m_NextSymbolId, m_Area[0] + places[2 * static_cast<size_t>(j)],
                                        m_Area[1] + places[2 * static_cast<size_t>(j) + 1], m_SymbolWidth,
                                        m_SymbolHeight);
      if (!symbol) return 0;
      m_SymbolStatics.push_back(symbol);
    }
  }
  return 1;
}

int32_t CSlotCoreHistory::MakePayline(CHistoryDataChunk& data, int32_t p) {
  // The chunk name counts from 1, while the marker bitmap and id count from 0: payline 0 reads
  // PayLine1 and bmWinPayline0.
  const std::string name = "PayLine" + std::to_string(p + 1);
  if (!data.EnterChunk(name.c_str())) return Missing(name);
  CResData& r = *GetLocalResources();
  int32_t cells = 0;
  if (!data.FindLong("NumSymbols", cells)) return Missing("NumSymbols");
  // More cells than ids left below the markers cannot be made anyway.
  if (cells < 0 || cells > SLOTCORE_WIN_MARKER) {
    xprintf("CSlotCoreHistory::InitGraphics: %s of %d cells refused.", name.c_str(), cells);
    return 0;
  }
  std::vector<int32_t> places(2 * static_cast<size_t>(cells));
  if (!data.FindLongs("DestCoords", places.data(), 2 * cells)) return Missing("DestCoords");
  SPayline line;
  for (int32_t k = 0; k < cells; ++k) {
    int32_t w = 0, h = 0;
    // Cell k is sized by the bitmap GetBitmap returns for k once Bmp is found.
    CBitmap* picture = data.Find("Bmp") ? r.GetBitmap(k, &w, &h) : nullptr;
    if (!picture) return Missing("Bmp");
    CControlBase* cell = MakeStatic(m_NextCellId, m_Area[0] + places[2 * static_cast<size_t>(k)],
                                    m_Area[1] + places[2 * static_cast<size_t>(k) + 1], w, h);
    if (!cell) return 0;
    SetControlFace(cell, picture);
    line.m_Cells.push_back(cell);
  }
  int32_t marker[2] = {};
  if (!data.FindLongs("WinMarkerPos", marker, 2)) return Missing("WinMarkerPos");
  const std::string bitmap = "bmWinPayline" + std::to_string(p);
  int32_t w = 0, h = 0;
  CBitmap* picture = r.GetBm(bitmap.c_str(), &w, &h);
  if (!picture) return Missing(bitmap);
  // Win markers take ids from SLOTCORE_WIN_MARKER upward, above every symbol and cell id that
  // MakeStatic hands out.
  const int32_t id = SLOTCORE_WIN_MARKER + p;
  CControlBase* made = AddPlacedStatic(id, m_Area[0] + marker[0], m_Area[1] + marker[1], w, h, SLOTCORE_STATIC_FLAGS);
  if (!made) {
    xprintf("CSlotCoreHistory::InitGraphics: Failed to create static control. (%d)", id);
    return 0;
  }
  SetControlFace(made, picture);
  data.LeaveChunk();
  // A payline is kept only once all its cells and its marker exist.
  m_Paylines.push_back(std::move(line));
  return 1;
}

int32_t CSlotCoreHistory::MakePaylines(CHistoryDataChunk& data) {
  int32_t count = 0;
  if (!data.FindLong("NumPaylines", count)) return Missing("NumPaylines");
  if (count < 0 || count > SLOTCORE_MAX_PAYLINES) {
    xprintf("CSlotCoreHistory::InitGraphics: NumPaylines of %d refused.", count);
    return 0;
  }
  for (int32_t p = 0; p < count; ++p)
    if (!MakePayline(data, p)) return 0;
  return 1;
}

int32_t CSlotCoreHistory::InitGraphics(CDialog* host) {
  if (!LoadControls(host, nullptr)) return 0;
  {
    CHistoryDataChunk data(GetLocalResources());
    // A script without a data chunk builds no reels; the view still initialises, with its controls
    // hidden.
    if (data.In()) {
      if (!data.FindLongs("DisplayArea", m_Area, 4)) return Missing("DisplayArea");
      if (!ReadReelSizes(data) || !ReadStrips(data) || !MakeSymbolStatics(data) || !MakePaylines(data)) return 0;
    }
  }
  // Controls stay hidden until ShowRound releases them for a picked round.
  SetControlState(-1, XGUI_HIDDEN);
  return 1;
}

void CSlotCoreHistory::ShowSymbol(int32_t r, int32_t j, int32_t stop) {
  CControlBase* symbol = GetSymbolStatic(r, j);
  if (!symbol) return;
  const int64_t n = m_NumPositions;
  // Stops count from 1, and row r shows the symbol r places further along. With 20 positions, stop
  // 1 on row 0 reads position 0, and stop 0 wraps to 19.
  const auto position = static_cast<size_t>(((int64_t{stop} - 1 + r) % n + n) % n);
  const uint32_t m = m_Strips[static_cast<size_t>(j)][position];
  CBitmap* picture = nullptr;
  if (m < static_cast<uint32_t>(m_NumSymbols))
    picture = GetLocalResources()->GetBm(("bmSymbol" + std::to_string(m)).c_str(), nullptr, nullptr);
  // A symbol number off the script's symbols, or one without its picture, shows nothing.
  if (!picture) {
    symbol->SetState(XGUI_HIDDEN);
    return;
  }
  SetControlFace(symbol, picture);
  // picture is only set for m below m_NumSymbols, so this index stays within m_Transparency.
  if (m_Transparency[m])
    symbol->SetFlag(CNTRL_BMTRANS);
  else
    symbol->RemoveFlag(CNTRL_BMTRANS);
  symbol->Validate();
}

void CSlotCoreHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  const char* text = FirstRoundText(records);
  if (!text) return;
  SetControlState(-1, XGUI_RELEASED);
  // With no reels read, there is nothing to show beyond releasing the controls.
  if (m_NumReels < 1) return;
  std::vector<int32_t> stops(static_cast<size_t>(m_NumReels));
  // The key begins with ";": stops at the very start of the text are not the round's.
  if (GetKeyLongs(text, ";REELS=", stops.data(), m_NumReels, ",") != m_NumReels) return;
  // Reached only when exactly one stop per reel was read; otherwise the symbols keep their
  // previous faces.
  for (int32_t r = 0; r < GetNumSymbolRows(); ++r)
    for (int32_t j = 0; j < m_NumReels; ++j) ShowSymbol(r, j, stops[static_cast<size_t>(j)]);
  // An absent NUMPL= reads as -1, which hides the cells of every payline.
  const int32_t played = GetKeyLong(text, "NUMPL=");
  for (int32_t p = 0; p < GetNumPaylines(); ++p) {
    for (int32_t k = 0; k < GetPaylineCells(p); ++k)
      GetPaylineCell(p, k)->SetState(p < played ? XGUI_RELEASED : XGUI_HIDDEN);
    // A marker stays shown only when its PL<p>= value is 1 or more; an absent key gives -1 and
    // hides it. Payline 0 reads PL0=.
    if (GetKeyLong(text, ("PL" + std::to_string(p) + "=").c_str()) < 1) {
      SetControlState(SLOTCORE_WIN_MARKER + p, XGUI_HIDDEN);
      if (CControlBase* marker = FindControl(SLOTCORE_WIN_MARKER + p)) marker->Validate();
    }
  }
}
