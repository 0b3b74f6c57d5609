// Every message and question of the installer as the shipped script draws it in the installer's
// window (350 x 456, smaller than its 640 x 480 picture): whole inside the window, and each button
// answering a click at the place it is drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/updater/fversiondownloaditem.h"
#include "install/engine/downloadhook.h"
#include "maindialogfixture.h"
#include "ostrel/controls/controlbase.h"
#include "platform/display/headless.h"
#include "support/controlreaders.h"
#include "support/httppeers.h"

namespace {
constexpr int32_t kModals[] = {210, QUIT_WORK_DIALOG, 230, 231, 232, 233, 234, 235, 236, 237, 238,
                               INSTALLED_AGAIN_DIALOG, INSTALLED_FIRST_DIALOG};
constexpr int32_t kButtons[] = {MAIN_OK, MAIN_CANCEL, QUIT_WEB_LINK};

// The control rectangles of the shown dialog that leave the window's client area.
std::vector<std::string> OutsideTheWindow(CDialog& dialog, int32_t width, int32_t height) {
  std::vector<std::string> outside;
  const CRect frame = dialog.GetRect();
  if (frame.left < 0 || frame.top < 0 || frame.right >= width || frame.bottom >= height)
    outside.push_back("the dialog " + std::to_string(frame.left) + ".." + std::to_string(frame.right));
  for (int32_t id = 0; id < 2000; ++id) {
    CControlBase* c = dialog.GetCtrl(id);
    if (!c || c->GetState() == XGUI_HIDDEN) continue;
    const CRect r = c->ScreenRect();
    if (r.left < 0 || r.top < 0 || r.right >= width || r.bottom >= height)
      outside.push_back("control " + std::to_string(id) + " at " + std::to_string(r.left) + ".." +
                        std::to_string(r.right));
  }
  return outside;
}

TEST_F(MainDialog, EveryDialogLiesInsideTheWindowAndItsButtonsAnswerClicks) {
  Make();
  RunToWaiting();
  int32_t width = 0, height = 0;
  Display().GetClientSize(width, height);
  ASSERT_EQ(width, INSTALLER_WINDOW_WIDTH);
  ASSERT_EQ(height, INSTALLER_WINDOW_HEIGHT);
  const std::string text = "Incorrect checksum when downloading modules/BlackjackSuperSeven.bos";
  for (const int32_t dialog : kModals) {
    for (const int32_t button : kButtons) {
      SCOPED_TRACE("dialog " + std::to_string(dialog) + ", button " + std::to_string(button));
      CDialog probe;
      ASSERT_EQ(probe.Create(BGetInstallerResources(), dialog, nullptr, 0, nullptr), 1);
      const bool has = probe.GetCtrl(button) != nullptr;
      probe.Destroy();
      if (!has) continue;
      std::vector<std::string> outside;
      Autopilot()
          .Do(dialog, [&](CDialog& d) { outside = OutsideTheWindow(d, width, height); }, "measure")
          .Click(dialog, button);
      EXPECT_EQ(m_pDialog->WaitModal("Setup error", text.c_str(), dialog, 0), button);
      EXPECT_EQ(outside, std::vector<std::string>{});
    }
  }
}

// The self-update's progress dialog, shown while the installer fetches its own files: inside the
// window, its Cancel reached by a click.
TEST_F(MainDialog, TheSelfUpdateDialogLiesInsideTheWindowAndCancels) {
  int32_t width = 0, height = 0;
  Display().GetClientSize(width, height);
  CLList items, sites;
  SFVersionDownloadItem item;
  item.SetPackedName("install.so.bos");
  item.m_PackedCRC = 1;
  item.m_PackedSize = 1000;
  items.InsertLast(&item);
  CFVModuleHandler handler;
  // A site that takes the connection and never answers: the dialog stays until cancelled.
  CPeerProcess silent;
  const uint16_t port = FreeLoopbackPort();
  ASSERT_TRUE(silent.Start({"python3", "-c",
                            "import socket,time\ns=socket.socket();s.bind(('127.0.0.1'," + std::to_string(port) +
                                "));s.listen(4)\nc=[]\nwhile True: c.append(s.accept())"},
                           m_Folder.File("silent.log")));
  ASSERT_TRUE(WaitForPort(port, silent));
  handler.AddFtpSite(("ftp://127.0.0.1:" + std::to_string(port)).c_str(), "anonymous", "guest", "", -1, -1);
  std::vector<std::string> outside;
  Autopilot()
      .Do(BHOOK_DIALOG, [&](CDialog& d) { outside = OutsideTheWindow(d, width, height); }, "measure")
      .Click(BHOOK_DIALOG, BHOOK_CANCEL);
  int32_t stop = 0;
  EXPECT_EQ(BInstallerDownloadHook(&items, handler.GetFtpSiteList(), &stop), 0);
  EXPECT_EQ(stop, 1) << "cancelled";
  EXPECT_EQ(outside, std::vector<std::string>{});
}
}  // namespace
