/*
 * Owns the base pack and the main resources as globals, together with the settings read from the
 * main resources' data chunk. LoadClientResources frees whatever was loaded, then loads the base
 * pack and then the main file. It publishes all three only once both have loaded, so a failure
 * leaves nothing loaded and the default settings in place. GetCommonString loads its own copy of
 * the common script on each call.
 */
#include "casino/startup/clientresources.h"

#include <memory>

#include "common/info/registrypath.h"
#include "ostrel/resources/basepack.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"

namespace {
// The longest authority file name read.
constexpr int32_t kAuthorityNameLength = 259;

std::unique_ptr<CResData> g_pBase;
std::unique_ptr<CResData> g_pMain;
SClientSettings g_Settings;

// The value of an item of the current chunk, or the default when it is missing or unreadable.
uint32_t ULongOr(CResData& res, const char* name, uint32_t fallback) {
  uint32_t value = 0;
  return res.GetItem(name, KULONG, &value, KEND) ? value : fallback;
}

SClientSettings ReadSettings(CResData& res) {
  SClientSettings s;
  // Without a data chunk, every setting keeps its default.
  if (!res.EnterDataChunk()) return s;
  s.m_NetworkMaxTimeout = ULongOr(res, "NETWORKMAXTIMEOUT", DEFAULT_NETWORKMAXTIMEOUT);
  s.m_MaxCreateTicks = ULongOr(res, "MAXCREATETICKS", DEFAULT_MAXCREATETICKS);
  int32_t offline = 0;
  s.m_OfflineLog = res.GetItem("OFFLINE_LOG", KBOOL, &offline, KEND) && offline ? 1 : 0;
  if (res.FindItem("WINDOW_TITLEBAR")) s.m_WindowStyle |= 1;
  // A title bar and a frame together give style 3.
  if (res.FindItem("WINDOW_FRAME")) s.m_WindowStyle |= 2;
  char authority[kAuthorityNameLength + 1] = {};
  res.FirstItem();
  // The authority name stays empty when the item is missing.
  if (res.GetItem("OPERATORAUTHORITY", KSTRING, kAuthorityNameLength, authority, KEND))
    s.m_OperatorAuthority = authority;
  res.FirstItem();
  s.m_BrokerMaxTime = ULongOr(res, "BROKERMAXTIME", DEFAULT_BROKERMAXTIME);
  res.ExitDataChunk();
  return s;
}
}  // namespace

CResData* GetMainResources() { return g_pMain.get(); }
const char* GetMainString(int32_t id, const char* fallback) {
  return g_pMain ? g_pMain->GetResString(id, fallback) : fallback;
}
const SClientSettings& GetClientSettings() { return g_Settings; }

std::string GetCommonString(int32_t id) {
  CResData common;
  if (!common.Load(COMMON_SCRIPT_FILE)) return "";
  const char* text = common.GetResString(id);
  // The text is copied before Free; a missing string gives an empty one.
  std::string out = text ? text : "";
  common.Free();
  return out;
}

int32_t LoadClientResources(std::string* failedFile) {
  FreeClientResources();
  auto base = std::make_unique<CResData>();
  if (!xLoadBaseResData(base.get(), ".")) {
    xprintf("LoadClientResources: the base pack %s could not be loaded", XRES_BASE_SCRIPT);
    if (failedFile) *failedFile = XRES_BASE_SCRIPT;
    return 0;
  }
  auto main = std::make_unique<CResData>();
  if (!main->Load(MAIN_RESOURCES_FILE)) {
    xprintf("LoadClientResources: %s could not be loaded", MAIN_RESOURCES_FILE);
    if (failedFile) *failedFile = MAIN_RESOURCES_FILE;
    // The loaded base pack is freed here; the globals were already reset at the start.
    base->Free();
    return 0;
  }
  g_Settings = ReadSettings(*main);
  g_pBase = std::move(base);
  g_pMain = std::move(main);
  return 1;
}

void FreeClientResources() {
  // The main resources go first: their looks may stand on the base pack's.
  if (g_pMain) g_pMain->Free();
  g_pMain.reset();
  if (g_pBase) g_pBase->Free();
  g_pBase.reset();
  g_Settings = SClientSettings{};
}

CBitmap* xResBitmapById(CResData* res, int32_t id) {
  if (!res) return nullptr;
  for (int32_t i = 0; i < res->NumBitmaps(); ++i) {
    const TBitmapRes* bitmap = res->GetBitmapRes(i);
    int32_t defined = 0;
    // Each bitmap's name is resolved to its id; the first one that matches wins, and null is
    // returned when none does.
    if (bitmap && bitmap->m_pBitmap && res->GetResId(bitmap->m_Name, &defined) && defined == id)
      return bitmap->m_pBitmap;
  }
  return nullptr;
}
