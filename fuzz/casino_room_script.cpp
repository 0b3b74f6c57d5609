// A game's lobby script as the room view reads its cells from it: the seat layouts of every cell
// (SEAT_COORDS<k>, else SEAT_COORDS) and the cells' look (icon sizes, kind icons, the force
// flags). Input: the first byte is the seat count (0-99), the rest the script's text. A layout
// comes back whole, a seat for every seat, or not at all; the look is whole or reset.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "casino/lobby/tablecell.h"
#include "casino/lobby/tablecelllook.h"
#include "fuzzfolder.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/globals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    glb = new SGlobals(0);
    FuzzEnterTempFolder("/tmp/fuzz_room_script.XXXXXX");
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  const int32_t seats = data[0] % 100;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  CResData script;
  if (!script.Import(text.c_str(), static_cast<int32_t>(text.size()))) return 0;
  for (int32_t cell = 1; cell <= 99; ++cell) {
    std::vector<STableSeatPlace> layout;
    const bool read = ReadTableSeatLayout(script, cell, seats, layout);
    FuzzCheck(read ? layout.size() == static_cast<size_t>(seats) : layout.empty());
  }
  STableCellLook look;
  if (ReadTableCellLook(script, seats, look)) {
    FuzzCheck(look.m_Sheet.m_Width > 0 && look.m_Sheet.m_Height > 0 && look.m_pIconSheet != nullptr);
    for (CBitmap* icon : look.m_pKindIcons) FuzzCheck(icon != nullptr);
  } else {
    FuzzCheck(look.m_pIconSheet == nullptr && look.m_Sheet.m_Width == 0 && look.m_pKindIcons[0] == nullptr);
  }
  return 0;
}
