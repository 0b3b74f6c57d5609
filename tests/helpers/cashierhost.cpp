// The cashier on the display as the client opens it for real money, against the fakes: an
// 800x600 window with the client's look, the cashier module "cashier.dll" of an install folder
// loaded under the module contract, CashierInit given the client's five words, CashierTicker once
// a frame until it returns 0, then CashierExit. Not shipped: a developer's and the screenshots'
// way to the cashier (scripts/cashier-shots starts it with the fakes under Xvfb).
//
//   cashierhost [--folder DIR] [--trust CAFILE] [--proxy TEXT] [--log] HOST PORT USER PASSWORD
//
// HOST and PORT are the cashier entry server's (the fake broker's); DIR is the install folder
// (default: build/dist beside this program's folder), which becomes the working folder; CAFILE is
// the certificate authority that the cashier's links trust (the fakes' own). Exit codes: 0 the
// cashier ran and ended, 10 the host could not start, 12 CashierInit refused.
// `scripts/cashier-shots --by-hand` starts the fakes and this host on your display.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/info/countrylist.h"
#include "ostrel/resources/basepack.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/screens/windowedscreen.h"
#include "ostrel/system/appname.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/globals.h"
#include "ostrelcomm/commlib.h"
#include "platform/display/display.h"
#include "ostrelcomm/tls.h"
#include "support/casino/cashierhost.h"

namespace {
constexpr int kHostFailed = 10;
constexpr int kInitRefused = 12;

struct SOptions {
  std::string m_Folder, m_Trust, m_Proxy, m_Host, m_User, m_Password;
  int32_t m_Port = 0;
  int32_t m_Log = 0;
};

int Fail(const std::string& what) {
  std::fprintf(stderr, "cashierhost: %s\n", what.c_str());
  return kHostFailed;
}

std::string DefaultFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "dist";
  path[n] = '\0';
  std::string folder(path);
  folder.resize(folder.find_last_of('/'));
  return folder + "/../dist";
}

bool ReadOptions(int argc, char** argv, SOptions& o) {
  std::vector<std::string> plain;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    const bool more = i + 1 < argc;
    if (word == "--folder" && more) {
      o.m_Folder = argv[++i];
    } else if (word == "--trust" && more) {
      o.m_Trust = argv[++i];
    } else if (word == "--proxy" && more) {
      o.m_Proxy = argv[++i];
    } else if (word == "--log") {
      o.m_Log = 1;
    } else {
      plain.push_back(word);
    }
  }
  if (plain.size() != 4) return false;
  o.m_Host = plain[0];
  o.m_Port = std::atoi(plain[1].c_str());
  o.m_User = plain[2];
  o.m_Password = plain[3];
  if (o.m_Folder.empty()) o.m_Folder = DefaultFolder();
  return true;
}


int RunCashier(const SOptions& o) {
  // The client holds the country list of its own script by the time it opens the cashier.
  CResData countries;
  if (countries.Load("xrs/countrylist.xrs")) CCountryList::LoadFromRes(&countries);
  CCashierModuleHost cashier;
  if (!cashier.Load(o.m_Folder)) return Fail(cashier.Error());
  const std::string text = CashierArgumentText(o.m_Host, o.m_Port, o.m_Proxy, o.m_User, o.m_Password);
  if (!cashier.Init(text, o.m_Log)) return kInitRefused;
  while (cashier.Tick()) {
  }
  cashier.Exit();
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  SOptions options;
  if (!ReadOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: cashierhost [--folder DIR] [--trust CAFILE] [--proxy TEXT] [--log] HOST PORT USER PASSWORD\n");
    return 2;
  }
  if (chdir(options.m_Folder.c_str()) != 0) return Fail("the install folder " + options.m_Folder + " cannot be entered");
  xSetDiagnostics(1);
  PlatformChooseDisplay();
  glb = new SGlobals(1);
  sglb = new SSysGlobals;
  int code = kHostFailed;
  CResData base;
  if (!xCreateGlobals() || (SetApplicationName("Cashier"), !xInit())) {
    Fail("the runtime did not start");
  } else if (!xOpenWindowedScreen(800, 600)) {
    Fail("no 800x600 window on the display");
  } else if (!xCommStartup(glb, sglb)) {
    Fail("the communication library did not start");
  } else if (!options.m_Trust.empty() && !xSetTlsTrustFile(options.m_Trust.c_str())) {
    Fail("the trust file cannot be used");
  } else if (!xLoadBaseResData(&base, ".")) {
    Fail("the base pack is missing");
  } else {
    code = RunCashier(options);
  }
  base.Free();
  xSetTlsTrustFile(nullptr);
  xCommClosedown();
  xExit();
  xFreeGlobals();
  delete sglb;
  delete glb;
  sglb = nullptr;
  glb = nullptr;
  PlatformReleaseDisplay();
  return code;
}
