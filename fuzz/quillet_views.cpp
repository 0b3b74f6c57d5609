// Round texts come from the server: whatever the hands of a session hold (cards past 20, codes
// outside the deck, missing keys, splits without a first hand), the game views built so far make
// their rows, group the hands of a round and show a picked row in their controls without a byte
// read or written outside them. The input is round texts, one a line; a line that starts with a
// digit and ":" takes that digit as the record's kind (else a hand, kind 6). The blackjack view
// reads the shipped history scripts, the side-bet table's when the input's length is odd.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "blackjackhistory.h"
#include "common/updater/gamestxtmodule.h"
#include "fuzzfolder.h"
#include "historyrecord.h"
#include "historyrow.h"
#include "ostrel/containers/llist.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "widgetfuzz.h"

namespace {
constexpr char kWindow[] =
    "{ = Defines\n    IDW_MAIN = 1000\n}\n"
    "{ = Strings\n    IDS_CURRENCY = 1510, \"$%s\"\n}\n"
    "{ = Window, IDW_MAIN\n    Create = \"\", 0, 0, 640, 470, 0\n}\n";

struct SHost {
  CResData m_Res;
  CDialog m_Dialog;
  bool m_Ok = false;
  SHost() { m_Ok = m_Res.Import(kWindow) == 1 && m_Dialog.Create(&m_Res, 1000, nullptr, 0, nullptr) == 1; }
};

bool Stage() {
  if (!widgetfuzz::Ready()) return false;
  FuzzEnterTempFolder("/tmp/vorrin-fuzz-quillet-views-XXXXXX");
  std::filesystem::create_directories("xrs/history");
  std::filesystem::create_directories("pictures/history");
  for (const char* f : {"blackjack.xrs", "blackjack_ss.xrs"})
    std::filesystem::copy_file(std::string(VORRIN_DATA_DIR) + "/xrs/history/" + f, std::string("xrs/history/") + f);
  return widgetfuzz::WriteFile("pictures/history/cards.bmp", widgetfuzz::Bmp24(13 * 6, 4 * 8));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Stage();
  if (!ready || size > (1u << 18)) return 0;
  static SHost host;
  FuzzCheck(host.m_Ok);

  const bool sideBet = size % 2 == 1;
  GamestxtCFVModule game;
  game.SetGameid(sideBet ? BLACKJACK_SIDEBET_GAME : 1020000);
  game.SetHistoryPath(sideBet ? "xrs/history/blackjack_ss.xrs" : "xrs/history/blackjack.xrs");
  CBlackJackHistory view(&host.m_Res, &game);
  CLList header;
  FuzzCheck(view.InitGraphics(&host.m_Dialog) == 1 && view.ParseHistoryData(nullptr, header) == 1);
  view.AddRows(header);

  const std::string texts(reinterpret_cast<const char*>(data), size);
  std::vector<std::unique_ptr<THistoryRecord>> records;
  for (size_t at = 0; at <= texts.size() && records.size() < 64;) {
    size_t end = texts.find('\n', at);
    if (end == std::string::npos) end = texts.size();
    auto record = std::make_unique<THistoryRecord>();
    record->m_Kind = HISTORY_KIND_HAND;
    size_t from = at;
    if (end - at >= 2 && texts[at] >= '0' && texts[at] <= '9' && texts[at + 1] == ':') {
      record->m_Kind = texts[at] - '0';
      from += 2;
    }
    record->SetRoundText(texts.data() + from, end - from);
    CLList rows;
    FuzzCheck(view.ParseHistoryData(record.get(), rows) == 1);
    view.AddRows(rows);
    records.push_back(std::move(record));
    at = end + 1;
  }
  view.SortForDisplay();
  for (int32_t i = 1; i < view.GetNumRows(); ++i) {
    CHistoryRow* row = view.GetRow(i);
    FuzzCheck(row->NumCells() == view.GetColumnCount());
    view.ShowRound(nullptr, 0, 0, row->GetRecords());
  }
  return 0;
}
