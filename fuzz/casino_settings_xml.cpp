// A table setting's static data as the settings window reads it. Input: the text. A text taken
// as XML is one whole document whose root is "XML"; any other leaves the document empty.
#include <cstddef>
#include <cstdint>
#include <string>

#include "casino/account/settingsxml.h"
#include "fuzzfolder.h"
#include "ostrel/system/globals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    glb = new SGlobals(0);
    return true;
  }();
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  CXmlDocument document;
  const bool loaded = xLoadSettingsXml(text.c_str(), document);
  CString root;
  FuzzCheck(loaded == document.GetRootName(root));
  if (loaded) {
    FuzzCheck(root == "XML");
    CString value;
    int32_t number = 0;
    document.GetValue("XML:JTX", number);
    document.GetValue("XML:DESC:0", value);
  }
  return 0;
}
