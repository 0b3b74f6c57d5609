// Script commands that open, close and switch the cashier's windows.
#include <new>

#include "cashiermessagebox.h"
#include "cashierwindow.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/base/xstring.h"
#include "ostrel/resources/resdata.h"

namespace {
// Windows whose boxes are emptied before "CloseWindows" closes them by name.
constexpr const char* kReleasedOnClose[] = {"IDW_SELECTWIREBANK", "IDW_CHANGECC", "IDW_ADDWIREBANK",
                                            "IDW_ADDLOCALBANK"};
constexpr const char* kCreateFailedCaption = "Error";
constexpr const char* kCreateFailed = "Error creating cashier window";
}  // namespace

CDialog* CCashierWindow::CreateWindow(int32_t id, int32_t* outOfMemory) {
  *outOfMemory = 0;
  // The nothrow new lets an allocation failure be told apart from a failed Create through
  // outOfMemory, and the callers stop with a different message for each.
  auto* window = new (std::nothrow) CDialog;
  if (!window) {
    *outOfMemory = 1;
    return nullptr;
  }
  // The dialog is created hidden and shown only after its boxes are filled and its texts expanded;
  // a failed Create deletes it and returns null with outOfMemory still 0.
  if (!window->Create(m_pResData, id, ControlEvent, DIALOG_HIDDEN, this)) {
    delete window;
    return nullptr;
  }
  FillBoxes(window);
  ExpandTexts(window);
  window->ShowWindow();
  return window;
}

// The window could not be made: the player is told and the cashier closes.
static int32_t CreateFailed(int32_t& state) {
  CashierMessageBox(kCreateFailedCaption, kCreateFailed);
  state = CASHIER_STATE_CLOSE;
  // The 0 becomes the result of the command that tried to open the window.
  return 0;
}

int32_t CCashierWindow::CmdWindows(const TArguments& a, bool) {
  std::vector<int32_t> ids;
  // All names are resolved before any window opens, so one unknown id stops the script with no
  // window created; names beyond CASHIER_WINDOW_SLOTS are ignored.
  for (size_t i = 0; i < a.size() && i < CASHIER_WINDOW_SLOTS; ++i) {
    int32_t id = 0;
    if (!ResolveId(a[i], &id)) return Stop("script - Windows - Unknown window id");
    ids.push_back(id);
  }
  for (const int32_t id : ids) {
    // The foreground slot is never filled here; each window takes the lowest other empty slot.
    int32_t slot = 0;
    while (slot < CASHIER_WINDOW_SLOTS && (slot == CASHIER_FOREGROUND_SLOT || m_pWindows[slot])) ++slot;
    if (slot == CASHIER_WINDOW_SLOTS) return Stop("Couldn't find a free window spot!");
    if (id == CASHIER_WITHDRAWAL_WARNING_WINDOW) SetWithdrawalWarning(1);
    int32_t outOfMemory = 0;
    m_pWindows[slot] = CreateWindow(id, &outOfMemory);
    if (outOfMemory) return Stop("Out of memory!");
    // A failure stops the command, and the windows it already opened stay open.
    if (!m_pWindows[slot]) return CreateFailed(m_State);
  }
  return 1;
}

int32_t CCashierWindow::CmdCloseWindows(const TArguments& a, bool) {
  if (a.empty()) {
    // With no names, every slot is closed with its boxes emptied, and the foreground id and the
    // kept control pointers are cleared.
    for (int32_t slot = 0; slot < CASHIER_WINDOW_SLOTS; ++slot) CloseSlot(slot, true);
    m_ForegroundWindowId = 0;
    ForgetControlPointers();
    return 1;
  }
  for (const std::string& name : a) {
    int32_t id = 0;
    if (!ResolveId(name, &id)) continue;
    bool release = false;
    // Only windows named in kReleasedOnClose have their boxes emptied; every slot holding the id
    // is closed, so a window opened twice is closed twice.
    for (const char* released : kReleasedOnClose) release = release || IsWindowNamed(id, released);
    for (int32_t slot = 0; slot < CASHIER_WINDOW_SLOTS; ++slot)
      if (m_pWindows[slot] && m_pWindows[slot]->GetID() == id) {
        // The window object's pointers into the window's boxes go with it.
        ForgetControlPointers();
        CloseSlot(slot, release);
      }
  }
  RedrawWindows();
  return 1;
}

void CCashierWindow::RedrawWindows() {
  for (CDialog* window : m_pWindows)
    if (window) window->Validate();
}

int32_t CCashierWindow::CmdRecreateWindow(const TArguments& a, bool) {
  if (a.empty()) {
    // Without a foreground window there is nothing to show again.
    if (!m_pWindows[CASHIER_FOREGROUND_SLOT]) return 1;
    m_ForegroundWindowId = m_pWindows[CASHIER_FOREGROUND_SLOT]->GetID();
    // Without a name, the foreground window's id is kept and the state moves to
    // CASHIER_STATE_HELPTEXTS, the same step CmdSetFGWindow takes.
    m_State = CASHIER_STATE_HELPTEXTS;
    return 1;
  }
  int32_t id = 0;
  if (!ResolveId(a[0], &id)) return 1;
  // Slots are searched from the last one down and only the first match is rebuilt, in the slot it
  // held; a name matching no open window changes nothing.
  for (int32_t slot = CASHIER_WINDOW_SLOTS - 1; slot >= 0; --slot) {
    if (!m_pWindows[slot] || m_pWindows[slot]->GetID() != id) continue;
    ForgetControlPointers();
    CloseSlot(slot, true);
    int32_t outOfMemory = 0;
    m_pWindows[slot] = CreateWindow(id, &outOfMemory);
    if (outOfMemory) return Stop("Out of memory!");
    return m_pWindows[slot] ? 1 : CreateFailed(m_State);
  }
  return 1;
}

int32_t CCashierWindow::CmdSetFGWindow(const TArguments& a, bool) {
  int32_t id = 0;
  if (a.empty() || !ResolveId(a[0], &id)) return Stop("Corrupt \"SetFGWindow\" command");
  // An id without a window section is ignored without stopping the script.
  if (!WindowSectionExists(id)) return 1;
  m_ForegroundWindowId = id;
  m_State = CASHIER_STATE_HELPTEXTS;
  return 1;
}

int32_t CCashierWindow::CmdSetCashierMode(const TArguments& a, bool) {
  // ResolveId writes straight into m_CashierMode, so on failure the mode is set back to 0.
  if (a.empty() || !ResolveId(a[0], &m_CashierMode)) {
    m_CashierMode = 0;
    return Stop("Unable to get Cashier Mode value");
  }
  // A navigation button as the mode is its section: nothing else ever names the section, so
  // without this the methods box would offer no transfer and no navigation button would show
  // which section is open.
  for (int32_t section = CASHIER_SECTION_DEPOSIT; section <= CASHIER_SECTION_SECCODE; ++section) {
    // The button of each section is found at index section - 1 of the list.
    if (xStricmp(a[0].c_str(), CASHIER_NAVIGATION_BUTTONS[section - 1]) != 0) continue;
    m_NavigationSection = section;
    if (CDialog* window = FindWindow("IDW_COMBO")) RefillBoxes(window);
    SelectNavigationButton();
  }
  return 1;
}

int32_t CCashierWindow::CmdClearWindowControls(const TArguments& a, bool) {
  int32_t id = 0;
  if (a.empty() || !ResolveId(a[0], &id)) return Stop("Corrupt \"ClearWindowControls\" command");
  for (CDialog* window : m_pWindows)
    if (window && window->GetID() == id) ClearEdits(window);
  return 1;
}

int32_t CCashierWindow::CmdEnableWindows(const TArguments&, bool) {
  for (CDialog* window : m_pWindows)
    if (window) window->Enable(1);
  return 1;
}

int32_t CCashierWindow::CmdDisableWindows(const TArguments&, bool) {
  for (CDialog* window : m_pWindows)
    if (window) window->Enable(0);
  return 1;
}
