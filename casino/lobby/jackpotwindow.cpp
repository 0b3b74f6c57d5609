/*
 * Builds the jackpot header and list dialogs from a resource script, keeps one JackpotItem per
 * script item keyed by jackpot id, and drives them frame by frame. Create must run first: it loads
 * the script, makes both dialogs, reads texts and items, restores saved amounts, measures the
 * scroll range, applies the screen options and folds the list. Poll then either hands out a
 * pending pick, or counts the items and sends a request when its countdown runs out. HandleReply
 * feeds the replies to the items. The dialogs' callback routes events to OnControl, which folds,
 * scrolls, or records a pick for the next Poll.
 */
#include "casino/lobby/jackpotwindow.h"

#include <algorithm>
#include <new>

#include "casino/lobby/jackpotreply.h"
#include "casino/mainclient/checkedformat.h"
#include "casino/mainclient/controltext.h"
#include "casino/startup/appinit.h"
#include "common/options/optionids.h"
#include "common/options/options.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/crypto/random.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrelcomm/commnode.h"

namespace {
constexpr char kPlainFormat[] = "%.2f";

// Always returns 0, so a failing step can print its reason and refuse in a single return.
int32_t RefuseJackpot(const char* what, const char* detail = "") {
  xprintf("JackpotWindow::Create: %s%s", what, detail);
  return 0;
}

// Without the global state the frame time reads 0, which JackpotFramesPerCount treats as 1 ms.
int32_t FrameMs() { return glb ? glb->m_MinimumFrameTime : 0; }

// A fraction in [0, 0.1] from the random service.
double RandomFraction() { return static_cast<double>(xRand(10001)) / 100000.0; }

// A text of the data chunk, "" when missing.
std::string DataText(CResData& res, const char* name) {
  res.FirstItem();
  if (!res.FindItem(name)) return "";
  const char* text = res.GetString(0);
  return xTextOrEmpty(text);
}

bool IsArrow(int32_t id) { return id == JACKPOT_SCROLL_UP || id == JACKPOT_SCROLL_DOWN; }

// Sets a control's state, leaving alone a button that is enabled already (the player may be
// holding it).
void SetEnabled(CDialog* dialog, int32_t id, bool on) {
  CControlBase* control = dialog ? dialog->GetCtrl(id) : nullptr;
  if (!control) return;
  const int32_t now = control->GetState();
  // Only released, pressed and highlighted count as enabled; any other state is switched to
  // released when on is true.
  const bool enabled = now == XGUI_RELEASED || now == XGUI_PRESSED || now == XGUI_HIGHLIGHT;
  // Returning when the state already matches leaves a pressed or highlighted arrow untouched.
  if (on == enabled) return;
  control->SetState(on ? XGUI_RELEASED : XGUI_DISABLED);
  control->Invalidate();
}
}  // namespace

JackpotWindow::JackpotWindow() = default;

JackpotWindow::~JackpotWindow() { Destroy(); }

void JackpotWindow::Destroy() {
  // The dialogs are destroyed before the script they were created from is freed below.
  for (std::unique_ptr<CDialog>* dialog : {&m_pInfo, &m_pList, &m_pHeader}) {
    if (*dialog) (*dialog)->Destroy();
    dialog->reset();
  }
  // Items hold raw pointers to list controls, so they are cleared along with the dialogs.
  m_Items.clear();
  m_Picks.clear();
  if (m_pRes) m_pRes->Free();
  m_pRes.reset();
}

int32_t JackpotWindow::Create(const char* resourceFile, const std::vector<SJackpotSaved>& saved) {
  // Calling Destroy first lets Create run again on a window that is already built.
  Destroy();
  m_pRes.reset(new (std::nothrow) CResData);
  if (!m_pRes || !resourceFile || !m_pRes->Load(resourceFile)) {
    Destroy();
    return RefuseJackpot("cannot load ", resourceFile ? resourceFile : "(none)");
  }
  // The dialogs are built in locals and moved into members only after their Create succeeds, so
  // Destroy only ever handles made dialogs.
  auto header = std::make_unique<CDialog>();
  auto list = std::make_unique<CDialog>();
  if (!header->Create(m_pRes.get(), JACKPOT_HEADER, Callback, 0, this)) {
    Destroy();
    return RefuseJackpot("no dialog 8000");
  }
  m_pHeader = std::move(header);
  if (!list->Create(m_pRes.get(), JACKPOT_LIST, Callback, 0, this)) {
    Destroy();
    return RefuseJackpot("no dialog 8100");
  }
  m_pList = std::move(list);
  if (!ReadTexts() || !ReadItems()) {
    Destroy();
    return 0;
  }
  // Restoring after ReadItems means saved ids that this script lacks are dropped.
  RestoreItems(saved);
  MeasureList();
  // Open and forced are reset before ApplyOptions, which may set both to 1 and scroll by the saved
  // offset. That scroll relies on the limit that MeasureList has just set.
  m_Open = 0;
  m_Forced = 0;
  ApplyOptions();
  Fold(m_Open);
  EnableArrows();
  return 1;
}

int32_t JackpotWindow::ReadTexts() {
  CResData& res = *m_pRes;
  if (!res.EnterDataChunk()) return RefuseJackpot("the script has no data");
  uint32_t height = 0;
  res.FirstItem();
  // haveHeight is checked only after ExitDataChunk, so every refusal below happens outside the
  // chunk.
  const bool haveHeight = res.GetItem("MIN_WINDOW_HEIGHT", KULONG, &height, KEND);
  m_NotActiveText = DataText(res, "NOT_ACTIVE_TEXT");
  m_NotServedText = DataText(res, "NOT_SERVED_TEXT");
  const std::string format = DataText(res, "CURRENCY_FORMAT");
  int32_t ignore = 0;
  res.FirstItem();
  // A missing or unreadable item counts as 0.
  if (!res.GetItem("INGORE_OPTIONS", KBOOL, &ignore, KEND)) ignore = 0;
  res.ExitDataChunk();
  if (!haveHeight) return RefuseJackpot("missing MIN_WINDOW_HEIGHT");
  if (m_NotActiveText.empty()) return RefuseJackpot("missing or empty NOT_ACTIVE_TEXT");
  if (format.empty()) return RefuseJackpot("missing or empty CURRENCY_FORMAT");
  // The format is the script's: only one floating conversion of the amount is ever printed.
  m_Format = xIsOneValueFormat(format.c_str(), EValueKind::Floating) ? format : kPlainFormat;
  // Caps the unsigned height at INT32_MAX so that a large value cannot turn negative in the int32
  // member.
  m_MinWindowHeight = static_cast<int32_t>(std::min<uint32_t>(height, 0x7FFFFFFF));
  m_IgnoreOptions = ignore;
  return 1;
}

int32_t JackpotWindow::ReadItems() {
  CResData& res = *m_pRes;
  if (!res.EnterDataChunk()) return RefuseJackpot("the script has no data");
  int32_t ok = 1;
  // Items are read as JACKPOTITEM_0, JACKPOTITEM_1 and so on; the first missing number ends the
  // list, so a gap hides every later item.
  for (uint32_t n = 0; ok; ++n) {
    const std::string name = JACKPOT_ITEM_PREFIX + std::to_string(n);
    res.FirstItem();
    if (!res.FindItem(name.c_str())) break;
    int32_t values[4] = {};
    // The four longs are: the list control id, the jackpot id, and the two values of the pick
    // record.
    if (!res.GetItem(name.c_str(), KLONGARRAY, 4, values, KEND)) {
      ok = RefuseJackpot(name.c_str(), " is not 4 longs");
      break;
    }
    CControlBase* control = m_pList->GetCtrl(values[0]);
    if (!control) {
      ok = RefuseJackpot(name.c_str(), " names a control that dialog 8100 lacks");
      break;
    }
    const uint32_t id = static_cast<uint32_t>(values[1]);
    if (m_Items.count(id)) {
      ok = RefuseJackpot(name.c_str(), " repeats a jackpot id");
      break;
    }
    // m_Picks grows in read order, so pick control 8110 + n hands out the record of JACKPOTITEM_n.
    m_Items[id] = std::make_unique<JackpotItem>(id, control, m_Format.c_str());
    m_Picks.push_back({values[2], values[3]});
    // Each item shows NOT_ACTIVE_TEXT until an amount or a restore replaces it.
    xSetControlText(control, m_NotActiveText.c_str());
    control->Invalidate();
  }
  res.ExitDataChunk();
  // On failure the items read so far remain here; Create's Destroy then clears them.
  return ok;
}

void JackpotWindow::ShowRealMoney() {
  if (m_NotServedText.empty()) return;
  for (const auto& [id, item] : m_Items) {
    // Only items still waiting for their first amount get the text; items that are already
    // counting keep their amounts.
    if (!item->IsFirst()) continue;
    xSetControlText(item->GetControl(), m_NotServedText.c_str());
    item->GetControl()->Invalidate();
  }
}

void JackpotWindow::RestoreItems(const std::vector<SJackpotSaved>& saved) {
  for (const SJackpotSaved& entry : saved) {
    auto it = m_Items.find(entry.m_Id);
    if (it != m_Items.end()) it->second->Restore(entry.m_Target, entry.m_Shown, entry.m_Step);
  }
}

void JackpotWindow::ApplyOptions() {
  if (m_IgnoreOptions) return;
  CResData names;
  // Without the options script the defaults stay: the list is shut and unscrolled.
  if (!names.Load(SCREEN_OPTIONS_SCRIPT)) return;
  {
    COptions options(&names);
    if (options.Load(nullptr, nullptr)) {
      int32_t open = 0, offset = 0;
      if (options.GetBool(OPTION_JACKPOTLIST_OPEN, &open) && open) m_Open = m_Forced = 1;
      // Scroll clamps the saved offset to the range set by MeasureList.
      if (options.GetLong(OPTION_JACKPOTLIST_OFFSET, &offset)) Scroll(offset);
    }
    // Exit runs before names is freed, because options was built on names.
    options.Exit();
  }
  names.Free();
}

std::vector<CControlBase*> JackpotWindow::ScrolledControls() const {
  std::vector<CControlBase*> controls;
  for (int32_t more = m_pList->First(); more; more = m_pList->Next()) {
    TGuiCtrl* record = m_pList->CurrentGuiCtrl();
    // The arrows are excluded so they stay in place while the rest of the list moves.
    if (record && record->m_pCntrl && !IsArrow(record->m_pCntrl->GetID())) controls.push_back(record->m_pCntrl);
  }
  return controls;
}

void JackpotWindow::MeasureList() {
  int32_t width = 0, height = 0;
  m_pHeader->GetSize(width, height);
  // The header's full height is the open height; the shut height is MIN_WINDOW_HEIGHT.
  m_OpenHeight = height;
  m_ShutHeight = m_MinWindowHeight;
  int32_t listWidth = 0, listHeight = 0;
  m_pList->GetSize(listWidth, listHeight);
  int32_t bottom = 0;
  for (CControlBase* control : ScrolledControls()) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    control->GetPos(x, y);
    control->GetSize(w, h);
    bottom = std::max(bottom, y + h);
  }
  m_ScrollOffset = 0;
  // The limit is never positive and is how far the content may move up. For example, a 200-high
  // list whose lowest control ends at 260 gives -60; content that fits gives 0.
  m_ScrollLimit = std::min(0, listHeight - bottom);
}

void JackpotWindow::Fold(int32_t open) {
  // Any nonzero value is normalized to 1.
  m_Open = open ? 1 : 0;
  int32_t width = 0, height = 0;
  m_pHeader->GetSize(width, height);
  m_pHeader->SetSize(width, m_Open ? m_OpenHeight : m_ShutHeight);
  if (CControlBase* box = m_pHeader->GetCtrl(JACKPOT_FOLD)) {
    box->SetState(m_Open ? XGUI_CHECKED : XGUI_UNCHECKED);
    box->Invalidate();
  }
  // A list forced open by the options stays shown even when the header is folded, until the player
  // unticks the box.
  if (m_Open || m_Forced)
    m_pList->ShowWindow();
  else
    m_pList->HideWindow();
  m_pHeader->Validate();
  m_pList->Validate();
}

void JackpotWindow::Scroll(int32_t delta) {
  // The offset stays between m_ScrollLimit and 0. For example, with offset -2 and limit -60, a
  // delta of +3 gives 0, and a further +3 moves nothing.
  const int32_t wanted = std::clamp(m_ScrollOffset + delta, m_ScrollLimit, 0);
  const int32_t move = wanted - m_ScrollOffset;
  if (move != 0) {
    for (CControlBase* control : ScrolledControls()) {
      int32_t x = 0, y = 0;
      control->GetPos(x, y);
      // Controls move by the difference only, so their positions stay relative to the offset.
      control->SetPos(x, y + move);
    }
    m_ScrollOffset = wanted;
    m_pList->Validate();
  }
  // The arrows are refreshed even when nothing moved, for example at either end.
  EnableArrows();
}

void JackpotWindow::EnableArrows() {
  // Up is enabled while the content sits above its rest position; down is enabled until the limit
  // is reached.
  SetEnabled(m_pList.get(), JACKPOT_SCROLL_UP, m_ScrollOffset < 0);
  SetEnabled(m_pList.get(), JACKPOT_SCROLL_DOWN, m_ScrollOffset > m_ScrollLimit);
}

const JackpotItem* JackpotWindow::GetItem(uint32_t id) const {
  auto it = m_Items.find(id);
  return it == m_Items.end() ? nullptr : it->second.get();
}

void JackpotWindow::Poll(CCommNode* infoNode, const SJackpotPick** picked) {
  if (picked) *picked = nullptr;
  // A frame that hands out a pick skips counting and the request; the pick is handed out once and
  // then cleared.
  if (m_PickPending) {
    // A pick control beyond the items read (pick ids go up to 8150) hands out null.
    if (picked && m_Picked >= 0 && m_Picked < static_cast<int32_t>(m_Picks.size()))
      *picked = &m_Picks[static_cast<size_t>(m_Picked)];
    m_PickPending = 0;
    m_Picked = -1;
    return;
  }
  for (auto& [id, item] : m_Items) item->Count();
  // Items count even without an info node; requests need both a node and at least one item.
  if (!infoNode || m_Items.empty()) return;
  if (m_Countdown > 0) {
    --m_Countdown;
    return;
  }
  SendRequest(infoNode);
  // This is nine tenths of the frames in 15 s. For example, 20 ms frames give 750 frames and a
  // countdown of 675, about 13.5 s.
  m_Countdown = JackpotFramesPerCount(FrameMs()) * 9 / 10;
}

void JackpotWindow::SendRequest(CCommNode* infoNode) {
  std::vector<uint32_t> ids;
  for (const auto& [id, item] : m_Items) ids.push_back(id);  // the map keeps them ascending
  const auto count = static_cast<uint32_t>(ids.size());
  // If SendInit fails nothing is sent, yet Poll still restarts the countdown, so the next try
  // comes a full interval later.
  if (!infoNode->SendInit()) return;
  // count is given twice: as the item's first value and as the length of the id array.
  infoNode->NewItem(JACKPOT_REQUEST, KULONG, count, KULONGARRAY, count, ids.data(), KEND);
  infoNode->SendKCBLPacket();
}

void JackpotWindow::HandleReply(CCommNode* infoNode) {
  if (!infoNode) return;
  for (const SJackpotAmount& amount : ReadJackpotReply(infoNode->m_RecvKCBL)) {
    auto it = m_Items.find(amount.m_Id);
    // Replies for ids that this script lacks are ignored; each item draws its own random spread.
    if (it != m_Items.end()) it->second->SetTarget(amount.m_Amount, FrameMs(), RandomFraction());
  }
}

// An item the server never told keeps its "not active" text in the next window: restored, it would
// show 0.00.
void JackpotWindow::SaveItems(std::vector<SJackpotSaved>& list) const {
  // Entries are appended; list is not cleared here.
  for (const auto& [id, item] : m_Items)
    if (!item->IsFirst()) list.push_back({id, item->GetTarget(), item->GetShown(), item->GetStep()});
}

// Static controls take no input and keep their look: the amounts go on counting in plain sight
// while another window has the player's attention.
void JackpotWindow::EnableWindows(int32_t on) {
  for (CDialog* dialog : {m_pHeader.get(), m_pList.get()}) {
    if (!dialog) continue;
    dialog->StaticWindowCntrls(on ? 0 : 1);
    dialog->Validate();
  }
}

void JackpotWindow::ShowWindows(int32_t show) {
  // Nothing is shown before Create has made both dialogs.
  if (!m_pHeader || !m_pList) return;
  if (show) {
    m_pHeader->ShowWindow();
    // The list reappears only when open or forced, matching Fold.
    if (m_Open || m_Forced) m_pList->ShowWindow();
  } else {
    m_pHeader->HideWindow();
    m_pList->HideWindow();
  }
}

void JackpotWindow::RunInfoDialog() {
  if (!m_pRes) return;
  auto info = std::make_unique<CDialog>();
  // The info dialog shares the callback, so its OK or close button sets m_InfoDone through
  // OnControl.
  if (!info->Create(m_pRes.get(), JACKPOT_INFO, Callback, 0, this)) {
    xprintf("JackpotWindow::RunInfoDialog: no dialog 8050");
    return;
  }
  m_pInfo = std::move(info);
  m_InfoDone = 0;
  // Frames run through xHandler until OK or close is pressed, or until xHandler returns nonzero.
  while (!m_InfoDone && xHandler() == 0) {
  }
  if (m_pInfo) m_pInfo->Destroy();
  m_pInfo.reset();
}

void JackpotWindow::Callback(int32_t event, int32_t windowId, int32_t controlId, int32_t, void* user) {
  // user is the this pointer passed to each dialog's Create; a null user is ignored.
  if (auto* window = static_cast<JackpotWindow*>(user)) window->OnControl(event, windowId, controlId);
}

void JackpotWindow::OnControl(int32_t event, int32_t windowId, int32_t controlId) {
  if (windowId == JACKPOT_HEADER && controlId == JACKPOT_FOLD) {
    // Ticking the box only opens the list and leaves m_Forced as it is.
    if (event == GUIMSG_CHECKED) Fold(1);
    // The player's tick outweighs the option that opened the list at the start.
    if (event == GUIMSG_UNCHECKED) {
      m_Forced = 0;
      Fold(0);
    }
  } else if (windowId == JACKPOT_LIST) {
    // A held arrow scrolls every frame; a plain click is one step.
    const bool step = event == GUIMSG_HELD || event == GUIMSG_COMMAND;
    if (step && controlId == JACKPOT_SCROLL_UP) Scroll(JACKPOT_SCROLL_STEP);
    if (step && controlId == JACKPOT_SCROLL_DOWN) Scroll(-JACKPOT_SCROLL_STEP);
    // For example, control 8112 gives index 2, which the next Poll hands out.
    if (event == GUIMSG_COMMAND && controlId >= JACKPOT_FIRST_PICK && controlId <= JACKPOT_LAST_PICK) {
      m_Picked = controlId - JACKPOT_FIRST_PICK;
      m_PickPending = 1;
    }
  } else if (windowId == JACKPOT_INFO && (controlId == JACKPOT_INFO_OK || controlId == XCNTRL_CLOSE) &&
             event == GUIMSG_COMMAND) {
    m_InfoDone = 1;
  }
}
