// Round texts come from the server: whatever a session holds (cards past 20, codes outside the
// deck, reel stops off their strips, counts past their lists, bonus amounts of any length, bet
// arrays that are no UU text or unpack too far, missing keys, splits without a first hand), every
// game view built so far makes its rows and shows each
// picked row in its controls without a byte read or written outside them. The input is round
// texts, one a line; a line that starts with a digit and ":" takes that digit as the record's kind
// (else a blackjack hand, kind 6, for the blackjack view and a round, kind 5, for the others).
// Each input goes through every view: blackjack on its shipped scripts (the side-bet table's when
// the input's length is odd, and then also the video poker game with the double-up and the
// red-and-black game's narrow cards), the others on the generated fixture scripts.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "blackjackhistory.h"
#include "caribbeanhistory.h"
#include "common/updater/gamestxtmodule.h"
#include "crapshistory.h"
#include "fivereelhistory.h"
#include "fourreelhistory.h"
#include "fuzzfolder.h"
#include "historyrecord.h"
#include "historyrow.h"
#include "jbshistory.h"
#include "kenohistory.h"
#include "minibaccarathistory.h"
#include "moneywheelhistory.h"
#include "ostrel/containers/llist.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "paigowhistory.h"
#include "roulettehistory.h"
#include "slotcorehistory.h"
#include "slothistory.h"
#include "tqhistory.h"
#include "videopokerhistory.h"
#include "warhistory.h"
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

struct SView {
  int32_t m_GameId;
  const char* m_Script;
  int32_t m_DefaultKind;
  std::function<CGameHistoryDisplay*(CResData*, GamestxtCFVModule*)> m_Make;
};

template <class TView>
SView Of(int32_t gameId, const char* script, int32_t kind = HISTORY_KIND_ROUND) {
  return {gameId, script, kind, [](CResData* res, GamestxtCFVModule* game) { return new TView(res, game); }};
}

// The red-and-black script on cards wider than its step (the fixture's cards are narrower).
bool WideCards() {
  std::ifstream in("views/tq.xrs");
  std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = script.find("cardfaces.bmp");
  if (at == std::string::npos) return false;
  script.replace(at, 13, "cardswide.bmp");
  std::ofstream("views/tqwide.xrs") << script;
  return true;
}

bool Stage() {
  if (!widgetfuzz::Ready()) return false;
  FuzzEnterTempFolder("/tmp/vorrin-fuzz-quillet-views-XXXXXX");
  std::filesystem::create_directories("xrs/history");
  std::filesystem::create_directories("pictures/history");
  for (const char* f : {"blackjack.xrs", "blackjack_ss.xrs"})
    std::filesystem::copy_file(std::string(VORRIN_DATA_DIR) + "/xrs/history/" + f, std::string("xrs/history/") + f);
  const std::string generate =
      std::string(VORRIN_SYSTEM_PYTHON) + " " + VORRIN_TOOLS_DIR + "/quillet/makeviewfixtures.py --out views";
  return std::system(generate.c_str()) == 0 && WideCards() &&
         widgetfuzz::WriteFile("pictures/history/cards.bmp", widgetfuzz::Bmp24(13 * 6, 4 * 8));
}

// The records of the input, their kinds as the lines say or the view's own.
std::vector<std::unique_ptr<THistoryRecord>> Records(const std::string& texts, int32_t defaultKind) {
  std::vector<std::unique_ptr<THistoryRecord>> records;
  for (size_t at = 0; at <= texts.size() && records.size() < 64;) {
    size_t end = texts.find('\n', at);
    if (end == std::string::npos) end = texts.size();
    auto record = std::make_unique<THistoryRecord>();
    record->m_Kind = defaultKind;
    size_t from = at;
    if (end - at >= 2 && texts[at] >= '0' && texts[at] <= '9' && texts[at + 1] == ':') {
      record->m_Kind = texts[at] - '0';
      from += 2;
    }
    record->SetRoundText(texts.data() + from, end - from);
    records.push_back(std::move(record));
    at = end + 1;
  }
  return records;
}

void Run(SHost& host, const SView& v, const std::string& texts) {
  GamestxtCFVModule game;
  game.SetGameid(v.m_GameId);
  game.SetHistoryPath(v.m_Script);
  std::unique_ptr<CGameHistoryDisplay> view(v.m_Make(&host.m_Res, &game));
  CLList header;
  FuzzCheck(view && view->InitGraphics(&host.m_Dialog) == 1 && view->ParseHistoryData(nullptr, header) == 1);
  view->AddRows(header);
  const auto records = Records(texts, v.m_DefaultKind);
  for (const auto& record : records) {
    CLList rows;
    FuzzCheck(view->ParseHistoryData(record.get(), rows) == 1);
    view->AddRows(rows);
  }
  view->SortForDisplay();
  for (int32_t i = 1; i < view->GetNumRows(); ++i) {
    CHistoryRow* row = view->GetRow(i);
    FuzzCheck(row->NumCells() == view->GetColumnCount());
    view->ShowRound(nullptr, 0, 0, row->GetRecords());
  }
  // A picked row's records as the window hands them, whatever the view made of them.
  for (const auto& record : records) {
    CLList one;
    one.InsertLast(record.get());
    view->ShowRound(nullptr, 0, 0, one);
    one.KillAll();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Stage();
  if (!ready || size > (1u << 18)) return 0;
  static SHost host;
  FuzzCheck(host.m_Ok);

  const bool sideBet = size % 2 == 1;
  const SView views[] = {
      Of<CBlackJackHistory>(sideBet ? BLACKJACK_SIDEBET_GAME : 1020000,
                            sideBet ? "xrs/history/blackjack_ss.xrs" : "xrs/history/blackjack.xrs", HISTORY_KIND_HAND),
      Of<C4rdHistory>(2130000, "views/fourreel.xrs"),
      Of<C5dHistory>(2150000, "views/fivereel.xrs"),
      Of<CCarribbeanHistory>(1070000, "views/caribbean.xrs"),
      Of<CCrapsHistory>(2040000, "views/craps.xrs"),
      Of<CRouletteHistory>(1010000, "views/roulette.xrs"),
      Of<CMoneyWheelHistory>(2200000, "views/moneywheel.xrs"),
      Of<CKenoHistory>(1090000, "views/keno.xrs"),
      Of<CMiniBaccaratHistory>(2050000, "views/minibaccarat.xrs"),
      Of<CPaigowPokerHistory>(2030000, "views/paigow.xrs"),
      Of<CTqHistory>(2290000, sideBet ? "views/tq.xrs" : "views/tqwide.xrs"),
      Of<CVideoPokerHistory>(sideBet ? VIDEOPOKER_DOUBLE_UP_GAME : 1060000, "views/videopoker.xrs"),
      Of<CWarHistory>(1110000, "views/war.xrs"),
      Of<CSlotHistory>(1080000, "views/slot.xrs"),
      Of<CGp2History>(1040000, "views/gp2.xrs"),
      Of<CJbsHistory>(2230000, "views/jbs.xrs"),
      Of<CSlotCoreHistory>(2250000, "views/slotcore.xrs"),
  };
  const std::string texts(reinterpret_cast<const char*>(data), size);
  for (const SView& v : views) Run(host, v, texts);
  return 0;
}
