// Showing and greying the table as the framework asks, and the table-info popup that the table's
// timer opens and closes for the table-info button.
#include <cstdio>
#include <new>
#include <string>

#include "client/clienttable.h"
#include "common/widgets/arrow.h"
#include "common/widgets/panel.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/input/mouse.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/sound/samplecontainer.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"

namespace {
constexpr int32_t kScreenWidth = 800, kScreenHeight = 600;
constexpr int32_t kStrTableActive = 10200;
constexpr int32_t kTableInfoDialog = 300;
constexpr int32_t kTableInfoPicture = 302;
// The table's own figures, written over the painted card.
constexpr int32_t kTableInfoFigures = 304;
constexpr int32_t kStrTableBets = 10261, kStrTableDecisionTime = 10262;
constexpr const char* kTableBetsDefault = "Bets from %s to %s";
constexpr const char* kTableDecisionTimeDefault = "Decision time: %d seconds";
constexpr const char* kPopupPictures[] = {"tableInfoPopup1Bm", "tableInfoPopup2Bm", "tableInfoPopup3Bm"};
// The button's requests; its leaving (2) is read from the pointer instead.
constexpr int32_t kRequestShow = 1, kRequestToggle = 3;
constexpr int32_t kTableInfoButton = 301;

}  // namespace

int32_t CBlackJackClientTable::SetRoundActive(int32_t on) {
  CScreenBase* screen = xCurrentScreen();
  if (on) {
    if (m_pSamples) m_pSamples->Enable(0);
    if (CBitmap* picture = GetTablePicture(); screen && picture) {
      screen->DrawBitmapPersistent(picture, 0, 0, 0, 0, kScreenWidth, kScreenHeight, 0, 0);
      screen->CachePersistentBitmap();
    }
    xHandler();
    if (m_pPanel) m_pPanel->Show();
    m_MainDialog.ShowWindow();
    if (CDialog* panelWindow = m_pPanel ? m_pPanel->GetDialog(PANEL_SECTION_CHIPS) : nullptr) {
      int32_t x = 0, y = 0;
      panelWindow->GetPos(x, y);
      m_pPanel->MoveWindow(panelWindow, x, m_PanelWindowHomeY, m_Layout.PanelAnimFrames);
    }
    m_Greyed = 0;
    if (!GetRestoreMode())
      if (const char* welcome = MainString(kStrTableActive)) GetScrollHandler().AddMessage(welcome);
    return 1;
  }
  if (screen) screen->SetScreenToPersistentGrey();
  xHandler();
  if (m_pPanel) m_pPanel->Hide();
  m_MainDialog.HideWindow();
  m_Greyed = 1;
  return 1;
}

void CBlackJackClientTable::TimerHandler(uint32_t) {
  // The arrow lives on the screen layer, which every frame gives back to the felt: it is drawn
  // again each frame (it draws nothing while stopped).
  if (m_pArrow) m_pArrow->Handler();
  PassOverPressesMeantForNoBet();
  SeatlessBetClick();
  KeepSeatlessChipTold();
  CarryOutTableKey();
  TickLeaveQuestion();
  AgeDealerSays();
  const int32_t request = m_TableInfoRequest;
  m_TableInfoRequest = 0;
  // The pointer's arrival on the button shows the limits; a click shows them too (when the
  // arrival already did, they stay), the next click takes them away, the next brings them back.
  // Leaving the button takes them away, and the count starts again.
  if (request == kRequestToggle) {
    ++m_TableInfoClicks;
    if (m_TableInfoClicks % 2 == 0)
      CloseTableInfoPopup();
    else if (!m_pTableInfoPopup)
      ShowTableInfoPopup();
  } else if (request == kRequestShow && !m_pTableInfoPopup && m_TableInfoClicks == 0) {
    // Shown once while the pointer rests on the button, not made again each time it is lit.
    ShowTableInfoPopup();
  }
  // Whatever the button's events said (the popup's own window takes the table's activity), the
  // popup goes once the pointer leaves the button.
  const bool on = PointerOnTableInfo();
  if (m_PointerOnTableInfo && !on) {
    CloseTableInfoPopup();
    m_TableInfoClicks = 0;
  }
  m_PointerOnTableInfo = on;
}

bool CBlackJackClientTable::PointerOnTableInfo() {
  CMouse* mouse = glb ? glb->m_pMouse : nullptr;
  CControlBase* button = m_MainDialog.GetCtrl(kTableInfoButton);
  if (!mouse || !button) return false;
  int32_t x = 0, y = 0;
  uint8_t buttons = 0;
  mouse->GetState(&x, &y, &buttons);
  return button->ScreenRect().IsPntInRect(x, y) != 0;
}

int32_t CBlackJackClientTable::ShowTableInfoPopup() {
  // A popup still open is replaced, not lost.
  if (m_pTableInfoPopup) {
    m_pTableInfoPopup->Destroy();
    delete m_pTableInfoPopup;
  }
  m_pTableInfoPopup = new (std::nothrow) CDialog;
  if (!m_pTableInfoPopup || !m_pTableInfoPopup->Create(&m_MainScript, kTableInfoDialog, m_pControlCallback, 0, this)) {
    delete m_pTableInfoPopup;
    m_pTableInfoPopup = nullptr;
    return 0;
  }
  const int32_t view = m_ViewIndex >= 0 && m_ViewIndex < KAVO_VIEWS ? m_ViewIndex : KAVO_VIEW_DEFAULT;
  m_pTableInfoPopup->SetPos(m_Layout.TableInfoPopup[2 * view], m_Layout.TableInfoPopup[2 * view + 1]);
  CControlBase* figures = m_pTableInfoPopup->GetCtrl(kTableInfoFigures);
  if (char* buffer = figures ? figures->GetTextBuffer(0) : nullptr; buffer && figures->GetTextBufferSize() > 0) {
    std::snprintf(buffer, static_cast<size_t>(figures->GetTextBufferSize()), "%s", TableInfoFigures().c_str());
    figures->FormatText();
  }
  if (m_BetSign < 0 || m_BetSign > 2) return 1;
  CBitmap* picture = m_MainScript.GetBm(kPopupPictures[m_BetSign], nullptr, nullptr);
  CControlBase* control = m_pTableInfoPopup->GetCtrl(kTableInfoPicture);
  if (!picture || !control) return 1;
  control->SetFlag(CNTRL_HASBITMAP);
  control->SetBitmap(picture, picture, picture, picture);
  m_pTableInfoPopup->Validate();
  return 1;
}

std::string CBlackJackClientTable::TableInfoFigures() const {
  char low[32] = {}, high[32] = {}, line[160] = {};
  AppendMoney(low, sizeof low, m_MinTable);
  AppendMoney(high, sizeof high, m_MaxTable);
  const char* bets = MainString(kStrTableBets);
  std::snprintf(line, sizeof line, bets && *bets ? bets : kTableBetsDefault, low, high);
  std::string figures = line;
  if (m_DecisionSeconds > 0) {
    const char* time = MainString(kStrTableDecisionTime);
    std::snprintf(line, sizeof line, time && *time ? time : kTableDecisionTimeDefault, m_DecisionSeconds);
    figures += std::string("\n") + line;
  }
  return figures;
}
