/*
 * Records the durable file calls made inside a folder so a test can list each state the folder
 * could be found in after a crash at any step. The constructor numbers what the folder holds as
 * nodes and installs hooks that reach this instance through a global pointer; each hook makes the
 * real call and, on success, appends a step. Names map paths to nodes, and each node keeps a copy
 * of its data at every write and sync. StatesAfter combines how many name steps were surely
 * durable with whether unsynced writes were kept.
 */
#include "support/forgetfuldisk.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <filesystem>
#include <set>

#include "platform/files/durablecalls.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {
// The hooks reach the recording disk only through this pointer, so one instance records at a time
// and a later one takes the hooks over.
CForgetfulDisk* g_pDisk = nullptr;

int MakeTempCall(char* pattern, mode_t mode) { return g_pDisk->MakeTemp(pattern, mode); }
ssize_t WriteCall(int fd, const void* data, size_t n) { return g_pDisk->Write(fd, data, n); }
int CloseCall(int fd) { return close(fd); }
int SyncDataCall(int fd) { return g_pDisk->SyncData(fd); }
int SyncFolderCall(const char* folder) { return g_pDisk->SyncFolder(folder); }
int SyncFileSystemCall(const char* folder) { return g_pDisk->SyncFileSystem(folder); }
int RenameCall(const char* from, const char* to) { return g_pDisk->Rename(from, to); }
int UnlinkCall(const char* path) { return g_pDisk->Unlink(path); }
int MakeFolderCall(const char* path, mode_t mode) { return g_pDisk->MakeFolder(path, mode); }

const SPlatformDurableCalls kRecording = {MakeTempCall, WriteCall,  CloseCall,  SyncDataCall,  SyncFolderCall,
                                          SyncFileSystemCall, RenameCall, UnlinkCall, MakeFolderCall};

// A name without a slash lies in the root: "a/b/c" gives "a/b", "x" gives ".".
std::string ParentOf(const std::string& relative) {
  const size_t slash = relative.find_last_of('/');
  return slash == std::string::npos ? "." : relative.substr(0, slash);
}
}  // namespace

CForgetfulDisk::CForgetfulDisk(const std::string& root) : m_Root(fs::canonical(root).string()) {
  // Node 0 is a placeholder: NodeOf answers 0 for an unknown descriptor, and Write and SyncData
  // skip node 0.
  m_Nodes.emplace_back();
  for (const auto& entry : fs::recursive_directory_iterator(m_Root)) {
    SNode node;
    node.m_Folder = entry.is_directory();
    // Files there at the start count as durable: m_Initial is what DataAt falls back to before any
    // sync.
    if (!node.m_Folder) node.m_Data = node.m_Initial = ReadWholeFile(entry.path().string());
    node.m_FromStart = true;
    const std::string name = fs::relative(entry.path(), m_Root).string();
    m_Start[name] = m_Names[name] = m_Nodes.size();
    m_Nodes.push_back(std::move(node));
  }
  g_pDisk = this;
  PlatformSetDurableCalls(&kRecording);
}

CForgetfulDisk::~CForgetfulDisk() { Stop(); }

void CForgetfulDisk::Stop() {
  if (!m_Recording) return;
  m_Recording = false;
  PlatformSetDurableCalls(nullptr);
  g_pDisk = nullptr;
}

std::string CForgetfulDisk::Relative(const std::string& path) const {
  const std::string absolute = fs::absolute(path).lexically_normal().string();
  if (absolute == m_Root) return ".";
  // Paths outside the root give "", which each hook takes as not recorded; the slash in the prefix
  // keeps a sibling such as "root2" out.
  if (absolute.compare(0, m_Root.size() + 1, m_Root + "/") != 0) return {};
  return absolute.substr(m_Root.size() + 1);
}

size_t CForgetfulDisk::NodeOf(int fd) const {
  char link[PATH_MAX];
  // The descriptor's present path is read back from /proc, so writes after a rename go to the node
  // under its new name.
  const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
  if (n <= 0) return 0;
  const auto found = m_Names.find(Relative(std::string(link, static_cast<size_t>(n))));
  return found == m_Names.end() ? 0 : found->second;
}

int CForgetfulDisk::MakeTemp(char* pattern, mode_t mode) {
  const int fd = PlatformSystemDurableCalls().m_MakeTemp(pattern, mode);
  // pattern is read after the real call, so the name recorded is the one it holds then.
  const std::string name = fd >= 0 ? Relative(pattern) : std::string();
  if (!name.empty()) {
    m_Names[name] = m_Nodes.size();
    m_Steps.push_back({EKind::Make, name, {}, m_Nodes.size()});
    m_Nodes.emplace_back();
  }
  return fd;
}

ssize_t CForgetfulDisk::Write(int fd, const void* data, size_t n) {
  const ssize_t w = write(fd, data, n);
  if (const size_t node = w > 0 ? NodeOf(fd) : 0) {
    m_Nodes[node].m_Data.append(static_cast<const char*>(data), static_cast<size_t>(w));
    // Each write keeps a copy of the whole data with its step index, so DataAt can pick the
    // content as of any step; only the w bytes actually written are added.
    m_Nodes[node].m_Written.emplace_back(m_Steps.size(), m_Nodes[node].m_Data);
    m_Steps.push_back({EKind::Write, {}, {}, node});
  }
  return w;
}

int CForgetfulDisk::SyncData(int fd) {
  const int r = fdatasync(fd);
  if (const size_t node = r == 0 ? NodeOf(fd) : 0) {
    m_Nodes[node].m_Synced.emplace_back(m_Steps.size(), m_Nodes[node].m_Data);
    m_Steps.push_back({EKind::SyncData, {}, {}, node});
  }
  return r;
}

int CForgetfulDisk::SyncFolder(const char* folder) {
  const int r = PlatformSystemDurableCalls().m_SyncFolder(folder);
  const std::string name = Relative(folder);
  if (r == 0 && !name.empty()) m_Steps.push_back({EKind::SyncFolder, name, {}, 0});
  return r;
}

int CForgetfulDisk::SyncFileSystem(const char* folder) {
  const int r = PlatformSystemDurableCalls().m_SyncFileSystem(folder);
  if (r == 0) {
    for (SNode& node : m_Nodes) node.m_Synced.emplace_back(m_Steps.size(), node.m_Data);
    m_Steps.push_back({EKind::SyncAll, {}, {}, 0});
  }
  return r;
}

int CForgetfulDisk::Rename(const char* from, const char* to) {
  const int r = rename(from, to);
  const std::string a = Relative(from), b = Relative(to);
  // Only known names are moved; renaming onto an existing name replaces its node, as the file
  // system does.
  if (r == 0 && !a.empty() && !b.empty() && m_Names.count(a)) {
    m_Names[b] = m_Names[a];
    m_Names.erase(a);
    m_Steps.push_back({EKind::Rename, a, b, 0});
  }
  return r;
}

int CForgetfulDisk::Unlink(const char* path) {
  const int r = unlink(path);
  const std::string name = Relative(path);
  if (r == 0 && !name.empty()) {
    m_Names.erase(name);
    m_Steps.push_back({EKind::Unlink, name, {}, 0});
  }
  return r;
}

int CForgetfulDisk::MakeFolder(const char* path, mode_t mode) {
  const int r = mkdir(path, mode);
  const std::string name = Relative(path);
  if (r == 0 && !name.empty()) {
    m_Names[name] = m_Nodes.size();
    m_Steps.push_back({EKind::MakeFolder, name, {}, m_Nodes.size()});
    m_Nodes.emplace_back();
    m_Nodes.back().m_Folder = true;
  }
  return r;
}

std::string CForgetfulDisk::Describe(size_t step) const {
  if (step >= m_Steps.size()) return "the end";
  const SStep& s = m_Steps[step];
  switch (s.m_Kind) {
    case EKind::Make: return "make " + s.m_Path;
    case EKind::Write: return "write node " + std::to_string(s.m_Node);
    case EKind::SyncData: return "sync data of node " + std::to_string(s.m_Node);
    case EKind::SyncFolder: return "sync folder " + s.m_Path;
    case EKind::SyncAll: return "sync the file system";
    case EKind::Rename: return "rename " + s.m_Path + " -> " + s.m_To;
    case EKind::Unlink: return "remove " + s.m_Path;
    case EKind::MakeFolder: return "make folder " + s.m_Path;
  }
  return "?";
}

bool CForgetfulDisk::IsName(const SStep& s) const {
  return s.m_Kind == EKind::Make || s.m_Kind == EKind::Rename || s.m_Kind == EKind::Unlink ||
         s.m_Kind == EKind::MakeFolder;
}

// How many leading name steps are surely durable after steps steps: a full sync forces every name
// so far, a folder sync forces up to the latest name step that touched that folder. Example: make
// a/x, make b/y, sync folder a gives 1; a later sync folder b gives 2.
size_t CForgetfulDisk::NamesForced(size_t steps) const {
  size_t forced = 0, names = 0;
  // The folder each name step changed, by its place among the names.
  std::vector<std::pair<std::string, std::string>> folders;
  for (size_t i = 0; i < steps && i < m_Steps.size(); ++i) {
    const SStep& s = m_Steps[i];
    if (IsName(s)) {
      // A rename touches the parents of both names; other name steps touch their own parent twice.
      folders.emplace_back(ParentOf(s.m_Path), s.m_Kind == EKind::Rename ? ParentOf(s.m_To) : ParentOf(s.m_Path));
      ++names;
    } else if (s.m_Kind == EKind::SyncAll) {
      forced = names;
    } else if (s.m_Kind == EKind::SyncFolder) {
      for (size_t n = names; n > forced; --n)
        if (folders[n - 1].first == s.m_Path || folders[n - 1].second == s.m_Path) {
          forced = n;
          break;
        }
    }
  }
  return forced;
}

const std::string& CForgetfulDisk::DataAt(const SNode& node, size_t steps, bool kept) const {
  static const std::string kNone;
  // The latest synced copy before steps wins over the starting data; with kept, the latest written
  // copy wins over both. Both lists grow in step order, so the last match is the latest; a node
  // with none answers empty.
  const std::string* data = node.m_FromStart ? &node.m_Initial : nullptr;
  for (const auto& [step, synced] : node.m_Synced)
    if (step < steps) data = &synced;
  if (kept)
    for (const auto& [step, written] : node.m_Written)
      if (step < steps) data = &written;
  return data ? *data : kNone;
}

TDiskState CForgetfulDisk::StateOf(size_t steps, size_t names, bool kept) const {
  std::map<std::string, size_t> at = m_Start;
  size_t applied = 0;
  // Only the first names name steps are replayed onto the starting names; data steps change no
  // names, their effect comes from DataAt.
  for (size_t i = 0; i < steps && i < m_Steps.size() && applied < names; ++i) {
    const SStep& s = m_Steps[i];
    if (!IsName(s)) continue;
    ++applied;
    switch (s.m_Kind) {
      case EKind::Make:
      case EKind::MakeFolder:
        at[s.m_Path] = s.m_Node;
        break;
      case EKind::Rename:
        if (at.count(s.m_Path)) {
          at[s.m_To] = at[s.m_Path];
          at.erase(s.m_Path);
        }
        break;
      case EKind::Unlink:
        at.erase(s.m_Path);
        break;
      default:
        break;
    }
  }
  TDiskState state;
  for (const auto& [name, node] : at) {
    const SNode& n = m_Nodes[node];
    // Folders are keyed "name/" with empty data so LayOut can tell them apart.
    if (n.m_Folder)
      state[name + "/"] = "";
    else
      state[name] = DataAt(n, steps, kept);
  }
  return state;
}

std::vector<TDiskState> CForgetfulDisk::StatesAfter(size_t steps) const {
  size_t names = 0;
  for (size_t i = 0; i < steps && i < m_Steps.size(); ++i) names += IsName(m_Steps[i]);
  std::set<TDiskState> states;
  // Every count of name steps from the forced ones to all of them is possible, each with unsynced
  // writes lost or kept: forced 1 of 3 names gives up to 6 states.
  for (size_t n = NamesForced(steps); n <= names; ++n)
    for (const bool kept : {false, true}) states.insert(StateOf(steps, n, kept));
  return {states.begin(), states.end()};
}

std::vector<std::pair<size_t, TDiskState>> CForgetfulDisk::AllStates() const {
  std::set<TDiskState> seen;
  std::vector<std::pair<size_t, TDiskState>> all;
  // steps reaches m_Steps.size(), the state after the last step; each distinct state is listed
  // once, with the first step count where it appears.
  for (size_t steps = 0; steps <= m_Steps.size(); ++steps)
    for (TDiskState& state : StatesAfter(steps))
      if (seen.insert(state).second) all.emplace_back(steps, std::move(state));
  return all;
}

void CForgetfulDisk::LayOut(const TDiskState& state, const std::string& folder) {
  for (const auto& [name, data] : state) {
    const fs::path path = fs::path(folder) / name;
    if (!name.empty() && name.back() == '/') {
      fs::create_directories(path);
      continue;
    }
    // Parents are made for each file, so a file shows up even when its folder has no entry of its
    // own.
    fs::create_directories(path.parent_path());
    WriteWholeFile(path.string(), data);
  }
}
