/*
 * Matches names without ASCII case, either by scanning a folder each time or, while a
 * CPlatformFolderListings guard lives, from listings kept in one process-wide SKept. Each listing
 * maps a folded name to its byte-wise smallest entry and is keyed by the folder's device and
 * inode. The Note calls keep listings already read in step with names the layer makes or removes,
 * and the last guard to end clears everything.
 */
#include "platform/files/folderlistings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

namespace {
std::string Folded(const char* name) {
  std::string out(name);
  for (char& c : out) c = PlatformFoldAscii(c);
  return out;
}

// Each folded name with the byte-wise smallest entry that folds to it.
using TListing = std::unordered_map<std::string, std::string>;

void Keep(TListing& listing, const char* entry) {
  // try_emplace adds only a new folded name; for one already present the smaller entry wins, e.g.
  // "README" beats "ReadMe" because 'E' (69) sorts before 'e' (101).
  auto [it, added] = listing.try_emplace(Folded(entry), entry);
  if (!added && std::strcmp(entry, it->second.c_str()) < 0) it->second = entry;
}

bool ReadFolder(const std::string& dir, TListing& listing) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  while (dirent* e = readdir(d)) Keep(listing, e->d_name);
  closedir(d);
  return true;
}

bool ScanFolder(const std::string& dir, const std::string& name, std::string& found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  const std::string key = Folded(name.c_str());
  bool any = false;
  while (dirent* e = readdir(d)) {
    if (Folded(e->d_name) != key) continue;
    if (!any || std::strcmp(e->d_name, found.c_str()) < 0) found = e->d_name;
    any = true;
  }
  closedir(d);
  return any;
}

// A folder is known by its device and inode, whatever name reached it.
using TFolderKey = std::pair<dev_t, ino_t>;

struct SKept {
  // m_Depth counts the live guards; listings and keys are added only while it is above zero.
  int m_Depth = 0;
  std::map<TFolderKey, TListing> m_Listings;
  // Each folder name's key, once looked up while the listings are kept.
  std::unordered_map<std::string, TFolderKey> m_Keys;
};

SKept& Kept() {
  static SKept kept;
  return kept;
}

bool KeyOf(const std::string& dir, TFolderKey& key) {
  SKept& kept = Kept();
  // Names are remembered only while guards live, so outside them every call stats the folder anew;
  // a name that is no folder gives false.
  if (kept.m_Depth > 0) {
    const auto known = kept.m_Keys.find(dir);
    if (known != kept.m_Keys.end()) {
      key = known->second;
      return true;
    }
  }
  struct stat st;
  if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  key = {st.st_dev, st.st_ino};
  if (kept.m_Depth > 0) kept.m_Keys.emplace(dir, key);
  return true;
}

// The folder part and the last name of a path; false when it has no last name.
bool Split(const std::string& path, std::string& dir, std::string& name) {
  // Trailing slashes are dropped first: "/a/b/" gives dir "/a" and name "b", "/x" gives dir "/",
  // "x" gives an empty dir, and "/" gives no name.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.find_last_of('/');
  if (slash == std::string::npos) {
    dir.clear();
    name = p;
  } else {
    dir = slash == 0 ? "/" : p.substr(0, slash);
    name = p.substr(slash + 1);
  }
  return !name.empty() && name != "." && name != "..";
}

TListing* KeptListingOf(const std::string& path, std::string& name) {
  SKept& kept = Kept();
  std::string dir;
  TFolderKey key;
  // Only a listing already read is returned; nothing is read here.
  if (kept.m_Listings.empty() || !Split(path, dir, name) || !KeyOf(dir, key)) return nullptr;
  const auto it = kept.m_Listings.find(key);
  return it == kept.m_Listings.end() ? nullptr : &it->second;
}
}  // namespace

CPlatformFolderListings::CPlatformFolderListings() { ++Kept().m_Depth; }

CPlatformFolderListings::~CPlatformFolderListings() {
  SKept& kept = Kept();
  if (--kept.m_Depth == 0) {
    kept.m_Listings.clear();
    kept.m_Keys.clear();
  }
}

bool PlatformFindNoCase(const std::string& dir, const std::string& name, std::string& found) {
  SKept& kept = Kept();
  TFolderKey key;
  // Without a guard, or when dir is no folder, the folder is scanned afresh each time.
  if (kept.m_Depth == 0 || !KeyOf(dir, key)) return ScanFolder(dir, name, found);
  auto it = kept.m_Listings.find(key);
  if (it == kept.m_Listings.end()) {
    TListing listing;
    if (!ReadFolder(dir, listing)) return false;
    it = kept.m_Listings.emplace(key, std::move(listing)).first;
  }
  const auto match = it->second.find(Folded(name.c_str()));
  if (match == it->second.end()) return false;
  struct stat st;
  // The kept entry is checked on the disk, so a name removed behind the layer's back is not
  // reported.
  if (lstat(PlatformJoinPath(dir, match->second).c_str(), &st) == 0) {
    found = match->second;
    return true;
  }
  // Removed behind the layer's back: the folder is read again when next asked.
  kept.m_Listings.erase(it);
  return ScanFolder(dir, name, found);
}

bool PlatformKeptFindNoCase(const std::string& dir, const std::string& name, std::string& found) {
  const SKept& kept = Kept();
  if (kept.m_Depth == 0 || kept.m_Listings.empty()) return false;
  // Looked up by dir as spelled when it was first keyed, without a stat, so another spelling of
  // the same folder finds nothing.
  const auto key = kept.m_Keys.find(dir);
  if (key == kept.m_Keys.end()) return false;
  const auto listing = kept.m_Listings.find(key->second);
  if (listing == kept.m_Listings.end()) return false;
  const auto match = listing->second.find(Folded(name.c_str()));
  found = match == listing->second.end() ? std::string() : match->second;
  return true;
}

void PlatformNoteNameMade(const std::string& path) {
  std::string name;
  if (TListing* listing = KeptListingOf(path, name)) Keep(*listing, name.c_str());
}

void PlatformNoteNameGone(const std::string& path) {
  std::string name;
  TListing* listing = KeptListingOf(path, name);
  if (!listing) return;
  // Another entry of the same folded name may stand behind the one removed.
  const auto match = listing->find(Folded(name.c_str()));
  // Only when the removed name is the one kept for its folded key is the whole listing dropped, to
  // be read again on the next search; when another entry was kept, the listing stays as it is.
  if (match != listing->end() && match->second == name) {
    TFolderKey key;
    std::string dir;
    Split(path, dir, name);
    if (KeyOf(dir, key)) Kept().m_Listings.erase(key);
    // The removed path may itself have been keyed as a folder.
    Kept().m_Keys.erase(path);
  }
}

std::string PlatformRealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string result = real;
  free(real);
  return result;
}

std::string PlatformJoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}
