// One table host per install folder: two hosts on one folder would share its player database and
// seat the same player at two tables, each booking the other's rounds again. The first host
// holds the folder's lock until it ends (a crashed host releases it with its process).
#pragma once

#include <string>

#include "ostrel/system/mutex.h"

enum class EKavoHostLock { Taken, HeldElsewhere, Failed };

class CKavoHostLock {
 public:
  // The lock of `folder` (an absolute path) for this process.
  EKavoHostLock Take(const std::string& folder);
  void Release() { m_Mutex.Destroy(); }

  // The lock's name for a folder.
  static std::string NameOf(const std::string& folder);

 private:
  CMutex m_Mutex;
};
