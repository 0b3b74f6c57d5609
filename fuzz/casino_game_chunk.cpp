// A game's chunk of "games.xrs", which comes from the server, as the lobby's menus read it: every
// text cut to its length, an icon only in four states, and no picture taken from a name that
// leaves the program folder. The input is the file; each "Game" chunk is read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "casino/lobby/gamerecord.h"
#include "ostrel/base/xstring.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/resources/resdata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  CResData games;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!games.Import(text.c_str(), static_cast<int32_t>(text.size()))) return 0;
  games.MainChunk();
  for (int32_t more = games.FirstItem(); more; more = games.NextItem(0)) {
    if (games.ItemType() != 2 || !games.GetString(0) || xStricmp(games.GetString(0), "Game") != 0) continue;
    games.PushChunk();
    games.EnterChunk();
    SGameRecord record;
    ReadGameChunk(games, record);
    games.PopChunk();
    const std::string suffix = "GameMenuTemplate";
    if (record.m_PreviewName.size() > GAMERECORD_PREVIEW_LENGTH || record.m_PreviewCtrl.size() > GAMERECORD_NAME_LENGTH)
      abort();
    if (record.m_MenuTemplate.size() > GAMERECORD_MENU_LENGTH + suffix.size() ||
        record.m_MenuTemplate.compare(record.m_MenuTemplate.size() - suffix.size(), suffix.size(), suffix) != 0)
      abort();
    for (const std::string& sub : record.m_SubMenus)
      if (sub.size() > GAMERECORD_NAME_LENGTH) abort();
    if (!record.m_Icons.empty() &&
        (record.m_Icons.size() != GAMERECORD_ICON_STATES || !xIsSafeRelativePath(record.m_IconName.c_str())))
      abort();
    if (record.m_pPreview && !xIsSafeRelativePath(record.m_PreviewName.c_str())) abort();
  }
  games.Free();
  return 0;
}
