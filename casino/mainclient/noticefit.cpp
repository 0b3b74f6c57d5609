/*
 * Fits a dialog to the text of one of its controls. The text is measured within its control's
 * width, and the window grows by the missing height as far as the screen allows. Any height still
 * missing goes to a read-only scrolling field laid over the hidden text. The fitter owns that
 * field until Release takes it out of the dialog, which has to happen while the dialog still
 * exists.
 */
#include "casino/mainclient/noticefit.h"

#include <algorithm>

#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/controls/multiedit.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/screens/screenbase.h"
#include "ostrel/system/globals.h"

namespace {
// The text's own margins inside its control, and the least room kept above and below the window.
constexpr int32_t kTextMargin = 4;
constexpr int32_t kScreenMargin = 16;
constexpr int32_t kUnbounded = 65535;
constexpr int32_t kFieldLine = 256;

int32_t ScreenHeight() {
  int32_t width = 0, height = 0;
  if (glb && glb->m_pCurrentScreen) glb->m_pCurrentScreen->GetViewSize(&width, &height);
  return height;
}
}  // namespace

CNoticeTextFit::CNoticeTextFit() = default;

CNoticeTextFit::~CNoticeTextFit() { Release(); }

void CNoticeTextFit::Release() {
  // The field is removed from the dialog before it is deleted, so the dialog is not left holding a
  // freed control.
  if (m_pField && m_pDialog) m_pDialog->RemoveCntrl(m_pField.get());
  m_pField.reset();
  m_pDialog = nullptr;
  m_Grown = false;
}

void CNoticeTextFit::Fit(CDialog* dialog, int32_t textId) {
  Release();
  CControlBase* text = dialog ? dialog->GetCtrl(textId) : nullptr;
  CFont* font = text ? text->GetLook().m_pFont : nullptr;
  const char* words = text ? text->GetTextBuffer(0) : nullptr;
  if (!font || !words || !*words) return;
  int32_t x = 0, y = 0, width = 0, height = 0, windowWidth = 0, windowHeight = 0, windowX = 0, windowY = 0;
  text->GetPos(x, y);
  text->GetSize(width, height);
  dialog->GetSize(windowWidth, windowHeight);
  dialog->GetPos(windowX, windowY);
  // The height is the upper 16 bits of the measured size, with the text laid out at the control's
  // width less the margin and no height limit.
  const int32_t needed = (xGuiTextSize(font, words, width - kTextMargin, kUnbounded, 0) >> 16) & 0xFFFF;
  if (needed <= height - kTextMargin) return;
  // The window grows by what the text lacks, as far as the screen has room.
  const int32_t screen = ScreenHeight();
  // Example: a text needing 200 in a control 120 high lacks 84; on a 600 screen with a 400 window,
  // room is 600-32-400 = 168, so grow is 84. With no current screen the height is 0, room is 0 and
  // only the field can help.
  const int32_t room = std::max(0, screen - 2 * kScreenMargin - windowHeight);
  const int32_t grow = std::min(needed - (height - kTextMargin), room);
  if (grow > 0) {
    for (int32_t more = dialog->First(); more; more = dialog->Next()) {
      const TGuiCtrl* record = dialog->CurrentGuiCtrl();
      CControlBase* control = record ? record->m_pCntrl : nullptr;
      int32_t cx = 0, cy = 0;
      if (control && control != text && control->GetPos(cx, cy) && cy >= y + height) control->SetPos(cx, cy + grow);
    }
    text->SetSize(width, height + grow);
    dialog->SetSize(windowWidth, windowHeight + grow);
    // With the example's numbers the window goes to max(16, (600-400-84)/2) = 58.
    dialog->SetPos(windowX, std::max(kScreenMargin, (screen - windowHeight - grow) / 2));
    text->GetPos(x, y);
    height += grow;
    m_Grown = true;
  }
  // Rechecked after growing: had room been only 50, the text would be 170 high and 200 would still
  // exceed 166, so the field takes over.
  if (needed <= height - kTextMargin) {
    dialog->Validate();
    return;
  }
  // Taller than the screen lets the window be: a field that scrolls, over the text's place.
  auto field = std::make_unique<CMultiEdit>();
  field->Create(0, "", 0, 0, width, height, kFieldLine, CNTRL_READONLY | CNTRL_TRANSPARENT | CNTRL_EDITVSLIDER);
  field->SetFont(font, &text->GetLook().m_TextColor);
  field->SetTextBuffer(words, 0);
  dialog->AddCntrl(field.get(), 0);
  field->SetPos(x, y);
  text->SetState(XGUI_HIDDEN);
  m_pDialog = dialog;
  m_pField = std::move(field);
  dialog->Validate();
}
