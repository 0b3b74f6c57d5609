// What a cashier server's replies make of the cashier's windows: each input, as a KCBL record, is
// read by the text-code, transfer-window and help-text readers and, as a received cashier packet,
// by every reader of the main handler (reversals, the record's scripts, cards, banks, countries,
// collection accounts, the deposit reference, the log) while the windows that show those lists
// stand; choices are then made in their boxes and the list commands run. The deposit and box
// windows are opened with what was taken, their values stored and put back, and the input is also
// expanded as a window text and as a page template.
#include <cstdint>
#include <fstream>
#include <string>

#include "cashierpacket.h"
#include "cashierwindow.h"
#include "fuzzcashier.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"

namespace {
class CFuzzedWindow : public CCashierWindow {
 public:
  using CCashierWindow::ReadHelpTexts;
  using CCashierWindow::ReadRecord;
  using CCashierWindow::ReadTextCodes;
  using CCashierWindow::ReadTransferInfo;
};

// The windows of the lists, opened before the record comes as the scripts open them.
constexpr const char* kListWindows =
    "Windows = IDW_CARDS, IDW_WIREBANKS, IDW_ADDWIREBANK, IDW_SELECTWIREBANK, IDW_DREVERSE, IDW_LOG, "
    "IDW_DLOCALBANK, IDW_CHANGECC, IDW_CHANGEWIREBANK\n";
// What a player and the scripts do with the lists once they are in.
constexpr const char* kListCommands =
    "ChangeCreditcard = IDC_REGGEDCARDS\nChangeWireBank = IDC_WIREBANKS\nGetSelectedWirebank\n"
    "ReqWireBankByCode\nReqWireBankByName\nReverseOrder\nRemoveCreditcard = IDC_REGGEDCARDS\n";
constexpr const char* kChosenBoxes[] = {"IDC_REGGEDCARDS", "IDC_WIREBANKS", "IDC_ADDWIREBANKCOUNTRIES",
                                        "IDLB_BANKNAMES", "IDLB_REVERSALS", "IDLB_LOG",
                                        "IDC_GLOBALCOLLECTCOUNTRY", "IDC_GLOBALCOLLECTBANKS"};

void RunCommands(CFuzzedWindow& window, const char* commands) {
  CKCBL script;
  if (script.Import(commands, -1) && script.MainChunk()) window.RunScript(nullptr, &script);
}

void ReadAsPacket(CFuzzedWindow& window, CKCBL& record) {
  record.MainChunk();
  record.FirstItem();
  if (!record.FindSubChunk(CASHIER_CHUNK_NAME, CASHIER_CHUNK_KIND) || !record.EnterChunk()) {
    record.MainChunk();
    record.FirstItem();
  }
  window.ReadRecord(record);
}

void ReadAll(CFuzzedWindow& window, CKCBL& record) {
  record.MainChunk();
  record.FirstItem();
  if (record.FindSubChunk("TextCodes")) window.ReadTextCodes(record);
  record.MainChunk();
  window.ReadTransferInfo(record);
  record.MainChunk();
  window.ReadHelpTexts(record);
  RunCommands(window, kListWindows);
  ReadAsPacket(window, record);
  for (const char* name : kChosenBoxes)
    for (int32_t line = 1; line <= 2; ++line)
      if (CControlBase* box = window.FindControlByName(name)) box->SetSelected(line);
  RunCommands(window, kListCommands);
  RunCommands(window, "CloseWindows");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCashierSetup("/tmp/fuzz_cashierrepliesXXXXXX");
  const std::string text(reinterpret_cast<const char*>(data), size);
  CFuzzedWindow window;
  FuzzCheck(window.Setup(CASHIER_WINDOW_SCRIPT, nullptr, 4711, "VOR") == 1);
  CKCBL record;
  if (record.Import(text.c_str(), static_cast<int32_t>(text.size()))) ReadAll(window, record);
  window.SetNavigationSection(static_cast<int32_t>(size % 4));
  RunCommands(window, "Windows = IDW_DEPOSIT, IDW_BOXES, IDW_DLOCALBANK_CONFIRM\nNewTransfer = IDW_DEPOSIT\n");
  if (CDialog* deposit = window.FindWindow("IDW_DEPOSIT")) {
    if (CControlBase* amount = window.FindWindowControl("IDW_DEPOSIT", "IDE_AMOUNT")) amount->SetText(text.c_str());
    CKCBL values;
    values.RestartMode(1);
    values.NewChunk(KSTRING, "Values", KEND);
    window.StoreWindowValues(&values, deposit);
    window.ExpandTexts(deposit);
    window.RestoreWindowValues(deposit);
    window.RefillBoxes(deposit);
  }
  char out[256];
  window.ExpandPlaceholders(nullptr, text.c_str(), 0);
  window.ExpandPlaceholders(out, text.c_str(), sizeof out);
  {
    std::ofstream page("help/fuzz.html", std::ios::binary | std::ios::trunc);
    page << text;
  }
  window.CreateFileFromTemplate("help/fuzz.html", "help/fuzz_out.html");
  window.Release();
  return 0;
}
