/*
 * Fills a game record from its chunk of the games script: mode, preview, icon size and strip, menu
 * template and sub-menu ids. Each lookup rewinds the chunk's cursor with FirstItem, so items may
 * appear in any order. Pictures go through LoadGamePicture, which checks the name with
 * SafePictureName before loading. The icon strip is split by CutIconStates into
 * GAMERECORD_ICON_STATES bitmaps.
 */
#include "casino/lobby/gamerecord.h"

#include <cstring>
#include <new>

#include "common/updater/gamestxtmodule.h"
#include "ostrel/base/xstring.h"
#include "ostrel/controls/guidraw.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/graphics/bitmap.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/debug.h"

SGameRecord::SGameRecord() = default;
SGameRecord::~SGameRecord() = default;

namespace {
// Value 0 of the chunk's first item of that keyword, cut; empty when missing.
std::string Text(CResData& r, const char* keyword, size_t longest) {
  r.FirstItem();
  const char* text = r.FindItem(keyword) ? r.GetString(0) : nullptr;
  // strnlen caps the copy at longest bytes, so a longer text is cut; for example, a 70-character
  // "gamemenu" value keeps its first 64.
  return text ? std::string(text, strnlen(text, longest)) : std::string();
}

bool SafePictureName(const std::string& name) {
  // The path check comes from xIsSafeRelativePath; the loop below also rejects any byte below 0x20
  // and the byte 0x7F.
  if (!xIsSafeRelativePath(name.c_str())) return false;
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}
}  // namespace

std::unique_ptr<CBitmap> LoadGamePicture(const std::string& name, const char* what) {
  if (!SafePictureName(name)) {
    xprintf("GameRecord: %s \"%s\" is not a safe file name", what, name.c_str());
    return nullptr;
  }
  // With nothrow new, a failed allocation gives null and takes the same diagnostic path as a
  // failed load.
  auto picture = std::unique_ptr<CBitmap>(new (std::nothrow) CBitmap);
  if (!picture || !picture->Load(name.c_str(), 0)) {
    xprintf("GameRecord: %s \"%s\" does not load", what, name.c_str());
    return nullptr;
  }
  return picture;
}

std::vector<std::unique_ptr<CBitmap>> CutIconStates(CBitmap& strip, int32_t width, int32_t height) {
  std::vector<std::unique_ptr<CBitmap>> states;
  // The width product is widened to 64 bits so that width times 4 cannot overflow. For example, 40
  // by 40 icons need a strip at least 160 wide and 40 high.
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * GAMERECORD_ICON_STATES > strip.m_Width ||
      height > strip.m_Height)
    return states;
  for (int32_t n = 0; n < GAMERECORD_ICON_STATES; ++n) {
    auto cell = std::unique_ptr<CBitmap>(new (std::nothrow) CBitmap);
    // If any cell fails, an empty vector is returned and the cells made so far are dropped, so
    // callers see either all four states or none.
    if (!cell || !cell->CreateRGB(width, height, 24, 8, 8, 8, 16, 8, 0, 0)) return {};
    cell->Blt(&strip, n * width, 0, 0, 0, width, height, 0, 0, 0);
    xGuiMakeScreenFormat(cell.get(), 1);
    states.push_back(std::move(cell));
  }
  return states;
}

void ReadGameChunk(CResData& games, SGameRecord& record) {
  games.FirstItem();
  if (games.FindItem("mode")) games.GetLong(0, &record.m_Mode);
  // Only mode 1 reads a preview; any other mode leaves the preview name, control and picture
  // empty.
  if (record.m_Mode == 1) {
    record.m_PreviewName = Text(games, "iconPreView", GAMERECORD_PREVIEW_LENGTH);
    record.m_PreviewCtrl = Text(games, "previewctrl", GAMERECORD_NAME_LENGTH);
    record.m_pPreview = LoadGamePicture(record.m_PreviewName, "preview");
    if (record.m_pPreview) xGuiMakeScreenFormat(record.m_pPreview.get(), 1);
  }
  games.FirstItem();
  // Without an iconSize item the size keeps the record's value (0 by default), and CutIconStates
  // then returns no states.
  if (games.FindItem("iconSize")) {
    games.GetLong(0, &record.m_IconWidth);
    games.GetLong(1, &record.m_IconHeight);
  }
  record.m_IconName = Text(games, "iconBm", GAMESTXT_PATH_LENGTH);
  // A missing or unloadable icon already printed its diagnostic inside LoadGamePicture, so only a
  // strip that is too small adds one here.
  if (std::unique_ptr<CBitmap> strip = LoadGamePicture(record.m_IconName, "icon")) {
    record.m_Icons = CutIconStates(*strip, record.m_IconWidth, record.m_IconHeight);
    if (record.m_Icons.empty())
      xprintf("GameRecord: icon \"%s\" is smaller than four states of %d x %d", record.m_IconName.c_str(),
              record.m_IconWidth, record.m_IconHeight);
  }
  // A missing "gamemenu" item yields just "GameMenuTemplate".
  record.m_MenuTemplate = Text(games, "gamemenu", GAMERECORD_MENU_LENGTH) + "GameMenuTemplate";
  // Every item of the chunk is walked, so each qualifying submenuid item adds one entry, repeats
  // included, in chunk order.
  for (int32_t more = games.FirstItem(); more; more = games.NextItem(0)) {
    const char* keyword = games.GetKeyword();
    const char* value = games.GetString(0);
    if (games.ItemType() == 1 && keyword && value && xStricmp(keyword, "submenuid") == 0)
      record.m_SubMenus.emplace_back(value, strnlen(value, GAMERECORD_NAME_LENGTH));
  }
}
