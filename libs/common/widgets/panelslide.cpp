// The four panels that slide up over the table, the user list, the request box, the help pages
// and the panel's timers.
#include <algorithm>
#include <cstring>
#include <string>

#include "common/chat/chatclient.h"
#include "common/options/optionsdlg.h"
#include "common/widgets/browserfailure.h"
#include "common/widgets/panel.h"
#include "ostrel/containers/llist.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/slider.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/graphics/font.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/shell.h"

namespace {

// The name column starts at 15, and the ignore mark is drawn at 1 in the 14 pixels in front of it.
constexpr int32_t USERLIST_NAME_X = 15;
constexpr int32_t USERLIST_MARK_X = 1;
// The longest name drawn; the rest is cut (the list's width cuts it further).
constexpr size_t USERLIST_MAX_NAME = 64;
// A heading buffer must hold more than this to be written.
constexpr int32_t USERLIST_HEADING_MIN = 22;
const TRGBA USERLIST_BACK{12, 36, 24, 0};
const TRGBA USERLIST_TEXT{236, 230, 200, 0};
const TRGBA USERLIST_MARK{230, 70, 60, 0};

// The name of a user-list entry: up to the byte 3 that may carry more behind it, cut short.
std::string UserName(const char* entry) {
  // A null entry gives an empty name. An entry "abc\x03..." gives "abc"; without byte 3 the whole
  // string is taken, and at most 64 characters are kept.
  if (!entry) return {};
  const char* end = std::strchr(entry, 3);
  const size_t length = end ? size_t(end - entry) : std::strlen(entry);
  return std::string(entry, std::min(length, USERLIST_MAX_NAME));
}

// The heading pattern with its two numbers. The pattern comes from a script: it is used only when
// it holds exactly two "%ld" and no other '%', else the fallback.
std::string Heading(const char* pattern, const char* fallback, int32_t table, int32_t users) {
  // Copies the pattern, putting table in place of the first "%ld" and users in place of the
  // second, so "Table %ld Users %ld" with 12 and 7 gives "Table 12 Users 7". Any other '%', a
  // third "%ld" or fewer than two fail. p += 2 together with the loop's ++p steps over all three
  // characters.
  auto fill = [&](const char* p, std::string& out) {
    const int32_t numbers[2] = {table, users};
    int32_t used = 0;
    for (; *p; ++p) {
      if (*p != '%') {
        out += *p;
        continue;
      }
      if (std::strncmp(p, "%ld", 3) != 0 || used == 2) return false;
      out += std::to_string(numbers[used++]);
      p += 2;
    }
    return used == 2;
  };
  std::string out;
  if (pattern && fill(pattern, out)) return out;
  // A failed fill can leave part of the pattern in out, so it is emptied before the fallback is
  // written.
  out.clear();
  fill(fallback, out);
  return out;
}

// Copies at most size - 1 bytes and always ends the buffer with a terminator: with size 10, a
// 15-character text keeps 9 characters.
void CopyCut(char* buffer, int32_t size, const std::string& text) {
  if (!buffer || size <= 0) return;
  const size_t n = std::min(text.size(), size_t(size) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace

// ---- sliding panels ----

int32_t CPanel::SlidePanel(CDialog* dialog, PANELSTATE state, int32_t openY, CDialog* opener, int32_t openerId,
                           int32_t& isOpen) {
  // Opens only a closed panel and closes only an open one; the return is 1 when the panel moved
  // and 0 otherwise, a null dialog included. isOpen is the caller's own flag and is kept here. The
  // panel keeps m_ClosedX and slides between m_ClosedY and openY. While it is open, its opener
  // button is disabled and its close button enabled; closing reverses both.
  if (!dialog) return 0;
  if (state == PANEL_OPEN && !isOpen) {
    MoveWindow(dialog, m_ClosedX, openY, m_RequestFrames);
    if (opener) SetState(opener, openerId, XGUI_DISABLED);
    SetState(dialog, PANEL_CTRL_CLOSE, XGUI_RELEASED);
    isOpen = 1;
    if (m_pTable) m_pTable->RightUpCallback();
    return 1;
  }
  if (state == PANEL_CLOSE && isOpen) {
    MoveWindow(dialog, m_ClosedX, m_ClosedY, m_RequestFrames);
    if (opener) SetState(opener, openerId, XGUI_RELEASED);
    SetState(dialog, PANEL_CTRL_CLOSE, XGUI_DISABLED);
    isOpen = 0;
    // A panel clicked while open came to the front; closed, it slides under the user list's head.
    if (m_pUserList && dialog != m_pUserList) m_pUserList->ToFront();
    return 1;
  }
  return 0;
}

void CPanel::switchOptions(PANELSTATE state) {
  // Nothing happens while the options dialog is not shown.
  if (!m_pOptionsDlg || !m_OptionsShown) return;
  // The choices made in the dialog go into the options before it slides away.
  if (state == PANEL_CLOSE && m_OptionsOpen) m_pOptionsDlg->GetDlgState();
  const int32_t wasOpen = m_OptionsOpen;
  SlidePanel(m_pOptionsDlg, state, m_OptionsUpY, m_pButtons, PANEL_CTRL_OPTIONS, m_OptionsOpen);
  // wasOpen detects a real change from open to closed, so OptionsChanged is not called when a
  // closed panel is asked to close again.
  if (wasOpen && !m_OptionsOpen && m_pTable) m_pTable->OptionsChanged();
}

void CPanel::switchHelp(PANELSTATE state) {
  SlidePanel(m_pHelp, state, m_HelpUpY, m_pButtons, PANEL_CTRL_HELP, m_HelpOpen);
}

// Returns 0, with no click sound, when no panel is open. Otherwise all four are asked to close,
// and SlidePanel leaves the panels that are already closed alone.
int32_t CPanel::CloseOpenPanel() {
  const int32_t open = m_OptionsOpen || m_HelpOpen || m_FKeysOpen || m_UserListOpen;
  if (!open) return 0;
  if (m_pTable) m_pTable->PlayClickSound();
  switchOptions(PANEL_CLOSE);
  switchHelp(PANEL_CLOSE);
  switchFKeys(PANEL_CLOSE);
  switchUserList(PANEL_CLOSE);
  return 1;
}

// The function-key panel has no opener button to disable.
void CPanel::switchFKeys(PANELSTATE state) { SlidePanel(m_pFKeys, state, m_FKeysUpY, nullptr, 0, m_FKeysOpen); }

void CPanel::switchUserList(PANELSTATE state) {
  // At a local table the list's own button stays disabled.
  const bool remote = m_pTable && m_pTable->IsPanelTableRemote();
  // At a remote table the opener button lives in the user-list dialog itself. The names and
  // heading are refreshed only after the list has really opened.
  if (SlidePanel(m_pUserList, state, m_UserListUpY, remote ? m_pUserList : nullptr, PANEL_CTRL_OPEN_USERLIST,
                 m_UserListOpen) &&
      m_UserListOpen)
    UpdateUserList();
}

// Closing the others before opening the one asked for keeps at most one panel open. Any value
// other than the four closes them all and opens none. The result is always 1.
int32_t CPanel::SwitchHelpAndOptions(PANELS open) {
  if (open != PANEL_OPTIONS) switchOptions(PANEL_CLOSE);
  if (open != PANEL_HELP) switchHelp(PANEL_CLOSE);
  if (open != PANEL_FKEYS) switchFKeys(PANEL_CLOSE);
  if (open != PANEL_USERLIST) switchUserList(PANEL_CLOSE);
  switch (open) {
    case PANEL_OPTIONS: switchOptions(PANEL_OPEN); break;
    case PANEL_HELP: switchHelp(PANEL_OPEN); break;
    case PANEL_FKEYS: switchFKeys(PANEL_OPEN); break;
    case PANEL_USERLIST: switchUserList(PANEL_OPEN); break;
  }
  return 1;
}

int32_t CPanel::IsPanelOpen(PANELS p) const {
  switch (p) {
    case PANEL_OPTIONS: return m_OptionsOpen;
    case PANEL_HELP: return m_HelpOpen;
    case PANEL_FKEYS: return m_FKeysOpen;
    case PANEL_USERLIST: return m_UserListOpen;
  }
  return 0;
}

// ---- user list ----

void CPanel::UpdateUserList() {
  // Redraws the names first, then the heading, which is written only into a title buffer larger
  // than 22 bytes.
  if (!m_pUserList || !m_pTable) return;
  WriteUserList();
  CControlBase* title = m_pUserList->GetCtrl(PANEL_CTRL_USERLIST_TITLE);
  CChatClient* chat = m_pTable->GetPanelChatClient();
  if (!title || !chat || title->GetTextBufferSize() <= USERLIST_HEADING_MIN) return;
  CLList* users = chat->GetUserList(0);
  const int32_t count = users ? users->GetNumNodes() : 0;
  // Tables 400 and above in the id's last three digits are VIP tables numbered from 1: an id of
  // 2405 gives 405, shown as VIP table 6.
  const int32_t number = m_pTable->GetPanelTableId() % 1000;
  const std::string heading =
      number >= 400 ? Heading(m_pPanelRes->GetResString(PANEL_STR_VIP_TABLE_USERS), "VIP Table %ld Users %ld",
                              number - 399, count)
                    : Heading(m_pPanelRes->GetResString(PANEL_STR_TABLE_USERS), "Table %ld Users %ld", number, count);
  CopyCut(title->GetTextBuffer(0), title->GetTextBufferSize(), heading);
  title->FormatText();
  title->Validate();
}

void CPanel::WriteUserList() {
  if (!m_pUserList || !m_pUserListBm) return;
  CBitmap& canvas = *m_pUserListBm;
  // The canvas is cleared even when there is no font or no user list, so the area then shows
  // empty.
  canvas.Fill(&USERLIST_BACK);
  auto* slider = dynamic_cast<CSlider*>(m_pUserList->GetCtrl(PANEL_CTRL_USERLIST_SLIDER));
  CChatClient* chat = m_pTable ? m_pTable->GetPanelChatClient() : nullptr;
  CLList* users = chat ? chat->GetUserList(0) : nullptr;
  const int32_t count = users ? users->GetNumNodes() : 0;
  CFont* font = m_pPanelRes ? m_pPanelRes->GetFont("mainFont") : nullptr;
  const int32_t offset = slider ? slider->GetValue() : 0;
  // Line i starts at y = 1 + LINE * (i - slider value): with a line height of 12 and the slider at
  // 3, user 3 lands at y = 1.
  int32_t y = 1 - PANEL_USERLIST_LINE * offset;
  for (CNode* n = users ? users->HeadNode() : nullptr; n && font; n = n->m_pNext, y += PANEL_USERLIST_LINE) {
    // Lines that end at or above the top edge are skipped but still move y on.
    if (y + PANEL_USERLIST_LINE <= 0) continue;
    const std::string name = UserName(static_cast<const char*>(n->m_pData));
    // An ignored user gets a red X in the mark column in front of the name.
    if (chat->IsIgnored(name.c_str()))
      font->Text(&canvas, "X", USERLIST_MARK_X, int16_t(y), int16_t(USERLIST_NAME_X - USERLIST_MARK_X),
                 PANEL_USERLIST_LINE, &USERLIST_MARK, nullptr, 0);
    font->Text(&canvas, name.c_str(), USERLIST_NAME_X, int16_t(y), int16_t(canvas.m_Width - USERLIST_NAME_X),
               PANEL_USERLIST_LINE, &USERLIST_TEXT, nullptr, 0);
    if (y > canvas.m_Height) break;  // one line past the bottom
  }
  canvas.m_Changed = 1;
  if (slider) {
    // The range runs to count + 1 with m_VisibleLines as its page, and the slider is enabled from
    // count + 1 >= m_VisibleLines on: 10 visible lines and 9 users enable it.
    slider->SetRange(0, count + 1, m_VisibleLines);
    slider->SetState(count + 1 >= m_VisibleLines ? XGUI_RELEASED : XGUI_DISABLED);
  }
  if (CControlBase* area = m_pUserList->GetCtrl(PANEL_CTRL_USERLIST_AREA)) area->Validate();
}

// Finds the clicked row with the same top formula as WriteUserList, so a click lands on the name
// drawn there. It then toggles that user's ignore mark and redraws. A click outside the area or
// below the last user does nothing.
void CPanel::HandleIgnore() {
  CControlBase* area = m_pUserList ? m_pUserList->GetCtrl(PANEL_CTRL_USERLIST_AREA) : nullptr;
  const CWinCtrl* windows = xWinCtrl();
  CChatClient* chat = m_pTable ? m_pTable->GetPanelChatClient() : nullptr;
  CLList* users = chat ? chat->GetUserList(0) : nullptr;
  if (!area || !windows || !users) return;
  int32_t x = 0, y = 0;
  windows->GetRoutedPointer(x, y);
  const CRect r = area->ScreenRect();
  if (!r.IsPntInRect(x, y)) return;
  auto* slider = dynamic_cast<CSlider*>(m_pUserList->GetCtrl(PANEL_CTRL_USERLIST_SLIDER));
  const int32_t inside = y - r.top;
  int32_t top = 1 - PANEL_USERLIST_LINE * (slider ? slider->GetValue() : 0);
  for (CNode* n = users->HeadNode(); n; n = n->m_pNext, top += PANEL_USERLIST_LINE) {
    if (inside < top || inside >= top + PANEL_USERLIST_LINE) continue;
    const std::string name = UserName(static_cast<const char*>(n->m_pData));
    // An entry with an empty name is neither ignored nor redrawn.
    if (name.empty()) return;
    if (chat->IsIgnored(name.c_str()))
      chat->UnIgnore(name.c_str());
    else
      chat->Ignore(name.c_str());
    WriteUserList();
    return;
  }
}

// ---- request box, help pages ----

void CPanel::ShowRequestDialog(const char* heading, const char* text) {
  if (!m_pRequest) return;
  if (CControlBase* title = m_pRequest->GetCtrl(PANEL_CTRL_REQUEST_HEADING)) {
    // The heading followed by the resource tail is written only if all of it fits the buffer with
    // its terminator; otherwise the heading goes in alone and is cut to fit.
    const std::string whole = std::string(heading ? heading : "") +
                              (m_pPanelRes ? m_pPanelRes->GetResString(PANEL_STR_REQUEST_HEADING, "") : "");
    const int32_t size = title->GetTextBufferSize();
    // The heading and its tail go in together or the heading goes in alone, cut.
    CopyCut(title->GetTextBuffer(0), size,
            whole.size() < size_t(std::max(size, 0)) ? whole : std::string(heading ? heading : ""));
    title->FormatText();
    title->Validate();
  }
  if (CControlBase* body = m_pRequest->GetCtrl(PANEL_CTRL_REQUEST_TEXT)) {
    CopyCut(body->GetTextBuffer(0), body->GetTextBufferSize(), text ? text : "");
    body->FormatText();
    body->Validate();
  }
  MoveWindow(m_pRequest, m_RequestShownX, m_RequestShownY, m_RequestFrames);
  // Removing the timer before adding it restarts the countdown, so a new request gets its full
  // time.
  RemoveTimer(PANEL_TIMER_REQUEST);
  AddTimer(PANEL_TIMER_REQUEST);
}

// Returns 1 only when the browser opened the url; on failure the table is shown a message built
// from its help error text and the url.
int32_t CPanel::ShowHelp(const char* url) {
  if (!url) return 0;
  if (xShowURL(url)) return 1;
  if (m_pTable) {
    const std::string text = xBrowserFailureText(m_pTable->GetHelpErrText(), url);
    m_pTable->ShowServerMsg("Failed to find browser", text.c_str(), 0, "NONE:", nullptr, nullptr);
  }
  return 0;
}

// ---- timers ----

void CPanel::TimerHandler(uint32_t period) {
  switch (period) {
    case PANEL_TIMER_DOTS:
      // The dots move on only while the autoplay stop button is enabled; the frame wraps around at
      // PANEL_DOT_FRAMES.
      if (m_pAutoplay && GetState(m_pAutoplay, PANEL_CTRL_AUTO_STOP) != XGUI_DISABLED)
        SetAutoplayDots((m_DotFrame + 1) % PANEL_DOT_FRAMES);
      break;
    case PANEL_TIMER_USERLIST: UpdateUserList(); break;
    case PANEL_TIMER_REQUEST: {
      // The request timer fires only once. If the box is no longer at its shown height, it was
      // moved away some other way and nothing more happens; otherwise it slides out of sight and
      // answer 0 is sent.
      RemoveTimer(PANEL_TIMER_REQUEST);
      int32_t x = 0, y = 0;
      if (!m_pRequest || !m_pRequest->GetPos(x, y) || y != m_RequestShownY) break;
      MoveWindow(m_pRequest, x, PANEL_REQUEST_HIDDEN_Y, m_RequestFrames);
      if (m_pTable) m_pTable->SendRequestAnswer(0);
      break;
    }
    default: break;
  }
}
