// The name and password kept for the next start: the name in the options, the password (when the
// player ticks "save password") in the casino's registry key of the user.
#include <cstring>

#include "casino/login/loginsession.h"
#include "casino/login/savedpassword.h"
#include "common/info/registrypath.h"
#include "common/options/optionids.h"
#include "common/options/options.h"
#include "ostrel/controls/controlbase.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/resources/resflags.h"
#include "ostrel/system/registry.h"

namespace {
// A stored value this long is no password of ours; the read stops there.
constexpr uint32_t kSavedLoginRoom = 4096;
// The shortest stored value, its zero counted: one UU character, a line end and the digest.
constexpr uint32_t kStoredMinimum = 35;

int32_t OpenCasinoKey(CRegKey& key, bool create) {
  char path[512];
  if (!xGetCasinoRegistryPath(path, sizeof path)) return 0;
  return create ? key.Create(XREG_CURRENT_USER, path) : key.Open(XREG_CURRENT_USER, path);
}

// "Password" when it is a text of at least 35 bytes that fits the room; else empty.
std::string StoredPassword(const CRegKey& key) {
  std::string stored(kSavedLoginRoom, '\0');
  uint32_t type = 0, size = kSavedLoginRoom;
  if (!key.QueryValue(LOGIN_VALUE_PASSWORD, &type, stored.data(), &size) || type != XREG_STRING ||
      size < kStoredMinimum || size > kSavedLoginRoom)
    return "";
  stored.resize(strnlen(stored.data(), size));
  return stored;
}
}  // namespace

void LoginSession::FillFromSavedValues() {
  m_bSavedName = m_bSavedPassword = 0;
  const char* name = m_pOptions ? m_pOptions->GetString(OPTION_LASTUSER) : nullptr;
  if (name && *name && static_cast<int32_t>(std::strlen(name)) < m_pLoginDialog->GetTextBufferSize(IDC_LOGIN_NAME)) {
    m_pLoginDialog->SetText(IDC_LOGIN_NAME, name);
    m_bSavedName = 1;
  }
  CRegKey key;
  uint32_t save = 0;
  m_SavePassword = 0;
  if (OpenCasinoKey(key, false) && key.GetNumber(LOGIN_VALUE_SAVE, save))
    m_SavePassword = static_cast<int32_t>(save) > 0 ? 1 : 0;
  if (CControlBase* box = m_pLoginDialog->GetCtrl(IDC_LOGIN_SAVE))
    box->SetState(m_SavePassword ? XGUI_CHECKED : XGUI_UNCHECKED);
  if (!m_SavePassword) return;
  const std::string password = xDecodeSavedPassword(StoredPassword(key));
  if (password.empty() ||
      static_cast<int32_t>(password.size()) >= m_pLoginDialog->GetTextBufferSize(IDC_LOGIN_PASSWORD))
    return;
  m_pLoginDialog->SetText(IDC_LOGIN_PASSWORD, password.c_str());
  m_bSavedPassword = 1;
}

// A password the player no longer wants kept is deleted, not left behind.
void LoginSession::WriteSavedValues() {
  if (m_pOptions && m_pOptions->SetString(OPTION_LASTUSER, m_UserName)) m_pOptions->Save();
  CRegKey key;
  if (!OpenCasinoKey(key, true)) return;
  key.SetNumber(LOGIN_VALUE_SAVE, static_cast<uint32_t>(m_SavePassword));
  if (m_SavePassword) key.SetString(LOGIN_VALUE_PASSWORD, m_EncodedPassword.c_str());
  else key.DeleteValue(LOGIN_VALUE_PASSWORD);
}
