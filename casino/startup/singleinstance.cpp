#include "casino/startup/singleinstance.h"

#include <cerrno>

#include "ostrel/system/mutex.h"

int32_t TakeSingleInstance(int* error) {
  // Kept for the process's life: the name is free again only when the process has ended.
  static CMutex* instance = new CMutex;
  uint32_t status = MUTEX_FAILED;
  if (!instance->Create(CLIENT_INSTANCE_NAME, status)) {
    if (error) *error = errno ? errno : EIO;
    return SINGLE_INSTANCE_UNMADE;
  }
  if (status != MUTEX_CREATED) return SINGLE_INSTANCE_OTHER;
  return instance->Wait(0) ? SINGLE_INSTANCE_HELD : SINGLE_INSTANCE_OTHER;
}

int32_t AcquireSingleInstance() { return TakeSingleInstance(nullptr) == SINGLE_INSTANCE_HELD ? 0 : 1; }
