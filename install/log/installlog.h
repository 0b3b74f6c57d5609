// "INSTALL.LOG", which the setup program writes: lines "key value", each ended by CR LF. The
// installer reads the installation source, the casino's name and its shortcuts from it, and adds
// the shortcut it makes for itself.
#pragma once

#include <cstdint>
#include <string>

inline constexpr char INSTALL_LOG_FILE[] = "INSTALL.LOG";
inline constexpr char INSTALL_LOG_SOURCE[] = "Source: ";
inline constexpr char INSTALL_LOG_CASINO_NAME[] = "VorrinCasinoName: ";
inline constexpr char INSTALL_LOG_SHELL_LINK[] = "Shell Link: ";
inline constexpr char INSTALL_LOG_ERROR[] = "Error: ";
// A folder outside the install folder that the setup made (the applications folder and those
// above it that were missing): the uninstaller removes it again once it is empty.
inline constexpr char INSTALL_LOG_FOLDER[] = "Folder: ";
// A log beyond this is no setup program's: it is not loaded.
inline constexpr uint32_t INSTALL_LOG_MAX = 16u << 20;

class InstalLog {
 public:
  // 1 when the log exists and was read whole.
  int32_t Load();
  // How often the key's text occurs in the log.
  int32_t GetEntryCount(const char* key) const;
  // The text behind the n-th occurrence (from 0) of key up to its line's end (CR or LF), as a
  // new text to free with xFree; null for n equal to the count. Throws BException "InstalLog::
  // sGetValue() Out of range" for n below 0 or above the count.
  char* sGetValue(const char* key, int32_t n) const;
  // Appends the line "Shell Link: path" and writes the whole log back by atomic replace. 1/0.
  int32_t AddShellLink(const char* path);
  // Appends the line key + value the same way; the value is made one line first, and no key of
  // the log's can be read in it (a server's words land here).
  int32_t AddLine(const char* key, const std::string& value);
  const std::string& GetText() const { return m_Text; }

 private:
  // Where the n-th occurrence begins; npos when there are fewer.
  size_t Find(const char* key, int32_t n) const;

  std::string m_Text;
};

// Appends an error the player was shown ("Error: " and its text, its lines joined) to the log,
// when there is one. 1/0.
int32_t BLogError(const char* text);

// A number as the installer shows sizes: below 1000 "%d", else the thousands, the separator (","
// when null) and the rest in three digits, with one separator only ("1234,567").
std::string BNumberText(int32_t value, const char* separator);
