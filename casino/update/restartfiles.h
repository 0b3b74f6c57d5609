// The installer's restart: the updater unpacks a file the running installer needs (a restart file
// of "srvmap.lst") under its unpack name; once that installer has ended, the file is moved to its
// own name before the installer starts again.
#pragma once

#include <cstdint>
#include <string>

inline constexpr char UPDATE_SERVER_LIST[] = "srvmap.lst";

// In folder: each restart file of folder/srvmap.lst whose unpack-name file exists replaces its
// file atomically. Names that would leave the folder are passed over. The number of files moved;
// 0 without a list.
int32_t MoveRestartFilesIntoPlace(const std::string& folder);
