// Where the felt's printing lies, as the painter tells it (makekavo.py --prints): ring sectors
// the layout keeps the hand values off.
#pragma once

#include <string>
#include <vector>

// A ring sector in table metres and degrees from +z towards +x.
struct SPrintSector {
  double Inner = 0, Outer = 0, From = 0, To = 0;
};

// Reads every table's sectors (one a line: table, inner, outer, from, to, what); the layout keeps
// off all of them, whichever table prints them. False with a message on a malformed line.
bool xReadPrints(const std::string& path, std::vector<SPrintSector>* prints, std::string* error);
