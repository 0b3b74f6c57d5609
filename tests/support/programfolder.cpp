/*
 * Builds a program folder for a test from the build's dist folder. Some trees are copied and
 * others mirrored as real folders holding links, shared libraries are linked, the configuration,
 * data and runtime folders are made, and a do-nothing update script is put in place. Write, Put
 * and Remove then change single files, and CopyProgram puts a real copy of a built program into
 * the folder.
 */
#include "support/programfolder.h"

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "platform/modules/modules.h"
#include "support/testpaths.h"

namespace fs = std::filesystem;

namespace {
// Copied whole, so the files below are real and writing one cannot reach the dist folder through a
// link.
constexpr const char* kCopied[] = {"xrs"};
// Mirrored by LinkTree: a test may add or replace a file in these real folders while the links
// keep the rest pointing at dist.
constexpr const char* kLinked[] = {"pictures", "sounds", "fonts", "modules"};
constexpr const char* kUpdaterStub = "#!/bin/sh\n# The updater's stand-in of the client's tests: it does nothing.\nexit 0\n";

fs::path Dist() { return fs::path(VORRIN_DIST_DIR); }

// A real folder for every folder below from, a link for every file.
void LinkTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  // The iterator lists a folder before its contents, so each link's folder already exists;
  // create_symlink throws when the target exists, so the destination must start without these
  // entries.
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / fs::relative(e.path(), from);
    if (e.is_directory())
      fs::create_directories(target);
    else
      fs::create_symlink(e.path(), target);
  }
}

// Replaces whatever stands at path (a link into build/dist above all) before writing.
void Clear(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
  fs::create_directories(path.parent_path());
}
}  // namespace

CProgramFolder::CProgramFolder() { Stage(); }

void CProgramFolder::Stage() {
  const fs::path here(Path());
  // Entries missing from dist are skipped rather than failing.
  for (const char* name : kCopied)
    if (fs::exists(Dist() / name)) fs::copy(Dist() / name, here / name, fs::copy_options::recursive);
  for (const char* name : kLinked)
    if (fs::exists(Dist() / name)) LinkTree(Dist() / name, here / name);
  for (const fs::directory_entry& e : fs::directory_iterator(Dist()))
    if (e.path().extension() == ".so") fs::create_symlink(e.path(), here / e.path().filename());
  for (const std::string& dir : {ConfigHome(), DataHome(), RuntimeDir()}) fs::create_directories(dir);
  fs::permissions(RuntimeDir(), fs::perms::owner_all, fs::perm_options::replace);
  Write("update", kUpdaterStub);
  // The result is 0744: the owner may run the stub, and group and others may only read it.
  fs::permissions(File("update"), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
}

void CProgramFolder::Write(const std::string& name, const std::string& content) const {
  // Removing first matters when name is a link into dist, because writing through the link would
  // change the dist file itself.
  Clear(File(name));
  WriteWholeFile(File(name), content);
}

void CProgramFolder::Put(const std::string& testDataFile, const std::string& name) const {
  const std::string content = ReadWholeFile(std::string(VORRIN_TEST_DATA_DIR) + "/" + testDataFile);
  // Throws rather than writing an empty file, so a missing test datum stops the test with its
  // name.
  if (content.empty()) throw std::runtime_error("tests/data/" + testDataFile + " is missing or empty");
  Write(name, content);
}

void CProgramFolder::Remove(const std::string& name) const {
  std::error_code ignored;
  fs::remove(File(name), ignored);
}

std::string CProgramFolder::CopyProgram(const std::string& builtProgram) const {
  fs::path from = Dist() / builtProgram;
  // The tests' helpers lie beside the test programs.
  if (!fs::exists(from)) from = fs::path(PlatformProgramFolder()) / builtProgram;
  const fs::path to = fs::path(Path()) / from.filename();
  // copy_file refuses an existing target by default, so whatever stands there is removed first.
  Clear(to);
  fs::copy_file(from, to);
  return to.string();
}
