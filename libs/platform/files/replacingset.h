// Files replaced together, as one: each new file is first written beside its target, and only
// once every one of them is written whole does a journal name them all, after which they are
// renamed over their targets. A run cut off before the journal leaves every target as it was
// (the files beside them are leftovers, "<target>.tmp-XXXXXX"); one cut off after it is finished
// by PlatformFinishReplacing at the next start, so that every target is new. Either way no set is
// ever found half old and half new once that has run.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The journal's name, in the folder a set belongs to.
inline constexpr char PLATFORM_REPLACING_JOURNAL[] = ".replacing.journal";

class CPlatformReplacingSet {
 public:
  // journal: the journal's path (its folder must exist).
  explicit CPlatformReplacingSet(std::string journal);
  // What was not committed is abandoned.
  ~CPlatformReplacingSet();
  CPlatformReplacingSet(const CPlatformReplacingSet&) = delete;
  CPlatformReplacingSet& operator=(const CPlatformReplacingSet&) = delete;

  // The n bytes written beside path; 1, or 0 when they cannot be (nothing of it stays), or when
  // path names a folder, a file that may not be written, or a file staged before.
  int32_t Stage(const char* path, const void* data, uint32_t n);
  // Every staged file over its target. 1 when all replaced theirs; 0 when the journal could not
  // be written (every target as it was) or a rename failed once the journal stood (the journal
  // stays for the next start to finish).
  int32_t Commit();
  // The staged files deleted; every target stays as it was.
  void Abandon();
  size_t StagedCount() const { return m_Staged.size(); }

 private:
  struct SStaged {
    std::string m_Temp, m_Target;  // absolute
  };
  bool WriteJournal() const;

  std::string m_Journal;
  std::vector<SStaged> m_Staged;
  // Where each target stands in m_Staged, by its name without case.
  std::unordered_map<std::string, size_t> m_ByName;
};

// Finishes the set a journal names: each staged file still there is renamed over its target, then
// the journal goes. Lines that name anything but a staged file beside its target inside the
// journal's folder are not followed. 1 when there was no journal or it is finished.
int32_t PlatformFinishReplacing(const char* journal);

// 1 for a file name (the last component) of the form the writers of the platform layer leave
// behind when cut off: "<name>.tmp-XXXXXX".
int32_t PlatformIsReplacingLeftover(const char* fileName);
