// The communication library's figures side by side in one run, each against its alternative:
// node records against raw TCP (throughput and round trip), TLS and KVT links against plain ones,
// the TLS link against an OpenSSL TLS pair and both against OpenSSL's ciphers, the socket wait over
// 1000 idle links against epoll_wait, and HTTP and FTP downloads against libcurl in the same
// process (and, reported, the curl program). The ratios of all sections come together at the end.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "comm/sections.h"
#include "ratioreporter.h"

namespace {

// Gathers the times of every section and prints the ratios once, after the last.
class CCommReporter : public CRatioReporter {
 public:
  using CRatioReporter::CRatioReporter;
  void Finalize() override {}
  void Summary() { CRatioReporter::Finalize(); }
};

struct SSection {
  const char* m_pName;
  bool (*m_pBegin)();
  void (*m_pEnd)();
};

// "--sections=links,wait" runs only those sections (links, crypto, wait, downloads); every section
// sets up its peers and servers even when the filter matches none of its cases.
std::string TakeSectionsFlag(int& argc, char** argv) {
  static constexpr char kFlag[] = "--sections=";
  std::string sections;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0)
      sections = argv[i] + sizeof kFlag - 1;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return sections;
}

bool Chosen(const std::string& sections, const char* name) {
  if (sections.empty()) return true;
  return ("," + sections + ",").find("," + std::string(name) + ",") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string sections = TakeSectionsFlag(argc, argv);
  // Five repetitions and their medians, as every other bench, unless the command line says.
  std::vector<char*> args = xRepeatedArgs(argc, argv);
  argc = static_cast<int>(args.size());
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  xPrintLoad("before");
  // The socket wait holds two sockets for each of its 1000 idle links.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  CCommReporter reporter("rawtcp", "<= 2 beside a raw TCP pair with 64 KiB buffers, records of 100 B, 4 KiB and 1 MiB");
  reporter.AddBaseline("rawtcp_head", "<= 1.5 for 100 B and 4 KiB beside the raw pair carrying each record behind a node packet's head");
  reporter.AddBaseline("plain", "the price of the cipher");
  reporter.AddBaseline("openssl_tls", "<= 1.5, a TLS link beside an OpenSSL TLS pair set up alike moving the same bytes");
  reporter.AddBaseline("openssl_cipher", "the cipher alone, a floor (reported)");
  reporter.AddBaseline("epoll", "<= 3, the wait over 1000 idle links against one bare epoll_wait on a set of them");
  reporter.AddBaseline("libcurl", "<= 1.1, downloads inside the frame loop against libcurl in process");
  reporter.AddBaseline("curl", "the curl program, its start inside the time (reported)");
  const SSection all[] = {{"links", BeginLinks, EndLinks},
                          {"crypto", BeginCrypto, EndCrypto},
                          {"wait", BeginSocketWait, EndSocketWait},
                          {"downloads", BeginDownloads, EndDownloads}};
  int status = 0;
  for (const SSection& section : all) {
    if (!Chosen(sections, section.m_pName)) continue;
    if (!section.m_pBegin()) {
      status = 1;
      continue;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    section.m_pEnd();
  }
  xPrintLoad("after");
  reporter.Summary();
  benchmark::Shutdown();
  return status;
}
