// The program `update`: restarts the client (or the program it is told to) once the one that
// started it has ended. Its arguments, joined by single blanks, are the text the client built.
#include "casino/startup/commandline.h"
#include "casino/update/updater.h"
#include "casino/update/updatetext.h"
#include "platform/display/display.h"

int main(int argc, char** argv) {
  const std::string text = JoinArguments(argc - 1, argv + 1);
  const int32_t result = RunUpdate(ParseUpdateText(text), SystemUpdaterHooks());
  PlatformReleaseDisplay();
  return result;
}
