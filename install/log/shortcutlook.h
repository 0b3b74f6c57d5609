// How the casino's shortcuts look on the desktop: the casino's chip as their icon and the Game
// category, under which desktops list games.
#pragma once

#include <string>

// The icon of the casino's shortcuts, below the install folder.
inline constexpr char SHORTCUT_ICON_FILE[] = "pictures/lobby/icon.png";
inline constexpr char SHORTCUT_CATEGORIES[] = "Game;";

// Gives the desktop entry of shortcut (its Windows ".lnk" name or the entry's own) the icon of
// folder and the category; a category it has already stays. 1/0.
int BGiveShortcutLook(const std::string& shortcut, const std::string& folder);
