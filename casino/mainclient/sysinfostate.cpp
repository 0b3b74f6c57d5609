// States 14 and 15 on the way to the lobby: the optional system-information module, then the
// offline log packed.
#include <string>
#include <sys/stat.h>

#include "casino/login/loginsession.h"
#include "casino/mainclient/mainclient.h"
#include "casino/mainclient/moduleids.h"
#include "casino/mainclient/offlinepack.h"
#include "casino/startup/clientresources.h"
#include "common/tables/moduleentries.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/dynlib.h"
#include "platform/modules/modules.h"

namespace {
// The module file the name stands for is there (a missing module is skipped without a word).
bool ModuleFileExists(const std::string& name) {
  const std::string path = PlatformModulePath(name.c_str());
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
}  // namespace

int32_t CMainClient::StateSysInfo() {
  m_nState = MC_OFFLINELOG;
  if (m_nMoneyMode != MONEY_REAL || !m_Settings.m_CollectSysInfo) return 1;
  CResData* res = GetMainResData();
  const char* name = res ? res->GetResString(STR_SYSINFO_MODULE) : nullptr;
  const std::string file = std::string(name ? name : SYSINFO_DEFAULT_MODULE) + ".dll";
  if (!ModuleFileExists(file)) return 1;
  CDynamicLibrary module;
  if (module.Load(file.c_str(), DYNLIB_INHERIT_OSTREL) != 1) return 1;
  if (auto xMain = reinterpret_cast<TSysInfoXMain>(module.GetSymbol(MODULE_MAIN_ENTRY)))
    xMain(m_pInfoNode, SYSINFO_COLLECT_ALL);
  return 1;
}

int32_t CMainClient::StateOfflineLog() {
  if (m_pLoginSession && GetClientSettings().m_OfflineLog && xFileExists(OFFLINE_LOG_FILE)) PackOfflineFiles();
  m_nState = m_pLoginSession && m_pLoginSession->IsTableLeftOpen() ? MC_RESUMETABLE : MC_PREPAREGUI;
  return 1;
}
