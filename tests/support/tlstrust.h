// The tests' certificate authority named as the TLS clients' trust file, as the client's data
// names the operator's own, for the life of the object (header only: for the suites that link the
// communication library).
#pragma once

#include "ostrelcomm/tls.h"
#include "support/testca.h"

class CTrustTestAuthority {
 public:
  CTrustTestAuthority() { xSetTlsTrustFile(TestAuthorityFile().c_str()); }
  ~CTrustTestAuthority() { xSetTlsTrustFile(nullptr); }
  CTrustTestAuthority(const CTrustTestAuthority&) = delete;
  CTrustTestAuthority& operator=(const CTrustTestAuthority&) = delete;
};
