// A file of the casino's own that is damaged or missing when the casino starts: the installer is
// started to fetch it again (at its start the installer brings the casino's files in line with
// the operator's lists), and the player is told which file it is and that the repair is on its
// way; "install again" only where no installer is there to do it.
#pragma once

#include <string>

// Starts the installer; the text for the player, naming the file.
std::string RequestOwnFileRepair(const std::string& file);
