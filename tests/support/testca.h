// Certificates for the TLS peers of the tests, made with the openssl program when first asked for
// (once per process, EC keys, valid two days): the tests' own certificate authority, server
// certificates it signs for "localhost" and 127.0.0.1, and three that a client must refuse: one
// that signs itself, one made out to another host and one that has expired. A second authority
// stands for one of the system's trust store: its server certificate is good for "localhost" and
// 127.0.0.1 too, but it is not the operator's.
#pragma once

#include <string>

enum class ETestCertificate { Good, SelfSigned, OtherHost, Expired, OtherAuthority };

struct STestCertificateFiles {
  std::string m_Certificate;  // PEM
  std::string m_Key;          // PEM, unencrypted
  bool Made() const { return !m_Certificate.empty() && !m_Key.empty(); }
};

// The authority's certificate (PEM); empty when it could not be made.
const std::string& TestAuthorityFile();
// The second authority's certificate (PEM); empty when it could not be made.
const std::string& OtherAuthorityFile();
// Empty files when they could not be made.
const STestCertificateFiles& TestServerCertificate(ETestCertificate kind = ETestCertificate::Good);
