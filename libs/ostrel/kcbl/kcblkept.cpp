#include "ostrel/kcbl/kcblkept.h"

#include <map>
#include <set>
#include <utility>

#include "ostrel/kcbl/kcbl.h"
#include "ostrel/system/debug.h"
#include "platform/files/writefailures.h"

namespace {
struct SKept {
  TKCBLKeptHandler m_Handler = nullptr;
  std::map<std::string, std::string> m_Texts;             // full file name -> text
  std::set<std::pair<std::string, EFileProblem>> m_Told;  // folder and cause
};

SKept& Kept() {
  static SKept kept;
  return kept;
}

std::string FolderOf(const std::string& file) { return file.substr(0, file.find_last_of('/') + 1); }

bool ExportText(CKCBL& record, std::string& text) {
  int32_t length = 0;
  if (!record.ExportSize(&length) || length < 0) return false;
  text.assign(static_cast<size_t>(length) + 1, '\0');
  if (!record.Export(text.data(), length + 1, &length, 0)) return false;
  text.resize(static_cast<size_t>(length));
  return true;
}
}  // namespace

void xKCBLKeptSetHandler(TKCBLKeptHandler handler) { Kept().m_Handler = handler; }

int32_t xKCBLSaveOrKeep(CKCBL& record, const char* fileName) {
  if (!fileName) return KCBL_KEPT_FAILED;
  SKept& kept = Kept();
  const std::string file = PlatformFileFullName(fileName);
  CPlatformWriteFailures failures;
  if (record.Save(fileName)) {
    kept.m_Texts.erase(file);
    return KCBL_KEPT_WRITTEN;
  }
  const int error = failures.Error();
  if (!kept.m_Handler) return KCBL_KEPT_FAILED;
  // The disk's answer when the file could not be written; when it was never tried, the record
  // could not be made into text, and whatever errno holds is some earlier call's.
  const EFileProblem problem = error ? PlatformFileProblemFromErrno(error) : EFileProblem::Content;
  std::string text;
  const bool held = ExportText(record, text);
  if (held) kept.m_Texts[file] = std::move(text);
  xprintf("%s cannot be written (%s)%s", file.c_str(), PlatformFileProblemCause(problem),
          held ? "; kept for this run" : "");
  if (kept.m_Told.insert({FolderOf(file), problem}).second) kept.m_Handler(problem, file);
  // Kept and told: the work around this save goes on, and its own failures are its own.
  if (held) failures.Forget();
  return held ? KCBL_KEPT_IN_MEMORY : KCBL_KEPT_FAILED;
}

bool xKCBLKeptText(const char* fileName, std::string& text) {
  if (!fileName) return false;
  const SKept& kept = Kept();
  const auto found = kept.m_Texts.find(PlatformFileFullName(fileName));
  if (found == kept.m_Texts.end()) return false;
  text = found->second;
  return true;
}

int32_t xKCBLLoadKept(CKCBL& record, const char* fileName) {
  std::string text;
  if (!xKCBLKeptText(fileName, text)) return record.Load(fileName);
  record.Free();
  return text.empty() || record.Import(text.c_str(), static_cast<int32_t>(text.size())) ? 1 : 0;
}

bool xKCBLIsKept(const char* fileName) {
  std::string text;
  return xKCBLKeptText(fileName, text);
}

void xKCBLKeptReset() {
  SKept& kept = Kept();
  kept.m_Texts.clear();
  kept.m_Told.clear();
}
