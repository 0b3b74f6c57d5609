#include "common/widgets/forfundlg.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/info/translate.h"
#include "ostrel/base/typedamount.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/controls/progress.h"
#include "ostrel/controls/guitypes.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/clock.h"

namespace {
// Thrown as char*, which handlers of char* and of const char* both catch.
char kAlreadyCreated[] = "Dialog already created";
char kNoResData[] = "No pointer for resdata when CreateGui";
char kNoGui[] = "Could not create GUI";
char kNoAnim[] = "Could create anim dialog";
char kBufferTooSmall[] = "Textbuffer to small";

constexpr const char* kMaxWaitKey = "FORPRACTICE_MAXWAIT_MONEY";
constexpr const char* kFormatDefault = "Type digits, at most two after the point.";
constexpr uint32_t kBarStepMs = 1000;
}  // namespace

CForFunDlg::CForFunDlg(CResData* res) : m_pRes(res) {
  if (!m_pRes || !m_pRes->EnterDataChunk()) return;
  int32_t wait = 0;
  if (m_pRes->GetItem(kMaxWaitKey, KLONG, &wait, KEND)) m_MaxWait = wait;
  m_pRes->ExitDataChunk();
}

CForFunDlg::~CForFunDlg() {
  Destroy();
  delete m_pAnim;
}

void CForFunDlg::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  if (event == GUIMSG_COMMAND && (controlId == FORFUN_CLOSE || controlId == XCNTRL_CLOSE) && user)
    static_cast<CForFunDlg*>(user)->TryClose();
}

void CForFunDlg::TryClose() {
  // An amount typed that money in cents cannot hold keeps the window open, and says how to write
  // one; an empty field keeps the balance as it is.
  CHugeFixedPoint<10, 10> typed;
  const char* text = GetCtrl(FORFUN_AMOUNT) ? GetTextBuffer(FORFUN_AMOUNT, 0) : nullptr;
  const ETypedAmount form = xReadTypedAmount(text, typed);
  if (form != ETypedAmount::Empty && form != ETypedAmount::Amount) {
    if (CControlBase* hint = GetCtrl(FORFUN_HINT)) {
      hint->SetText(m_pRes ? m_pRes->GetResString(FORFUN_STR_FORMAT, kFormatDefault) : kFormatDefault);
      hint->Validate();
    }
    return;
  }
  m_Pressed = FORFUN_CLOSE;
}

void CForFunDlg::CreateGui(int32_t section, int32_t flags) {
  if (GetID()) throw kAlreadyCreated;
  if (!m_pRes) throw kNoResData;
  m_Pressed = 0;
  if (!Create(m_pRes, section, Callback, flags, this)) throw kNoGui;
  m_CreateTime = xGetTime();
  m_BarStep = 0;
  if (m_pAnim)
    m_pAnim->Destroy();
  else
    m_pAnim = new CDialog;
  // Hidden until the window is disabled.
  if (!m_pAnim->Create(m_pRes, FORFUN_ANIMSECTION, nullptr, DIALOG_HIDDEN, this)) {
    CDialog::Destroy();
    throw kNoAnim;
  }
  if (auto* bar = dynamic_cast<CProgress*>(GetCtrl(FORFUN_PROGRESS))) bar->SetRange(0, m_MaxWait);
}

int32_t CForFunDlg::IsWaiting() {
  const uint32_t waited = xTimeDiff(m_CreateTime, xGetTime());
  if (m_MaxWait <= 0 || waited >= static_cast<uint32_t>(m_MaxWait)) return 0;
  // The bar follows the time waited, and is drawn again once a second: the window stays still
  // (and the process idle) in between.
  if (auto* bar = dynamic_cast<CProgress*>(GetCtrl(FORFUN_PROGRESS))) {
    bar->SetValue(static_cast<int32_t>(waited));
    if (waited / kBarStepMs != m_BarStep) {
      m_BarStep = waited / kBarStepMs;
      bar->Validate();
    }
  }
  return m_Pressed == FORFUN_CLOSE ? 0 : 1;
}

char* CForFunDlg::AmountBuffer(int32_t id) {
  char* buffer = GetTextBuffer(id, 0);
  if (!buffer || GetTextBufferSize(id) < FORFUN_AMOUNT_BUFFER) throw kBufferTooSmall;
  return buffer;
}

void CForFunDlg::WriteAmount(int32_t id, const char* text) {
  char* buffer = AmountBuffer(id);
  snprintf(buffer, static_cast<size_t>(GetTextBufferSize(id)), "%s", text);
  GetCtrl(id)->Validate();
}

void CForFunDlg::SetMoney(const CHugeFixedPoint<10, 10>& amount) {
  // Natural width with two decimals: sign, ten digits, point, decimals and terminator.
  char text[13 + 2];
  CHugeFixedPoint<10, 10>::Print(amount, text, -1, 2);
  char shown[FORFUN_AMOUNT_BUFFER * 2] = "";
  if (!m_pMoneyForm || !m_pMoneyForm->CreateCurrStr(shown, "%.2f", amount)) snprintf(shown, sizeof shown, "%s", text);
  WriteAmount(FORFUN_AMOUNTTEXT, shown);
  if (GetCtrl(FORFUN_AMOUNT)) WriteAmount(FORFUN_AMOUNT, text);
  m_Shown = amount;
  m_bShown = true;
}

int32_t CForFunDlg::CheckMoney() { return 1; }

int32_t CForFunDlg::ReadAmount(int32_t id, CHugeFixedPoint<10, 10>& amount) {
  const char* buffer = AmountBuffer(id);
  const std::string text(buffer, strnlen(buffer, static_cast<size_t>(GetTextBufferSize(id))));
  // Only an amount in cents counts: a finer one is no amount of the player's balance.
  if (xReadTypedAmount(text.c_str(), amount) == ETypedAmount::Amount) return 1;
  amount = CHugeFixedPoint<10, 10>();
  return 0;
}

void CForFunDlg::GetMoney(CHugeFixedPoint<10, 10>& amount) {
  amount.SetError(0);
  if (GetCtrl(FORFUN_AMOUNT) && ReadAmount(FORFUN_AMOUNT, amount)) return;
  if (ReadAmount(FORFUN_AMOUNTTEXT, amount)) return;
  if (m_pMoneyForm && m_bShown)
    amount = m_Shown;
  else
    amount.SetError(1);
}

int32_t CForFunDlg::Enable(int32_t on) {
  if (m_pAnim) {
    if (on)
      m_pAnim->HideWindow();
    else
      m_pAnim->ShowWindow();
  }
  return CDialog::Enable(on);
}

int32_t CForFunDlg::Destroy() {
  if (m_pAnim) m_pAnim->Destroy();
  return CDialog::Destroy();
}
