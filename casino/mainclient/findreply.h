// Replies are looked up by keyword from the record's first item, so their order does not matter.
#pragma once

class CKCBL;

// Moves the record's cursor onto its item of that keyword in the main chunk; false when there is
// none.
bool FindReply(CKCBL& record, const char* keyword);
