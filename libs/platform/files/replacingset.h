// Files replaced together, as one, so that neither a killed process nor a power cut leaves the set
// half old and half new. Each new file is first written beside its target; once every one of them
// is on the disk (data and name), a journal naming them all is put on the disk, and only then are
// they renamed over their targets, whose folders are then put on the disk too. A run cut off
// before the journal stands leaves every target as it was (the files beside them are leftovers,
// "<target>.tmp-XXXXXX"); one cut off after it is finished at the next start
// (PlatformFinishReplacing), so that every target is new. The journal can be kept past the renames
// until the caller has recorded what the new files are (PlatformEndReplacing): a start that finds
// it knows which files to look at again.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The journal's name, in the folder a set belongs to.
inline constexpr char PLATFORM_REPLACING_JOURNAL[] = ".replacing.journal";

class CPlatformReplacingSet {
 public:
  // journal: the journal's path (its folder must exist); every target lies below its folder.
  explicit CPlatformReplacingSet(std::string journal);
  // What was not committed is abandoned.
  ~CPlatformReplacingSet();
  CPlatformReplacingSet(const CPlatformReplacingSet&) = delete;
  CPlatformReplacingSet& operator=(const CPlatformReplacingSet&) = delete;

  // The n bytes written beside path; 1, or 0 when they cannot be (nothing of it stays), or when
  // path names a folder or a file that may not be written. A name staged before (in any case) is
  // written anew. errno tells why it failed. written, when given, receives the new file's status
  // (a rename keeps it). The file keeps the mode of the one it replaces; a new one gets the
  // default mode, executable when it is a program.
  int32_t Stage(const char* path, const void* data, uint32_t n, struct stat* written = nullptr, bool program = false);
  // Every staged file over its target, each on the disk before the call returns. 1 when all
  // replaced theirs; 0 when the files or the journal could not be put on the disk (every target
  // as it was, errno tells why) or a rename failed once the journal stood (the journal stays for
  // the next start to finish).
  int32_t Commit();
  // Commit leaves the journal (naming this set after any set it named before) for the caller to
  // end with PlatformEndReplacing once the new files are recorded.
  void KeepJournal() { m_KeepJournal = true; }
  // The staged files deleted; every target stays as it was.
  void Abandon();
  size_t StagedCount() const { return m_Staged.size(); }

 private:
  struct SStaged {
    std::string m_Temp, m_Target;  // absolute
  };
  // The journal's text (what it named before, then this set) under a temporary name: written.
  bool WriteJournal(const std::string& before, std::string& written) const;
  // The path from the root, without "." and ".." components.
  std::string FromRoot(const std::string& path) const;
  // The folders of the staged files, and those between them and the journal's folder.
  std::vector<std::string> Folders() const;

  std::string m_Journal;
  std::string m_Folder;  // the journal's
  std::string m_Here;    // the working folder when the set was made
  mode_t m_Mask;
  std::vector<SStaged> m_Staged;
  // Where each target stands in m_Staged, by its name without case.
  std::unordered_map<std::string, size_t> m_ByName;
  bool m_KeepJournal = false;
};

// Finishes the set a journal names: each staged file still there is renamed over its target and
// the folders are put on the disk, then the journal goes. Lines that name anything but a staged
// file beside its target inside the journal's folder are not followed. 1 when there was no
// journal or it is finished.
int32_t PlatformFinishReplacing(const char* journal);
// The same, but the journal stays (for PlatformEndReplacing); targets receives every target the
// journal names (finished now or before), absolute. 0 when a folder could not be put on the disk.
int32_t PlatformFinishReplacingKept(const char* journal, std::vector<std::string>* targets);
// Removes a journal that was kept, once what it names is recorded: the journal's folder goes on
// the disk first, so that no record written there is lost while the journal is already gone.
int32_t PlatformEndReplacing(const char* journal);

// 1 for a file name (the last component) of the form the writers of the platform layer leave
// behind when cut off: "<name>.tmp-XXXXXX".
int32_t PlatformIsReplacingLeftover(const char* fileName);
