#include "common/options/optionsstore.h"

#include <sys/stat.h>

#include <cstdio>

#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/debug.h"
#include "platform/files/resolver.h"

namespace {
struct SMemory {
  bool m_Held = false;
  std::string m_File;  // full name of the file the text stands for
  std::string m_Text;
  bool m_Told = false;
  TOptionsUnsavedHandler m_Handler = nullptr;
};

SMemory& Memory() {
  static SMemory memory;
  return memory;
}

// The oversized file goes aside; reading it would cost seconds and give nothing.
bool Oversized(const std::string& resolved) {
  struct stat st;
  if (stat(resolved.c_str(), &st) != 0 || st.st_size <= static_cast<off_t>(OPTIONS_MAX_FILE_SIZE)) return false;
  const std::string aside = resolved.substr(0, resolved.find_last_of('/') + 1) + OPTIONS_SET_ASIDE_NAME;
  if (std::rename(resolved.c_str(), aside.c_str()) != 0)
    xprintf("Options: %s is %lld bytes and could not be set aside", resolved.c_str(), static_cast<long long>(st.st_size));
  else
    xprintf("Options: %s is %lld bytes, set aside as %s", resolved.c_str(), static_cast<long long>(st.st_size),
            aside.c_str());
  return true;
}

// The record's text, as the file would hold it.
bool Export(CKCBL& options, std::string& text) {
  int32_t length = 0;
  if (!options.ExportSize(&length) || length < 0) return false;
  text.assign(static_cast<size_t>(length) + 1, '\0');
  if (!options.Export(text.data(), length + 1, &length, 0)) return false;
  text.resize(static_cast<size_t>(length));
  return true;
}
}  // namespace

int32_t OptionsStoreRead(CKCBL& options, const char* fileName) {
  options.Free();
  SMemory& m = Memory();
  if (!fileName) return 0;
  const std::string resolved = PlatformResolvePath(fileName);
  if (m.m_Held && m.m_File == PlatformFileFullName(fileName))
    return options.Import(m.m_Text.c_str(), static_cast<int32_t>(m.m_Text.size()));
  if (Oversized(resolved)) return 0;
  return options.Load(fileName);
}

int32_t OptionsStoreWrite(CKCBL& options, const char* fileName) {
  if (!fileName) return 0;
  PlatformClearWriteFailure();
  if (options.Save(fileName)) {
    Memory().m_Held = false;
    Memory().m_Text.clear();
    return 1;
  }
  // The disk's answer when the file could not be written; when it was never tried, the record
  // could not be made into text, and whatever errno holds is some earlier call's.
  const int error = PlatformLastWriteFailure(nullptr);
  const EFileProblem problem = error ? PlatformFileProblemFromErrno(error) : EFileProblem::Content;
  SMemory& m = Memory();
  const std::string file = PlatformFileFullName(fileName);
  m.m_Held = Export(options, m.m_Text);
  m.m_File = file;
  if (!m.m_Told) {
    m.m_Told = true;
    xprintf("Options: %s cannot be written (%s); kept for this run", file.c_str(),
            PlatformFileProblemCause(problem));
    if (m.m_Handler) m.m_Handler(problem, file);
  }
  return 0;
}

void OptionsStoreSetUnsavedHandler(TOptionsUnsavedHandler handler) { Memory().m_Handler = handler; }

bool OptionsStoreInMemory() { return Memory().m_Held; }

void OptionsStoreReset() {
  SMemory& m = Memory();
  m.m_Held = false;
  m.m_File.clear();
  m.m_Text.clear();
  m.m_Told = false;
}
