/*
 * Reads an answer's generic response from an XML document, each of its four fields at the path
 * "<name>:generic_response:<leaf>".
 */
#include "casino/mainclient/genericresponse.h"

#include "casino/xml/xmldocument.h"

namespace {
std::string PathOf(const char* responseName, const char* leaf) {
  // A null name gives a path such as ":generic_response:ok".
  return std::string(responseName ? responseName : "") + ":generic_response:" + leaf;
}
}  // namespace

int32_t ReadGenericResponse(const CXmlDocument& document, const char* responseName, SGenericResponse& out) {
  out = SGenericResponse{};
  const bool user = document.GetValue(PathOf(responseName, "userid").c_str(), out.m_UserId);
  const bool ok = document.GetValue(PathOf(responseName, "ok").c_str(), out.m_Ok);
  CString message;
  // The message is copied only when it was read, so a missing one leaves the string empty.
  if (document.GetValue(PathOf(responseName, "message").c_str(), message)) out.m_Message = static_cast<char*>(message);
  document.GetValue(PathOf(responseName, "messageid").c_str(), out.m_MessageId);
  return user && ok ? 1 : 0;
}
