/*
 * Holds one dynamically loaded library and its Init, Handler and Exit entries, resolved by name
 * after loading. Load starts the library through Init. m_bStarted, set by Init and cleared by
 * Exit, keeps Exit to one call per Init, whether a caller or Unload makes it.
 */
#include "casino/mainclient/trelvanelibrary.h"

#include <new>

#include "ostrel/system/debug.h"
#include "ostrel/system/dynlib.h"

TrelvaneLibrary::TrelvaneLibrary() = default;

TrelvaneLibrary::~TrelvaneLibrary() { Unload(); }

int32_t TrelvaneLibrary::Load(const char* path, CResData* res, int32_t lobbyValue) {
  Unload();
  // With nothrow, a failed allocation is reported as a failed load.
  m_pLibrary.reset(new (std::nothrow) CDynamicLibrary);
  if (!m_pLibrary || !m_pLibrary->Load(path, DYNLIB_INHERIT_OSTREL)) {
    xprintf("TrelvaneLibrary::Load: Unable to load '%s'\n", path ? path : "");
    m_pLibrary.reset();
    return 0;
  }
  m_pInit = reinterpret_cast<TInit>(m_pLibrary->GetSymbol("Init"));
  m_pHandler = reinterpret_cast<TEntry>(m_pLibrary->GetSymbol("Handler"));
  m_pExit = reinterpret_cast<TEntry>(m_pLibrary->GetSymbol("Exit"));
  if (!m_pInit) {
    xprintf("TrelvaneLibrary::Load: '%s' exports no Init\n", path ? path : "");
    // Without its Init it was never started, so it is not asked to end either.
    m_pExit = nullptr;
    Unload();
    return 0;
  }
  m_pRes = res;
  m_LobbyValue = lobbyValue;
  return Init();
}

void TrelvaneLibrary::Unload() {
  Exit();
  if (m_pLibrary) m_pLibrary->Close();
  m_pLibrary.reset();
  m_pInit = nullptr;
  m_pHandler = nullptr;
  m_pExit = nullptr;
  m_pRes = nullptr;
  m_LobbyValue = 0;
  m_bStarted = false;
}

int32_t TrelvaneLibrary::Init() {
  if (!m_pInit) return 0;
  // The flag is set before the call, so Exit follows even when Init returns 0.
  m_bStarted = true;
  return m_pInit(m_pRes, m_LobbyValue, 0);
}

int32_t TrelvaneLibrary::Handler() { return m_pHandler ? m_pHandler() : 0; }

int32_t TrelvaneLibrary::Exit() {
  if (!m_pExit || !m_bStarted) return 0;
  // The flag is cleared before the call, so a second Exit or a later Unload does not end the
  // library again.
  m_bStarted = false;
  return m_pExit();
}
