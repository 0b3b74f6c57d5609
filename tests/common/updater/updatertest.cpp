/*
 * Helpers shared by the updater tests: a table that resets each FVersion callback to null, paths
 * into the updater test data, running a function in a forked child, capturing diagnostics written
 * to standard error, and a text dump of a module handler. The dump walks the handler with its own
 * cursors, calling First/Exists/Next and then Fetch before reading the current item, so it changes
 * the handler's current positions. Running in a child lets a test act as a second process on the
 * same files.
 */
#include "updatertest.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/updater/fversioncallbacks.h"
#include "ostrel/system/debug.h"
#include "support/testpaths.h"

namespace {
// Keeps a null text from being passed to std::string in the dumps.
std::string Or(const char* s) { return s ? s : "(null)"; }
}  // namespace

// The 22 entries each pair a callback name with a lambda that passes nullptr to its setter.
const SCallbackClearer kRequiredCallbacks[22] = {
    {"FileExists", [] { FVersion_SetCallBack_FileExists(nullptr); }},
    {"FileCalcCRC", [] { FVersion_SetCallBack_FileCalcCRC(nullptr); }},
    {"FileFileSize", [] { FVersion_SetCallBack_FileFileSize(nullptr); }},
    {"UnpackFile", [] { FVersion_SetCallBack_UnpackFile(nullptr); }},
    {"PackFile", [] { FVersion_SetCallBack_PackFile(nullptr); }},
    {"EraseFile", [] { FVersion_SetCallBack_EraseFile(nullptr); }},
    {"Download", [] { FVersion_SetCallBack_Download(nullptr); }},
    {"CopyFile", [] { FVersion_SetCallBack_CopyFile(nullptr); }},
    {"FileShouldBeEncrypted", [] { FVersion_SetCallBack_FileShouldBeEncrypted(nullptr); }},
    {"CheckStart", [] { FVersion_SetCallBack_CheckStart(nullptr); }},
    {"CheckProgress", [] { FVersion_SetCallBack_CheckProgress(nullptr); }},
    {"CheckEnd", [] { FVersion_SetCallBack_CheckEnd(nullptr); }},
    {"LoadStart", [] { FVersion_SetCallBack_LoadStart(nullptr); }},
    {"LoadEnd", [] { FVersion_SetCallBack_LoadEnd(nullptr); }},
    {"SaveStart", [] { FVersion_SetCallBack_SaveStart(nullptr); }},
    {"SaveEnd", [] { FVersion_SetCallBack_SaveEnd(nullptr); }},
    {"UnpackStart", [] { FVersion_SetCallBack_UnpackStart(nullptr); }},
    {"UnpackProgress", [] { FVersion_SetCallBack_UnpackProgress(nullptr); }},
    {"UnpackEnd", [] { FVersion_SetCallBack_UnpackEnd(nullptr); }},
    {"Restart", [] { FVersion_SetCallBack_Restart(nullptr); }},
    {"DownloadComplete", [] { FVersion_SetCallBack_DownloadComplete(nullptr); }},
    {"MissingCriticalFiles", [] { FVersion_SetCallBack_MissingCriticalFiles(nullptr); }},
};

// For example, UpdaterData("x") gives VORRIN_TEST_DATA_DIR followed by "/updater/x".
std::string UpdaterData(const std::string& name) { return std::string(VORRIN_TEST_DATA_DIR) + "/updater/" + name; }

bool InChild(const std::function<int()>& f) {
  const pid_t pid = fork();
  // _exit ends the child with f's result and skips the exit handlers and destructors the child
  // inherited. Only the low 8 bits of the result reach the parent.
  if (pid == 0) _exit(f());
  int status = 0;
  // False when fork fails (pid -1), when the wait fails, when the child ends by a signal, or when
  // it exits with a non-zero code.
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Diagnostics(const std::function<void()>& f) {
  // Diagnostics are switched on before the capture starts and set to 0 afterwards, whatever they
  // were before.
  xSetDiagnostics(1);
  testing::internal::CaptureStderr();
  f();
  std::string text = testing::internal::GetCapturedStderr();
  xSetDiagnostics(0);
  return text;
}

namespace {
// Writes a header line "kind name|desc|class|packedFile|size|crc|mode|force". Each normal file
// follows as "  F" with six "have:value" pairs, so an unset field shows its flag as 0, and each
// indirect file as "  R name".
void DumpModule(CFVModuleHandler& h, const char* kind, std::string& out) {
  out += std::string(kind) + " " + Or(h.CurrModule_GetName()) + "|" + Or(h.CurrModule_GetDesc()) + "|" +
         Or(h.CurrModule_GetClassName()) + "|" + Or(h.CurrModule_GetPackedFileName()) + "|" +
         std::to_string(h.CurrModule_GetPackedFileSize()) + "|" + std::to_string(h.CurrModule_GetPackedFileCRC()) +
         "|" + std::to_string(h.CurrModule_GetMode()) + "|" + std::to_string(h.CurrModule_GetForceDownload()) + "\n";
  // The file walks run over the module last fetched, so the caller must fetch a module before
  // calling this.
  for (h.NormalFile_First(); h.NormalFile_Exists(); h.NormalFile_Next()) {
    h.NormalFile_Fetch();
    out += "  F " + std::to_string(h.NormalFile_HaveNormalName()) + ":" + Or(h.NormalFile_GetNormalName()) + " " +
           std::to_string(h.NormalFile_HaveNormalCRC()) + ":" + std::to_string(h.NormalFile_GetNormalCRC()) + " " +
           std::to_string(h.NormalFile_HaveNormalFileSize()) + ":" +
           std::to_string(h.NormalFile_GetNormalFileSize()) + " " + std::to_string(h.NormalFile_HavePackedName()) +
           ":" + Or(h.NormalFile_GetPackedName()) + " " + std::to_string(h.NormalFile_HavePackedCRC()) + ":" +
           std::to_string(h.NormalFile_GetPackedCRC()) + " " + std::to_string(h.NormalFile_HavePackedFileSize()) +
           ":" + std::to_string(h.NormalFile_GetPackedFileSize()) + "\n";
  }
  for (h.IndirectFile_First(); h.IndirectFile_Exists(); h.IndirectFile_Next()) {
    h.IndirectFile_Fetch();
    out += "  R " + Or(h.IndirectFile_GetName()) + "\n";
  }
}
}  // namespace

// Sections come in a fixed order: normal modules as "N", indirect modules as "I", restart files as
// "file|unpack|fullRestart", then FTP sites as
// "site|login|password|subdir|connectTimeout|dataTimeout". Each item is fetched before its fields
// are read.
std::string DumpList(CFVModuleHandler& h) {
  std::string out;
  for (h.FirstNormalModule(); h.ExistsNormalModule(); h.NextNormalModule()) {
    h.FetchNormalModule();
    DumpModule(h, "N", out);
  }
  for (h.FirstIndirectModule(); h.ExistsIndirectModule(); h.NextIndirectModule()) {
    h.FetchIndirectModule();
    DumpModule(h, "I", out);
  }
  for (h.FirstRestartFile(); h.ExistsRestartFile(); h.NextRestartFile()) {
    h.FetchRestartFile();
    out += Or(h.RestartFile_GetFileName()) + "|" + Or(h.RestartFile_GetUnpackName()) + "|" +
           std::to_string(h.RestartFile_GetFullRestartFlag()) + "\n";
  }
  for (h.FirstFtpSite(); h.ExistsFtpSite(); h.NextFtpSite()) {
    h.FetchFtpSite();
    out += Or(h.FtpSite_GetSiteName()) + "|" + Or(h.FtpSite_GetLoginName()) + "|" + Or(h.FtpSite_GetPassword()) +
           "|" + Or(h.FtpSite_GetSubDir()) + "|" + std::to_string(h.FtpSite_GetConnectTimeout()) + "|" +
           std::to_string(h.FtpSite_GetDataTimeout()) + "\n";
  }
  return out;
}
