// The client's use of the optional 3-D library: loaded with the lobby when LOADTRELVANE says so.
#include "casino/mainclient/lobbyids.h"
#include "casino/mainclient/mainclient.h"
#include "casino/mainclient/trelvanelibrary.h"
#include "ostrel/kcbl/kcbltags.h"
#include "ostrel/resources/resdata.h"

namespace {
// LOADTRELVANE of the data chunk; off when the item or the chunk is missing.
int32_t TrelvaneWanted(CResData* res) {
  int32_t wanted = 0;
  if (!res || !res->EnterDataChunk()) return 0;
  if (!res->GetItem("LOADTRELVANE", KBOOL, &wanted, KEND)) wanted = 0;
  res->ExitDataChunk();
  return wanted;
}
}  // namespace

int32_t CMainClient::LoadTrelvaneLibrary() {
  CResData* res = GetMainResData();
  if (!TrelvaneWanted(res)) return 1;
  if (!m_pTrelvane) m_pTrelvane = std::make_unique<TrelvaneLibrary>();
  return m_pTrelvane->Load(TRELVANE_LIBRARY, res, IDD_LOBBY);
}

void CMainClient::UnloadTrelvaneLibrary() {
  if (m_pTrelvane) m_pTrelvane->Unload();
}

int32_t CMainClient::TrelvaneHandler() { return m_pTrelvane ? m_pTrelvane->Handler() : 0; }

int32_t CMainClient::TrelvaneInit() { return m_pTrelvane ? m_pTrelvane->Init() : 0; }

int32_t CMainClient::TrelvaneExit() { return m_pTrelvane ? m_pTrelvane->Exit() : 0; }
