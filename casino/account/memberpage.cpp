/*
 * Forms a member page address by putting the percent-encoded external id in place of the first
 * recognised conversion of a format. The result is kept only when xIsWebAddress accepts it.
 * xMemberPageFromDetails takes the id, and the format when there is one, from the extra-details
 * XML and falls back to the given format otherwise.
 */
#include "casino/account/memberpage.h"

#include <string_view>

#include "casino/mainclient/percentencode.h"
#include "casino/mainclient/webaddress.h"
#include "casino/xml/xmldocument.h"

namespace {
std::string Str(const CString& text) { return std::string(static_cast<const char*>(text), text.Length()); }

// The length of the conversion at the start of rest, 0 when none of the four is there.
size_t ConversionAt(std::string_view rest) {
  // "%ld" and "%lu" are matched whole, so all three characters are replaced; "%x" matches none of
  // the four and the search moves on.
  for (std::string_view conversion : {"%s", "%d", "%ld", "%lu"})
    if (rest.substr(0, conversion.size()) == conversion) return conversion.size();
  return 0;
}
}  // namespace

int32_t xMemberPageAddress(const std::string& format, const std::string& externalId, std::string& out) {
  out = format;
  // The search runs over format, not out, and stops at the first match. With "100%%s", the second
  // '%' starts "%s", so that is the one replaced.
  for (size_t at = format.find('%'); at != std::string::npos; at = format.find('%', at + 1)) {
    if (const size_t length = ConversionAt(std::string_view(format).substr(at))) {
      out = format.substr(0, at) + xPercentEncode(externalId) + format.substr(at + length);
      break;
    }
  }
  // A format without any conversion is returned unchanged, provided it is itself a web address.
  if (xIsWebAddress(out.c_str())) return 1;
  out.clear();
  return 0;
}

int32_t xMemberPageFromDetails(const std::string& extraDetails, const std::string& fallback, std::string& out) {
  out.clear();
  CXmlDocument details;
  CString id, format;
  if (!details.Load(CString(extraDetails.data(), static_cast<uint32_t>(extraDetails.size()))) ||
      !details.GetValue("user_details:externaluserid", id))
    return 0;
  const std::string chosen = details.GetValue("user_details:memberinfo_url", format) ? Str(format) : fallback;
  // An empty format gives 0, with out left empty.
  return chosen.empty() ? 0 : xMemberPageAddress(chosen, Str(id), out);
}
