// The info desk's list as the desk's buttons move it: paged one entry at a time, and a row's
// player asked for.
#include <algorithm>
#include <cstring>
#include <string>

#include "casino/mainclient/mainclient.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrelcomm/commnode.h"

// The last position still fills every row.
int32_t CMainClient::LastInfoDeskPosition() const {
  const int32_t count = static_cast<int32_t>(std::min<size_t>(m_InfoDeskUsers.size(), INT32_MAX));
  return std::max(1, count - std::max(1, m_Settings.m_InfoDeskLines) + 1);
}

void CMainClient::PageInfoDesk(int32_t direction) {
  if (direction == 1) {
    if (m_nInfoDeskFirst >= 2) --m_nInfoDeskFirst;
  } else if (m_nInfoDeskFirst < LastInfoDeskPosition()) {
    ++m_nInfoDeskFirst;
  }
  m_bInfoDeskChanged = 1;
}

void CMainClient::RequestRowPlayerInfo(int32_t row) {
  if (m_nState != MC_INFODESKOPEN || row < 0) return;
  const int64_t index = static_cast<int64_t>(m_nInfoDeskFirst) - 1 + row;
  if (index < 0 || index >= static_cast<int64_t>(m_InfoDeskUsers.size())) return;
  if (!m_pInfoNode || !m_pInfoNode->SendInit()) return;
  const SInfoDeskUser& user = m_InfoDeskUsers[static_cast<size_t>(index)];
  const std::string name(user.m_Name, strnlen(user.m_Name, sizeof user.m_Name));
  m_pInfoNode->NewItem("GetPlayerInfo", KSTRING, name.c_str(), KEND);
  m_pInfoNode->SendKCBLPacket();
}
