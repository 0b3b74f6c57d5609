// Matching a name without case means reading its folder. An unpacking asks that of every new file
// it writes, so a folder of n new files would be read n times. While a CPlatformFolderListings
// stands, each folder is read once and its listing kept; the names that the platform layer makes
// or removes meanwhile are noted in it, so it answers as the folder would. A name made behind the
// layer's back meanwhile is not seen.
#pragma once

#include <string>

class CPlatformFolderListings {
 public:
  // They nest; the listings are forgotten when the outermost one ends.
  CPlatformFolderListings();
  ~CPlatformFolderListings();
  CPlatformFolderListings(const CPlatformFolderListings&) = delete;
  CPlatformFolderListings& operator=(const CPlatformFolderListings&) = delete;
};

// The entry of dir (the working folder when empty) that equals name without regard to ASCII case;
// the byte-wise smallest when several do, so the choice never depends on the order the folder
// lists them in.
bool PlatformFindNoCase(const std::string& dir, const std::string& name, std::string& found);
// While the listings are kept and dir's has been read: true, with found the entry that equals name
// without case, or empty when it holds none. Nothing on the disk is looked at.
bool PlatformKeptFindNoCase(const std::string& dir, const std::string& name, std::string& found);

// What the platform layer made or removed under a path, for the kept listings.
void PlatformNoteNameMade(const std::string& path);
void PlatformNoteNameGone(const std::string& path);

// A name in a folder: the folder, one "/" and the name; the name alone for no folder.
std::string PlatformJoinPath(const std::string& dir, const std::string& name);
// The real path (every link resolved) of an existing name; empty when it has none.
std::string PlatformRealPath(const std::string& path);
// ASCII letters in lower case, every other byte as it is: names compare so without a locale.
inline char PlatformFoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
