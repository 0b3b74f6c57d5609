// The parts of a table record that follow its "Table" or "Seats" item, read into an entry. Reads
// run forward from the cursor (restart mode off) and never wrap back to items already read.
#pragma once

#include "casino/lobby/tablelistentry.h"

#include <cstdint>

class CKCBL;

// The list's own items, as bits of xTableRecordItems' answer.
enum ETableRecordItem : uint32_t {
  TABLE_ITEM_DEFINED_TABLES = 1,  // "NumDefinedTables"
  TABLE_ITEM_LIST_START = 2,      // "TblLst"
  TABLE_ITEM_TABLE = 4,           // "Table"
  TABLE_ITEM_SEATS = 8,           // "Seats"
};

// Which of the list's items the record's main chunk holds, found in one pass over it (keywords
// without regard to case, as the searches match them); the cursor is left off the chunk.
uint32_t xTableRecordItems(CKCBL& record);

// "Opt" (9 longs) after the cursor: option 0, the list kind and the seven settings, the cursor
// left on it. False, the entry unchanged, when it is missing or short.
bool xReadTableOptions(CKCBL& record, TableListEntry& entry);
// The seats after the cursor: none at all frees every seat; else one "S" (state, player) per seat,
// up to the entry's count, each taken one followed by its "N". False on a malformed list, whose
// seats read before the fault stay.
bool xReadTableSeats(CKCBL& record, TableListEntry& entry);
