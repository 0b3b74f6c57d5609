#include "casino/startup/singleinstance.h"

#include "ostrel/system/mutex.h"

int32_t AcquireSingleInstance() {
  // Kept for the process's life: the name is free again only when the process has ended.
  static CMutex* instance = new CMutex;
  uint32_t status = MUTEX_FAILED;
  if (!instance->Create(CLIENT_INSTANCE_NAME, status) || status != MUTEX_CREATED) return 1;
  return instance->Wait(0) ? 0 : 1;
}
