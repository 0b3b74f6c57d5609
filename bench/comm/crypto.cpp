// Throughput of the enciphered links: a pair of remote links on 127.0.0.1 in one process moves
// 1 MiB (16 raw packets of 64 KiB) from client to server, plain, under TLS and under the KVT
// link. The TLS link is set beside an OpenSSL TLS pair doing the same (two SSL objects on a
// loopback TCP connection in one process, non-blocking, set up as the links set theirs up: partial
// writes, read-ahead and a read buffer of four records; 16 SSL_write calls of 64 KiB read with
// SSL_read into 64 KiB), the independent peer, in real and in CPU time; each enciphered link is also set beside the plain link and beside OpenSSL's raw
// speed for the same cipher and the same bytes, enciphered and deciphered once (TLS: the
// negotiated AES-256-GCM; KVT: Blowfish-CBC, through the legacy provider), as `openssl speed -evp`
// measures it: a floor, no link could go below it. Last, the KVT link's own Blowfish-CBC beside
// OpenSSL's.
#include <fcntl.h>
#include <netinet/tcp.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "ostrel/base/types.h"
#include "ostrel/crypto/blowfish.h"
#include "ostrelcomm/kvtlink.h"
#include "comm/linkpair.h"
#include "comm/sections.h"

namespace {

using namespace commbench;

constexpr size_t kPacket = 64 * 1024;
constexpr int kPackets = 16;
constexpr size_t kTotal = kPacket * kPackets;
constexpr size_t kReadBuffer = 4 * (16 * 1024 + 256);  // four TLS records, as the links read

void Link(benchmark::State& state, EKind kind) {
  CLinkPair pair(kind);
  if (pair.Broken()) {
    state.SkipWithError("the links did not connect");
    return;
  }
  if (kind == EKind::kTls) state.SetLabel(pair.Cipher());
  const std::vector<uint8_t> payload = Pattern(kPacket);
  for (auto _ : state)
    if (!pair.Move(payload, kPackets)) {
      state.SkipWithError("packets went missing");
      break;
    }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

// One pass of OpenSSL's cipher over the bytes in each direction, as the two ends of a link do.
void OpensslCipher(benchmark::State& state, const char* name) {
  static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
  static OSSL_PROVIDER* deflt = OSSL_PROVIDER_load(nullptr, "default");
  EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
  if (!legacy || !deflt || !cipher) {
    state.SkipWithError("the cipher is not available");
    return;
  }
  const std::vector<uint8_t> key(static_cast<size_t>(EVP_CIPHER_get_key_length(cipher)), 7);
  std::vector<uint8_t> iv(static_cast<size_t>(EVP_CIPHER_get_iv_length(cipher)), 0);
  std::vector<uint8_t> plain = Pattern(kTotal), sealed(kTotal + 64), opened(kTotal + 64);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  state.SetLabel(name);
  for (auto _ : state) {
    int n = 0;
    EVP_EncryptInit_ex2(ctx, cipher, key.data(), iv.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, sealed.data(), &n, plain.data(), static_cast<int>(kTotal));
    EVP_EncryptFinal_ex(ctx, sealed.data() + n, &n);
    EVP_DecryptInit_ex2(ctx, cipher, key.data(), iv.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_DecryptUpdate(ctx, opened.data(), &n, sealed.data(), static_cast<int>(kTotal));
    benchmark::DoNotOptimize(opened.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  EVP_CIPHER_free(cipher);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

// Two connected TLS endpoints on loopback TCP, made the way a program that uses OpenSSL directly
// makes them, with the settings the links give theirs.
class COpensslPair {
 public:
  COpensslPair() {
    m_pServerContext = SSL_CTX_new(TLS_server_method());
    m_pClientContext = SSL_CTX_new(TLS_client_method());
    if (!m_pServerContext || !m_pClientContext ||
        SSL_CTX_use_certificate_chain_file(m_pServerContext, m_Cert.cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(m_pServerContext, m_Cert.key.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_load_verify_locations(m_pClientContext, m_Cert.cert.c_str(), nullptr) != 1)
      return;
    // The links' own settings: anything else would measure OpenSSL's defaults against them.
    for (SSL_CTX* c : {m_pServerContext, m_pClientContext}) {
      SSL_CTX_set_mode(c, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
      SSL_CTX_set_read_ahead(c, 1);
      SSL_CTX_set_default_read_buffer_len(c, kReadBuffer);
    }
    SSL_CTX_set_verify(m_pClientContext, SSL_VERIFY_PEER, nullptr);
    uint16_t port = 0;
    const int listener = ListenLoopback(port, 1);
    m_Client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || connect(m_Client, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) return;
    m_Server = accept(listener, nullptr, nullptr);
    close(listener);
    const int on = 1;
    for (int fd : {m_Client, m_Server}) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    m_pClient = SSL_new(m_pClientContext);
    m_pServer = SSL_new(m_pServerContext);
    SSL_set_fd(m_pClient, m_Client);
    SSL_set_fd(m_pServer, m_Server);
    SSL_set1_host(m_pClient, "127.0.0.1");
    SSL_set_connect_state(m_pClient);
    SSL_set_accept_state(m_pServer);
    for (int turn = 0; turn < 100000 && !(SSL_is_init_finished(m_pClient) && SSL_is_init_finished(m_pServer)); ++turn) {
      SSL_do_handshake(m_pClient);
      SSL_do_handshake(m_pServer);
    }
    // A first byte gets the session tickets out of the way, as the links' first packet does.
    m_Ok = SSL_is_init_finished(m_pClient) && SSL_is_init_finished(m_pServer) && Move(std::vector<uint8_t>(1), 1);
  }
  ~COpensslPair() {
    SSL_free(m_pClient);
    SSL_free(m_pServer);
    SSL_CTX_free(m_pClientContext);
    SSL_CTX_free(m_pServerContext);
    if (m_Client >= 0) close(m_Client);
    if (m_Server >= 0) close(m_Server);
  }
  bool Ok() const { return m_Ok; }
  const char* Cipher() const { return SSL_get_cipher_name(m_pClient); }

  // count blocks of the payload written and read back, the two ends taking turns.
  bool Move(const std::vector<uint8_t>& payload, int count) {
    const size_t total = payload.size() * static_cast<size_t>(count);
    size_t sent = 0, arrived = 0;
    m_Read.resize(std::max<size_t>(payload.size(), 1));
    for (int turn = 0; turn < 10000000 && arrived < total; ++turn) {
      if (sent < total) {
        const size_t at = sent % payload.size();
        const int n = SSL_write(m_pClient, payload.data() + at, static_cast<int>(payload.size() - at));
        if (n > 0)
          sent += static_cast<size_t>(n);
        else if (!Retry(m_pClient, n))
          return false;
      }
      for (int n; (n = SSL_read(m_pServer, m_Read.data(), static_cast<int>(m_Read.size()))) > 0 || !Retry(m_pServer, n);) {
        if (n <= 0) return false;
        arrived += static_cast<size_t>(n);
      }
    }
    return arrived == total;
  }

 private:
  static bool Retry(SSL* ssl, int result) {
    const int e = SSL_get_error(ssl, result);
    return e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE;
  }

  SCertificate m_Cert;
  SSL_CTX* m_pServerContext = nullptr;
  SSL_CTX* m_pClientContext = nullptr;
  SSL* m_pClient = nullptr;
  SSL* m_pServer = nullptr;
  int m_Client = -1, m_Server = -1;
  std::vector<uint8_t> m_Read;
  bool m_Ok = false;
};

void OpensslTls(benchmark::State& state) {
  COpensslPair pair;
  if (!pair.Ok()) {
    state.SkipWithError("the OpenSSL pair did not connect");
    return;
  }
  state.SetLabel(pair.Cipher());
  const std::vector<uint8_t> payload = Pattern(kPacket);
  for (auto _ : state)
    if (!pair.Move(payload, kPackets)) {
      state.SkipWithError("bytes went missing");
      break;
    }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

void KvtCipher(benchmark::State& state) {
  const uint8_t key[KVT_KEY_SIZE] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  CBlowfish bf;
  bf.Init(key, KVT_KEY_SIZE);
  std::vector<uint8_t> data = Pattern(kTotal);
  for (auto _ : state) {
    uint32_t send[2] = {0, 0}, recv[2] = {0, 0};
    xKvtEncipherCbc(bf, send, data.data(), static_cast<uint32_t>(kTotal));
    xKvtDecipherCbc(bf, recv, data.data(), static_cast<uint32_t>(kTotal));
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}

}  // namespace

bool BeginCrypto() {
  benchmark::RegisterBenchmark("Tls_1MiB/plain", Link, EKind::kPlain);
  benchmark::RegisterBenchmark("Tls_1MiB/ostrel", Link, EKind::kTls);
  benchmark::RegisterBenchmark("Tls_1MiB/openssl_tls", OpensslTls);
  benchmark::RegisterBenchmark("Tls_1MiB/openssl_cipher", OpensslCipher, "AES-256-GCM");
  benchmark::RegisterBenchmark("Kvt_1MiB/plain", Link, EKind::kPlain);
  benchmark::RegisterBenchmark("Kvt_1MiB/ostrel", Link, EKind::kKvt);
  benchmark::RegisterBenchmark("Kvt_1MiB/openssl_cipher", OpensslCipher, "BF-CBC");
  benchmark::RegisterBenchmark("BlowfishCbc_1MiB/ostrel", KvtCipher);
  benchmark::RegisterBenchmark("BlowfishCbc_1MiB/openssl_cipher", OpensslCipher, "BF-CBC");
  return true;
}

void EndCrypto() {}
