// The games the player unticked, on apply: nothing while the client runs; when every installed
// game goes and the setup program's uninstaller and log are there, the whole casino is removed
// by that uninstaller; else each game is deleted by the work engine, each after its question.
#pragma once

#include <cstdint>

class BInstaller;
class CGames;

// The installer's option bit that hands every removed game over without asking.
inline constexpr int32_t BINSTALLER_NO_REMOVE_QUESTION = 0x10;
// The main dialog's state in which the installer ends.
inline constexpr int32_t BINSTALLER_MAIN_STATE_END = 13;
// The uninstaller and its log, as the setup program names them.
inline constexpr char BUNINSTALLER_PROGRAM[] = "UNWISE.EXE";

enum : int32_t {
  REMOVAL_DIALOG_MESSAGE = 210,
  REMOVAL_DIALOG_QUESTION = 230,
  REMOVAL_FALLBACK_ALL_REMOVED = 231,
  REMOVAL_FALLBACK_REMOVE_GAME = 232,
  REMOVAL_FALLBACK_CLIENT_RUNS = 234,
  REMOVAL_STRING_REMOVE_GAME = 10063,
  REMOVAL_STRING_CLIENT_RUNS = 10074,
  REMOVAL_STRING_TITLE = 10075,
  REMOVAL_STRING_ALL_REMOVED_TITLE = 10081,
  REMOVAL_STRING_ALL_REMOVED = 10082,
};

// What the main dialog lends the handling.
class IBRemovalHost {
 public:
  virtual ~IBRemovalHost() = default;
  // A modal dialog of the installer's script (fallback when the script lacks dialog), waited
  // for; 1 when the player answered OK.
  virtual int32_t AskModal(int32_t dialog, int32_t fallback, const char* title, const char* text) = 0;
  virtual void SetMainState(int32_t state) = 0;
};

// Runs unless option 0x2 is set or deleteList is empty. games: the games list; the two lists are
// the game list's marks.
void BHandleRemovedGames(BInstaller& installer, CGames& games, CGames& downloadList, CGames& deleteList,
                         int32_t options, IBRemovalHost& host);
