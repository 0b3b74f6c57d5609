/*
 * Probes and takes the named mutexes that keep the client's validation and the installer apart.
 * MayValidate combines the installer probe with a search for the installer's window.
 */
#include "casino/installer/validationlocks.h"

#include "casino/update/updater.h"
#include "common/info/registrypath.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/mutex.h"
#include "ostrel/system/otherwindows.h"

int32_t IsInstallerRunning() { return CMutex::Exists(INSTALLER_INSTANCE_NAME); }

int32_t IsValidating() { return CMutex::Exists(VALIDATE_MUTEX_NAME); }

std::unique_ptr<CMutex> TakeValidateMutex(bool* unmade) {
  if (unmade) *unmade = false;
  auto mutex = std::make_unique<CMutex>();
  uint32_t status = MUTEX_FAILED;
  if (!mutex->Create(VALIDATE_MUTEX_NAME, status)) {
    if (unmade) *unmade = true;
    return nullptr;
  }
  // A mutex that already existed belongs to another process: the handle is dropped and null is
  // returned, with *unmade left false.
  if (status != MUTEX_CREATED || !mutex->Wait(0)) return nullptr;
  return mutex;
}

int32_t MayValidate() {
  if (!IsInstallerRunning()) return 1;
  CResData common;
  if (!common.Load(COMMON_SCRIPT_FILE)) return 1;
  const char* title = common.GetResString(COMMON_STRING_INSTALLER_TITLE);
  if (!title || !xFindWindow(title)) return 1;
  if (IsValidating()) throw CInstallerValidating();
  return 0;
}
