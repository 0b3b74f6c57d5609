// The callbacks the common library's updater calls back into, as the installer registers them
// before its main dialog is made: the library's defaults for file work, the installer's download
// hook, progress steps that keep the frame loop running, and the restart hook.
#pragma once

#include <cstdint>

void BInstallUpdaterHooks();

// The hooks of the installer's own (exposed for tests).
int32_t BHookStep();                          // one frame pass; 1
int32_t BHookUnpackStart(int32_t items);      // one frame pass; 1
int32_t BHookUnpackProgress(const char* file);  // one frame pass; 1
int32_t BHookUnpackEnd();                     // two frame passes; 1
void BHookRestart(int32_t fullRestart);      // the restart flag: 1 when non-zero, else 0
void BHookDownloadComplete();                 // nothing
void BHookMessageBox(const char* caption, const char* text);
