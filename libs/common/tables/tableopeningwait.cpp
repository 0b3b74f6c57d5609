#include "common/tables/tableopeningwait.h"

#include <algorithm>

#include "ostrel/controls/guitypes.h"
#include "ostrel/controls/progress.h"
#include "ostrel/dialogs/dialog.h"

CTableOpeningWait::CTableOpeningWait() = default;

CTableOpeningWait::~CTableOpeningWait() { Close(); }

int32_t CTableOpeningWait::Show(CResData* script, uint32_t limit) {
  Close();
  m_Cancelled = 0;
  if (!script) return 0;
  auto dialog = std::make_unique<CDialog>();
  if (!dialog->Create(script, TABLE_OPENING_WAIT, Callback, 0, this)) return 0;
  if (auto* bar = dynamic_cast<CProgress*>(dialog->GetCtrl(TABLE_OPENING_BAR)))
    bar->SetRange(0, static_cast<int32_t>(std::min<uint32_t>(limit / 100, 0x7FFFFFFF)));
  m_pDialog = std::move(dialog);
  m_ShownTenths = -1;
  SetSpent(0);
  return 1;
}

void CTableOpeningWait::SetSpent(uint32_t spent) {
  const int32_t tenths = static_cast<int32_t>(std::min<uint32_t>(spent / 100, 0x7FFFFFFF));
  if (!m_pDialog || tenths == m_ShownTenths) return;
  m_ShownTenths = tenths;
  m_pDialog->SetValue(TABLE_OPENING_BAR, tenths);
}

void CTableOpeningWait::Close() {
  if (!m_pDialog) return;
  m_pDialog->Destroy();
  m_pDialog.reset();
}

void CTableOpeningWait::Callback(int32_t event, int32_t, int32_t controlId, int32_t, void* user) {
  auto* self = static_cast<CTableOpeningWait*>(user);
  if (!self || event != GUIMSG_COMMAND) return;
  if (controlId == TABLE_OPENING_CANCEL || controlId == XCNTRL_CLOSE) self->m_Cancelled = 1;
}
