// How the client and the installer keep out of each other's way in the install folder: a running
// installer holds "Vorrin_Installer", and whoever validates the files holds "Vorrin_Validate".
// The probes only look whether some process has a name open; they never make the mutex, so an
// installer starting at that instant still finds itself the first.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

class CMutex;

inline constexpr char VALIDATE_MUTEX_NAME[] = "Vorrin_Validate";
// What MayValidate raises, and what the validations show when 10103 is missing.
inline constexpr char INSTALLER_VALIDATING_TEXT[] = "Installer is validating.Try later";

class CInstallerValidating : public std::runtime_error {
 public:
  CInstallerValidating() : std::runtime_error(INSTALLER_VALIDATING_TEXT) {}
};

int32_t IsInstallerRunning();
int32_t IsValidating();
// "Vorrin_Validate" made and owned; null when another process has it (the caller then must not
// touch the files), or when its lock file cannot be made at all (*unmade then: no process can hold
// it either). Closing the handle lets go of it.
std::unique_ptr<CMutex> TakeValidateMutex(bool* unmade = nullptr);
// 1 when the client may validate: no installer runs, or the one that runs shows no window under
// string 10000 of "xrs/common.xrs" (or that script or string is missing). 0 when a running
// installer leaves the files to itself. Raises CInstallerValidating when it validates right now.
int32_t MayValidate();
