// The updater's download hook in a running program: dialog 460 shows the transfer and its cancel
// button stops it; the answer, the stop flag and the restart flag after success, cancel, failure
// and a refused site.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/updater/fversiondownloaditem.h"
#include "install/engine/downloadhook.h"
#include "install/engine/installerstate.h"
#include "installfixture.h"
#include "ostrel/base/xstring.h"
#include "ostrel/containers/llist.h"
#include "ostrel/files/crc.h"
#include "ostrel/controls/progress.h"
#include "ostrel/dialogs/dialog.h"
#include "ostrel/dialogs/winctrl.h"
#include "ostrel/resources/resdata.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/timers.h"
#include "support/ftppeers.h"
#include "support/testpaths.h"

namespace fs = std::filesystem;

namespace {
// What the dialog showed, read each frame, and the player's cancel once it has shown a file.
class CDialogWatch : public CTimer {
 public:
  // The timer is armed here and removed in the destructor, so the watch reads only while it is in
  // scope. Each test builds it before the hook call, which returns only once the transfer has
  // ended, so every frame the watch sees comes from inside that call.
  explicit CDialogWatch(bool cancel) : m_Cancel(cancel) { AddTimer(1); }
  ~CDialogWatch() override { RemoveAllTimers(); }
  void TimerHandler(uint32_t) override {
    // Frames without the dialog are skipped and not counted, so m_Frames counts only frames in
    // which the dialog was open.
    auto* dialog = static_cast<CDialog*>(xWinCtrl()->FindWindow(BHOOK_DIALOG));
    if (!dialog) return;
    ++m_Frames;
    m_Text = Text(*dialog, BHOOK_TEXT);
    // Each non-empty rate reading is kept, not just the last one, so the test can check that every
    // shown rate carries " KB/s".
    if (const std::string rate = Text(*dialog, BHOOK_RATE); !rate.empty()) m_Rates.push_back(rate);
    // The file and the site keep their last non-empty value, so a later frame with a blank field
    // does not erase what was seen.
    if (const std::string file = Text(*dialog, BHOOK_FILE); !file.empty()) m_File = file;
    if (const std::string site = Text(*dialog, BHOOK_SITE); !site.empty()) m_Site = site;
    auto* bar = static_cast<CProgress*>(dialog->GetCtrl(BHOOK_PROGRESS));
    bar->GetRange(m_First, m_Last);
    m_Value = bar->GetValue();
    // The cancel is sent only once a file name has shown, so it lands during a transfer. It is
    // sent again on each later frame for as long as the dialog stays open.
    if (m_Cancel && !m_File.empty()) xWinCtrl()->SendMessage(GUIMSG_COMMAND, BHOOK_DIALOG, BHOOK_CANCEL, 0, nullptr);
  }
  static std::string Text(CDialog& dialog, int32_t id) {
    // A missing text buffer reads as an empty string, which the callers treat as nothing shown.
    const char* text = dialog.GetTextBuffer(id, 0);
    return text ? text : "";
  }

  bool m_Cancel;
  int m_Frames = 0;
  std::string m_Text, m_File, m_Site;
  std::vector<std::string> m_Rates;
  // -1 marks range and value as never read; the success test expects them overwritten with values
  // of 0 or more.
  int32_t m_First = -1, m_Last = -1, m_Value = -1;
};

class InstallHookTest : public InstallTest {
 protected:
  void SetUp() override {
    InstallTest::SetUp();
    m_pRuntime = std::make_unique<CProgramRuntime>();
    // Load must return 1 for the resources to be usable; the hook gets them on the next line.
    ASSERT_EQ(m_Resources.Load((std::string(VORRIN_TEST_DATA_DIR) + "/install/hook.xrs").c_str()), 1);
    BSetInstallerResources(&m_Resources);
    // The restart flag is global, so it is reset before each test checks it.
    BSetRestartFlag(INSTALLER_RESTART_NONE);
    UseServerList();
    ASSERT_TRUE(m_Ftp.Start());
    Serve(m_Ftp.Root());
  }
  void TearDown() override {
    // Resources are detached from the installer before they are freed. Items are removed from the
    // list, then deleted through m_Owned, which holds every item AddItem made.
    BSetInstallerResources(nullptr);
    m_Items.KillAll();
    for (SFVersionDownloadItem* item : m_Owned) delete item;
    m_Resources.Free();
    m_pRuntime.reset();
    InstallTest::TearDown();
  }
  // A packed file of the server as the updater lists it.
  void AddItem(const std::string& packed, const std::string& normal, const std::string& served) {
    auto* item = new SFVersionDownloadItem;
    item->SetPackedName(packed.c_str());
    item->SetNormName(normal.c_str());
    // Size and CRC are taken from the served file, so a normal download passes the hook's check.
    // The third test flips a CRC bit to make it fail.
    const std::string bytes = ReadWholeFile(ServerFile(served));
    item->m_PackedSize = static_cast<uint32_t>(bytes.size());
    item->m_PackedCRC = PackageCrcOf(bytes);
    m_Owned.push_back(item);
    m_Items.InsertLast(item);
  }
  static uint32_t PackageCrcOf(const std::string& bytes) {
    uint32_t crc = 0;
    xCalcCRC(bytes.data(), static_cast<uint32_t>(bytes.size()), &crc, XCRC_POLY);
    return crc;
  }
  CFVModuleHandler& Sites() {
    // The local site is added on the first call only. Later calls return the same list, whose site
    // name carries the port that the watch expects on the dialog.
    if (!m_Sites.GetFtpSiteList()->GetNumNodes())
      m_Sites.AddFtpSite(("ftp://127.0.0.1:" + std::to_string(m_Ftp.Port())).c_str(), "anonymous", "guest", "", -1, -1);
    return m_Sites;
  }

  std::unique_ptr<CProgramRuntime> m_pRuntime;
  CResData m_Resources;
  CVsftpdPeer m_Ftp;
  CFVModuleHandler m_Sites;
  CLList m_Items;
  std::vector<SFVersionDownloadItem*> m_Owned;
};
}  // namespace

TEST_F(InstallHookTest, EveryFileArrivesUnderTheDialog) {
  AddItem("kavo.so.bos", "kavo.so", "kavo.so.bos");
  AddItem(Package("Roulette"), "", Package("Roulette"));
  CDialogWatch watch(false);
  int32_t stop = 0;
  EXPECT_EQ(BInstallerDownloadHook(&m_Items, Sites().GetFtpSiteList(), &stop), 1);
  EXPECT_EQ(stop, 0);
  EXPECT_EQ(BGetRestartFlag(), INSTALLER_RESTART_NONE);
  EXPECT_EQ(ReadWholeFile(Local("kavo.so.bos")), ReadWholeFile(ServerFile("kavo.so.bos")));
  EXPECT_EQ(ReadWholeFile(Local(Package("Roulette"))), ReadWholeFile(ServerFile(Package("Roulette"))));
  EXPECT_EQ(xWinCtrl()->FindWindow(BHOOK_DIALOG), nullptr) << "the dialog is gone";
  ASSERT_GT(watch.m_Frames, 0);
  EXPECT_EQ(watch.m_Text, "Updating the installer...");
  EXPECT_EQ(watch.m_First, 0);
  // The bar's range runs from 0 to the sum of both packed sizes, not per file.
  EXPECT_EQ(static_cast<uint32_t>(watch.m_Last),
            fs::file_size(ServerFile("kavo.so.bos")) + fs::file_size(ServerFile(Package("Roulette"))));
  EXPECT_GE(watch.m_Value, 0);
  // A fast transfer may end between two frames; the stalled one below always shows its file.
  if (!watch.m_File.empty()) {
    EXPECT_TRUE(watch.m_File == "kavo.so.bos" || watch.m_File == Package("Roulette")) << watch.m_File;
  }
  EXPECT_EQ(watch.m_Site, "ftp://127.0.0.1:" + std::to_string(m_Ftp.Port())) << "the site with its port";
  ASSERT_FALSE(watch.m_Rates.empty());
  for (const std::string& rate : watch.m_Rates) EXPECT_NE(rate.find(" KB/s"), std::string::npos) << "[" << rate << "]";
}

// The file stalls (pyftpdlib's fault file): only the player's cancel ends the transfer.
TEST_F(InstallHookTest, TheCancelButtonStopsIt) {
  CPyFtpPeer stalling;
  ASSERT_TRUE(stalling.Start());
  fs::create_directories(stalling.Root() + "/modules");
  WriteWholeFile(stalling.Root() + "/modules/stall-data-9-slow.bos", ReadWholeFile(ServerFile(Package("Roulette"))));
  // A site list of its own, so only the stalling server is asked.
  CFVModuleHandler sites;
  sites.AddFtpSite(("ftp://127.0.0.1:" + std::to_string(stalling.Port())).c_str(), "anonymous", "guest", "", -1, -1);
  AddItem("modules/stall-data-9-slow.bos", "slow.so", Package("Roulette"));
  CDialogWatch watch(true);
  int32_t stop = 0;
  // A cancel looks like a failure to the caller: result 0, stop set to 1 and restart flag FAILED.
  EXPECT_EQ(BInstallerDownloadHook(&m_Items, sites.GetFtpSiteList(), &stop), 0);
  EXPECT_EQ(stop, 1);
  EXPECT_EQ(BGetRestartFlag(), INSTALLER_RESTART_FAILED);
  EXPECT_EQ(watch.m_File, "modules/stall-data-9-slow.bos");
  EXPECT_EQ(xWinCtrl()->FindWindow(BHOOK_DIALOG), nullptr);
}

TEST_F(InstallHookTest, AFailedSetAndARefusedSite) {
  AddItem("kavo.so.bos", "kavo.so", "kavo.so.bos");
  // Flipping the lowest CRC bit makes every fetched copy fail the check, so the hook tries all its
  // rounds and gives up.
  static_cast<SFVersionDownloadItem*>(m_Items.HeadNode()->m_pData)->m_PackedCRC ^= 1;
  int32_t stop = 0;
  EXPECT_EQ(BInstallerDownloadHook(&m_Items, Sites().GetFtpSiteList(), &stop), 0);
  EXPECT_EQ(stop, 1);
  EXPECT_EQ(BGetRestartFlag(), INSTALLER_RESTART_FAILED);
  EXPECT_EQ(CountOf(m_Ftp.Commands(), "RETR kavo.so.bos"), 3) << "three rounds";

  // A site the module list refuses (no sub-folder) ends the hook before anything is fetched.
  BSetRestartFlag(INSTALLER_RESTART_NONE);
  CLList sites;
  SFVFtpSite refused;
  refused.m_pSiteName = xStrdup("ftp://127.0.0.1");
  sites.InsertLast(&refused);
  stop = 0;
  // A refused site differs from a failed set: result 0, but stop stays 0 and the restart flag is
  // left at NONE.
  EXPECT_EQ(BInstallerDownloadHook(&m_Items, &sites, &stop), 0);
  EXPECT_EQ(stop, 0);
  EXPECT_EQ(BGetRestartFlag(), INSTALLER_RESTART_NONE);
  sites.KillAll();
  // Without the installer's resources the files come all the same, unseen.
  BSetInstallerResources(nullptr);
  // XOR with 1 a second time restores the CRC that AddItem computed, so this run can succeed.
  static_cast<SFVersionDownloadItem*>(m_Items.HeadNode()->m_pData)->m_PackedCRC ^= 1;
  // With no resources set, no dialog is shown, yet the hook still returns 1 and writes the file.
  EXPECT_EQ(BInstallerDownloadHook(&m_Items, Sites().GetFtpSiteList(), &stop), 1);
  EXPECT_EQ(ReadWholeFile(Local("kavo.so.bos")), ReadWholeFile(ServerFile("kavo.so.bos")));
}
