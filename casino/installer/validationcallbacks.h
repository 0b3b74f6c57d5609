// The updater's callbacks as the client registers them: the validation set, which downloads and
// unpacks with the client's windows and keeps the login's progress dialog moving, and the
// check-only set, which only compares the files with the lists and touches nothing.
#pragma once

#include <cstdint>
#include <string>

class CMilesSample;

// What the validation left for the client, process-wide.
struct SValidationMarks {
  int32_t m_RestartRequested = 0;
  int32_t m_RestartNow = 0;  // a full restart
  int32_t m_DownloadComplete = 0;
  int32_t m_DownloadCompleteSeen = 0;
  int32_t m_MissingFiles = 0;  // the check-only set's notice
  // The first file the check-only set found missing or different, and whether it is there.
  std::string m_MissingFile;
  bool m_MissingFilePresent = false;
};
SValidationMarks& ValidationMarks();
// All four restart marks set: the validation replaced running files.
int32_t AllRestartMarksSet();

// The click sound handed to the download dialogs and the unpack window (not owned).
void SetValidationClickSound(CMilesSample* click);

// Each fills the whole table first, so every required slot holds something.
void InstallValidationCallbacks();
void InstallCheckOnlyCallbacks();

