/*
 * Drives the game-selection window: one check box per entry of the games list, whose ticks become
 * a download list and a delete list. Show creates the window and checks that every control the
 * script must supply is there. FillWithDefaultMarks builds the rows once and ticks them from the
 * module status file. RefreshTexts rewrites each row's columns and ends in CollectMarks, which
 * rebuilds both lists, the summary and the buttons. Box clicks only set m_Changed, and the 200 ms
 * ticker does the refresh, so many clicks within one interval cost one rebuild.
 */
#include "install/gamelist/gamelistdlg.h"

#include <algorithm>
#include <cstdio>

#include "common/info/registrypath.h"
#include "common/updater/fvmodule.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "install/engine/bexception.h"
#include "install/engine/installerstate.h"
#include "install/gamelist/gamelisttext.h"
#include "ostrel/base/types.h"
#include "ostrel/controls/checkbox.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/controls/listbox.h"
#include "ostrel/controls/static.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/folders.h"
#include "ostrel/system/shell.h"

namespace {
// Caption offset used when the hidden pattern box is absent.
constexpr int32_t kDefaultCaptionOffset = 18;
// A row font that cannot be had is measured at this width a character.
constexpr int32_t kFallbackCharWidth = 6;

// An installed game and one needing an update both count as installed. Neither is downloaded when
// ticked, and unticking either puts it on the delete list.
bool Installed(int32_t status) { return status == MODSTATUS_INSTALLED || status == MODSTATUS_UPDATE_NEEDED; }

bool Checked(CCheckbox* box) { return box->GetState() == XGUI_CHECKED; }

// A negative packed size means unknown, so such a game shows no size column and adds nothing to
// the summary.
bool SizeKnown(const GamestxtCFVModule& game) { return game.HasPackage() && game.GetModPackedFileSize() >= 0; }

uint64_t PackedSize(const GamestxtCFVModule& game) {
  return SizeKnown(game) ? static_cast<uint64_t>(game.GetModPackedFileSize()) : 0;
}

// The control of that id when it is of the kind; else null.
CControlBase* ControlOfKind(CDialog& dialog, int32_t id, int32_t type) {
  TGuiCtrl* record = dialog.GetGuiCtrl(id);
  // Null both when the id is absent and when its control is of another kind.
  return record && record->m_Type == type ? record->m_pCntrl : nullptr;
}

int32_t TextWidth(CFont* font, const std::string& text) {
  if (!font) return static_cast<int32_t>(text.size()) * kFallbackCharWidth;
  // Only the low 16 bits of xGuiTextSize's result are used as the width.
  return xGuiTextSize(font, text.c_str(), 65535, 65535, 0) & 0xFFFF;
}
}  // namespace

BGameListDlg::BGameListDlg(CFVModuleHandler* handler, CGames* games, CKCBLModStatus* status, TRateGetter rate,
                           CGames* downloadList, CGames* deleteList)
    : m_pHandler(handler),
      m_pGames(games),
      m_pStatus(status),
      m_Rate(std::move(rate)),
      m_pDownloadList(downloadList),
      m_pDeleteList(deleteList),
      m_Ticker(*this) {
  // Only the handler is checked here.
  if (!m_pHandler) BThrow("BGameListDlg: no module handler");
}

BGameListDlg::~BGameListDlg() {
  // Timers are removed first, so no tick reaches OnTimer while the window is being torn down.
  m_Ticker.RemoveAllTimers();
  if (m_Open) Destroy();
}

int32_t BGameListDlg::Show() {
  CResData* res = BGetInstallerResources();
  if (!res || !Create(res, GAMELIST_WINDOW, Callback, 0, this)) {
    xprintf("BGameListDlg::Show: Unable to create window\n");
    return 0;
  }
  m_Open = true;
  const char* missing = nullptr;
  // The list pointer is kept. The other controls are only checked to exist and are later reached
  // by id through GetCtrl.
  m_pList = static_cast<CListbox*>(ControlOfKind(*this, GAMELIST_LIST, GUICTRL_LISTBOX));
  if (!m_pList) {
    missing = "BGameListDlg::Show: Unable to get listbox control, aborting\n";
  } else if (!ControlOfKind(*this, GAMELIST_CHECK, GUICTRL_CHECKBOX)) {
    missing = "BGameListDlg::Show: Unable to get checkbox control, aborting\n";
  } else if (!ControlOfKind(*this, GAMELIST_DESCRIPTION, GUICTRL_STATIC) ||
             !ControlOfKind(*this, GAMELIST_SUMMARY, GUICTRL_STATIC)) {
    missing = "BGameListDlg::Show: Unable to get static control, aborting\n";
  } else if (!ControlOfKind(*this, GAMELIST_ALL, GUICTRL_BUTTON) ||
             !ControlOfKind(*this, GAMELIST_DEFAULTS, GUICTRL_BUTTON) ||
             !ControlOfKind(*this, GAMELIST_HELP, GUICTRL_BUTTON)) {
    missing = "BGameListDlg::Show: Unable to get CButton control, aborting\n";
  }
  // On a missing control the window is destroyed and the object goes back to its unopened state,
  // so the destructor does not destroy it again and the m_Open checks make later calls return
  // early.
  if (missing) {
    xprintf("%s", missing);
    Destroy();
    m_Open = false;
    m_pList = nullptr;
    return 0;
  }
  // The pattern box stays hidden. It only lends its caption offset, flags and look to the rows
  // MakeBoxes creates.
  GetCtrl(GAMELIST_CHECK)->SetState(XGUI_HIDDEN);
  if (char* summary = GetTextBuffer(GAMELIST_SUMMARY, 0)) *summary = '\0';
  SetText(GAMELIST_ALL, res->GetResString(GAMELIST_STRING_ALL, "Select all"));
  SetText(GAMELIST_DEFAULTS, res->GetResString(GAMELIST_STRING_DEFAULTS, "Recommended"));
  SetText(GAMELIST_HELP, res->GetResString(GAMELIST_STRING_HELP, "Help"));
  m_Ticker.AddTimer(GAMELIST_TIMER_MS);
  return 1;
}

std::vector<GamestxtCFVModule*> BGameListDlg::Games() const {
  std::vector<GamestxtCFVModule*> games;
  // Nodes without data are skipped, and every row index in this class refers to this vector, not
  // to node positions.
  for (CNode* n = m_pGames ? m_pGames->HeadNode() : nullptr; n; n = n->m_pNext)
    if (n->m_pData) games.push_back(static_cast<GamestxtCFVModule*>(n->m_pData));
  return games;
}

CCheckbox* BGameListDlg::GetBox(int32_t index) const {
  return index >= 0 && index < GetNumBoxes() ? m_Boxes[static_cast<size_t>(index)] : nullptr;
}

int32_t BGameListDlg::StatusOf(const GamestxtCFVModule& game) {
  // A game without a name counts as not installed.
  return game.GetModName() ? m_pStatus->GetFlagForThisModule(game.GetModName()) : MODSTATUS_NOT_INSTALLED;
}

// A row's caption reads as the pattern's (its font and colours) and stays on one line: the
// columns run to the row's end.
void BGameListDlg::TakePatternLook(CCheckbox& box, CCheckbox* pattern) {
  CStatic* caption = box.GetCaption();
  if (!caption) return;
  if (pattern && pattern->GetCaption()) caption->CopyLook(pattern->GetCaption());
  caption->SetFlag(CNTRL_NOWORDWRAP);
}

int32_t BGameListDlg::MakeBoxes(const std::vector<GamestxtCFVModule*>& games) {
  auto* pattern = static_cast<CCheckbox*>(GetCtrl(GAMELIST_CHECK));
  const int32_t offset = pattern ? pattern->GetCaptionOffset() : kDefaultCaptionOffset;
  // Read-only is dropped so that only forced games, locked later in FillWithDefaultMarks, are
  // read-only.
  const uint32_t flags = pattern ? pattern->GetFlags() & ~CNTRL_READONLY : 0;
  int32_t listWidth = 0, listHeight = 0;
  m_pList->GetSize(listWidth, listHeight);
  // A long list scrolls: the rows leave the scroll bar its room, but are never narrower.
  const int32_t width = std::max(GAMELIST_ROW_WIDTH, listWidth - LIST_SCROLLBAR_WIDTH - 2);
  for (size_t i = 0; i < games.size(); ++i) {
    auto* box = new CCheckbox;
    // Row ids run up from GAMELIST_FIRST_GAME in game order, which lets IsBoxIndex and OnEvent map
    // an event back to its game.
    box->Create(GAMELIST_FIRST_GAME + static_cast<int32_t>(i), games[i]->GetShowName(), 0, 0, width,
                GAMELIST_ROW_HEIGHT, offset, 0, flags);
    TakePatternLook(*box, pattern);
    // A row the list refuses is deleted here. Rows added before it stay, and 0 is returned.
    if (!m_pList->Add(box)) {
      delete box;
      return 0;
    }
    m_Boxes.push_back(box);
  }
  // One text per row, kept alive because the captions point into these strings.
  m_RowTexts.resize(m_Boxes.size());
  return 1;
}

int32_t BGameListDlg::FillWithDefaultMarks() {
  // The status file is reloaded on every call, so the marks follow the current install state.
  if (!m_Open || !m_pList || !m_pStatus || !m_pStatus->LoadFile()) return 0;
  const std::vector<GamestxtCFVModule*> games = Games();
  const bool oneInstalled = m_pStatus->bOneGameIsInstalled(m_pGames) != 0;
  // Rows are made only on the first call; later calls only reset the ticks.
  if (m_Boxes.empty() && !MakeBoxes(games)) return 0;
  for (size_t i = 0; i < std::min(games.size(), m_Boxes.size()); ++i) {
    CCheckbox* box = m_Boxes[i];
    const GamestxtCFVModule& game = *games[i];
    // Forced games are locked while ticked, so the player cannot untick them.
    if (game.GetModForcedDownload()) {
      box->SetFlag(CNTRL_READONLY);
      box->SetState(XGUI_CHECKED);
      continue;
    }
    // With no game installed, a default game starts ticked. Once any game is installed, an
    // uninstalled default game starts unticked.
    const bool checked = Installed(StatusOf(game)) || (!oneInstalled && game.GetDefaultInst());
    box->SetState(checked ? XGUI_CHECKED : XGUI_UNCHECKED);
  }
  m_pList->Validate();
  if (!ButtonEnabled(GAMELIST_DEFAULTS)) SetButtonEnabled(GAMELIST_DEFAULTS, true);
  RefreshTexts();
  return 1;
}

int32_t BGameListDlg::FillKeepingChoice() {
  if (!m_pDownloadList || !m_pDeleteList) return FillWithDefaultMarks();
  m_pStatus->LoadFile();
  // The lists are first rebuilt from the current ticks, so they hold the player's present choice.
  CollectMarks();
  const auto names = [](CGames& list) {
    std::vector<std::string> found;
    for (CNode* n = list.HeadNode(); n; n = n->m_pNext) {
      const auto* game = static_cast<const GamestxtCFVModule*>(n->m_pData);
      if (game && game->GetModName()) found.emplace_back(game->GetModName());
    }
    return found;
  };
  // The names are copied out because FillWithDefaultMarks ends by emptying and refilling both
  // lists.
  const std::vector<std::string> wanted = names(*m_pDownloadList), unwanted = names(*m_pDeleteList);
  if (!FillWithDefaultMarks()) return 0;
  const std::vector<GamestxtCFVModule*> games = Games();
  for (size_t i = 0; i < std::min(games.size(), m_Boxes.size()); ++i) {
    const char* name = games[i]->GetModName();
    if (!name || games[i]->GetModForcedDownload()) continue;
    // A game on the old download list is ticked and one on the old delete list unticked,
    // overriding the defaults.
    if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) m_Boxes[i]->SetState(XGUI_CHECKED);
    if (std::find(unwanted.begin(), unwanted.end(), name) != unwanted.end()) m_Boxes[i]->SetState(XGUI_UNCHECKED);
  }
  m_pList->Validate();
  RefreshTexts();
  return 1;
}

std::string BGameListDlg::RowText(const GamestxtCFVModule& game, CCheckbox& box) {
  CStatic* caption = box.GetCaption();
  // The caption's font measures the columns; without a caption, the box's own font does.
  CFont* font = caption ? caption->GetLook().m_pFont : box.GetLook().m_pFont;
  const auto width = [font](const std::string& text) { return TextWidth(font, text); };
  const CResData* res = BGetInstallerResources();
  std::string text = game.GetShowName() ? game.GetShowName() : "";
  // The size column appears only for a known size. The time column is padded in every case, so the
  // status text lines up.
  if (SizeKnown(game)) {
    BPadToPixels(text, GAMELIST_SIZE_COLUMN, width);
    text += BSizeText(PackedSize(game), res);
  }
  BPadToPixels(text, GAMELIST_TIME_COLUMN, width);
  if (Installed(StatusOf(game)))
    text += res ? res->GetResString(GAMELIST_STRING_INSTALLED, "installed") : "installed";
  else if (SizeKnown(game))
    text += BDownloadTimeText(PackedSize(game), m_Rate ? m_Rate() : 0, res);
  return text;
}

void BGameListDlg::RefreshTexts() {
  if (!m_Open) return;
  const std::vector<GamestxtCFVModule*> games = Games();
  for (size_t i = 0; i < std::min(games.size(), m_Boxes.size()); ++i) {
    m_RowTexts[i] = RowText(*games[i], *m_Boxes[i]);
    if (CStatic* caption = m_Boxes[i]->GetCaption()) {
      caption->SetText(m_RowTexts[i].c_str());
      caption->Validate();
    }
  }
  CollectMarks();
}

void BGameListDlg::CollectMarks() {
  if (!m_Open || !m_pDownloadList || !m_pDeleteList) return;
  // Both lists are emptied and then refilled with new copies of the game records on every call.
  m_pDownloadList->KillAll();
  m_pDeleteList->KillAll();
  uint64_t bytes = 0;
  const std::vector<GamestxtCFVModule*> games = Games();
  for (size_t i = 0; i < std::min(games.size(), m_Boxes.size()); ++i) {
    const GamestxtCFVModule& game = *games[i];
    const bool installed = Installed(StatusOf(game));
    // Only changes are listed: a ticked game that is not installed is downloaded, and an unticked
    // installed game is deleted. Every other game already matches the disk.
    if (Checked(m_Boxes[i]) && !installed) {
      m_pDownloadList->Add(new GamestxtCFVModule(game));
      if (SizeKnown(game)) bytes += PackedSize(game);
    } else if (!Checked(m_Boxes[i]) && installed) {
      m_pDeleteList->Add(new GamestxtCFVModule(game));
    }
  }
  ShowSummary(bytes);
  RefreshButtons();
}

void BGameListDlg::ShowSummary(uint64_t bytes) {
  const CResData* res = BGetInstallerResources();
  std::string text =
      BFillPattern(res ? res->GetResString(GAMELIST_STRING_SUMMARY, "%s KB") : "%s KB", {BThousandsText(bytes, res)});
  const int32_t rate = m_Rate ? m_Rate() : 0;
  if (rate > 0 && BDownloadSeconds(bytes, rate) > 0) text += " " + BDownloadTimeText(bytes, rate, res);
  ShowText(GAMELIST_SUMMARY, text.c_str());
}

bool BGameListDlg::ButtonEnabled(int32_t id) {
  CControlBase* button = GetCtrl(id);
  return button && button->GetState() != XGUI_DISABLED;
}

void BGameListDlg::SetButtonEnabled(int32_t id, bool on) {
  if (CControlBase* button = GetCtrl(id)) button->SetState(on ? XGUI_RELEASED : XGUI_DISABLED);
}

void BGameListDlg::RefreshButtons() {
  if (!m_Open) return;
  const bool allChecked = std::all_of(m_Boxes.begin(), m_Boxes.end(), Checked);
  // With no rows, all_of is true, so the button is disabled and bDefaultGameIsMarked, which throws
  // on no rows, is never reached.
  SetButtonEnabled(GAMELIST_DEFAULTS, !(allChecked || (!m_Boxes.empty() && bDefaultGameIsMarked())));
  if (!ButtonEnabled(GAMELIST_ALL)) SetButtonEnabled(GAMELIST_ALL, true);
  // The two checks below come last, so they override the enabling above.
  if (m_pStatus && m_pStatus->bAllGameIsInstalled(m_pGames)) {
    SetButtonEnabled(GAMELIST_DEFAULTS, false);
    SetButtonEnabled(GAMELIST_ALL, false);
  }
  if (m_pList && m_pList->GetState() == XGUI_DISABLED) {
    SetButtonEnabled(GAMELIST_ALL, false);
    SetButtonEnabled(GAMELIST_DEFAULTS, false);
  }
  for (int32_t id : {GAMELIST_ALL, GAMELIST_DEFAULTS, GAMELIST_HELP})
    if (CControlBase* button = GetCtrl(id)) button->Validate();
}

int32_t BGameListDlg::bDefaultGameIsMarked() {
  if (m_Boxes.empty()) BThrow("BGameListDlg::bDefaultGameIsMarked() No item in listbox!");
  const bool oneInstalled = m_pStatus->bOneGameIsInstalled(m_pGames) != 0;
  const std::vector<GamestxtCFVModule*> games = Games();
  for (size_t i = 0; i < std::min(games.size(), m_Boxes.size()); ++i) {
    const GamestxtCFVModule& game = *games[i];
    // Forced games and games with any installed status are left out of the comparison.
    if (game.GetModForcedDownload() || StatusOf(game) != MODSTATUS_NOT_INSTALLED) continue;
    const bool wanted = !oneInstalled && game.GetDefaultInst();
    if (Checked(m_Boxes[i]) != wanted) return 0;
  }
  return 1;
}

int32_t BGameListDlg::ShowList(int32_t on) {
  if (!m_Open) return 0;
  if (on) {
    ShowWindow();
  } else {
    HideWindow();
  }
  RefreshButtons();
  return 1;
}

int32_t BGameListDlg::Enable(int32_t on) {
  if (!m_Open) return 0;
  CDialog::Enable(on);
  // The row pattern stays out of sight whatever the window's controls were set to.
  if (CControlBase* pattern = GetCtrl(GAMELIST_CHECK)) pattern->SetState(XGUI_HIDDEN);
  RefreshButtons();
  return 1;
}

void BGameListDlg::OpenHelpPage() {
  CResData common;
  if (!common.Load(COMMON_SCRIPT_FILE)) BThrow("Could not load common.xrs!");
  char* folder = xGetWorkingDirectory();
  // An absent help string leaves just the folder and a slash.
  const std::string page =
      std::string(folder ? folder : ".") + "/" + common.GetResString(COMMON_STRING_INSTALLER_HELP, "");
  xFree(folder);
  xShowURL(page.c_str());
}

std::string BGameListDlg::TakeError() {
  std::string error;
  // Swapping empties m_Error, so each error is handed out once.
  error.swap(m_Error);
  return error;
}

bool BGameListDlg::IsBoxIndex(int32_t controlId) const {
  return controlId >= GAMELIST_FIRST_GAME && controlId < GAMELIST_FIRST_GAME + GetNumBoxes();
}

void BGameListDlg::TickAll() {
  // This ticks every row, forced ones included; the texts follow on the next timer tick.
  for (CCheckbox* box : m_Boxes) box->SetState(XGUI_CHECKED);
  m_Changed = true;
}

void BGameListDlg::OnEvent(int32_t event, int32_t controlId) {
  if ((event == GUIMSG_CHECKED || event == GUIMSG_UNCHECKED) && IsBoxIndex(controlId)) {
    m_Changed = true;
  } else if (event == GUIMSG_MOUSEENTER && IsBoxIndex(controlId)) {
    const std::vector<GamestxtCFVModule*> games = Games();
    const size_t index = static_cast<size_t>(controlId - GAMELIST_FIRST_GAME);
    const char* text = index < games.size() ? games[index]->GetModDesc() : nullptr;
    ShowText(GAMELIST_DESCRIPTION, text ? text : "");
  } else if ((event == GUIMSG_MOUSEENTER || event == GUIMSG_MOUSELEAVE) && controlId == GAMELIST_LIST) {
    ShowText(GAMELIST_DESCRIPTION, "");
  } else if (event == GUIMSG_COMMAND && controlId == GAMELIST_ALL) {
    TickAll();
  } else if (event == GUIMSG_COMMAND && controlId == GAMELIST_DEFAULTS) {
    FillWithDefaultMarks();
  } else if (event == GUIMSG_COMMAND && controlId == GAMELIST_HELP) {
    // The exception, thrown as a pointer, is kept for TakeError instead of leaving the GUI
    // callback, and is deleted here.
    try {
      OpenHelpPage();
    } catch (BException* e) {
      m_Error = e->GetMessage();
      delete e;
    }
  }
}

// The statics show their own buffers, which the script sizes; longer texts are cut.
void BGameListDlg::ShowText(int32_t id, const char* text) {
  char* buffer = GetTextBuffer(id, 0);
  const int32_t size = GetTextBufferSize(id);
  if (!buffer || size <= 0) return;
  // snprintf writes at most size − 1 characters and always terminates the buffer.
  std::snprintf(buffer, static_cast<size_t>(size), "%s", text);
  GetCtrl(id)->Validate();
}

void BGameListDlg::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  if (user) static_cast<BGameListDlg*>(user)->OnEvent(event, controlId);
}

void BGameListDlg::OnTimer() {
  // Rows are rebuilt at most once per tick, and only after a click changed the ticks.
  if (!m_Changed) return;
  RefreshTexts();
  m_Changed = false;
}

void BGameListDlg::CTicker::TimerHandler(uint32_t) { m_Owner.OnTimer(); }
