/*
 * Reads a table record held in a CKCBL into a TableListEntry. xTableRecordItems makes one pass
 * over the main chunk and reports, as bits, which of the list's keywords it holds.
 * xReadTableOptions and xReadTableSeats then each read forward from wherever the cursor stands.
 * xReadTableSeats first steps off the current item, then takes one "S" per seat and an "N" after
 * each occupied one.
 */
#include "casino/lobby/tablerecord.h"

#include <algorithm>

#include "ostrel/base/xstring.h"
#include "ostrel/kcbl/kcbl.h"

uint32_t xTableRecordItems(CKCBL& record) {
  static const struct {
    char m_First;  // lower case
    const char* m_Keyword;
    ETableRecordItem m_Item;
  } kItems[] = {{'n', "NumDefinedTables", TABLE_ITEM_DEFINED_TABLES},
                {'t', "TblLst", TABLE_ITEM_LIST_START},
                {'t', "Table", TABLE_ITEM_TABLE},
                {'s', "Seats", TABLE_ITEM_SEATS}};
  uint32_t items = 0;
  // MainChunk comes before FirstItem so the pass covers the main chunk; the loop ends when
  // NextItem returns 0.
  record.MainChunk();
  for (int32_t more = record.FirstItem(); more; more = record.NextItem(0)) {
    const char* keyword = record.GetKeyword();
    // A null keyword is skipped before keyword[0] is read.
    if (!keyword) continue;
    // Most of a record's items (its seats and names) are none of these: their first letter turns
    // them away without a whole comparison.
    const char first = xToLowerAscii(keyword[0]);
    // Bits are ORed, so a keyword met twice sets its bit once; a chunk with "Table" and "Seats"
    // yields 4 | 8 = 12.
    for (const auto& item : kItems)
      if (first == item.m_First && xStricmp(keyword, item.m_Keyword) == 0) items |= item.m_Item;
  }
  return items;
}

bool xReadTableOptions(CKCBL& record, TableListEntry& entry) {
  int32_t o[TABLE_OPTION_COUNT] = {};
  if (!record.GetItem("Opt", KLONG, &o[0], KLONG, &o[1], KLONG, &o[2], KLONG, &o[3], KLONG, &o[4], KLONG, &o[5],
                      KLONG, &o[6], KLONG, &o[7], KLONG, &o[8], KEND))
    return false;
  entry.m_Option0 = o[0];
  entry.m_ListKind = o[1];
  // o[2] to o[8] are the seven settings; m_Settings must hold at least TABLE_OPTION_COUNT - 2
  // values from its start.
  std::copy(o + 2, o + TABLE_OPTION_COUNT, entry.m_Settings.begin());
  return true;
}

bool xReadTableSeats(CKCBL& record, TableListEntry& entry) {
  // Moves the cursor off the current item so the search below starts after it.
  record.NextItem(0);
  if (!record.FindItem("S")) {
    entry.ClearSeats();
    return true;
  }
  // Up to the seat count: further "S" items are not read.
  for (int32_t seat = 0; seat < entry.GetSeatCount(); ++seat) {
    int32_t state = 0, playerId = 0;
    if (!record.GetItem("S", KLONG, &state, KLONG, &playerId, KEND)) return false;
    entry.SetSeat(seat, state, playerId);
    // A non-zero state means an occupied seat, which must be followed by an "N" item with its
    // name; an empty seat gets a null name.
    if (state) {
      const char* name = record.FindItem("N") ? record.GetString(0) : nullptr;
      if (!name) return false;
      entry.SetSeatName(seat, name);
    } else {
      entry.SetSeatName(seat, nullptr);
    }
    // Moves past this seat's items so the next GetItem("S") finds the following seat.
    record.NextItem(0);
  }
  return true;
}
