// A disk that forgets what was not waited for, as a power cut finds it. While it stands, every
// durable call of the platform layer (platform/files/durablecalls.h) goes to the real file system
// and is recorded; afterwards it lays out, for any moment of the run, the folders a power cut at
// that moment could leave behind.
//
// The model is that of the journalling file systems that keep names in order but data apart from
// them (XFS, ext4 with data=writeback, btrfs):
// - a file's data is on the disk only from its last data sync (fdatasync) or file-system sync on;
//   before that a power cut finds it as it was then (a new file: empty);
// - names (made, renamed, removed, folders made) reach the disk in the order they were made, any
//   number of them past those a folder sync or file-system sync waited for.
// Two choices bound what the unsynced data can be: all of it lost, or all of it kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What a folder holds after a power cut: relative name -> content ("" for a folder: the name
// ends in '/').
using TDiskState = std::map<std::string, std::string>;

class CForgetfulDisk {
 public:
  // Takes what root holds now as what is on the disk, and records from now on.
  explicit CForgetfulDisk(const std::string& root);
  // Stops recording.
  ~CForgetfulDisk();
  CForgetfulDisk(const CForgetfulDisk&) = delete;
  CForgetfulDisk& operator=(const CForgetfulDisk&) = delete;

  void Stop();
  // Durable calls recorded.
  size_t Steps() const { return m_Steps.size(); }
  // What the call of a step was, for messages.
  std::string Describe(size_t step) const;
  // Every different state a power cut after the first `steps` calls can leave.
  std::vector<TDiskState> StatesAfter(size_t steps) const;
  // Every different state of every moment, with the step it first appeared at.
  std::vector<std::pair<size_t, TDiskState>> AllStates() const;

  // Writes a state into folder (which must exist and be empty).
  static void LayOut(const TDiskState& state, const std::string& folder);

  // The recorder's entry points (the platform calls them through the table).
  int MakeTemp(char* pattern, mode_t mode);
  ssize_t Write(int fd, const void* data, size_t n);
  int SyncData(int fd);
  int SyncFolder(const char* folder);
  int SyncFileSystem(const char* folder);
  int Rename(const char* from, const char* to);
  int Unlink(const char* path);
  int MakeFolder(const char* path, mode_t mode);

 private:
  enum class EKind { Make, Write, SyncData, SyncFolder, SyncAll, Rename, Unlink, MakeFolder };
  struct SStep {
    EKind m_Kind;
    std::string m_Path, m_To;  // relative to the root
    size_t m_Node = 0;
  };
  struct SNode {
    bool m_Folder = false;
    bool m_FromStart = false;
    std::string m_Initial;  // what the disk held at the start
    std::string m_Data;     // now
    // (step, data) at each sync of the node.
    std::vector<std::pair<size_t, std::string>> m_Synced;
    // (step, data) at each write.
    std::vector<std::pair<size_t, std::string>> m_Written;
  };

  std::string Relative(const std::string& path) const;
  // The node a descriptor writes, by the name it has now; 0 when none is known.
  size_t NodeOf(int fd) const;
  bool IsName(const SStep& s) const;
  // The data of a node as it stands after `steps` calls, as synced or as written.
  const std::string& DataAt(const SNode& node, size_t steps, bool kept) const;
  TDiskState StateOf(size_t steps, size_t names, bool kept) const;
  // Names the syncs before `steps` put on the disk, counted from the first step.
  size_t NamesForced(size_t steps) const;

  std::string m_Root;
  std::vector<SNode> m_Nodes;  // 0: none
  std::map<std::string, size_t> m_Start;  // what the disk held at the start
  std::map<std::string, size_t> m_Names;  // now
  std::vector<SStep> m_Steps;
  bool m_Recording = true;
};
