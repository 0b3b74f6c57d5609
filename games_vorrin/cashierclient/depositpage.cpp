// Pages written from a template under help/: the deposit information page of the local-bank
// deposit. Server scripts can ask for one too, so both names must lie under help/ of the
// install folder; a page is measured first and written whole, so a failure leaves no half page.
#include <memory>
#include <new>
#include <string>

#include "cashiermessagebox.h"
#include "cashierwindow.h"
#include "ostrel/files/filehelpers.h"
#include "placeholders.h"
#include "platform/files/resolver.h"
#include "urlpolicy.h"

namespace {
// Under help/, and no link below the install folder leads out of it.
bool IsHelpFile(const char* name) {
  return name && IsHelpPage(name) && xStaysInFolder(nullptr, PlatformNormalizePath(name).c_str());
}

int32_t Fail(const char* text) {
  CashierMessageBox(CASHIER_CAPTION_ERROR, text);
  return 0;
}
}  // namespace

int32_t CCashierWindow::CreateFileFromTemplate(const char* templateFile, const char* outputFile) {
  uint32_t size = 0;
  if (!IsHelpFile(templateFile) || !xFileSize(templateFile, &size)) return Fail("Unable to open template file");
  std::unique_ptr<char[]> source(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
  if (!source) return Fail("Unable to allocate memory for template file");
  if (size && !xReadFile(templateFile, source.get(), size)) return Fail("Unable to open template file");
  source[size] = '\0';
  if (!IsHelpFile(outputFile)) return Fail("Unable to create output file");
  std::string page;
  const SPlaceholderResult result = ExpandPlaceholderText(
      source.get(), [this](const std::string& n, std::string* v) { return PlaceholderValue(n, v); }, &page);
  if (result.m_TooLong) return Fail("Unable to allocate memory for output file");
  if (!PlatformWriteFileReplacing(PlatformNormalizePath(outputFile).c_str(), page.data(),
                                  static_cast<uint32_t>(page.size())))
    return Fail("Unable to create output file");
  return 1;
}
