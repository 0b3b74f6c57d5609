/*
 * Builds and runs the options window. Construction makes the music and display pages, plus the
 * game page when the script's data chunk allows it, and lists them in m_Pages. Create makes
 * section 400, then creates each page, places it relative to the window's inside and hides it, and
 * finally shows the selected tab's page. Update keeps Apply's enabled state matching IsChanged and
 * updates every page once a frame. ShowPage, HideWindow and ShowWindow keep at most one page
 * visible, through m_pShownPage.
 */
#include "casino/account/optionswindow.h"

#include <new>

#include "casino/account/gamesettingsdlg.h"
#include "casino/mainclient/controltext.h"
#include "common/options/optionids.h"
#include "common/options/options.h"
#include "common/options/optionsdlg.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/resources/resflags.h"

namespace {
// Whether the script asks for the game page (SHOW_GAMESETTINGS; 1 when absent).
bool ReadShowGameSettings(CResData& res) {
  if (!res.EnterDataChunk()) throw "Couldn't find datachunk in res script";
  // The item is optional: show starts at 1, so a script without it keeps the game page.
  int32_t show = 1;
  res.GetItem(OPTIONS_SHOW_GAMESETTINGS, KBOOL, &show, KEND);
  if (!res.ExitDataChunk()) throw "Couldn't exit data chunk";
  return show != 0;
}
}  // namespace

COptionsWindow::COptionsWindow(CResData* res, COptions* options, CMilesMusic* music, CSampleContainer* sounds,
                               CGames* games, TDirectXProbe probe)
    : m_pRes(res), m_pOptions(options), m_pSounds(sounds), m_pMusic(music), m_Probe(std::move(probe)) {
  if (!res) throw "Pointer to resdata is not valid";
  if (!options) throw "Pointer to options is not valid";
  // The nothrow new turns a failed allocation into null, which becomes the thrown text instead of
  // std::bad_alloc.
  m_pMusicPage.reset(new (std::nothrow) COptionsDlg(options));
  if (!m_pMusicPage) throw "MusicSettingsDlg Could not create";
  m_pGraphicsPage.reset(new (std::nothrow) COptionsDlg(options));
  if (!m_pGraphicsPage) throw "CGraphicsSettingsDlg Could not create";
  // m_Pages holds raw pointers in the order music, display, game, and ShowPage and HideWindow walk
  // it.
  m_Pages = {m_pMusicPage.get(), m_pGraphicsPage.get()};
  if (ReadShowGameSettings(*res)) {
    m_pGamePage.reset(new (std::nothrow) GameSettingsDlg(res, games, sounds));
    if (!m_pGamePage) throw "GameSettingsDlg Could not create";
    m_Pages.push_back(m_pGamePage.get());
  }
}

COptionsWindow::~COptionsWindow() {
  // The shown page is forgotten before any page is torn down, so it never points at a destroyed
  // page.
  m_pShownPage = nullptr;
  m_pMusicPage->ExitWin();
  m_pGraphicsPage->ExitWin();
  // Closing the pages emptied the client's one option set, which a later save would write over
  // the player's file: what was applied is on disk, what was cancelled stays cancelled.
  m_pOptions->Reset();
  // The raw list is emptied before the owning pointers free the pages.
  m_Pages.clear();
  m_pGamePage.reset();
  m_pGraphicsPage.reset();
  m_pMusicPage.reset();
}

void COptionsWindow::Create() {
  if (!m_pRes->GetResName(IDD_OPTIONS)) throw "Could not find Resname";
  if (!CDialog::Create(m_pRes, IDD_OPTIONS, Callback, 0, this)) throw "Could not create main window";
  // A click on the window's tabs or buttons must not raise it over its pages.
  SetFlag(XWIN_NOCLICKTOFRONT);
  // Apply starts disabled, and Update enables it once IsChanged reports a change.
  if (CControlBase* apply = GetCtrl(IDC_OPTIONS_APPLY)) apply->SetState(XGUI_DISABLED);
  CreateOptionPage(*m_pMusicPage, IDD_MUSICSETTINGS, "MusicSettingsDlg Could not create");
  CreateOptionPage(*m_pGraphicsPage, IDD_GRAPHICSSETTINGS, "CGraphicsSettingsDlg Could not create");
  int32_t source = 0;
  // A failed read of the music source counts as not the player's own file, so browse is disabled
  // and the folder hidden.
  EnableMusicFolder(m_pOptions->GetLong(OPTION_MUSICSOURCE, &source) && source == OPTION_MUSIC_OWNFILE);
  OfferDisplayModes();
  if (m_pGamePage) {
    m_pGamePage->Create();
    PlaceOverWindow(*m_pGamePage);
  } else if (CControlBase* gameTab = GetCtrl(IDC_OPTIONS_TAB_GAMES)) {
    // A tab that would show nothing is not offered.
    gameTab->SetState(XGUI_HIDDEN);
  }
  CControlBase* tabs = GetCtrl(IDC_OPTIONS_TABS);
  const int32_t tab = tabs ? tabs->GetSelected() : -1;
  // With no tab selected (-1) the games tab is chosen; without a game page this shows no page.
  ShowPage(tab == -1 ? IDC_OPTIONS_TAB_GAMES : tab);
}

void COptionsWindow::CreateOptionPage(COptionsDlg& page, int32_t section, const char* failure) {
  // Each page is created, loaded from the options by Reset, and kept hidden until ShowPage picks
  // it.
  if (!page.ShowWin(section, 0, 0, Callback, 0, this)) throw failure;
  PlaceOverWindow(page);
  page.Reset();
  page.HideWindow();
}

void COptionsWindow::PlaceOverWindow(CDialog& page) {
  int32_t x = 0, y = 0, dx = 0, dy = 0, px = 0, py = 0;
  GetPos(x, y);
  ClientOffset(dx, dy);
  page.GetPos(px, py);
  // For example, a window at (100,50), an inside offset of (4,20) and a section position of
  // (10,30) place the page at (114,100).
  page.SetPos(x + dx + px, y + dy + py);
}

void COptionsWindow::EnableMusicFolder(bool on) {
  if (CControlBase* browse = m_pMusicPage->GetCtrl(IDC_MUSICSETTINGS_BROWSE)) {
    browse->SetState(on ? XGUI_RELEASED : XGUI_DISABLED);
    browse->Invalidate();
  }
  if (CControlBase* folder = m_pMusicPage->GetCtrl(IDC_MUSICSETTINGS_FOLDER)) {
    const char* text = m_pOptions->GetString(OPTION_MUSICFILE);
    xSetControlText(folder, text ? text : "");
    folder->SetState(on ? XGUI_RELEASED : XGUI_HIDDEN);
    folder->Invalidate();
  }
}

void COptionsWindow::OfferDisplayModes() {
  // A missing probe, or one returning nonzero, leaves both modes offered; only a probe returning 0
  // forces window mode and disables full screen.
  if (!m_Probe || m_Probe()) return;
  if (CControlBase* modes = m_pGraphicsPage->GetCtrl(OPTION_DISPLAYMODE)) modes->SetSelected(OPTION_WINDOWMODE);
  if (CControlBase* fullScreen = m_pGraphicsPage->GetCtrl(OPTION_FULLSCREEN)) fullScreen->SetState(XGUI_DISABLED);
}

void COptionsWindow::OpenGameSettings(int32_t gameId) {
  if (!m_pGamePage) return;
  m_pGamePage->ShowGame(gameId);
  // gameId 0 picks the first game without switching to its tab.
  if (gameId >= 1) ShowPage(IDC_OPTIONS_TAB_GAMES);
}

int32_t COptionsWindow::IsChanged() const {
  return m_Dirty || (m_pGamePage && m_pGamePage->IsChanged()) ? 1 : 0;
}

int32_t COptionsWindow::Update() {
  if (m_Result != OPTIONSWINDOW_OPEN) return 0;
  if (CControlBase* apply = GetCtrl(IDC_OPTIONS_APPLY)) {
    const bool enabled = apply->GetState() != XGUI_DISABLED;
    // The state changes only when it disagrees with IsChanged: for example, disabled with a change
    // pending becomes released.
    if (enabled != (IsChanged() != 0)) {
      apply->SetState(enabled ? XGUI_DISABLED : XGUI_RELEASED);
      apply->Invalidate();
    }
  }
  m_pMusicPage->UpdateWin();
  m_pGraphicsPage->UpdateWin();
  if (m_pGamePage) m_pGamePage->Update();
  // m_Result is read again after the page updates, so a result set meanwhile returns 0 in the same
  // frame.
  return m_Result == OPTIONSWINDOW_OPEN ? 1 : 0;
}

CDialog* COptionsWindow::PageOfTab(int32_t tabId) const {
  switch (tabId) {
    case IDC_OPTIONS_TAB_MUSIC: return m_pMusicPage.get();
    case IDC_OPTIONS_TAB_DISPLAY: return m_pGraphicsPage.get();
    case IDC_OPTIONS_TAB_GAMES: return m_pGamePage.get();
    default: return nullptr;
  }
}

void COptionsWindow::ShowPage(int32_t tabId) {
  CDialog* page = PageOfTab(tabId);
  // When tabId names no page, every page is hidden.
  for (CDialog* other : m_Pages)
    if (other != page) other->HideWindow();
  m_pShownPage = page;
  if (!page) return;
  CControlBase* tabs = GetCtrl(IDC_OPTIONS_TABS);
  if (tabs && tabs->GetSelected() != tabId) tabs->SetSelected(tabId);
  // While the window is hidden the page is only remembered, and ShowWindow shows it later.
  if (!IsHidden()) page->ShowWindow();
}

int32_t COptionsWindow::HideWindow() {
  for (CDialog* page : m_Pages) page->HideWindow();
  return CDialog::HideWindow();
}

int32_t COptionsWindow::ShowWindow() {
  const int32_t shown = CDialog::ShowWindow();
  if (m_pShownPage) m_pShownPage->ShowWindow();
  return shown;
}

void COptionsWindow::Ok() {
  Apply();
  HideWindow();
  // Once the result is set, OnEvent ignores further events.
  m_Result = OPTIONSWINDOW_OK;
}

void COptionsWindow::Cancel() {
  // Only the game page drops its changes here; option-page values reach the file only through
  // Apply.
  if (m_pGamePage) m_pGamePage->Cancel();
  HideWindow();
}
