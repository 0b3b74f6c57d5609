/*
 * Loads a settings XML text into a CXmlDocument only after a trial parse of a cleaned copy shows
 * exactly one element named XML, with every start matched by an end. CWholeDocument counts roots
 * and depth from the parser's events to decide this. Values are then read by path, as text or as a
 * whole number in 32-bit range.
 */
#include "casino/account/settingsxml.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "casino/xml/xmlclean.h"
#include "casino/xml/xmlhandler.h"
#include "casino/xml/xmlparser.h"
#include "ostrel/base/xstring.h"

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
  // For example, two top-level elements make m_Roots 2, and an unclosed element leaves m_Depth
  // above 0; either makes the text not whole.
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
    // An end with nothing open marks the text as broken.
    if (m_Depth == 0) m_Broken = true;
    else --m_Depth;
  }
  int m_Depth = 0, m_Roots = 0;
  bool m_RootIsXml = false, m_Broken = false;
};
}  // namespace

bool xLoadSettingsXml(const char* text, CXmlDocument& document) {
  // The document is loaded with an empty text before any check, so every false return follows that
  // load.
  document.Load(CString(""));
  if (!text || !*text) return false;
  CString copy(text);
  // Only the copy is cleaned for the check; the document later loads the text as it was given.
  xCleanXmlText(copy, copy.Length());
  CWholeDocument whole;
  CXmlParser parser;
  parser.SetHandler(&whole);
  if (!parser.Parse(copy, static_cast<int32_t>(copy.Length())) || !whole.IsWhole()) return false;
  return document.Load(CString(text));
}

std::string xSettingsXmlText(const CXmlDocument& document, const std::string& path) {
  CString text;
  if (!document.GetValue(path.c_str(), text)) return "";
  const char* chars = text;
  return xTextOrEmpty(chars);
}

bool xSettingsXmlNumber(const CXmlDocument& document, const char* path, int32_t& value) {
  const std::string text = xSettingsXmlText(document, path);
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long long number = std::strtoll(start, &end, 10);
  // No digits, a value out of long long range or one outside int32_t returns false and leaves
  // value unchanged.
  if (end == start || errno == ERANGE || number < INT32_MIN || number > INT32_MAX) return false;
  while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
  // Only whitespace may follow the number: "12 \n" gives 12, while "12abc" fails.
  if (*end) return false;
  value = static_cast<int32_t>(number);
  return true;
}
