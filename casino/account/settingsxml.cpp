#include "casino/account/settingsxml.h"

#include <cstring>
#include <string_view>

#include "casino/xml/xmlclean.h"
#include "casino/xml/xmlhandler.h"
#include "casino/xml/xmlparser.h"

namespace {
// Whether the reports make one whole element named "XML" and nothing after it.
class CWholeDocument : public CXmlHandler {
 public:
  void Start(std::string_view name, std::string_view) override { Open(name); }
  void Leaf(std::string_view name, std::string_view, std::string_view) override {
    Open(name);
    Close();
  }
  void End(std::string_view) override { Close(); }
  bool IsWhole() const { return m_Roots == 1 && m_Depth == 0 && m_RootIsXml && !m_Broken; }

 private:
  void Open(std::string_view name) {
    if (m_Depth == 0) {
      ++m_Roots;
      m_RootIsXml = name == "XML";
    }
    ++m_Depth;
  }
  void Close() {
    if (m_Depth == 0) m_Broken = true;
    else --m_Depth;
  }
  int m_Depth = 0, m_Roots = 0;
  bool m_RootIsXml = false, m_Broken = false;
};
}  // namespace

bool xLoadSettingsXml(const char* text, CXmlDocument& document) {
  document.Load(CString(""));
  if (!text || !*text) return false;
  CString copy(text);
  xCleanXmlText(copy, copy.Length());
  CWholeDocument whole;
  CXmlParser parser;
  parser.SetHandler(&whole);
  if (!parser.Parse(copy, static_cast<int32_t>(copy.Length())) || !whole.IsWhole()) return false;
  return document.Load(CString(text));
}
