// The installer run whole on an X server of the test's own (Xvfb, through the SDL backend), in
// the install folder of CInstallerRun, clicked by a person's mouse at the places the shipped
// script draws its controls; waits are for what the window shows or for the program's end, with
// bounds a loaded machine does not reach.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "installerrun.h"
#include "road/kit/roadkit.h"

// Places in the installer's window (350 x 456) as data/xrs/install.xrs lays it out.
struct SInstallerPlaces {
  // The main window's buttons.
  static constexpr int32_t kInstallX = 201, kInstallY = 126;
  static constexpr int32_t kQuitX = 297, kQuitY = 126;
  // A message's OK; a question's OK and Cancel (the dialogs are centred, under a title bar).
  static constexpr int32_t kOkX = 276, kOkY = 295;
  static constexpr int32_t kQuestionOkX = 178, kQuestionOkY = 295;
  // A point of the title bar of a centred dialog.
  static constexpr int32_t kDialogBarX = 60, kDialogBarY = 137;
  // The game list's rows: the check box of row i.
  static int32_t BoxX() { return 10; }
  static int32_t BoxY(int32_t row) { return 178 + 22 * row + 11; }
};

class CInstallerWindowRun : public CInstallerRun {
 protected:
  // Skips where Xvfb or xdotool is missing; starts the X server.
  void SetUpWindow();
  void TearDown() override;

  // The installer of the install folder started with the words, its window found.
  bool StartInWindow(const std::vector<std::string>& words);
  CRoadXProgram& Window() { return *m_pWindow; }
  // Waits until a dialog stands in the middle of the window (its title bar where the window shows
  // its own face otherwise); false after ms.
  bool WaitForDialog(int32_t ms);
  // Waits until the button whose face lies in the rectangle is drawn enabled (its label in white).
  bool WaitForEnabled(const SRoadRect& face, int32_t ms);
  // The window's picture, kept as name in VORRIN_ROAD_SHOTS when that is set.
  TRgbImage Shot(const std::string& name);

  CRoadXServer m_X;
  std::unique_ptr<CRoadXProgram> m_pWindow;
};

// Whether some pixel of the rectangle is light in all three channels (a white label).
bool InstallerWindowHasWhite(const TRgbImage& picture, const SRoadRect& rect);
// The share of the picture's pixels that are black (all channels below 16).
double InstallerWindowBlackShare(const TRgbImage& picture);
// The same within the rectangle.
double InstallerWindowBlackShare(const TRgbImage& picture, const SRoadRect& rect);
