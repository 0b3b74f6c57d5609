// Sections, controls, data items and strings of the options window in the client's main script.
// The option pages' check boxes and group boxes carry the ids of the options they show
// (common/options/optionids.h).
#pragma once

#include <cstdint>

// ---- the window (section 400) ----
inline constexpr int32_t IDD_OPTIONS = 400;
// The tab row: a group of three radio buttons, one a page.
inline constexpr int32_t IDC_OPTIONS_TABS = 401;
inline constexpr int32_t IDC_OPTIONS_TAB_MUSIC = 402;
inline constexpr int32_t IDC_OPTIONS_TAB_DISPLAY = 403;
inline constexpr int32_t IDC_OPTIONS_TAB_GAMES = 404;
inline constexpr int32_t IDC_OPTIONS_OK = 101;
inline constexpr int32_t IDC_OPTIONS_CANCEL = 106;
inline constexpr int32_t IDC_OPTIONS_APPLY = 107;
inline constexpr int32_t IDC_OPTIONS_CLOSE = 1002;

// ---- the pages ----
inline constexpr int32_t IDD_GAMESETTINGS = 410;
inline constexpr int32_t IDD_MUSICSETTINGS = 420;
inline constexpr int32_t IDD_GRAPHICSSETTINGS = 430;
// The music page's button that opens the file dialog at the music folder (option 420015), and the
// static that shows the folder while the player's own music is chosen.
inline constexpr int32_t IDC_MUSICSETTINGS_BROWSE = 420015;
inline constexpr int32_t IDC_MUSICSETTINGS_FOLDER = 422;

// ---- the game page (section 410) ----
inline constexpr int32_t IDC_GAMESETTINGS_GAMES = 412;
inline constexpr int32_t IDC_GAMESETTINGS_LANGUAGE = 415;
// Named control chunks of section 410 that the settings' boxes and captions are copied from.
inline constexpr char GAMESETTINGS_TEMPLATE_BOX[] = "IDB_TEMPLATECHECKBOX";
inline constexpr char GAMESETTINGS_TEMPLATE_SINGLE[] = "IDB_TEMPLATECHECKBOXSINGLE";
inline constexpr char GAMESETTINGS_TEMPLATE_LABEL[] = "IDS_TEMPLATELABEL";
// The bitmap of a game's limits script that control 415 shows.
inline constexpr char GAMESETTINGS_LANGUAGE_BITMAP[] = "language_settings";
// Ids the copied controls get, counting up (boxes, captions and pictures alike).
inline constexpr int32_t GAMESETTINGS_FIRST_COPY_ID = 41000;

// ---- data items ----
inline constexpr char OPTIONS_SHOW_GAMESETTINGS[] = "SHOW_GAMESETTINGS";

// ---- strings ----
// The heading of the file dialog that picks the music folder.
inline constexpr int32_t STR_OPTIONS_MUSICFOLDER = 10760;

// ---- the window's result ----
enum : int32_t {
  OPTIONSWINDOW_OPEN = 0,
  OPTIONSWINDOW_OK = 101,
  OPTIONSWINDOW_CANCEL = 106,
  OPTIONSWINDOW_CLOSED = 1002,
};
