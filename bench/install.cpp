// The installer putting the client's package (build/dist/modules/Casino.bos, the project's own
// built files) into an install folder, against tools that fetch and unpack the same files, in one
// run. Every case starts from nothing and ends with the files in place:
//
//   Whole/ostrel            the installer as a player's "Install" runs it: its start (process
//                           globals, window and display on the headless backend, script, main
//                           dialog), the engine fetching the package from nginx on 127.0.0.1 and
//                           unpacking it, the check of the installed game that follows (the final
//                           validation pass), and its shutdown
//   Whole/curl_bzip2_tar    `curl -s URL | bzip2 -dc | tar x` of a .tar.bz2 of the same files (the
//                           goal's peer: at most 1.3x its time)
//   Whole/libcurl_tar       libcurl in this process (no program started for the fetch) writing
//                           the .tar.bz2, then `tar -xjf` writing the files
//   Fetch/ostrel_http, Fetch/ostrel_ftp, Fetch/libcurl
//                           the package alone, from nginx and vsftpd; libcurl from nginx
//   Unpack/ostrel, Unpack/tar_xjf
//                           the package already checked in the folder, into the files (both
//                           expand what they unpack: the block compressor, bzip2); the engine's
//                           steps from its unpacking on, one after another without the frame
//                           loop's pacing waits
//   ScaleN/ostrel, ScaleN/tar_xf
//                           N files of 16 KiB in one folder (N = 30, 300, 3000: ten times each
//                           step), stored as they are: the engine's unpacking (as Unpack/ostrel)
//                           beside tar of a plain .tar of the same files
//   ScaleN/tar_xf_sync      tar -xf, then `sync -f` of the folder: tar with the files on the disk
//                           as the engine leaves them (tar alone leaves them to the page cache)
//   TarStart/tar_xf         tar -xf of an archive of nothing: the start of tar's process, which
//                           every tar case pays once whatever it unpacks (scripts/bench-table
//                           judges a ScaleN case per file only where this is under 5 % of tar's
//                           time there)
//   <case>/ostrel_nosync    the same with every wait for the disk skipped (the durable calls' syncs
//                           answer at once): beside <case>/ostrel, what the waits cost
//
// Goals, like with like: the per-file work (ScaleN/ostrel_nosync) at most 1.5x `tar -xf`, neither
// waiting for the disk; the durable unpacking (ScaleN/ostrel) at most 1.5x `tar -xf` + `sync -f`.
// The engine's one wait puts every byte it wrote on the disk before the package counts as
// installed, which tar alone never waits for: ScaleN/ostrel beside `tar -xf` is reported.
//
// Run with --benchmark_repetitions=5 (or more): the ratio tables print the medians.
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/updater/fversiondefaults.h"
#include "common/updater/fversionvalidate.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "common/updater/modstatus.h"
#include "downloadbench.h"
#include "install/engine/bexception.h"
#include "install/engine/installer.h"
#include "install/maindlg/maindlg.h"
#include "install/setup/setupinstall.h"
#include "install/startup/installersetup.h"
#include "install/startup/updaterhooks.h"
#include "ostrel/files/archive.h"
#include "ostrel/files/crc.h"
#include "platform/clock/clock.h"
#include "platform/display/headless.h"
#include "platform/files/durablecalls.h"
#include "ratioreporter.h"
#include "support/ftppeers.h"
#include "support/httppeers.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {
constexpr char kModule[] = "Casino";
constexpr char kPackage[] = "modules/Casino.bos";
constexpr uint32_t kScaleFileSize = 16 * 1024;
constexpr int kScaleFiles[] = {30, 300, 3000};

// A program run to its end in folder; true when it exits with 0.
bool Run(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  const int r = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (r != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Empty(const std::string& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
}

uint64_t BytesBelow(const std::string& folder) {
  uint64_t bytes = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) bytes += e.file_size();
  return bytes;
}

// The package's files as a bzip2-packed tar, both served by nginx and vsftpd; an install folder
// laid out by the medium's setup program, with the client's module taken out again (its files
// gone, its status 0) and the nginx site in its server list; N-file packages for the scaling runs.
struct SSetup {
  SSetup() {
    FVersion_SetDefaultCallbacks();
    const std::string dist = VORRIN_DIST_DIR;
    const std::string staged = dist + "/" + kPackage;
    if (!xFileSize(staged.c_str(), &m_Size) || !xCalcFileCrc(staged.c_str(), &m_Crc, XCRC_POLY)) return;
    const std::string files = m_Data.File("files");
    fs::create_directories(files);
    CArchive archive;
    if (!archive.ExtractArchive(staged.c_str(), files.c_str(), 0)) return;
    m_Unpacked = BytesBelow(files);
    if (!Run({"tar", "-cjf", m_Data.File("casino.tar.bz2"), "."}, files)) return;
    m_HttpUp = m_Nginx.Start();
    m_FtpUp = m_Vsftpd.Start();
    for (const std::string& root : {m_Nginx.Www(), m_Vsftpd.Root()}) {
      fs::create_directories(root + "/modules");
      fs::copy_file(staged, root + "/" + kPackage);
      fs::copy_file(m_Data.File("casino.tar.bz2"), root + "/casino.tar.bz2");
    }
    m_Ready = m_HttpUp && LayOutFolder(dist) && MakeScalePackages();
  }

  std::string Url(const char* name) const { return "http://127.0.0.1:" + std::to_string(m_Nginx.Port()) + "/" + name; }
  std::string Site() const { return "http://127.0.0.1:" + std::to_string(m_Nginx.Port()); }

  bool LayOutFolder(const std::string& dist) {
    SSetupResult result;
    const std::string cwd = fs::current_path().string();
    const bool made = BSetupInstall(dist, m_Data.File("home"), {}, result);
    fs::current_path(cwd);
    if (!made) return false;
    CWorkingDir in(m_Data.File("home"));
    CFVModuleHandler server;
    if (!server.ReadModuleList("srvmap.lst", 1, 1) || !server.FindModule(kModule)) return false;
    for (server.NormalFile_First(); server.NormalFile_Exists(); server.NormalFile_Next())
      if (server.NormalFile_Fetch() && server.NormalFile_GetNormalName()) fs::remove(server.NormalFile_GetNormalName());
    if (!server.AddFtpSite(Site().c_str(), "", "", "/", -1, -1) || !server.WriteModuleList("srvmap.lst", 1))
      return false;
    CKCBLModStatus status;
    return status.SetFlagForThisModule(kModule, MODSTATUS_NOT_INSTALLED) != 0;
  }

  // For each scale, N files of kScaleFileSize in one folder, as an engine package (stored entries,
  // as the builder stores what does not compress) and as a plain .tar.
  bool MakeScalePackages() {
    for (const int n : kScaleFiles) {
      const std::string files = m_Data.File("scale" + std::to_string(n));
      fs::create_directories(files + "/data");
      CArchive archive;
      if (!archive.OpenNew(m_Data.File("scale" + std::to_string(n) + ".bos").c_str())) return false;
      for (int i = 0; i < n; ++i) {
        const std::string name = "data/file" + std::to_string(i) + ".bin";
        WriteWholeFile(files + "/" + name, TestContent(kScaleFileSize, static_cast<uint32_t>(i)));
        if (!archive.AddFile((files + "/" + name).c_str(), name.c_str(), 0)) return false;
      }
      archive.Close();
      if (!Run({"tar", "-cf", m_Data.File("scale" + std::to_string(n) + ".tar"), "."}, files)) return false;
    }
    const std::string nothing = m_Data.File("nothing");
    fs::create_directories(nothing);
    return Run({"tar", "-cf", m_Data.File("nothing.tar"), "."}, nothing);
  }

  CTempDir m_Data;
  CNginxPeer m_Nginx;
  CVsftpdPeer m_Vsftpd;
  uint32_t m_Size = 0, m_Crc = 0;
  uint64_t m_Unpacked = 0;
  bool m_Ready = false, m_HttpUp = false, m_FtpUp = false;
};
std::unique_ptr<SSetup> g_pSetup;

GamestxtCFVModule ClientModule(CFVModuleHandler& handler) {
  GamestxtCFVModule module;
  module.SetModName(kModule);
  if (handler.FindModule(kModule)) {
    module.SetModPackedFileName(handler.CurrModule_GetPackedFileName());
    module.SetModPackedFileSize(handler.CurrModule_GetPackedFileSize());
    module.SetModPackedFileCRC(handler.CurrModule_GetPackedFileCRC());
  }
  return module;
}

// The engine as the main dialog steps it: once a frame until it is idle; false when it threw.
bool RunEngine(BInstaller& installer) {
  try {
    do {
      installer.Handler();
      xHandler();
    } while (installer.IsBusy());
  } catch (BException* e) {
    delete e;
    return false;
  }
  return true;
}

// The installer's run for one game, in the working folder: its start (globals, window and
// display, script, the main dialog and its windows), the engine fetching and unpacking the
// package, the pass that takes the installed game in, shutdown. False when anything failed.
bool InstallerRun() {
  PlatformHeadless()->Reset();
  PlatformSetDisplay(PlatformHeadlessDisplay());
  if (!MakeBenchGlobals()) return false;
  bool ok = false;
  try {
    BSetupWindowAndDisplay(0);
    BInstallUpdaterHooks();
    xSetXHandlerWaitMode(1);
    glb->m_NoValidation = 1;
    {
      BInstallerMainDlg dialog;
      dialog.CreateMyGUI();
    }
    // The engine as the dialog hands it the player's choice (one engine a process: the dialog's
    // is gone), over the server's list.
    CFVModuleHandler server;
    CGames games;
    if (server.ReadModuleList("srvmap.lst", 1, 1)) {
      BInstaller installer(&server, BINSTALLER_NO_SOURCE);
      const GamestxtCFVModule module = ClientModule(server);
      games.Add(new GamestxtCFVModule(module));
      ok = installer.AddDownloadModule(&module) && RunEngine(installer);
      SetMinimumFrameTime(1);
      ok = ok && FVersion_ValidateFiles("srvmap.lst", "filemap.lst", 0, 1, 0, &games, 1);
      SetMinimumFrameTime(20);
    }
  } catch (BException* e) {
    std::fprintf(stderr, "installer: %s\n", e->GetMessage());
    delete e;
    ok = false;
  }
  BShutdown();
  FreeBenchGlobals();
  PlatformSetDisplay(nullptr);
  return ok;
}

void WholeOstrel(benchmark::State& state) {
  if (!g_pSetup->m_Ready) return state.SkipWithError("the set-up failed");
  CTempDir work;
  const std::string home = work.File("home");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(home);
    fs::copy(g_pSetup->m_Data.File("home"), home, fs::copy_options::recursive);
    state.ResumeTiming();
    CWorkingDir in(home);
    if (!InstallerRun() || !xFileExists("libostrel.so")) return state.SkipWithError("the installer failed");
    CKCBLModStatus status;
    state.PauseTiming();
    status.LoadFile();
    if (status.GetFlagForThisModule(kModule) != MODSTATUS_INSTALLED) return state.SkipWithError("not installed");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_pSetup->m_Unpacked));
}

void WholeCurlBzip2Tar(benchmark::State& state) {
  if (!g_pSetup->m_Ready) return state.SkipWithError("the set-up failed");
  CTempDir work;
  const std::string out = work.File("out");
  const std::string pipe = "curl -s " + g_pSetup->Url("casino.tar.bz2") + " | bzip2 -dc | tar x";
  for (auto _ : state) {
    state.PauseTiming();
    Empty(out);
    state.ResumeTiming();
    if (!Run({"sh", "-c", pipe}, out) || !fs::exists(out + "/libostrel.so")) return state.SkipWithError("the pipe failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_pSetup->m_Unpacked));
}

void WholeLibcurlTar(benchmark::State& state) {
  if (!g_pSetup->m_Ready) return state.SkipWithError("the set-up failed");
  CTempDir work;
  const std::string out = work.File("out");
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, g_pSetup->Url("casino.tar.bz2").c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DownloadWriteToFile);
  for (auto _ : state) {
    state.PauseTiming();
    Empty(out);
    state.ResumeTiming();
    const std::string archive = work.File("casino.tar.bz2");
    FILE* file = std::fopen(archive.c_str(), "wb");
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    const CURLcode r = curl_easy_perform(curl);
    std::fclose(file);
    if (r != CURLE_OK || !Run({"tar", "-xjf", archive}, out)) return state.SkipWithError("libcurl or tar failed");
  }
  curl_easy_cleanup(curl);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_pSetup->m_Unpacked));
}

// An install folder with only a module list that names the package and one site.
class CFetchFolder {
 public:
  explicit CFetchFolder(const std::string& site) : m_Work(m_Dir.Path()) {
    m_Handler.AddModule(kModule, "The client", "client", kPackage, static_cast<int32_t>(g_pSetup->m_Size),
                        g_pSetup->m_Crc, FVMODULE_NORMAL, 1);
    m_Handler.AddFtpSite(site.c_str(), "anonymous", "guest", site[0] == 'h' ? "/" : "", -1, -1);
  }
  void Clear() {
    for (const auto& e : fs::directory_iterator(m_Dir.Path())) fs::remove_all(e.path());
  }

  CTempDir m_Dir;
  CWorkingDir m_Work;
  CFVModuleHandler m_Handler;
};

void FetchOstrel(benchmark::State& state, bool ftp) {
  if (!g_pSetup->m_Ready || !(ftp ? g_pSetup->m_FtpUp : g_pSetup->m_HttpUp))
    return state.SkipWithError("the set-up failed");
  CBenchRuntime runtime;
  const uint16_t port = ftp ? g_pSetup->m_Vsftpd.Port() : g_pSetup->m_Nginx.Port();
  CFetchFolder folder((ftp ? "ftp://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port));
  for (auto _ : state) {
    state.PauseTiming();
    folder.Clear();
    state.ResumeTiming();
    BDownLoadPackedModule set(&folder.m_Handler);
    set.AddModule(kModule);
    // As the engine's download state steps it: twice a frame.
    do {
      set.Step();
      set.Step();
      xHandler();
    } while (set.IsRunning());
    if (set.GetState() != BDOWNLOAD_FINISHED) return state.SkipWithError("the package did not arrive");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_pSetup->m_Size);
}

void FetchLibcurl(benchmark::State& state) {
  if (!g_pSetup->m_Ready) return state.SkipWithError("the set-up failed");
  CTempDir out;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, g_pSetup->Url(kPackage).c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DownloadWriteToFile);
  for (auto _ : state) {
    FILE* file = std::fopen(out.File("Casino.bos").c_str(), "wb");
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    const CURLcode r = curl_easy_perform(curl);
    std::fclose(file);
    if (r != CURLE_OK) return state.SkipWithError("libcurl failed");
  }
  curl_easy_cleanup(curl);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * g_pSetup->m_Size);
}

// Every case starts with nothing of the runs before it waiting to be written: a wait for the
// disk then writes what the case itself wrote.
void NothingLeftToWrite() { sync(); }

// The engine's unpacking step alone: the package in the folder, already checked.
void UnpackWith(benchmark::State& state, const std::string& package, const std::string& name, uint32_t size,
                uint32_t crc, uint64_t unpacked) {
  CBenchRuntime runtime;
  CTempDir dir;
  CWorkingDir in(dir.Path());
  CFVModuleHandler handler;
  handler.AddModule("Package", "", "game", name.c_str(), static_cast<int32_t>(size), crc, FVMODULE_NORMAL, 0);
  GamestxtCFVModule module;
  module.SetModName("Package");
  module.SetModPackedFileName(name.c_str());
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& e : fs::directory_iterator(dir.Path())) fs::remove_all(e.path());
    fs::create_directories(fs::path(name).parent_path());
    fs::copy_file(package, name);
    NothingLeftToWrite();
    BInstaller installer(&handler, BINSTALLER_NO_SOURCE);
    installer.AddDownloadModule(&module);
    // The engine is idle until its first step: the steps up to the unpacking (the package's check
    // among them) are taken before the clock runs.
    do {
      try {
        installer.Handler();
      } catch (BException* e) {
        delete e;
        return state.SkipWithError("the package was not taken");
      }
    } while (installer.GetState() != BINSTALLER_UNPACK && installer.IsBusy());
    if (installer.GetState() != BINSTALLER_UNPACK) return state.SkipWithError("the engine did not come to unpack");
    state.ResumeTiming();
    // Its steps follow one another without the frame loop's pacing: a waiting frame is the same
    // for any package and unpacks nothing.
    PlatformSetSleep([](uint32_t) {});
    const bool ran = RunEngine(installer);
    PlatformSetSleep(nullptr);
    if (!ran || fs::exists(name)) return state.SkipWithError("the package did not unpack");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * unpacked));
}

void UnpackTar(benchmark::State& state, const std::string& archive, const char* mode, uint64_t unpacked,
               bool synced = false) {
  CTempDir out;
  for (auto _ : state) {
    state.PauseTiming();
    Empty(out.File("files"));
    NothingLeftToWrite();
    state.ResumeTiming();
    if (!Run({"tar", mode, archive}, out.File("files"))) return state.SkipWithError("tar failed");
    if (synced && !Run({"sync", "-f", "."}, out.File("files"))) return state.SkipWithError("sync failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * unpacked));
}

void UnpackOstrel(benchmark::State& state) {
  if (!g_pSetup->m_Ready) return state.SkipWithError("the set-up failed");
  UnpackWith(state, std::string(VORRIN_DIST_DIR) + "/" + kPackage, kPackage, g_pSetup->m_Size, g_pSetup->m_Crc,
             g_pSetup->m_Unpacked);
}

void UnpackTarXjf(benchmark::State& state) {
  if (!g_pSetup->m_Ready) return state.SkipWithError("the set-up failed");
  UnpackTar(state, g_pSetup->m_Data.File("casino.tar.bz2"), "-xjf", g_pSetup->m_Unpacked);
}

void ScaleOstrel(benchmark::State& state, int files) {
  if (!g_pSetup->m_Ready) return state.SkipWithError("the set-up failed");
  const std::string package = g_pSetup->m_Data.File("scale" + std::to_string(files) + ".bos");
  uint32_t size = 0, crc = 0;
  xFileSize(package.c_str(), &size);
  xCalcFileCrc(package.c_str(), &crc, XCRC_POLY);
  UnpackWith(state, package, "modules/Scale.bos", size, crc, uint64_t{kScaleFileSize} * files);
}

void ScaleTarXf(benchmark::State& state, int files, bool synced) {
  if (!g_pSetup->m_Ready) return state.SkipWithError("the set-up failed");
  UnpackTar(state, g_pSetup->m_Data.File("scale" + std::to_string(files) + ".tar"), "-xf",
            uint64_t{kScaleFileSize} * files, synced);
}

void TarStart(benchmark::State& state) {
  if (!g_pSetup->m_Ready) return state.SkipWithError("the set-up failed");
  UnpackTar(state, g_pSetup->m_Data.File("nothing.tar"), "-xf", 0);
}

// A case run with every wait for the disk answered at once.
template <class... TArgs>
void WithoutWaits(benchmark::State& state, void (*run)(benchmark::State&, TArgs...), TArgs... args) {
  static const SPlatformDurableCalls calls = [] {
    SPlatformDurableCalls c = PlatformSystemDurableCalls();
    c.m_SyncData = [](int) { return 0; };
    c.m_SyncFolder = [](const char*) { return 0; };
    c.m_SyncFileSystem = [](const char*) { return 0; };
    return c;
  }();
  PlatformSetDurableCalls(&calls);
  run(state, args...);
  PlatformSetDurableCalls(nullptr);
}
}  // namespace

int main(int argc, char** argv) {
  g_pSetup = std::make_unique<SSetup>();
  for (auto* b : {benchmark::RegisterBenchmark("Whole/curl_bzip2_tar", WholeCurlBzip2Tar),
                  benchmark::RegisterBenchmark("Whole/libcurl_tar", WholeLibcurlTar),
                  benchmark::RegisterBenchmark("Whole/ostrel", WholeOstrel),
                  benchmark::RegisterBenchmark("Whole/ostrel_nosync", WithoutWaits<>, WholeOstrel),
                  benchmark::RegisterBenchmark("Fetch/libcurl", FetchLibcurl),
                  benchmark::RegisterBenchmark("Fetch/ostrel_http", FetchOstrel, false),
                  benchmark::RegisterBenchmark("Fetch/ostrel_ftp", FetchOstrel, true),
                  benchmark::RegisterBenchmark("Unpack/tar_xjf", UnpackTarXjf),
                  benchmark::RegisterBenchmark("Unpack/ostrel", UnpackOstrel),
                  benchmark::RegisterBenchmark("Unpack/ostrel_nosync", WithoutWaits<>, UnpackOstrel),
                  benchmark::RegisterBenchmark("TarStart/tar_xf", TarStart)})
    b->Unit(benchmark::kMillisecond)->UseRealTime();
  // The scaling runs are cases of their own ("Scale300/..."), so that each has its ratio.
  for (const int files : kScaleFiles)
    for (auto* b :
         {benchmark::RegisterBenchmark(("Scale" + std::to_string(files) + "/tar_xf").c_str(), ScaleTarXf, files, false),
          benchmark::RegisterBenchmark(("Scale" + std::to_string(files) + "/tar_xf_sync").c_str(), ScaleTarXf, files,
                                       true),
          benchmark::RegisterBenchmark(("Scale" + std::to_string(files) + "/ostrel").c_str(), ScaleOstrel, files),
          benchmark::RegisterBenchmark(("Scale" + std::to_string(files) + "/ostrel_nosync").c_str(),
                                       WithoutWaits<int>, ScaleOstrel, files)})
      b->Unit(benchmark::kMillisecond)->UseRealTime();
  std::printf("package %u bytes, %llu bytes unpacked\n", g_pSetup->m_Size,
              static_cast<unsigned long long>(g_pSetup->m_Unpacked));
  CRatioReporter reporter("curl_bzip2_tar", "<= 1.3 for Whole");
  reporter.AddBaseline("libcurl_tar", "none, reported");
  reporter.AddBaseline("libcurl", "none, reported");
  reporter.AddBaseline("tar_xjf", "none, reported");
  reporter.AddBaseline("tar_xf", "<= 1.5 for ScaleN/ostrel_nosync: the per-file work, no disk waits");
  reporter.AddBaseline("tar_xf_sync", "<= 1.5 for ScaleN/ostrel: both with the files on the disk");
  reporter.AddBaseline("ostrel_nosync", "none: what the waits for the disk cost");
  const int result = xRunRatioBenchmarks(argc, argv, reporter);
  g_pSetup.reset();
  return result;
}
