/*
 * Shows keno history: a table row per round with denomination, round, hits, win and new balance,
 * and two boards of lit numbers for the picked round. InitGraphics loads the controls, then
 * ReadNumberMap scans the 8-bit number map into m_Areas, one rectangle per number, and each board
 * control gets a bitmap of its own size. ShowRound reads the picks and the draw from the first
 * round text, and DrawBoard copies the display picture onto a board, then each marked number's
 * rectangle from the on or hit picture. m_RoundCounter numbers the rows and restarts with each
 * header.
 */
#include "kenohistory.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "historyrecord.h"
#include "historyscript.h"
#include "ostrel/containers/llist.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"

namespace {
// The board's bitmap carries no key: the controls draw it as it is.
constexpr uint32_t kBoardFlags = 4;

// The byte at (x, y); callers keep x and y inside the map. The 64-bit index keeps y * pitch from
// overflowing.
int32_t MapValue(const CBitmap& map, int64_t x, int64_t y) { return map.m_pData[y * map.m_Pitch + x]; }
}  // namespace

void xScanKenoMap(const CBitmap& map, int32_t x0, int32_t y0, int32_t w, int32_t h,
                  SKenoArea (&areas)[KENO_NUMBERS + 1]) {
  // Every area is cleared first, so a bad map or an empty part leaves all numbers without an area.
  for (SKenoArea& a : areas) a = SKenoArea();
  if (!map.m_pData || map.m_BitsPerPixel != 8 || w < 1 || h < 1) return;
  // The part asked for, cut to the map: the scan never reads a pixel the map does not have.
  const int64_t left = std::max<int64_t>(x0, 0), top = std::max<int64_t>(y0, 0);
  const int64_t right = std::min<int64_t>(int64_t{x0} + w, map.m_Width);
  const int64_t bottom = std::min<int64_t>(int64_t{y0} + h, map.m_Height);
  // Only the first pixel met of each number sets its area; later pixels of that value are stepped
  // over one at a time.
  bool found[KENO_NUMBERS + 1] = {};
  for (int64_t y = top; y < bottom; ++y) {
    for (int64_t x = left; x < right;) {
      const int32_t n = MapValue(map, x, y);
      if (n < 1 || n > KENO_NUMBERS || found[n]) {
        ++x;
        continue;
      }
      // The area is the run to the right along this row and the run down this column, so it
      // matches the number's shape only when the map draws a rectangle. E.g. value 7 first met at
      // (10, 4) with 12 equal pixels to the right and 9 down gives {10 - x0, 4 - y0, 12, 9}.
      int64_t width = 1, height = 1;
      while (x + width < right && MapValue(map, x + width, y) == n) ++width;
      while (y + height < bottom && MapValue(map, x, y + height) == n) ++height;
      // Stored relative to (x0, y0), not to the part cut to the map, so a part starting left of or
      // above the map still gives board coordinates.
      areas[n] = {static_cast<int32_t>(x - x0), static_cast<int32_t>(y - y0), static_cast<int32_t>(width),
                  static_cast<int32_t>(height)};
      found[n] = true;
      // Skips the run, whose pixels would now only be stepped over as already found.
      x += width;
    }
  }
}

CKenoHistory::CKenoHistory(CResData* res, GamestxtCFVModule* game) : CGameHistoryDisplay(res, game) {}
CKenoHistory::~CKenoHistory() = default;

// A null record starts the table; the counter is reset only after the header row was appended.
int32_t CKenoHistory::ParseHistoryData(THistoryRecord* record, CLList& rows) {
  if (record) return CGameHistoryDisplay::ParseHistoryData(record, rows);
  if (!AppendHeaderRow(rows, "CKenoHistory")) return 0;
  m_RoundCounter = 0;
  return 1;
}

// Records of other kinds add no row but still count as handled.
int32_t CKenoHistory::HandleRoundData(THistoryRecord* record, CLList& rows) {
  if (record->m_Kind != HISTORY_KIND_ROUND) return 1;
  const char* text = record->RoundText();
  char round[HISTORY_VALUE_SIZE], hits[HISTORY_VALUE_SIZE];
  GetKeyString(text, "ROUND=", round);
  GetKeyString(text, "HITS=", hits);
  AddCell(std::to_string(++m_RoundCounter).c_str(), nullptr);
  AddCell(record->m_Name, nullptr);
  AddCell(Money(text, "DEN=").c_str(), nullptr);
  AddCell(round, nullptr);
  AddCell(hits, nullptr);
  AddCell(Money(text, "WIN=").c_str(), nullptr);
  AddCell(Money(text, "NEWBAL=").c_str(), nullptr);
  AppendRoundRow(record, rows);
  return 1;
}

// The item bmKeMap holds the file as value 0 and x0, y0, w, h as values 1..4; the r.GetLong reads
// rely on FindString leaving the cursor on that item.
int32_t CKenoHistory::ReadNumberMap() {
  CResData& r = *GetLocalResources();
  CHistoryDataChunk data(&r);
  if (!data.EnterFirstChunk()) {
    xprintf("CKenoHistory::InitGraphics: Unable to enter data chunk.");
    return 0;
  }
  const char* file = data.FindString("bmKeMap");
  int32_t x0 = 0, y0 = 0, w = 0, h = 0;
  if (!file || !r.GetLong(1, &x0) || !r.GetLong(2, &y0) || !r.GetLong(3, &w) || !r.GetLong(4, &h)) {
    xprintf("CKenoHistory::InitGraphics: Unable to read bmKeMap from resource.");
    return 0;
  }
  char path[KENO_MAP_PATH_SIZE];
  // A longer name is cut to 256 characters.
  std::snprintf(path, sizeof path, "%s", file);
  // The map is freed on every return; only the scanned areas are kept.
  std::unique_ptr<CBitmap> map(new (std::nothrow) CBitmap);
  if (!map || !map->Load(path, 0)) {
    xprintf("CKenoHistory::InitGraphics: Unable to load bitmap '%s'.", path);
    return 0;
  }
  // Only one byte a pixel holds the numbers; any other map would be read as colours.
  if (map->m_BitsPerPixel != 8 || map->m_BytesPerPixel != 1) {
    xprintf("CKenoHistory::InitGraphics: Bitmap '%s' is not a number map of 8 bits.", path);
    return 0;
  }
  xScanKenoMap(*map, x0, y0, w, h, m_Areas);
  return 1;
}

int32_t CKenoHistory::InitGraphics(CDialog* host) {
  if (!LoadControls(host, nullptr)) {
    xprintf("CKenoHistory::InitGraphics: Unable to load controls.");
    return 0;
  }
  if (!ReadNumberMap()) return 0;
  for (int32_t id : {IDC_KENOHIST_PICKS, IDC_KENOHIST_DRAW}) {
    CControlBase* board = FindControl(id);
    if (!board) {
      xprintf("CKenoHistory::InitGraphics: Unable to find control %d.", id);
      return 0;
    }
    int32_t w = 0, h = 0;
    board->GetSize(w, h);
    // A blank bitmap the size of the control, which DrawBoard fills for each round.
    CBitmap* face = GetBitmaps().Create(w, h);
    if (!face) {
      xprintf("CKenoHistory::InitGraphics: Unable to allocate bitmap.");
      return 0;
    }
    board->SetBitmap(face, nullptr, nullptr, nullptr);
    board->SetFlag(kBoardFlags);
  }
  SetControlState(-1, XGUI_HIDDEN);
  return 1;
}

// Lit numbers are copied from the hit picture where hit, else from the on picture, at the same
// place in picture and board. A missing picture stops the loop, leaving later numbers unlit; a
// number without an area is skipped.
void CKenoHistory::DrawBoard(int32_t board, const bool (&lit)[KENO_NUMBERS + 1], const bool (&hit)[KENO_NUMBERS + 1]) {
  CControlBase* c = FindControl(board);
  CBitmap* face = c ? c->GetLook().m_pBitmaps[LOOK_NORMAL] : nullptr;
  const CResData* local = GetLocalResources();
  CBitmap* display = local ? local->GetBm("bmKeDisplay", nullptr, nullptr) : nullptr;
  if (!face || !display) return;
  // The whole display picture is laid down first, covering the previous round's numbers.
  face->Blt(display, 0, 0, 0, 0, face->m_Width, face->m_Height, 0, 1, 0);
  CBitmap* on = local->GetBm("bmMiddleOn", nullptr, nullptr);
  CBitmap* hitPicture = local->GetBm("bmMiddleHit", nullptr, nullptr);
  for (int32_t n = 1; n <= KENO_NUMBERS; ++n) {
    if (!lit[n]) continue;
    CBitmap* from = hit[n] ? hitPicture : on;
    if (!from) break;
    const SKenoArea& a = m_Areas[n];
    if (a.m_Width > 0) face->Blt(from, a.m_X, a.m_Y, a.m_X, a.m_Y, a.m_Width, a.m_Height, 0, 1, 0);
  }
  c->Validate();
}

void CKenoHistory::ShowRound(CBitmap*, int32_t, int32_t, CLList& records) {
  const char* text = FirstRoundText(records);
  const CResData* local = GetLocalResources();
  if (!text || !local || !local->GetBm("bmKeDisplay", nullptr, nullptr)) return;
  int32_t picks[KENO_NUMBERS], drawn[KENO_NUMBERS];
  // Each value is checked to 1..80 before it is marked, so repeats mark once and stray values are
  // dropped.
  const int32_t pickCount = GetKeyLongs(text, "PLYNUM=", picks, KENO_NUMBERS, "+");
  const int32_t drawnCount = GetKeyLongs(text, "WINNUM=", drawn, KENO_NUMBERS, "+");
  bool picked[KENO_NUMBERS + 1] = {}, wasDrawn[KENO_NUMBERS + 1] = {}, none[KENO_NUMBERS + 1] = {};
  for (int32_t i = 0; i < pickCount; ++i)
    if (picks[i] >= 1 && picks[i] <= KENO_NUMBERS) picked[picks[i]] = true;
  for (int32_t i = 0; i < drawnCount; ++i)
    if (drawn[i] >= 1 && drawn[i] <= KENO_NUMBERS) wasDrawn[drawn[i]] = true;
  // The picks board lights its hits from the draw; the draw board gets none, so every drawn number
  // shows the on picture.
  DrawBoard(IDC_KENOHIST_PICKS, picked, wasDrawn);
  DrawBoard(IDC_KENOHIST_DRAW, wasDrawn, none);
  SetControlState(-1, XGUI_RELEASED);
}
