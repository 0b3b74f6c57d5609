/*
 * Builds a test certificate authority and server certificates with the openssl command line,
 * keeping each authority's files in its own temporary folder. Two authorities exist, and each is
 * made on first use as a function-local static. The main one signs server certificates on request
 * and caches them by kind, while the other serves only its Good certificate. Failures come back as
 * empty file names.
 */
#include "support/testca.h"

#include <map>
#include <vector>

#include "support/spawnedchild.h"
#include "support/tempdir.h"

namespace {

bool Openssl(const std::vector<std::string>& args) {
  CSpawnedChild child;
  if (!child.StartSystemProgram("openssl", args)) return false;
  // openssl gets no input, so no prompt can leave it waiting. Success means exit status 0.
  child.CloseInput();
  return child.Wait() == 0;
}

// Each key is a new P-256 elliptic-curve key written without a passphrase, so servers can load it
// unattended.
const std::vector<std::string> kEcKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

class CAuthority {
 public:
  explicit CAuthority(const std::string& name) {
    const std::string cert = m_Dir.File("ca.pem"), key = m_Dir.File("ca.key");
    // A self-signed certificate valid for two days that may sign others. If openssl fails,
    // m_Certificate stays empty, and every authority-signed server certificate then fails as well.
    if (Openssl(With({"req", "-x509"}, With(kEcKey, {"-subj", "/CN=" + name, "-days", "2", "-keyout",
                                                     key, "-out", cert, "-addext",
                                                     "basicConstraints=critical,CA:TRUE", "-addext",
                                                     "keyUsage=critical,keyCertSign,cRLSign"}))))
      m_Certificate = cert;
  }
  const std::string& Certificate() const { return m_Certificate; }

  const STestCertificateFiles& Server(ETestCertificate kind) {
    auto found = m_Servers.find(kind);
    // A failed build is cached too, so the same kind is not tried again.
    if (found == m_Servers.end()) found = m_Servers.emplace(kind, Make(kind)).first;
    return found->second;
  }

 private:
  STestCertificateFiles Make(ETestCertificate kind) {
    const std::string name = "server" + std::to_string(static_cast<int>(kind));
    const std::string cert = m_Dir.File(name + ".pem"), key = m_Dir.File(name + ".key");
    const std::string host = kind == ETestCertificate::OtherHost ? "other.example" : "localhost";
    const std::string names = kind == ETestCertificate::OtherHost ? "DNS:other.example"
                                                                   : "DNS:localhost,IP:127.0.0.1";
    const std::string extensions = m_Dir.File(name + ".ext");
    WriteWholeFile(extensions, "subjectAltName=" + names +
                                   "\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n");
    bool made;
    // SelfSigned does not use the authority. Other kinds go through a signing request signed with
    // the authority's key.
    if (kind == ETestCertificate::SelfSigned) {
      made = Openssl(With({"req", "-x509"}, With(kEcKey, {"-subj", "/CN=" + host, "-days", "2", "-keyout", key, "-out",
                                                         cert, "-addext", "subjectAltName=" + names})));
    } else {
      const std::string request = m_Dir.File(name + ".csr");
      // An expired one ends a day before it begins: OpenSSL finds it past its end.
      const std::string days = kind == ETestCertificate::Expired ? "-1" : "2";
      // Serial numbers are 10 plus the kind's number, so each kind from one authority gets its own
      // serial.
      made = !m_Certificate.empty() &&
             Openssl(With({"req", "-new"}, With(kEcKey, {"-subj", "/CN=" + host, "-keyout", key, "-out", request}))) &&
             Openssl({"x509", "-req", "-in", request, "-CA", m_Certificate, "-CAkey", m_Dir.File("ca.key"),
                      "-set_serial", std::to_string(10 + static_cast<int>(kind)), "-days", days, "-extfile",
                      extensions, "-out", cert});
    }
    return made ? STestCertificateFiles{cert, key} : STestCertificateFiles{};
  }

  CTempDir m_Dir;
  std::string m_Certificate;
  std::map<ETestCertificate, STestCertificateFiles> m_Servers;
};

CAuthority& Authority() {
  static CAuthority s_Authority("Vorrin Test Authority");
  return s_Authority;
}

CAuthority& OtherAuthority() {
  static CAuthority s_Authority("Another Public Authority");
  return s_Authority;
}

}  // namespace

const std::string& TestAuthorityFile() { return Authority().Certificate(); }

const std::string& OtherAuthorityFile() { return OtherAuthority().Certificate(); }

const STestCertificateFiles& TestServerCertificate(ETestCertificate kind) {
  // The second authority signs this certificate, so it chains only to OtherAuthorityFile.
  if (kind == ETestCertificate::OtherAuthority) return OtherAuthority().Server(ETestCertificate::Good);
  return Authority().Server(kind);
}
