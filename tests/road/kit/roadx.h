// The shipped program on a real X display: an X server of the test's own (Xvfb, on a free display
// number), the program (build/dist/casino or another of the install folder) started from a
// private copy of the install folder through the SDL backend, its window's picture as the X server
// shows it, and the mouse and keyboard of a person (xdotool). Waits are for what the picture
// shows or what the program wrote, polled with the patience kRoadPatienceMs, never a fixed sleep.
// The program runs with its diagnostics on (VORRIN_DIAGNOSTICS=1): Log() tells what it did.
//
//   CRoadXServer x;                ASSERT_TRUE(x.Start());
//   CRoadXProgram casino(x, dir);  ASSERT_TRUE(casino.CopyInstallFolder(VORRIN_DIST_DIR));
//   ASSERT_TRUE(casino.Start("casino", {}));
//   ASSERT_TRUE(casino.WaitForWindow());
//   ASSERT_TRUE(casino.WaitFor([&](const TRgbImage& p) { return RoadPictureAt(p, button, 520, 340); }));
//   casino.Click(547, 355);
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "road/kit/roadpicture.h"

// How long a road waits for any one thing before it names the thing as never come: a bound for a
// hang, which no road that works reaches on a loaded machine (roadkit.h, rule 3).
inline constexpr int32_t kRoadPatienceMs = 120000;

class CRoadXServer {
 public:
  CRoadXServer() = default;
  ~CRoadXServer();
  CRoadXServer(const CRoadXServer&) = delete;
  CRoadXServer& operator=(const CRoadXServer&) = delete;

  // Starts Xvfb with one screen of that size; false (with the reason in Error()) when it cannot.
  bool Start(int32_t width = 1024, int32_t height = 768);
  void Stop();
  // ":N", the DISPLAY of the programs run on it.
  const std::string& Display() const { return m_Display; }
  const std::string& Error() const { return m_Error; }
  // Whether the machine has what these roads need (Xvfb and xdotool).
  static bool Available(std::string* missing = nullptr);

 private:
  // Every letter of Windows-1252 the US layout lacks gets a spare key of its own (a capital with
  // its small letter, shifted), so that typing never changes the key map under a program.
  bool BindForeignLetters();

  pid_t m_Pid = -1;
  std::string m_Display;
  std::string m_Error;
};

// The presses of a key held down ms by xdotool that a window of the server's own receives (the
// server itself probed: a loaded machine may hold a hand's press and release that far apart).
int32_t RoadXPressesOfAHeldKey(const CRoadXServer& server, int32_t ms);

class CRoadXProgram {
 public:
  // The program runs in `folder` (its private install folder), with its settings, data and
  // runtime folders inside `folder`/home, so no other casino on the machine meets it.
  CRoadXProgram(const CRoadXServer& server, std::string folder);
  ~CRoadXProgram();
  CRoadXProgram(const CRoadXProgram&) = delete;
  CRoadXProgram& operator=(const CRoadXProgram&) = delete;

  // A private copy of the install folder in the program's folder: hard links where the file
  // system allows them, without what a run leaves behind, and the lists the client writes back
  // as copies of their own.
  bool CopyInstallFolder(const std::string& dist);
  const std::string& Folder() const { return m_Folder; }
  std::string File(const std::string& name) const { return m_Folder + "/" + name; }

  // A program of the folder as a player runs it, without the superuser's override of file
  // permissions: a starter named `program`-as-player beside it; its name, for Start.
  std::string AsPlayer(const std::string& program);
  // Starts the program of the folder with these arguments (stdout and stderr to `name`.log).
  bool Start(const std::string& name, const std::vector<std::string>& args);
  bool Running();
  // The exit code (128 + the signal), or -1 when it still runs after ms (it is killed then).
  int32_t WaitEnd(int32_t ms = kRoadPatienceMs);
  // What it wrote to its log.
  std::string Log() const;

  // Waits until the program has a window of its own mapped on the display; its content's place.
  bool WaitForWindow(int32_t ms = kRoadPatienceMs);
  int32_t Width() const { return m_Width; }
  int32_t Height() const { return m_Height; }
  // The window's content as the display shows it (empty when it is gone); with a part (content
  // coordinates) only that part, cut to the window.
  TRgbImage Shot(const SRoadRect& part = {});
  // Polls the picture until `ready` holds (true) or ms passed (false); the last picture seen.
  bool WaitFor(const std::function<bool(const TRgbImage&)>& ready, int32_t ms = kRoadPatienceMs,
               TRgbImage* last = nullptr);
  // As WaitFor, each look a picture of only the part `where` names then (the window may still be
  // placed and sized): a look at one control, not the whole window through the X server.
  bool WaitForPart(const std::function<SRoadRect()>& where, const std::function<bool(const TRgbImage&)>& ready,
                   int32_t ms = kRoadPatienceMs);

  // A person's hand, at points of the window's content: the pointer moved there, a press, a
  // release. xdotool's key names ("Escape", "Return") for keys.
  bool Click(int32_t x, int32_t y);
  bool Move(int32_t x, int32_t y);
  // The text (Windows-1252) typed key by key, keyMs apart; capitals with shift held, as a person
  // types them (letters the US layout lacks on keys of their own: see BindForeignLetters).
  bool Type(const std::string& text, int32_t keyMs = 40);
  bool Key(const std::string& name);
  // The window manager's close request (WM_DELETE_WINDOW), as the title bar's close box sends it.
  bool RequestClose();

 private:
  bool FindWindow();
  bool Place();
  bool Poll(const std::function<SRoadRect()>& where, const std::function<bool(const TRgbImage&)>& ready, int32_t ms,
            TRgbImage* last);
  bool Tool(const std::vector<std::string>& argv);
  std::vector<std::string> PointerTo(int32_t x, int32_t y);

  const CRoadXServer& m_Server;
  std::string m_Folder;
  pid_t m_Pid = -1;
  int32_t m_Exit = -1;
  std::string m_LogFile;
  void* m_pDisplay = nullptr;  // the test's own connection (Display*)
  unsigned long m_Window = 0;
  int32_t m_X = 0, m_Y = 0, m_Width = 0, m_Height = 0;
};
