// A file of the casino's own that is damaged or missing when the casino starts: the installer is
// started to fetch it again (at its start the installer brings the casino's files in line with
// the operator's lists), and the player is told which file it is, what is wrong with it, and that
// the repair is on its way; "install again" only where no installer is there to do it.
#pragma once

#include <string>

inline constexpr char OWN_FILE_UNUSABLE[] = "The casino cannot start";
inline constexpr char OWN_FILE_REPAIR_STARTED[] =
    "A repair is being fetched: the installer has started and brings the casino's files back. Start the casino "
    "again when it has finished.";
inline constexpr char OWN_FILE_NO_INSTALLER[] =
    "The installer that would fetch it again cannot be started: please install the casino again.";

// Starts the installer; the text for the player, naming the file and its cause.
std::string RequestOwnFileRepair(const std::string& file);
