/*
 * Records the size each requested file is expected to have, beside the download queue it is added
 * to, so a size can be shown before the transfer reports one. Names are matched with one leading
 * dot and then one leading slash dropped.
 */
#include "casino/connection/clientdownloadmanager.h"

#include <string_view>

namespace {
// "./a", ".a", "/a" and "a" all compare as "a"; "../a" becomes "./a".
std::string_view WithoutLeadingDotSlash(std::string_view name) {
  if (!name.empty() && name.front() == '.') name.remove_prefix(1);
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  return name;
}
}  // namespace

void CClientDownloadManager::AddExpectedFile(const char* local, const char* remote, uint32_t expectedSize) {
  if (!local || !remote) return;
  AddFile(local, remote, 0, 0);
  m_Expected.push_back({remote, expectedSize});
}

uint32_t CClientDownloadManager::ExpectedSize(const char* remote) const {
  if (!remote) return 0;
  for (const SExpected& e : m_Expected)
    if (WithoutLeadingDotSlash(e.m_Name) == WithoutLeadingDotSlash(remote)) return e.m_Size;
  return 0;
}

uint32_t CClientDownloadManager::ExpectedTotal() const {
  uint64_t total = 0;
  for (const SExpected& e : m_Expected) total += e.m_Size;
  // Summed in 64 bits and capped, so many large files cannot wrap the total.
  return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}

uint32_t CClientDownloadManager::CurrentFileSize() {
  // The transfer's own size wins; the expected size is used only when it has none.
  if (GetDownloadHasFileSize()) return GetDownloadFileSize();
  return ExpectedSize(GetDownloadRemoteFileName());
}
