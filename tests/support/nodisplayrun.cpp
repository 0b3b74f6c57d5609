/*
 * Checks that a program started without a usable display exits with PLATFORM_EXIT_NO_DISPLAY,
 * prints one line on standard error naming the reason, and leaves its instance lock free.
 * CDisplaylessEnv clears the display variables for the whole check and restores them on the way
 * out. Four cases combine an unset backend or "sdl" with either no DISPLAY or one that no X server
 * serves.
 */
#include "support/nodisplayrun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "ostrel/system/mutex.h"
#include "platform/display/display.h"
#include "support/programrun.h"

namespace {
// The display variables as the process had them, put back on the way out.
class CDisplaylessEnv {
 public:
  // Each variable is saved before it is removed; an unset one is saved as nullopt, so it is unset
  // again afterwards instead of set to "".
  CDisplaylessEnv() {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      m_Saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
  }
  // Restoring in the destructor puts the environment back even when an ASSERT returns early.
  ~CDisplaylessEnv() {
    for (const auto& [name, value] : m_Saved) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }

 private:
  static constexpr const char* kNames[] = {"VORRIN_DISPLAY", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  std::vector<std::pair<const char*, std::optional<std::string>>> m_Saved;
};

// A display number no X server of this machine serves.
std::string UnservedDisplay() {
  // Starts at :97 and moves past every number whose socket exists under /tmp/.X11-unix; if X97 is
  // present, the result is ":98".
  int n = 97;
  while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
  return ":" + std::to_string(n);
}
}  // namespace

void ExpectEndsForWantOfADisplay(const std::string& program, const std::string& name, const char* instance,
                                 const std::vector<std::string>& args) {
  CDisplaylessEnv env;
  const std::string unserved = UnservedDisplay();
  // SDL asked for by name falls back on its offscreen driver all the same.
  struct SCase {
    const char* backend;  // VORRIN_DISPLAY, or null
    std::string display;  // DISPLAY, or empty
  };
  for (const SCase& c : {SCase{nullptr, ""}, SCase{nullptr, unserved}, SCase{"sdl", ""}, SCase{"sdl", unserved}}) {
    const std::string display = c.display;
    SCOPED_TRACE(std::string("VORRIN_DISPLAY=") + (c.backend ? c.backend : "(unset)") + ", DISPLAY=" + display);
    // Each case sets or unsets both variables itself, because the case before it leaves its own
    // values in place.
    if (c.backend)
      setenv("VORRIN_DISPLAY", c.backend, 1);
    else
      unsetenv("VORRIN_DISPLAY");
    if (display.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", display.c_str(), 1);
    CProgramRun run;
    ASSERT_TRUE(run.Start(program, args));
    EXPECT_EQ(run.Wait(), PLATFORM_EXIT_NO_DISPLAY) << run.Stderr();
    const std::string said = run.Stderr();
    // The message must start with the program's name and this phrase, and must contain exactly one
    // newline.
    EXPECT_EQ(said.rfind(name + ": no window can be shown: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // For example, with DISPLAY ":98" the line must contain: the display ":98" cannot be opened.
    const std::string reason =
        display.empty() ? "no display is set" : "the display \"" + display + "\" cannot be opened";
    EXPECT_NE(said.find(reason), std::string::npos) << said;
    EXPECT_FALSE(CMutex::Exists(instance)) << "the lock is free for the next start";
  }
}
