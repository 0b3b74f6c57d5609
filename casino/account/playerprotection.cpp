/*
 * Runs the player-protection dialog over five limit rows built from kRows. Create makes the window
 * and fills the rows. Handler sends the settings and limits requests on its first call, then
 * reports whether the player closed the dialog. The owner feeds replies back through SetSettings,
 * which stores pending days and bounds, and SetLimit, which shows the current and pending values
 * in a row's controls. Button commands pass through the static Callback to Command. The set
 * buttons read and check the entry fields, confirm values outside the bounds or changes that only
 * take effect later, and then send a request. Confirm opens a second dialog and spins the frame
 * loop until its OK or cancel command, handled re-entrantly by Command, clears m_MessageWaiting.
 */
#include "casino/account/playerprotection.h"

#include <cstring>
#include <vector>

#include "casino/account/accountids.h"
#include "casino/account/decimalreading.h"
#include "casino/account/protectionrequests.h"
#include "casino/mainclient/checkedformat.h"
#include "casino/mainclient/controltext.h"
#include "common/tables/tableprotocol.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"

namespace {
// Shown as the confirmation's title when the script's title is null or empty.
constexpr const char* kLimitMessageTitle = "Personal Limit Message";
// Shown in a row's pending column when the pending value is "-1", a removal.
constexpr const char* kClearText = "<clear>";

// A row's table key and its four control ids in EControl order; the self-exclusion row has
// IDC_PROT_NONE for pending and note.
struct SRowSpec {
  const char* m_Name;
  int32_t m_Controls[4];
};
// Indexed by ERow, so its order must match ROW_*, the bounds order of SetSettings and the caption
// ids STR_PROT_CAPTION_FIRST + i.
constexpr SRowSpec kRows[CPlayerProtectionDialog::ROW_COUNT] = {
    {TABLE_ITEM_LOSSPERDAY, {IDC_PROT_DAY_ENTRY, IDC_PROT_DAY_CURRENT, IDC_PROT_DAY_PENDING, IDC_PROT_DAY_NOTE}},
    {TABLE_ITEM_LOSSPERWEEK, {IDC_PROT_WEEK_ENTRY, IDC_PROT_WEEK_CURRENT, IDC_PROT_WEEK_PENDING, IDC_PROT_WEEK_NOTE}},
    {TABLE_ITEM_LOSSPERMONTH,
     {IDC_PROT_MONTH_ENTRY, IDC_PROT_MONTH_CURRENT, IDC_PROT_MONTH_PENDING, IDC_PROT_MONTH_NOTE}},
    {TABLE_ITEM_MAXSESSIONTIME,
     {IDC_PROT_SESSION_ENTRY, IDC_PROT_SESSION_CURRENT, IDC_PROT_SESSION_PENDING, IDC_PROT_SESSION_NOTE}},
    {TABLE_ITEM_SELFEXCLUSION, {IDC_PROT_EXCLUSION_ENTRY, IDC_PROT_EXCLUSION_CURRENT, IDC_PROT_NONE, IDC_PROT_NONE}},
};
// The rows the loss buttons act on; the literal 3 passed alongside it in Command and SetLossLimits
// is its length.
constexpr int32_t kLossRows[] = {CPlayerProtectionDialog::ROW_DAY, CPlayerProtectionDialog::ROW_WEEK,
                                 CPlayerProtectionDialog::ROW_MONTH};
constexpr int32_t kSession[] = {CPlayerProtectionDialog::ROW_SESSION};
constexpr int32_t kExclusion[] = {CPlayerProtectionDialog::ROW_EXCLUSION};
// How each row's value is written, said when it was typed otherwise.
constexpr int32_t kRowHints[CPlayerProtectionDialog::ROW_COUNT] = {
    STR_PROT_LOSS_FORMAT, STR_PROT_LOSS_FORMAT, STR_PROT_LOSS_FORMAT, STR_PROT_SESSION_FORMAT,
    STR_PROT_EXCLUSION_FORMAT};

// Indexes into a row's m_Controls, matching the column order of kRows.
enum EControl : int32_t { CTRL_ENTRY, CTRL_CURRENT, CTRL_PENDING, CTRL_NOTE };

}  // namespace

CPlayerProtectionDialog::CPlayerProtectionDialog() = default;

// The dialog window goes with its object, the row list with its nodes (the rows are members).
CPlayerProtectionDialog::~CPlayerProtectionDialog() { m_RowList.KillAll(); }

// The pointers are stored before the window exists because String and the Callback registered with
// this rely on them; on failure the dialog is dropped and 0 returned.
int32_t CPlayerProtectionDialog::Create(CResData* res, CCommNode* infoNode, IPlayerProtectionObserver* observer) {
  m_pRes = res;
  m_pInfoNode = infoNode;
  m_pObserver = observer;
  m_pDialog = std::make_unique<CDialog>();
  if (!res || !m_pDialog->Create(res, IDD_PROTECTION, Callback, 0, this)) {
    m_pDialog.reset();
    return 0;
  }
  // Rows are filled after the window is made and before any reply can arrive, since FillRows
  // resets every value, bounds included.
  FillRows();
  m_AmountFormat = String(STR_PROT_AMOUNT_FORMAT);
  return 1;
}

void CPlayerProtectionDialog::FillRows() {
  // Empties the list first so a repeated call does not insert the same member rows a second time.
  m_RowList.KillAll();
  for (int32_t i = 0; i < ROW_COUNT; ++i) {
    PlayerProtectionLimitRow& row = m_Rows[i];
    row = PlayerProtectionLimitRow();
    row.m_Name = kRows[i].m_Name;
    // Captions are consecutive string ids, one per row in ERow order.
    row.m_Caption = String(STR_PROT_CAPTION_FIRST + i);
    std::memcpy(row.m_Controls, kRows[i].m_Controls, sizeof row.m_Controls);
    m_RowList.InsertLast(&row);
  }
}

// Null when the script has none: the confirmation then shows its default title.
const char* CPlayerProtectionDialog::MessageTitle() const {
  return m_pRes ? m_pRes->GetResString(STR_PROT_MESSAGE_TITLE) : nullptr;
}

const char* CPlayerProtectionDialog::String(int32_t id) const {
  // Gives "" instead of null without resources or when the string is missing, so callers can
  // append the result to a std::string.
  return m_pRes ? xTextOrEmpty(m_pRes->GetResString(id, "")) : "";
}

int32_t CPlayerProtectionDialog::Handler() {
  // The first call sends both requests and moves to RUN_ASKED, so they go out once. The result
  // stays 1 until Command sets RUN_CLOSED.
  if (m_RunState == RUN_CREATED) {
    xSendProtectionGet(m_pInfoNode, PROT_GET_SETTINGS);
    xSendProtectionGet(m_pInfoNode, PROT_GET_LIMITS);
    m_RunState = RUN_ASKED;
  }
  return m_RunState == RUN_CLOSED ? 0 : 1;
}

void CPlayerProtectionDialog::SetSettings(int32_t pendingDays, int32_t minLossPerDay, int32_t minLossPerWeek,
                                          int32_t minLossPerMonth, int32_t minSessionTime,
                                          int32_t maxSelfExclusion) {
  m_PendingDays = pendingDays;
  const int32_t bounds[ROW_COUNT] = {minLossPerDay, minLossPerWeek, minLossPerMonth, minSessionTime, maxSelfExclusion};
  // The bounds are minimums for the three losses and the session time, and a maximum for
  // self-exclusion.
  for (int32_t i = 0; i < ROW_COUNT; ++i) m_Rows[i].m_Bound = bounds[i];
}

// ---- showing a limit ----

std::string CPlayerProtectionDialog::FormatAmount(const char* text) const {
  text = xTextOrEmpty(text);
  // The format adds at most its own text and a two-digit width to the amount.
  std::vector<char> buffer(std::strlen(text) + m_AmountFormat.size() + 128);
  xCheckedFormatText(buffer.data(), buffer.size(), m_AmountFormat.c_str(), text);
  return buffer.data();
}

void CPlayerProtectionDialog::SetLimit(const char* name, const char* value, const char* pending, const char* note) {
  name = xTextOrEmpty(name);
  value = xTextOrEmpty(value);
  pending = xTextOrEmpty(pending);
  note = xTextOrEmpty(note);
  // A pending value of "-1" marks a pending removal; " " marks nothing pending.
  const bool removal = std::strcmp(pending, "-1") == 0;
  for (int32_t i = 0; i < ROW_COUNT; ++i) {
    PlayerProtectionLimitRow& row = m_Rows[i];
    // Exact string comparison against the row key; when no row matches, only the Validate below
    // runs.
    if (row.m_Name != name) continue;
    row.m_PendingRemoval = removal ? 1 : 0;
    row.m_Current = xReadDecimal(value);
    // Any half-typed entry is cleared whenever the server reports the row.
    xSetControlText(m_pDialog.get(), row.m_Controls[CTRL_ENTRY], "");
    const int32_t* ids = row.m_Controls;
    if (i == ROW_EXCLUSION) {
      // A positive current value means the player is excluded. The entry field and the set button
      // are then disabled and the value shown; otherwise both are released and the current column
      // is blank.
      const bool excluded = row.m_Current > 0;
      xSetControlText(m_pDialog.get(), ids[CTRL_CURRENT], excluded ? value : "");
      SetState(IDC_PROT_EXCLUSION_ENTRY, excluded ? XGUI_DISABLED : XGUI_RELEASED);
      SetState(IDC_PROT_SET_EXCLUSION, excluded ? XGUI_DISABLED : XGUI_RELEASED);
    } else if (i == ROW_SESSION) {
      xSetControlText(m_pDialog.get(), ids[CTRL_CURRENT], value);
      xSetControlText(m_pDialog.get(), ids[CTRL_PENDING], removal ? kClearText : pending);
      xSetControlText(m_pDialog.get(), ids[CTRL_NOTE], note);
    } else {
      // For the loss rows, a " " pending value is shown as it is, while a real amount goes through
      // the amount format just as the current value does.
      const std::string shownPending =
          removal ? kClearText : std::strcmp(pending, " ") == 0 ? std::string(pending) : FormatAmount(pending);
      xSetControlText(m_pDialog.get(), ids[CTRL_PENDING], shownPending.c_str());
      xSetControlText(m_pDialog.get(), ids[CTRL_CURRENT], FormatAmount(value).c_str());
      xSetControlText(m_pDialog.get(), ids[CTRL_NOTE], note);
    }
    break;
  }
  if (m_pDialog) m_pDialog->Validate();
}

void CPlayerProtectionDialog::SetState(int32_t controlId, int32_t state) {
  // Does nothing without a window or when the control is missing.
  if (!m_pDialog) return;
  if (CControlBase* control = m_pDialog->GetCtrl(controlId)) control->SetState(state);
}

// ---- commands ----

void CPlayerProtectionDialog::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  // user is this for both the main dialog and the confirmation, so the confirmation's OK and
  // cancel also arrive here.
  auto* self = static_cast<CPlayerProtectionDialog*>(user);
  if (!self || event != GUIMSG_COMMAND) return;
  // The observer hears of every command before it is handled, even ones Command then ignores while
  // a confirmation waits.
  if (self->m_pObserver) self->m_pObserver->SetControlStates(0, 0);
  self->Command(controlId);
}

void CPlayerProtectionDialog::Command(int32_t controlId) {
  // Answers are taken before the waiting check so they can end Confirm's loop.
  if (controlId == IDC_PROT_MESSAGE_OK || controlId == IDC_PROT_MESSAGE_CANCEL) {
    m_MessageAnswer = controlId == IDC_PROT_MESSAGE_OK ? ANSWER_OK : ANSWER_CANCEL;
    m_MessageWaiting = 0;
    return;
  }
  // One question at a time: the limits' buttons wait while a confirmation is open.
  if (m_MessageWaiting) return;
  switch (controlId) {
    // Handler then returns 0, which tells the owner to destroy the dialog.
    case IDC_PROT_CLOSE:
      m_RunState = RUN_CLOSED;
      break;
    case IDC_PROT_SET_LOSSES:
      SetLossLimits();
      break;
    case IDC_PROT_SET_SESSION:
      SetSessionTime();
      break;
    case IDC_PROT_SET_EXCLUSION:
      SetSelfExclusion();
      break;
    case IDC_PROT_CLEAR_LOSSES:
      RemoveLimits(kLossRows, 3, PROT_CLEAR_LOSSES);
      break;
    case IDC_PROT_CLEAR_SESSION:
      RemoveLimits(kSession, 1, PROT_CLEAR_SESSION);
      break;
    case IDC_PROT_CLEAR_EXCLUSION:
      RemoveLimits(kExclusion, 1, PROT_CLEAR_EXCLUSION);
      break;
    default:
      break;
  }
}

// Stops at the first bad entry, so rows read before it already hold their new m_Entered values
// while later rows keep the old ones.
bool CPlayerProtectionDialog::ReadEntered(const int32_t* rows, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    PlayerProtectionLimitRow& row = m_Rows[rows[i]];
    const char* text = m_pDialog ? m_pDialog->GetTextBuffer(row.m_Controls[CTRL_ENTRY], 0) : nullptr;
    const ETypedWhole read = xReadTypedWhole(text, row.m_Entered);
    if (read == ETypedWhole::Empty || read == ETypedWhole::Whole) continue;
    // Too large a number gets its own message; any other unreadable text gets the row's format
    // hint from kRowHints.
    Confirm(MessageTitle(), String(read == ETypedWhole::TooLarge ? STR_PROT_TOO_LARGE : kRowHints[rows[i]]));
    return false;
  }
  return true;
}

std::string CPlayerProtectionDialog::PendingMessage(const PlayerProtectionLimitRow* const* rows, int32_t count) const {
  // Pending days sit between the two texts, followed by one "* caption" line per row.
  std::string text = std::string(String(STR_PROT_PENDING_BEFORE)) + std::to_string(m_PendingDays) +
                     String(STR_PROT_PENDING_AFTER);
  for (int32_t i = 0; i < count; ++i) text += "* " + rows[i]->m_Caption + "\n";
  return text;
}

bool CPlayerProtectionDialog::CheckLossLimits() {
  // At most three loss rows can qualify, so fixed arrays of three suffice.
  PlayerProtectionLimitRow* raise[3];
  const PlayerProtectionLimitRow* pending[3];
  int32_t raises = 0, pendings = 0;
  for (int32_t i : kLossRows) {
    PlayerProtectionLimitRow& row = m_Rows[i];
    // A row with nothing entered is neither raised nor counted as pending.
    if (row.m_Entered <= 0) continue;
    if (row.m_Entered < row.m_Bound) raise[raises++] = &row;
    // The daily limit counts the same value again as a raise; the longer periods only a larger.
    const bool above = i == ROW_DAY ? row.m_Entered >= row.m_Current : row.m_Entered > row.m_Current;
    // A pending removal makes any entered value a pending change as well.
    if ((row.m_Current > 0 && above) || row.m_PendingRemoval) pending[pendings++] = &row;
  }
  if (raises > 0) {
    std::string text = String(STR_PROT_BELOW_OPENING);
    for (int32_t i = 0; i < raises; ++i)
      text += "* " + raise[i]->m_Caption + String(STR_PROT_LOSS_ENTERED) + std::to_string(raise[i]->m_Entered) +
              String(STR_PROT_LOSS_BOUND) + std::to_string(raise[i]->m_Bound) + ".\n";
    text += String(STR_PROT_BELOW_CLOSING);
    // Cancel sends nothing. OK raises each low value to its bound; for example, an entry of 5 with
    // bound 10 is sent as 10.
    if (Confirm(MessageTitle(), text) != ANSWER_OK) return false;
    for (int32_t i = 0; i < raises; ++i) raise[i]->m_Entered = raise[i]->m_Bound;
  }
  // The pending question is asked only if some row qualified; cancelling it also sends nothing.
  return pendings == 0 || Confirm(MessageTitle(), PendingMessage(pending, pendings)) == ANSWER_OK;
}

void CPlayerProtectionDialog::SetLossLimits() {
  // Nothing is sent if an entry is unreadable or the player cancels a confirmation.
  if (!ReadEntered(kLossRows, 3) || !CheckLossLimits()) return;
  SProtectionValue values[3];
  // Every loss row goes in; rows left blank are dropped by xSendProtectionSet, which writes only
  // values above 0.
  for (int32_t n = 0; n < 3; ++n) values[n] = {m_Rows[kLossRows[n]].m_Name.c_str(), m_Rows[kLossRows[n]].m_Entered};
  xSendProtectionSet(m_pInfoNode, PROT_CHUNK_LOSSES, values, 3);
}

bool CPlayerProtectionDialog::CheckSessionTime() {
  PlayerProtectionLimitRow& row = m_Rows[ROW_SESSION];
  // The typed value is kept before any raise, so the pending test uses what the player typed. For
  // example, with bound 30, current 60 and typed 20, the entry is raised to 30 after OK and no
  // pending question follows, since 20 is not above 60.
  const int32_t typed = row.m_Entered;
  // With nothing typed no question is asked, and SetSessionTime sends the chunk without a value.
  if (typed <= 0) return true;
  const char* title = MessageTitle();
  if (typed < row.m_Bound) {
    const std::string text = String(STR_PROT_BELOW_OPENING) + std::string("* ") + row.m_Caption +
                             String(STR_PROT_SESSION_ENTERED) + std::to_string(typed) + String(STR_PROT_SESSION_BOUND) +
                             std::to_string(row.m_Bound) + String(STR_PROT_SESSION_AFTER) + ".\n" +
                             String(STR_PROT_BELOW_CLOSING);
    if (Confirm(title, text) != ANSWER_OK) return false;
    row.m_Entered = row.m_Bound;
  }
  const PlayerProtectionLimitRow* rows[] = {&row};
  // A larger session time is a pending change only when a limit is already in force.
  if (row.m_Current >= 1 && typed > row.m_Current && Confirm(title, PendingMessage(rows, 1)) != ANSWER_OK)
    return false;
  return true;
}

void CPlayerProtectionDialog::SetSessionTime() {
  PlayerProtectionLimitRow& row = m_Rows[ROW_SESSION];
  if (!ReadEntered(kSession, 1) || !CheckSessionTime()) return;
  const SProtectionValue value{row.m_Name.c_str(), row.m_Entered};
  xSendProtectionSet(m_pInfoNode, PROT_CHUNK_SESSION, &value, 1);
}

void CPlayerProtectionDialog::SetSelfExclusion() {
  PlayerProtectionLimitRow& row = m_Rows[ROW_EXCLUSION];
  if (!ReadEntered(kExclusion, 1)) return;
  // The exclusion bound is a maximum. For example, with a maximum of 365 and 400 typed, the player
  // is told the limit and after OK 365 is sent.
  if (row.m_Entered >= 1 && row.m_Entered > row.m_Bound) {
    const std::string bound = std::to_string(row.m_Bound);
    const std::string text = String(STR_PROT_EXCLUSION_BEFORE) + bound + String(STR_PROT_EXCLUSION_AFTER) +
                             String(STR_PROT_EXCLUSION_BETWEEN) + bound + String(STR_PROT_EXCLUSION_AFTER);
    if (Confirm(MessageTitle(), text) != ANSWER_OK) return;
    row.m_Entered = row.m_Bound;
  }
  // Sent even with nothing entered; the chunk then carries no value.
  const SProtectionValue value{row.m_Name.c_str(), row.m_Entered};
  xSendProtectionSet(m_pInfoNode, PROT_CHUNK_EXCLUSION, &value, 1);
}

void CPlayerProtectionDialog::RemoveLimits(const int32_t* rows, int32_t count, const char* clearItem) {
  // The message lists only the rows that have a limit in force.
  std::string text = std::string(String(STR_PROT_REMOVAL_OPENING)) + std::to_string(m_PendingDays) +
                     String(STR_PROT_PENDING_AFTER);
  int32_t inForce = 0;
  for (int32_t i = 0; i < count; ++i) {
    const PlayerProtectionLimitRow& row = m_Rows[rows[i]];
    if (row.m_Current <= 0) continue;
    text += "* " + row.m_Caption + "\n";
    ++inForce;
  }
  // With no limit in force, nothing is asked and nothing is sent.
  if (inForce == 0) return;
  if (Confirm(MessageTitle(), text) != ANSWER_OK) return;
  // One clear item covers all of the given rows.
  xSendProtectionClear(m_pInfoNode, clearItem);
}

// ---- the confirmation ----

int32_t CPlayerProtectionDialog::Confirm(const char* title, const std::string& text) {
  // The confirmation window lives only until Confirm returns and reports to the same Callback with
  // this.
  auto message = std::make_unique<CDialog>();
  if (!m_pRes || !message->Create(m_pRes, IDD_PROT_MESSAGE, Callback, 0, this)) {
    // Never taken as consent: a removal would go out unconfirmed.
    xprintf("CPlayerProtectionDialog: the confirmation (section %d) cannot be shown; taken as cancelled",
            IDD_PROT_MESSAGE);
    return ANSWER_CANCEL;
  }
  xSetControlText(message.get(), IDC_PROT_MESSAGE_TITLE, title && *title ? title : kLimitMessageTitle);
  xSetControlText(message.get(), IDC_PROT_MESSAGE_TEXT, text.c_str());
  // While this flag is set, Command drops every command except the confirmation's OK and cancel,
  // which clear it.
  m_MessageWaiting = 1;
  while (m_MessageWaiting) {
    // A program asked to quit leaves the question unanswered, as a cancel does.
    if (xHandler() != 0 || xDoUserWantToQuit()) {
      m_MessageWaiting = 0;
      m_MessageAnswer = ANSWER_CANCEL;
    }
  }
  return m_MessageAnswer;
}
