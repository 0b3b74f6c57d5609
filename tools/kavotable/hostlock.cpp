/*
 * Holds one named system mutex per install folder: creating it means this process took the lock,
 * and finding it already present means another holds it, so this handle is dropped again.
 */
#include "hostlock.h"

std::string CKavoHostLock::NameOf(const std::string& folder) { return "Vorrin_KavoTable " + folder; }

EKavoHostLock CKavoHostLock::Take(const std::string& folder) {
  uint32_t status = MUTEX_FAILED;
  if (!m_Mutex.Create(NameOf(folder).c_str(), status) || status == MUTEX_FAILED) return EKavoHostLock::Failed;
  if (status == MUTEX_CREATED) return EKavoHostLock::Taken;
  m_Mutex.Destroy();
  return EKavoHostLock::HeldElsewhere;
}
