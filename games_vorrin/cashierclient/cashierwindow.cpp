/*
 * Makes, sets up and takes down the cashier window object. Setup frees any earlier state, loads
 * the resource script and reads the settings of its data chunk: the account-country flag, the
 * time-out, the bank code names and the non-persistent controls. Release empties every list and
 * moves each slot's window to the closed list before freeing them all, so closing a window and
 * freeing it are two separate steps. Two module-wide flags and a replaceable factory are shared by
 * every window object.
 */
#include "cashierwindow.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "cashiermessagebox.h"
#include "cashiertransfer.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/kcbl/kcbl.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/clock.h"

namespace {
TCashierWindowFactory& Factory() {
  static TCashierWindowFactory factory;
  return factory;
}

// Shared by every window object and reset by each Setup.
int32_t g_HelpTextWait = 0;
int32_t g_WithdrawalWarning = 0;

constexpr const char* kAccountCountryOnly = "ACCOUNTCOUNTRY_ONLY";
constexpr const char* kTimeoutTime = "TimeoutTime";
constexpr const char* kBankCodeNames = "BankCodeNames";
constexpr const char* kNonPersistentControls = "NonPersistentControls";
// A time-out beyond this many seconds waits as long as the clock can count.
constexpr double kLongestTimeout = 2147483.0;
}  // namespace

int32_t CCashierWindow::HelpTextWait() { return g_HelpTextWait; }
int32_t CCashierWindow::WithdrawalWarning() { return g_WithdrawalWarning; }
void CCashierWindow::SetHelpTextWait(int32_t on) { g_HelpTextWait = on; }
void CCashierWindow::SetWithdrawalWarning(int32_t on) { g_WithdrawalWarning = on; }

CCashierWindow::CCashierWindow() = default;

CCashierWindow::~CCashierWindow() { Release(); }

CDialog* CCashierWindow::GetWindow(int32_t slot) const {
  // A slot outside 0 to 19 gives null instead of reading past the array.
  return slot >= 0 && slot < CASHIER_WINDOW_SLOTS ? m_pWindows[slot] : nullptr;
}

void CCashierWindow::StartRequestWait() {
  m_RequestTime = xGetTime();
  m_RequestWaiting = 1;
}

int32_t CCashierWindow::Setup(const char* script, CCommNode* node, int32_t loginValue, const char* prefix) {
  // Releasing first means a second Setup starts with no windows, lists or script of the first.
  Release();
  m_RequestWaiting = 0;
  m_RequestTime = 0;
  g_HelpTextWait = 0;
  g_WithdrawalWarning = 0;
  m_pNode = node;
  m_LoginValue = loginValue;
  // strncpy copies at most 9 characters and the next line writes the zero, which strncpy leaves
  // out for a longer prefix; a 12-character prefix keeps its first 9.
  std::strncpy(m_Prefix, prefix ? prefix : "", CASHIER_PREFIX_FIELD - 1);
  m_Prefix[CASHIER_PREFIX_FIELD - 1] = '\0';
  m_pResData = new (std::nothrow) CResData;
  if (!m_pResData || !m_pResData->Load(script)) {
    CashierMessageBox(CASHIER_CAPTION_SETUP, "Unable to load resource pScript");
    return 0;
  }
  // Every setup item is read inside the data chunk, which is left again whatever ReadSetupItems
  // returns.
  if (!m_pResData->EnterDataChunk()) {
    CashierMessageBox(CASHIER_CAPTION_SETUP, "Unable to get the timeout time");
    return 0;
  }
  // Only a loaded script with a data chunk reaches the startup state; earlier failures leave
  // Release's idle state.
  m_State = CASHIER_STATE_STARTUP;
  const int32_t standing = ReadSetupItems();
  m_pResData->ExitDataChunk();
  return standing;
}

int32_t CCashierWindow::ReadSetupItems() {
  CResData& res = *m_pResData;
  int32_t countryOnly = 1;
  res.FirstItem();
  // A missing item keeps the flag at 1, and any nonzero value becomes 1.
  m_AccountCountryOnly = res.GetItem(kAccountCountryOnly, KBOOL, &countryOnly, KEND) ? (countryOnly ? 1 : 0) : 1;
  double timeout = 0;
  res.FirstItem();
  if (!res.GetItem(kTimeoutTime, KDOUBLE, &timeout, KEND)) {
    CashierMessageBox(CASHIER_CAPTION_SETUP, "Unable to get the timeout time");
    return 0;
  }
  // The seconds are clamped to 0..2147483 before the milliseconds are taken, so the product fits
  // uint32_t; 30.5 gives 30500 and a negative value 0.
  m_TimeoutMs = static_cast<uint32_t>(std::clamp(timeout, 0.0, kLongestTimeout) * 1000.0);
  return ReadBankCodeNames() && ReadNonPersistentControls() ? 1 : 0;
}

int32_t CCashierWindow::ReadBankCodeNames() {
  CResData& res = *m_pResData;
  res.FirstItem();
  // A missing or unenterable chunk is no error: the list stays empty and setup goes on.
  if (!res.FindSubChunk(kBankCodeNames) || !res.EnterChunk()) return 1;
  int32_t read = 1;
  // A name without a type value ends the loop after its message, and the 0 fails Setup.
  for (res.FirstItem(); res.ItemExists() && read; res.NextItem(0)) {
    if (res.IsComment() || res.ItemType() != 1) continue;
    const char* name = res.GetString(0);
    int32_t type = 0;
    if (!res.GetLong(1, &type)) {
      CashierMessageBox(CASHIER_CAPTION_ERROR, "Can not get bank code type from resource file");
      read = 0;
      continue;
    }
    std::string cut = name ? name : "";
    if (cut.size() > CASHIER_BANK_CODE_NAME_MAX) cut.resize(CASHIER_BANK_CODE_NAME_MAX);
    m_BankCodeNames.push_back({type, std::move(cut)});
  }
  res.ExitChunk();
  return read;
}

int32_t CCashierWindow::ReadNonPersistentControls() {
  CResData& res = *m_pResData;
  res.FirstItem();
  if (!res.FindSubChunk(kNonPersistentControls) || !res.EnterChunk()) return 1;
  for (res.FirstItem(); res.ItemExists(); res.NextItem(0)) {
    if (res.IsComment() || res.ItemType() != 1) continue;
    const char* name = res.GetString(0);
    // A null name is kept as an empty string, so there is one entry for each plain item.
    m_NonPersistentControls.emplace_back(name ? name : "");
  }
  res.ExitChunk();
  return 1;
}

int32_t CCashierWindow::Release() {
  // The current and previous transfer pointers point into these records, so they are nulled with
  // them.
  m_Transfers.clear();
  m_pCurrentTransfer = nullptr;
  m_pPreviousTransfer = nullptr;
  m_HelpTexts.clear();
  m_BankCodeNames.clear();
  m_NonPersistentControls.clear();
  m_SavedPositions.clear();
  m_OverrideDeposit.clear();
  m_OverrideWithdrawal.clear();
  m_HiddenDeposit.clear();
  m_HiddenWithdrawal.clear();
  ReleaseLists();
  // Every slot's window is queued with box release and the queue freed at once; the control
  // pointers are forgotten after, since they pointed into those windows.
  for (int32_t slot = 0; slot < CASHIER_WINDOW_SLOTS; ++slot) CloseSlot(slot, true);
  FreeClosedWindows();
  ForgetControlPointers();
  delete m_pResData;
  m_pResData = nullptr;
  m_State = CASHIER_STATE_IDLE;
  return 1;
}

void CCashierWindow::CloseSlot(int32_t slot, bool releaseBoxes) {
  CDialog*& window = m_pWindows[slot];
  if (!window) return;
  // A choice in one of the window's boxes may have run the script that closes it: the box, and
  // whoever made the choice, still go on in the window after the script.
  if (CWinCtrl* manager = xWinCtrl(); manager && manager->IsRegistered(window))
    manager->RemoveWindow(static_cast<CWindowBase*>(window));
  // The slot is emptied at once so lookups no longer find the window, which stays alive in the
  // queue.
  m_ClosedWindows.push_back({window, releaseBoxes});
  window = nullptr;
}

// Called only from outside every control and script, when nothing holds a closed window.
void CCashierWindow::FreeClosedWindows() {
  // Swapping the queue into a local first means a window closed while these are destroyed goes
  // into a fresh queue, not into the vector being walked.
  std::vector<SClosedWindow> closed;
  closed.swap(m_ClosedWindows);
  for (const SClosedWindow& c : closed) {
    if (c.m_ReleaseBoxes) ReleaseBoxes(c.m_pWindow);
    c.m_pWindow->Destroy();
    delete c.m_pWindow;
  }
}

void CCashierWindow::ReleaseLists() {
  m_CardTypes.clear();
  m_ReggedCards.clear();
  m_WireBanks.clear();
  m_FoundBanks.clear();
  m_BankCountries.clear();
  m_CollectAccounts.clear();
  m_CountryGroups.clear();
  m_Reversals.clear();
  m_LogEntries.clear();
  std::fill(std::begin(m_LogColumns), std::end(m_LogColumns), 0);
  // -1 marks overview places with no column, which FillLogList skips.
  std::fill(std::begin(m_LogOverview), std::end(m_LogOverview), -1);
  m_ChosenGroup = m_ChosenAccount = -1;
  m_CardAmountDisabled = m_WireBankAmountDisabled = m_CodeTypeDisabled = 0;
}

void CCashierWindow::ForgetControlPointers() {
  m_pLogTimeFrameBox = nullptr;
  m_pLogListBox = nullptr;
  m_pReggedCardsBox = nullptr;
  m_pCardTypeBox = nullptr;
  m_pWireBankBox = nullptr;
}

CCashierWindow* CreateCashierWindow() {
  // An empty std::function tests false, so setting an empty factory brings back plain
  // construction.
  if (Factory()) return Factory()();
  return new (std::nothrow) CCashierWindow;
}

void SetCashierWindowFactory(TCashierWindowFactory factory) { Factory() = std::move(factory); }
