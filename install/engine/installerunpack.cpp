// Unpacking: the single files, each through the updater's unpacking into its installed name, then
// the module packages, each checked whole and extracted into the install folder.
#include <string>

#include "common/updater/fversiondefaults.h"
#include "common/updater/fversiondownloaditem.h"
#include "common/updater/fvreplace.h"
#include "common/updater/gamestxtmodule.h"
#include "install/engine/bexception.h"
#include "install/engine/installer.h"
#include "install/engine/localproblem.h"
#include "install/engine/unpackprogress.h"
#include "ostrel/base/types.h"
#include "ostrel/base/xstring.h"
#include "ostrel/files/archive.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/system/sysservices.h"
#include "platform/files/fileproblem.h"

namespace {
constexpr char kCouldNotUnpack[] = "Could not unpack %s";

// The name a packed file is unpacked to: the item's normal name, else the packed name without its
// last extension.
std::string UnpackedName(const SFVersionDownloadItem& item) {
  if (xHasText(item.m_pNormName)) return item.m_pNormName;
  const std::string packed = item.m_pPackedName;
  const char* ext = FVExtension(item.m_pPackedName);
  return ext ? packed.substr(0, static_cast<size_t>(ext - 1 - item.m_pPackedName)) : packed;
}
}  // namespace

void BInstaller::Unpack() {
  UnpackItems();
  ExtractModules();
  if (m_State != BINSTALLER_UNPACK) return;
  m_DownloadModules.clear();
  m_State = BINSTALLER_SORT;
  Step();
}

void BInstaller::UnpackItems() {
  for (const auto& item : m_DownloadItems) {
    const char* packed = item->m_pPackedName;
    // A failed unpack leaves the installed file as it was: it is replaced whole or not at all.
    if (!xHasText(packed) || !xFileExists(packed) || !xStaysInFolder(nullptr, UnpackedName(*item).c_str()))
      BThrow(kCouldNotUnpack, packed);
    char* target = xHasText(item->m_pNormName) ? item->m_pNormName : nullptr;
    if (!Callback_UnpackFile("", "", packed, &target)) BThrow(kCouldNotUnpack, packed);
    xFree(target);
    xFileDelete(packed);
  }
  m_DownloadItems.clear();
}

void BInstaller::ExtractModules() {
  BResetUnpackedBytes();
  CArchive archive;
  archive.SetCallback(BOnUnpackProgress);
  // The journal stays until the final check has recorded the new files (the main dialog ends it).
  archive.KeepReplacingJournal(1);
  for (const auto& module : m_DownloadModules) {
    if (xDoUserWantToQuit()) {
      m_State = BINSTALLER_CANCELLED;
      return;
    }
    const char* packed = module->GetModPackedFileName();
    if (!xHasText(packed)) BThrow("Could not get PackedFileName");
    // A package that is missing after the download, or that does not extract whole, ends the
    // round: the player hears of it, and every installed file stays as it was.
    if (!xFileExists(packed)) BThrow(kCouldNotUnpack, packed);
    if (archive.ExtractArchive(packed, nullptr, 1)) continue;
    if (!archive.GetWriteErrno()) BThrow(kCouldNotUnpack, packed);
    // His disk stopped it: he is told why and where; a full disk is not kept full by the package
    // this run fetched.
    const std::string text = BLocalProblemText("The game could not be installed", archive.GetWriteErrno(),
                                               archive.GetWriteFailedName());
    if (PlatformFileProblemFromErrno(archive.GetWriteErrno()) == EFileProblem::DiskFull) xFileDelete(packed);
    BThrow(text.c_str());
  }
}
