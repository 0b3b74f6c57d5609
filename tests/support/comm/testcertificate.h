// A throwaway self-signed certificate for "localhost" and its key, made by the openssl program
// into a folder of their own, for the peers that serve TLS.
#pragma once

#include <string>

#include "support/tempdir.h"

class CTestServerCertificate {
 public:
  CTestServerCertificate();
  bool Made() const { return m_Made; }
  std::string Certificate() const { return m_Dir.File("cert.pem"); }
  std::string Key() const { return m_Dir.File("key.pem"); }

 private:
  CTempDir m_Dir;
  bool m_Made = false;
};
