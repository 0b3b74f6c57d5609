/*
 * Runs openssl req for a self-signed P-256 localhost certificate and key; Made holds only if
 * openssl exits 0 and the certificate file is not empty.
 */
#include "support/comm/testcertificate.h"

#include "support/spawnedchild.h"

CTestServerCertificate::CTestServerCertificate() {
  CSpawnedChild openssl;
  m_Made = openssl.StartSystemProgram("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                                                  "ec_paramgen_curve:P-256", "-nodes", "-subj", "/CN=localhost",
                                                  "-days", "2", "-keyout", Key(), "-out", Certificate()}) &&
           openssl.Wait() == 0 && !ReadWholeFile(Certificate()).empty();
}
