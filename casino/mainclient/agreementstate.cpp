// State 9: the user agreement, when the main resources have its window. The window shows only
// while the agreement's text differs from the one the player accepted last.
#include <memory>
#include <new>

#include "casino/lobby/licensdlg.h"
#include "casino/mainclient/mainclient.h"
#include "casino/startup/clientnotice.h"
#include "ostrel/resources/resdata.h"

namespace {
// An agreement that cannot be shown (its window, its file, its check or the registry) counts as
// one that cannot be made: the player cannot accept it.
int32_t RunAgreement(CResData* res) {
  try {
    std::unique_ptr<CLicensDlg> dialog(new (std::nothrow) CLicensDlg(res));
    if (!dialog) return -1;
    return dialog->ShowModal();
  } catch (const char*) {
    return -1;
  }
}
}  // namespace

int32_t CMainClient::StateAgreement() {
  CResData* res = GetMainResData();
  if (!res || !res->HasWindow(IDD_LICENSE)) {
    m_nState = MC_CHATSTART;
    return 1;
  }
  const int32_t answer = RunAgreement(res);
  if (answer < 0) ShowClientMessageAndWait("Error", "Could not create CLicensDlg", 2);
  m_nState = answer == LICENSE_ACCEPTED ? MC_CHATSTART : MC_USERQUIT;
  return 1;
}
