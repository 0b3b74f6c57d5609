// The part every integration answer carries: "<name>:generic_response:" userid, ok, message and
// messageid.
#pragma once

#include <cstdint>
#include <string>

class CXmlDocument;

struct SGenericResponse {
  int32_t m_UserId = -1;
  int32_t m_Ok = 0;
  std::string m_Message;
  int32_t m_MessageId = -1;
};

// Reads the generic response of the answer named responseName into out, which starts as
// SGenericResponse{} (user id and message id -1, ok 0, no message). 1 when the user id and the
// ok value were read (the message and its id may be missing), else 0.
int32_t ReadGenericResponse(const CXmlDocument& document, const char* responseName, SGenericResponse& out);
