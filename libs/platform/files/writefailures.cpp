/*
 * A thread-local stack of scopes linked through m_pOuter; notes reach only the innermost, which
 * passes its first failure outward when it ends.
 */
#include "platform/files/writefailures.h"

#include <cerrno>

namespace {
thread_local CPlatformWriteFailures* t_pInnermost = nullptr;
}  // namespace

CPlatformWriteFailures::CPlatformWriteFailures() : m_pOuter(t_pInnermost) { t_pInnermost = this; }

CPlatformWriteFailures::~CPlatformWriteFailures() {
  // Assumes scopes end in reverse order of creation, as stack objects do.
  t_pInnermost = m_pOuter;
  if (m_pOuter && m_Errno) m_pOuter->Take(m_File, m_Errno);
}

void CPlatformWriteFailures::Forget() {
  m_Errno = 0;
  m_File.clear();
}


void CPlatformWriteFailures::Take(const std::string& file, int error) {
  if (m_Errno) return;
  m_Errno = error;
  m_File = file;
}

void PlatformNoteWriteFailure(const std::string& file, int error) {
  if (t_pInnermost) t_pInnermost->Take(file, error ? error : EIO);
}
