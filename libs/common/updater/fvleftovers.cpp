/*
 * Finds the leftovers described in the header by walking a folder recursively with std::filesystem
 * and testing each entry's last name with FVIsLeftover, then deletes whole trees with remove_all.
 * FVFinishInterruptedWork first finishes a kept replacing journal through the platform calls. For
 * the working folder it also records the replaced files with FVTakeInReplaced, and only then ends
 * the journal. FVRemoveLeftovers instead deletes the journal with everything else. Both return how
 * many matched entries were removed.
 */
#include "common/updater/fvleftovers.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/replacingset.h"

namespace {
namespace fs = std::filesystem;

constexpr size_t kRandom = 6;

// name ends in mark and six letters or digits, with at least before characters ahead of them.
bool EndsInRandom(const std::string& name, const char* mark, size_t before) {
  const size_t m = std::strlen(mark);
  // Example: mark ".new-" (5 characters) with before 2 needs at least 2+5+6 = 13 characters, so
  // ".x.new-a1B2c3" is long enough.
  if (name.size() < before + m + kRandom || name.compare(name.size() - kRandom - m, m, mark) != 0) return false;
  // Only ASCII letters and digits count; any other byte among the last six rejects the name.
  for (size_t i = name.size() - kRandom; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Every leftover below folder, folders first where one holds another; the journal too when asked.
std::vector<fs::path> FindLeftovers(const char* folder, bool journal) {
  std::vector<fs::path> found;
  std::error_code ec;
  const fs::path root = folder && *folder ? fs::path(folder) : fs::path(".");
  // skip_permission_denied keeps unreadable folders from ending the walk. Any other error stops
  // the loop, and whatever was found so far is returned.
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    // A link to a folder counts as a file here, so it is matched and removed as a link and never
    // entered.
    const bool isFolder = entry.is_directory(ec) && !entry.is_symlink(ec);
    const std::string name = entry.path().filename().string();
    if (FVIsLeftover(name.c_str(), isFolder ? 1 : 0) ||
        (journal && !isFolder && it.depth() == 0 && name == PLATFORM_REPLACING_JOURNAL)) {
      found.push_back(entry.path());
      // A matched folder goes whole through remove_all, so its contents are not walked and no path
      // inside it joins the list.
      if (isFolder) it.disable_recursion_pending();
    }
  }
  return found;
}

int32_t RemoveAll(const std::vector<fs::path>& paths) {
  int32_t removed = 0;
  for (const fs::path& p : paths) {
    std::error_code ec;
    // A tree counts once, however many entries remove_all deleted; an error counts it as not
    // removed.
    if (fs::remove_all(p, ec) > 0 && !ec) ++removed;
  }
  return removed;
}
}  // namespace

int32_t FVIsLeftover(const char* name, int32_t folder) {
  if (!name) return 0;
  const std::string n = name;
  // A folder matches only when the whole name is ".unpack-" plus six letters or digits, which is
  // 14 characters in all.
  if (folder) return n.size() == 8 + kRandom && EndsInRandom(n, ".unpack-", 0) ? 1 : 0;
  if (PlatformIsReplacingLeftover(name)) return 1;
  // A file needs a leading dot and at least two characters before ".new-".
  return n[0] == '.' && EndsInRandom(n, ".new-", 2) ? 1 : 0;
}

int32_t FVFinishInterruptedWork(const char* folder) {
  const std::string root = folder && *folder ? folder : ".";
  const std::string journal = root + "/" + PLATFORM_REPLACING_JOURNAL;
  std::vector<std::string> replaced;
  std::error_code ec;
  // FVTakeInReplaced reads the lists from the working folder, so it is only consulted when root is
  // that folder; elsewhere the journal ends as soon as the replacing is finished.
  const bool working = fs::equivalent(root, ".", ec);
  // A journal stays while what it names cannot be recorded: the next start tries again.
  if (PlatformFinishReplacingKept(journal.c_str(), &replaced) && (!working || FVTakeInReplaced(replaced)))
    PlatformEndReplacing(journal.c_str());
  // The journal is left out of this search, so a journal kept for the next start survives the
  // cleanup.
  return RemoveAll(FindLeftovers(root.c_str(), false));
}

// Passing true includes the journal, so an unfinished replacement is discarded rather than
// completed.
int32_t FVRemoveLeftovers(const char* folder) { return RemoveAll(FindLeftovers(folder, true)); }
