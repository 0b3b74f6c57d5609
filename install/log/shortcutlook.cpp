/*
 * Turns a logged shortcut path into its desktop entry and gives that entry the casino's look.
 * "Menu/Casino.lnk" and "Menu/Casino" both become "Menu/Casino.desktop". The entry gets the icon
 * only when the icon file exists below the folder, with an empty folder meaning ".". A Categories
 * value that is already there and not empty is kept.
 */
#include "install/log/shortcutlook.h"

#include "ostrel/files/filehelpers.h"
#include "platform/files/resolver.h"
#include "platform/shell/desktopentry.h"

namespace {
bool EndsWith(const std::string& text, const char* end) {
  const std::string e = end;
  return text.size() >= e.size() && text.compare(text.size() - e.size(), e.size(), e) == 0;
}
}  // namespace

int BGiveShortcutLook(const std::string& shortcut, const std::string& folder) {
  std::string path = PlatformNormalizePath(shortcut.c_str());
  if (EndsWith(path, ".lnk")) path.resize(path.size() - 4);
  if (!EndsWith(path, ".desktop")) path += ".desktop";
  CDesktopEntry entry;
  // An entry that cannot be loaded gives 0 and nothing is saved.
  if (!entry.Load(path)) return 0;
  std::string icon = PlatformResolvePath(((folder.empty() ? std::string(".") : folder) + "/" + SHORTCUT_ICON_FILE).c_str());
  if (xFileExists(icon.c_str())) entry.Set("Icon", icon);
  std::string categories;
  if (!entry.Get("Categories", categories) || categories.empty()) entry.Set("Categories", SHORTCUT_CATEGORIES);
  return entry.Save(path) ? 1 : 0;
}
