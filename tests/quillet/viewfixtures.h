// The views of the games that are not in this system, tried on the scripts and pictures that
// tools/quillet/makeviewfixtures.py writes into the build tree (copied to views/ of the working
// folder). The colours below are the generator's; a change to one is a change to both. Bet arrays
// are packed as the tables write them: LZSS, UU, line feeds as "\0x0A".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/updater/gamestxtmodule.h"
#include "quillettest.h"

class CControlBase;
class CHistoryRow;

inline TRGBA ReelColour(int32_t cell) {
  return TRGBA(static_cast<uint8_t>(30 + 4 * cell), 90, static_cast<uint8_t>(200 - 3 * cell));
}
inline TRGBA SymbolColour(int32_t symbol) {
  return TRGBA(static_cast<uint8_t>(60 + 3 * symbol), static_cast<uint8_t>(20 + 4 * symbol), 120);
}
inline TRGBA HoldColour(bool held, int32_t reel) {
  return held ? TRGBA(40, 180, static_cast<uint8_t>(40 + 20 * reel)) : TRGBA(180, 40, static_cast<uint8_t>(40 + 20 * reel));
}
inline TRGBA OutcomeColour(int32_t n) {
  return TRGBA(static_cast<uint8_t>(20 + 30 * n), 140, static_cast<uint8_t>(200 - 20 * n));
}
// The slot fixtures' colours (tools/quillet/viewfixtures_slots.py): the frame of each image.
inline TRGBA SheetColour(int32_t i) {
  return TRGBA(static_cast<uint8_t>(40 + 4 * i), static_cast<uint8_t>(30 + 3 * i), static_cast<uint8_t>(150 - 2 * i));
}
inline TRGBA Gp2Colour(int32_t i) { return TRGBA(static_cast<uint8_t>(150 - 5 * i), static_cast<uint8_t>(40 + 6 * i), 60); }
inline TRGBA JbsColour(int32_t s) { return TRGBA(static_cast<uint8_t>(50 + 30 * s), 120, static_cast<uint8_t>(200 - 25 * s)); }
inline TRGBA CoreColour(int32_t s) {
  return TRGBA(static_cast<uint8_t>(30 + 25 * s), static_cast<uint8_t>(60 + 10 * s), static_cast<uint8_t>(170 - 15 * s));
}
inline TRGBA WideCardColour(int32_t row, int32_t column) {
  return TRGBA(static_cast<uint8_t>(10 + 18 * column), static_cast<uint8_t>(30 + 50 * row), 160);
}
inline int32_t JbsStrip(int32_t reel, int32_t position) { return (5 * position + 2 * reel) % 6; }
inline int32_t CoreStrip(int32_t reel, int32_t position) { return (5 * position + 3 * reel) % 8; }
inline constexpr int32_t kCoreTransparent[8] = {0, 1, 0, 0, 1, 0, 0, 0};
inline const TRGBA kKenoDisplay(25, 25, 70), kKenoOn(40, 150, 220), kKenoHit(240, 170, 20);
// The generator's five-reel strip and keno areas.
inline int32_t FiveReelStrip(int32_t position) { return (7 * position) % 52; }
struct SKenoPlace {
  int32_t x, y;
};
inline SKenoPlace KenoPlace(int32_t n) { return {((n - 1) % 10) * 22, ((n - 1) / 10) * 17}; }

// The text after "BETARRAY=" of a block whose 32-bit counts start at offset.
std::string PackBetArray(const std::vector<int32_t>& counts, size_t offset, size_t blockSize);
// The same of raw bytes.
std::string PackBytes(const std::vector<uint8_t>& block);

class CViewFixtureTest : public CQuilletTest {
 public:
  // The rows of the records, as the grid reads them one after the other.
  static void Read(CGameHistoryDisplay& view, CRecords& records);
  static void FreeRows(CLList& rows);
  static std::vector<std::string> Cells(const CHistoryRow* row);
  static TRGBA Face(CControlBase* control, int32_t x, int32_t y);
  static std::string Text(CControlBase* control);

 protected:
  void SetUp() override;

  // A view of the game on the script (views/<script>), its InitGraphics and header asked; null
  // when either fails.
  template <class TView>
  std::unique_ptr<TView> Make(const char* script, int32_t gameId) {
    GamestxtCFVModule game;
    game.SetGameid(gameId);
    game.SetHistoryPath(script);
    auto view = std::make_unique<TView>(&m_Window, &game);
    CLList header;
    if (!view->InitGraphics(m_pHost.get()) || !view->ParseHistoryData(nullptr, header)) {
      FreeRows(header);
      return nullptr;
    }
    view->AddRows(header);
    return view;
  }
  // The round of one record (kind 5) with the text, shown by the view.
  static void Show(CGameHistoryDisplay& view, const std::string& text);
  // The bitmap the control shows (its normal state); null without the control.
  static CBitmap* FaceOf(CControlBase* control);
  // views/<script> with from replaced by to, written as views/<to script>.
  void EditScript(const char* script, const std::string& from, const std::string& to, const char* out);
};
