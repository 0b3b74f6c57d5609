/*
 * Deletes package files an earlier run left in the working folder, along with resume notes whose
 * package is gone. CollectPackages reads the server list and the installed list into one sorted
 * set of names. From each module it takes the packed file name, and from each of its files the
 * packed name when it has one. BRemoveStalePackages then walks that set once. It deletes a package
 * that has no resume note, and deletes a note only once its package no longer exists.
 */
#include "install/engine/stalepackages.h"

#include <set>
#include <string>

#include "common/updater/fvmodulehandler.h"
#include "install/engine/localproblem.h"
#include "install/engine/resumenote.h"
#include "ostrel/base/xstring.h"
#include "ostrel/files/filehelpers.h"
#include "ostrel/system/debug.h"

namespace {
std::string Folded(const char* name) {
  std::string folded(name);
  for (char& c : folded) c = xToLowerAscii(c);
  return folded;
}

// Every package name of one list: each module's, and each file's packed form.
void CollectPackages(const char* list, std::set<std::string>& names) {
  CFVModuleHandler read;
  // A missing or unreadable list adds no names, and the other list is still read.
  if (!xFileExists(list) || !read.ReadModuleList(list, 1, 1)) return;
  const auto take = [&names](const char* name) {
    if (name && *name) names.insert(name);
  };
  // One reader serves two passes: normal modules first, then indirect ones, each with its own
  // cursor calls.
  for (const bool normal : {true, false}) {
    for (normal ? read.FirstNormalModule() : read.FirstIndirectModule();
         normal ? read.ExistsNormalModule() : read.ExistsIndirectModule();
         normal ? read.NextNormalModule() : read.NextIndirectModule()) {
      if (!(normal ? read.FetchNormalModule() : read.FetchIndirectModule())) continue;
      take(read.CurrModule_GetPackedFileName());
      for (read.NormalFile_First(); read.NormalFile_Exists(); read.NormalFile_Next())
        if (read.NormalFile_Fetch() && read.NormalFile_HavePackedName() == 1) take(read.NormalFile_GetPackedName());
    }
  }
}

// Only a name that passes xStaysInFolder and exists on disk is ever deleted.
bool Removable(const std::string& name) { return xStaysInFolder(nullptr, name.c_str()) && xFileExists(name.c_str()); }
}  // namespace

int32_t BRemoveStalePackages() {
  std::set<std::string> names;
  for (const char* list : {BCHECK_SERVER_LIST, BCHECK_INSTALLED_LIST}) CollectPackages(list, names);
  int32_t removed = 0;
  std::set<std::string> seen;
  for (const std::string& name : names) {
    // Names that differ in case only are one file on the disk.
    if (!seen.insert(Folded(name.c_str())).second) continue;
    const std::string note = BResumeNoteName(name.c_str());
    if (Removable(name) && !BHasResumeNote(name.c_str()) && xFileDelete(name.c_str())) ++removed;
    // The note step runs after the package step, so a package deleted just above loses its note
    // too, while a package kept because of its note keeps it.
    if (Removable(note) && !xFileExists(name.c_str()) && xFileDelete(note.c_str())) ++removed;
  }
  if (removed) xprintf("BRemoveStalePackages: %d files of an earlier run removed", static_cast<int>(removed));
  return removed;
}
