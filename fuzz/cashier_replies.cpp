// What a cashier server's replies make of the cashier's windows: each input, as a KCBL record, is
// read by the text-code, transfer-window, help-text and reference-number readers; the deposit and
// box windows of the fixture cashier script are then opened with what they took, their values
// stored and put back, and the input is also expanded as a window text and as a page template.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "cashiermessagebox.h"
#include "cashierwindow.h"
#include "fuzzfolder.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "platform/clock/clock.h"
#include "platform/display/display.h"
#include "platform/shell/launchrecorder.h"

namespace {
uint32_t g_Now = 1000;
uint32_t FuzzNow() { return g_Now; }
void FuzzSleep(uint32_t ms) { g_Now += ms; }
int32_t AnswerBox(const char*, const char*) { return 1; }

class CFuzzedWindow : public CCashierWindow {
 public:
  using CCashierWindow::ReadGlobalCollectRefNo;
  using CCashierWindow::ReadHelpTexts;
  using CCashierWindow::ReadTextCodes;
  using CCashierWindow::ReadTransferInfo;
};

void Setup() {
  static bool done = [] {
    PlatformSetClock(FuzzNow);
    PlatformSetSleep(FuzzSleep);
    PlatformSetDisplay(PlatformHeadlessDisplay());
    glb = new SGlobals(1);
    sglb = new SSysGlobals;
    FuzzCheck(xCreateGlobals() == 1 && xInit() == 1);
    FuzzEnterTempFolder("/tmp/fuzz_cashierrepliesXXXXXX");
    std::filesystem::create_directories("xrs");
    std::filesystem::create_directories("help");
    std::filesystem::copy_file(std::string(VORRIN_TEST_DATA_DIR) + "/cashier/cashier.xrs", "xrs/cashier.xrs");
    SetCashierMessageBoxFunc(AnswerBox);
    static CLaunchRecorder launcher;
    return true;
  }();
  (void)done;
}

void ReadAll(CFuzzedWindow& window, CKCBL& record) {
  record.MainChunk();
  record.FirstItem();
  if (record.FindSubChunk("TextCodes")) window.ReadTextCodes(record);
  record.MainChunk();
  window.ReadTransferInfo(record);
  record.MainChunk();
  window.ReadHelpTexts(record);
  record.MainChunk();
  window.ReadGlobalCollectRefNo(record);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  const std::string text(reinterpret_cast<const char*>(data), size);
  CFuzzedWindow window;
  FuzzCheck(window.Setup(CASHIER_WINDOW_SCRIPT, nullptr, 4711, "VOR") == 1);
  CKCBL record;
  if (record.Import(text.c_str(), static_cast<int32_t>(text.size()))) ReadAll(window, record);
  window.SetNavigationSection(static_cast<int32_t>(size % 4));
  CKCBL opener;
  const char* open = "Windows = IDW_DEPOSIT, IDW_BOXES, IDW_DLOCALBANK_CONFIRM\nNewTransfer = IDW_DEPOSIT\n";
  if (opener.Import(open, -1) && opener.MainChunk()) window.RunScript(nullptr, &opener);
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
