/*
 * Fills the look that every cell shares from the game script. ReadTableCellLook enters the
 * script's data chunk, where ReadData reads the small icon sheet's size and rows, the six kind
 * pictures and the three FORCE flags. It then loads the player-icon sheet that a resource string
 * names. Any failure is logged through RefuseCells and leaves the look reset. After that, Icon
 * cuts seat icons from the sheet when they are first asked for and keeps each cut in a map keyed
 * by sheet cell.
 */
#include "casino/lobby/tablecelllook.h"

#include "casino/lobby/tableviewbase.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"

namespace {
// Returns 0 so that a caller can log the reason and refuse in one statement.
int32_t RefuseCells(const char* what, const char* detail = "") {
  xprintf("CTableJoinView: the cells cannot be built: %s%s", what, detail);
  return 0;
}

// The picture of the script's bitmaps that the data item names; null when the item or the
// picture is missing.
CBitmap* NamedBitmap(CResData& res, const char* key) {
  // Rewinds the item cursor so the search covers the whole chunk, whatever was read before.
  res.FirstItem();
  if (!res.FindItem(key)) return nullptr;
  int32_t width = 0, height = 0;
  return res.GetBitmap(0, &width, &height);
}

int32_t ShowState(CResData& res, const char* key) {
  int32_t forced = 0;
  res.FirstItem();
  // A missing or unreadable flag counts as false, so that part of empty seats stays hidden.
  if (!res.GetItem(key, KBOOL, &forced, KEND)) forced = 0;
  return forced ? XGUI_RELEASED : XGUI_HIDDEN;
}

int32_t ReadData(CResData& res, int32_t seatCount, STableCellLook& look) {
  struct SKey {
    const char* m_Name;
    int32_t* m_pValue;
  };
  const SKey sizes[] = {{"SMALLPLAYERICONS_WIDTH", &look.m_Sheet.m_Width},
                        {"SMALLPLAYERICONS_HEIGHT", &look.m_Sheet.m_Height},
                        {"PLAYERICONS_MALE", &look.m_Sheet.m_Male},
                        {"PLAYERICONS_FEMALE", &look.m_Sheet.m_Female},
                        {"PLAYERICONS_OTHER", &look.m_Sheet.m_Other}};
  for (const SKey& key : sizes) {
    // Each key is searched from the first item, so the script may list the keys in any order.
    res.FirstItem();
    if (!res.GetItem(key.m_Name, KLONG, key.m_pValue, KEND)) return RefuseCells("missing ", key.m_Name);
  }
  if (look.m_Sheet.m_Width <= 0 || look.m_Sheet.m_Height <= 0) return RefuseCells("the icon size is not positive");
  static const char* const kKindKeys[] = {"publicIconBm",   "reservedIconBm",        "privateIconBm",
                                          "practiceIconBm", "practicePrivateIconBm", "creatingIconBm"};
  for (int32_t kind = 0; kind < TABLEKIND_ICONS; ++kind) {
    CBitmap* icon = NamedBitmap(res, kKindKeys[kind]);
    // Private comes before practice-private in the loop, so its picture is already set when it
    // stands in here.
    if (!icon && kind == TABLEKIND_ICON_PRACTICE_PRIVATE) icon = look.m_pKindIcons[TABLEKIND_ICON_PRIVATE];
    if (!icon) return RefuseCells("no picture for ", kKindKeys[kind]);
    look.m_pKindIcons[kind] = icon;
  }
  look.m_PlayerIconShow = ShowState(res, "FORCEPLAYERICONS");
  look.m_JoinButtonShow = ShowState(res, "FORCEJOINBUTTONS");
  look.m_NameTagShow = ShowState(res, "FORCENAMETAGS");
  look.m_SeatCount = seatCount;
  return 1;
}
}  // namespace

STableCellLook::STableCellLook() = default;
STableCellLook::~STableCellLook() = default;

void STableCellLook::Reset() {
  m_Icons.clear();
  m_pIconSheet.reset();
  m_Sheet = SPlayerIconSheet{};
  for (CBitmap*& icon : m_pKindIcons) icon = nullptr;
  m_SeatCount = 0;
  m_PlayerIconShow = m_JoinButtonShow = m_NameTagShow = XGUI_HIDDEN;
}

CBitmap* STableCellLook::Icon(int32_t seatState) {
  SPlayerIconCell cell;
  if (!m_pIconSheet || !PlayerIconCellOf(m_Sheet, seatState, cell)) return nullptr;
  // By the sheet's cell, not the seat's state: many states name one icon, and the server chooses
  // them.
  const int32_t key = cell.m_Row * 65536 + cell.m_Number;
  auto found = m_Icons.find(key);
  if (found != m_Icons.end()) return found->second.get();
  std::unique_ptr<CBitmap> icon = CutSheetCell(*m_pIconSheet, cell.m_X, cell.m_Y, m_Sheet.m_Width, m_Sheet.m_Height);
  CBitmap* shown = icon.get();
  // A failed cut is not stored, so a later call for the same cell cuts again.
  if (icon) m_Icons[key] = std::move(icon);
  return shown;
}

CBitmap* STableCellLook::KindIcon(int32_t listKind) const {
  return listKind >= 0 && listKind < TABLEKIND_ICON_CREATING ? m_pKindIcons[listKind] : nullptr;
}

int32_t ReadTableCellLook(CResData& game, int32_t seatCount, STableCellLook& look) {
  look.Reset();
  if (!game.EnterDataChunk()) return RefuseCells("the game script has no data");
  const int32_t read = ReadData(game, seatCount, look);
  game.ExitDataChunk();
  // ReadData may have filled part of the look before it failed; resetting here leaves no half-read
  // values behind.
  if (!read) {
    look.Reset();
    return 0;
  }
  const char* file = game.GetResString(TABLEVIEW_ICON_SHEET_STRING);
  auto sheet = std::make_unique<CBitmap>();
  if (!file || !sheet->Load(file, 0) || sheet->m_Width <= 0 || sheet->m_Height <= 0) {
    look.Reset();
    return RefuseCells("cannot load the player-icon sheet ", file ? file : "(no string 11001)");
  }
  look.m_pIconSheet = std::move(sheet);
  return 1;
}
