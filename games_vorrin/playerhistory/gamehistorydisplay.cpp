/*
 * Builds a play-history view's grid rows and keeps the controls it adds to the play-history
 * window. LoadResDataLocal loads the history script once, and ReadGameColumnData reads the column
 * widths and builds the header. Each round row is then built cell by cell into one pending row,
 * which EndRow or AppendRoundRow hands over. Every control, whether loaded by LoadControls or made
 * through Keep, passes AddOwnControl into m_Controls, which RemoveControls deletes. No control can
 * be added until LoadControls has set the window.
 */
#include "gamehistorydisplay.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "common/updater/gamestxtmodule.h"
#include "historyrecord.h"
#include "historyrow.h"
#include "historyscript.h"
#include "ostrel/base/xstring.h"
#include "ostrel/containers/llist.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/static.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "roundtext.h"

// The copy is given one byte less than the zero-filled path buffer. Without a game the id stays 0
// and the path stays empty, which LoadResDataLocal refuses.
CGameHistoryDisplay::CGameHistoryDisplay(CResData* res, GamestxtCFVModule* game) : m_pRes(res) {
  if (game) {
    m_GameId = game->GetGameid();
    if (const char* path = game->GetHistoryPath()) xStrncpy(m_HistoryPath, path, HISTORY_PATH_SIZE - 1);
  }
  if (const char* currency = res ? res->GetResString(HISTORY_CURRENCY_STRING) : nullptr)
    m_Translate.SetCurrency(currency);
}

CGameHistoryDisplay::~CGameHistoryDisplay() {
  // The kept controls leave the window and are deleted first, and the window is validated once.
  RemoveControls(-1);
  // Children of container controls stay with the factory dialog; they go before the script
  // whose pictures they show.
  CDialog::Destroy();
  m_pLocalRes.reset();
}

int32_t CGameHistoryDisplay::GetGameId() { return m_GameId; }
const char* CGameHistoryDisplay::GetHistoryResPath() { return m_HistoryPath; }
void CGameHistoryDisplay::HandleControl(int32_t, int32_t, int32_t, int32_t) {}

// Returns 1 at once when the script is already loaded, so "NUMBEROFROWSTODRAW" is read only once.
// On failure nothing is kept, and the next call tries again. The count is clamped: 5000 gives 1000
// and -3 gives 0.
int32_t CGameHistoryDisplay::LoadResDataLocal() {
  if (m_pLocalRes) return 1;
  std::unique_ptr<CResData> res(new (std::nothrow) CResData);
  if (!res) {
    xprintf("CGameHistoryDisplay::LoadResDataLocal: Out of memory.");
    return 0;
  }
  const char* path = GetHistoryResPath();
  if (!path || !*path || !res->Load(path)) {
    xprintf("CGameHistoryDisplay::LoadResDataLocal: Could not load res file.");
    return 0;
  }
  m_pLocalRes = std::move(res);
  CHistoryDataChunk data(m_pLocalRes.get());
  int32_t rows = 0;
  if (data.FindLong("NUMBEROFROWSTODRAW", rows)) m_RowsToDraw = std::clamp(rows, 0, HISTORY_MAX_ROWS_TO_DRAW);
  return 1;
}

// Value 0 is the column count, value 1 the row height, and values 2 onward are the widths: 3, 20,
// 100, 50, 80 gives widths 100, 50, 80 and height 20. The widths are checked in a local vector, so
// a refused script leaves the old widths and height in place.
bool CGameHistoryDisplay::ReadColumnData() {
  CHistoryDataChunk data(m_pLocalRes.get());
  CResData& r = *m_pLocalRes;
  int32_t count = 0, height = 0;
  if (!data.Find("COLUMNDATA") || !r.GetLong(0, &count) || !r.GetLong(1, &height)) return false;
  if (count < 1 || count > HISTORY_MAX_COLUMNS || height < 1 || height > HISTORY_MAX_ROW_HEIGHT) {
    xprintf("CGameHistoryDisplay::ReadGameColumnData: COLUMNDATA of %d columns of height %d refused.", count, height);
    return false;
  }
  std::vector<int32_t> widths(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    if (!r.GetLong(2 + i, &widths[static_cast<size_t>(i)]) || widths[static_cast<size_t>(i)] < 0 ||
        widths[static_cast<size_t>(i)] > HISTORY_MAX_COLUMN_WIDTH) {
      xprintf("CGameHistoryDisplay::ReadGameColumnData: COLUMNDATA width %d missing or out of bounds.", i);
      return false;
    }
  }
  m_ColumnWidths = std::move(widths);
  m_RowHeight = height;
  return true;
}

// "COLUMNBMP" wins over "COLUMNSTR". Columns beyond the last string get a null text and a null
// bitmap, which AddCell turns into empty cells. With neither entry the header has no cells.
void CGameHistoryDisplay::AddHeaderCells() {
  CHistoryDataChunk data(m_pLocalRes.get());
  CResData& r = *m_pLocalRes;
  const int32_t columns = GetColumnCount();
  if (data.Find("COLUMNBMP")) {
    for (int32_t i = 0; i < columns; ++i) AddCell(nullptr, r.GetBitmap(i, nullptr, nullptr));
  } else if (data.Find("COLUMNSTR")) {
    for (int32_t i = 0; i < columns; ++i) AddCell(i < r.GetNumStrings() ? r.GetString(i) : nullptr, nullptr);
  }
}

// Any half-built row is replaced by the header. The row background is kept for EndRow to give to
// round rows, while "topColumnColor" colours only the header. The index is reset afterwards so the
// first round row starts at column 0.
CHistoryRow* CGameHistoryDisplay::ReadGameColumnData() {
  if (!LoadResDataLocal() || !ReadColumnData()) return nullptr;
  m_pCurrentRow = std::make_unique<CHistoryRow>(m_RowHeight);
  m_ColumnIndex = 0;
  AddHeaderCells();

  TRGBA colour;
  m_HasRowBackground = m_pRes && m_pRes->GetCol("rowBgColor", &colour, 0);
  if (m_HasRowBackground) m_RowBackground = colour;
  CHistoryRow* header = m_pCurrentRow.release();
  m_ColumnIndex = 0;
  if (m_pRes && m_pRes->GetCol("topColumnColor", &colour, 0)) header->SetBackground(colour);
  header->SetHeader();
  return header;
}

// The column index walks the widths: with 3 columns the fourth call returns 0 until EndRow resets
// the index. The bitmap is used only when the text is null.
int32_t CGameHistoryDisplay::AddCell(const char* text, CBitmap* bitmap) {
  if (m_ColumnWidths.empty() || m_ColumnIndex >= m_ColumnWidths.size()) return 0;
  if (!m_pCurrentRow) m_pCurrentRow = std::make_unique<CHistoryRow>(m_RowHeight);
  m_pCurrentRow->AddCell(text, text ? nullptr : bitmap, m_ColumnWidths[m_ColumnIndex++]);
  return 1;
}

// The caller owns the returned row, and the index is reset even when no row was pending.
CHistoryRow* CGameHistoryDisplay::EndRow() {
  CHistoryRow* row = m_pCurrentRow.release();
  m_ColumnIndex = 0;
  if (row && m_HasRowBackground) row->SetBackground(m_RowBackground);
  return row;
}

int32_t CGameHistoryDisplay::IsRowComplete() {
  return m_pCurrentRow && !m_ColumnWidths.empty() && m_pCurrentRow->NumCells() == GetColumnCount() ? 1 : 0;
}

// The cursor goes to the top of the main chunk first, so the section is found whatever an earlier
// search left behind. The window is kept only once the section has been entered.
int32_t CGameHistoryDisplay::LoadControls(CDialog* host, const char* section) {
  if (!LoadResDataLocal()) {
    xprintf("CGameHistoryDisplay::LoadControls: Unable to load local res data.");
    return 0;
  }
  CResData& r = *m_pLocalRes;
  r.MainChunk();
  r.FirstItem();
  if (!host || !r.FindItem("{", section ? section : HISTORY_CONTROLS_SECTION) || !r.EnterChunk()) return 0;
  m_pHost = host;
  for (int32_t more = r.FirstItem(); more; more = r.NextItem(0)) {
    if (r.IsComment()) continue;
    // The builder adds what it makes to this dialog (and deletes what it refuses); the control
    // moves to the window, the children of a container stay here with their records.
    TGuiCtrl* record = CreateGuiCtrl(&r);
    if (!record) continue;
    // Taken out of this dialog before AddOwnControl hands it to the window and to m_Controls.
    RemoveGuiCntrl(record);
    AddOwnControl(record);
  }
  r.ExitChunk();
  return 1;
}

// Without a window the record is not taken and stays the caller's.
int32_t CGameHistoryDisplay::AddOwnControl(TGuiCtrl* record) {
  if (!m_pHost || !record) return 0;
  m_pHost->AddGuiCtrl(record, HISTORY_ADD_CONTROL);
  m_Controls.push_back(record);
  return 1;
}

CControlBase* CGameHistoryDisplay::FindControl(int32_t id) {
  for (TGuiCtrl* record : m_Controls)
    if (record->m_Id == id) return record->m_pCntrl;
  return nullptr;
}

// A single id changes only its first match.
void CGameHistoryDisplay::SetControlState(int32_t id, int32_t state) {
  for (TGuiCtrl* record : m_Controls)
    if (id == -1 || record->m_Id == id) {
      record->m_pCntrl->SetState(state);
      if (id != -1) return;
    }
}

// erase gives back the next position, so no record is skipped. A single id removes only its first
// match and returns without a redraw, while -1 empties the list and validates the window once.
void CGameHistoryDisplay::RemoveControls(int32_t id) {
  for (auto it = m_Controls.begin(); it != m_Controls.end();) {
    TGuiCtrl* record = *it;
    if (id != -1 && record->m_Id != id) {
      ++it;
      continue;
    }
    if (m_pHost) m_pHost->RemoveGuiCntrl(record);
    delete record->m_pCntrl;
    delete record;
    it = m_Controls.erase(it);
    if (id != -1) return;
  }
  if (id == -1 && m_pHost) m_pHost->Validate();
}

// One bitmap, made by m_Bitmaps, serves all four states.
int32_t CGameHistoryDisplay::SetControlBitmap(CControlBase* control, int32_t w, int32_t h) {
  if (!control) return 0;
  CBitmap* bitmap = m_Bitmaps.Create(w, h);
  if (!bitmap) return 0;
  control->SetBitmap(bitmap, bitmap, bitmap, bitmap);
  control->SetSize(w, h);
  control->SetFlag(HISTORY_BITMAP_CONTROL_FLAGS);
  return 1;
}

void CGameHistoryDisplay::ClearBitmap(CBitmap* bitmap) {
  if (bitmap) bitmap->Fill(&HISTORY_KEY_COLOUR);
}

void CGameHistoryDisplay::ClearPixel(CBitmap* bitmap) {
  if (bitmap) bitmap->PutPixel(0, 0, &HISTORY_KEY_COLOUR);
}

// After a failed insert the list never took the header, so it is deleted here.
int32_t CGameHistoryDisplay::AppendHeaderRow(CLList& rows, const char* viewName) {
  CHistoryRow* header = ReadGameColumnData();
  if (!header) {
    xprintf("%s::ParseHistoryData: ReadGameColumnData failed.", viewName);
    return 0;
  }
  if (!rows.InsertLast(header)) {
    delete header;
    return 0;
  }
  return 1;
}

// EndRow takes the pending row before the inserts, so even after a failure the next row starts
// empty at column 0.
CHistoryRow* CGameHistoryDisplay::AppendRoundRow(THistoryRecord* record, CLList& rows) {
  CHistoryRow* row = EndRow();
  if (!row) return nullptr;
  if (!row->GetRecords().InsertLast(record) || !rows.InsertLast(row)) {
    delete row;
    return nullptr;
  }
  return row;
}

std::string CGameHistoryDisplay::Money(const char* text, const char* key) const {
  char out[HISTORY_VALUE_SIZE];
  GetKeyMoney(text, key, out);
  return out;
}

// snprintf cuts the text to the buffer and always ends it with a NUL: a 5-byte buffer shows "1234"
// of "12345678", and a null text clears the buffer.
void CGameHistoryDisplay::ShowControlText(int32_t id, const char* text, int32_t redraw) {
  CControlBase* c = FindControl(id);
  if (!c) return;
  char* buffer = c->GetTextBuffer(redraw);
  const int32_t size = c->GetTextBufferSize();
  if (!buffer || size < 1) return;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", text ? text : "");
  c->Validate();
}

void CGameHistoryDisplay::ShowControlBitmap(int32_t id, CBitmap* bitmap) {
  CControlBase* c = FindControl(id);
  if (!c || !bitmap) return;
  c->SetBitmap(bitmap, bitmap, bitmap, bitmap);
  c->SetSize(bitmap->m_Width, bitmap->m_Height);
  c->Validate();
}

// (x, y) is the centre: at (200, 100), a 40 x 20 bitmap with a client offset of (4, 24) is created
// at (176, 66). On any failure the static is freed through its unique_ptr.
CControlBase* CGameHistoryDisplay::AddViewStatic(int32_t id, int32_t x, int32_t y, CBitmap* bitmap) {
  if (!bitmap || !m_pHost) return nullptr;
  std::unique_ptr<CStatic> chip(new (std::nothrow) CStatic);
  if (!chip) return nullptr;
  const int32_t w = bitmap->m_Width, h = bitmap->m_Height;
  // The window moves what it takes by its client offset (title bar, frame); (x, y) is already
  // where the window's own controls stand.
  int32_t dx = 0, dy = 0;
  m_pHost->ClientOffset(dx, dy);
  if (!chip->Create("", x - w / 2 - dx, y - h / 2 - dy, w, h, HISTORY_STATIC_FLAGS) ||
      !chip->AllocBuffer(HISTORY_STATIC_TEXT_SIZE))
    return nullptr;
  chip->SetBitmap(bitmap, bitmap, bitmap, bitmap);
  chip->SetState(XGUI_HIDDEN);
  chip->Validate();
  return Keep(std::move(chip), id);
}

// Here (x, y) is the top left corner, and the size and flags come from pattern.
CControlBase* CGameHistoryDisplay::AddCopyStatic(CControlBase* pattern, int32_t id, int32_t x, int32_t y) {
  if (!pattern || !m_pHost) return nullptr;
  std::unique_ptr<CStatic> copy(new (std::nothrow) CStatic);
  int32_t w = 0, h = 0, dx = 0, dy = 0;
  pattern->GetSize(w, h);
  m_pHost->ClientOffset(dx, dy);
  if (!copy || !copy->Create("", x - dx, y - dy, w, h, pattern->GetFlags()) || !copy->Copy(pattern)) return nullptr;
  return Keep(std::move(copy), id);
}

// No client offset is taken off, since these are already the script's coordinates.
CControlBase* CGameHistoryDisplay::AddPlacedStatic(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h,
                                                   uint32_t flags) {
  if (!m_pHost) return nullptr;
  std::unique_ptr<CStatic> made(new (std::nothrow) CStatic);
  if (!made || !made->Create("", x, y, w, h, flags)) return nullptr;
  return Keep(std::move(made), id);
}

// A failed record allocation frees the static. The control gets the record's id, and AddOwnControl
// cannot refuse here because the host and the record have both been checked.
CControlBase* CGameHistoryDisplay::Keep(std::unique_ptr<CStatic> made, int32_t id) {
  std::unique_ptr<TGuiCtrl> record(new (std::nothrow) TGuiCtrl{0, id, nullptr});
  if (!made || !record || !m_pHost) return nullptr;
  made->SetID(id);
  CStatic* kept = made.release();
  record->m_pCntrl = kept;
  AddOwnControl(record.release());
  return kept;
}

// Unlike ShowControlBitmap, the control keeps its size and no redraw is asked for.
void CGameHistoryDisplay::SetControlFace(CControlBase* control, CBitmap* bitmap) {
  if (control && bitmap) control->SetBitmap(bitmap, bitmap, bitmap, bitmap);
}

const char* CGameHistoryDisplay::FirstRoundText(CLList& records) {
  const CNode* first = records.HeadNode();
  return first ? static_cast<const THistoryRecord*>(first->m_pData)->RoundText() : nullptr;
}
