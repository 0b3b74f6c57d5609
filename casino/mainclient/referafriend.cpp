// Refer-a-friend: the friend's name and address of the refer-a-friend window sent once a run.
#include <cstring>
#include <string>

#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrelcomm/commnode.h"

namespace {
// A missing control gives a null text for xTextOrEmpty.
std::string ControlText(CDialog& dialog, int32_t controlId) {
  CControlBase* control = dialog.GetCtrl(controlId);
  const char* text = control ? control->GetTextBuffer(0) : nullptr;
  return xTextOrEmpty(text);
}
}  // namespace

int32_t CMainClient::ReferAFriend() {
  // m_bReferSent is set only after a successful send. So the window sends at most once a run, and
  // a failed try can be repeated.
  if (m_bReferSent || !m_pReferDialog) return 0;
  const std::string name = ControlText(*m_pReferDialog, IDC_REFER_NAME);
  const std::string address = ControlText(*m_pReferDialog, IDC_REFER_ADDRESS);
  // The address needs at least an '@' besides its minimum length.
  if (name.size() < REFER_MIN_NAME || address.size() < REFER_MIN_ADDRESS || address.find('@') == std::string::npos)
    return 0;
  if (!m_pInfoNode || !m_pInfoNode->SendInit()) return 0;
  if (!m_pInfoNode->NewItem("ReferAFriend", KSTRING, name.c_str(), KSTRING, address.c_str(), KEND)) {
    // The packet begun by SendInit is still sent before giving up.
    m_pInfoNode->SendKCBLPacket();
    return 0;
  }
  if (!m_pInfoNode->SendKCBLPacket()) return 0;
  m_bReferSent = 1;
  return 1;
}
