// The installer's own shortcut under a temporary desktop (XDG_DATA_HOME inside the test's folder,
// XDG_DATA_DIRS set here), with the casino's entry as the setup program makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "install/engine/bexception.h"
#include "install/log/installershortcut.h"
#include "install/log/installlog.h"
#include "ostrel/system/shell.h"
#include "platform/shell/desktopentry.h"
#include "install/xdgdatadirs.h"
#include "support/clientfixture.h"

namespace {
namespace fs = std::filesystem;

class InstallerShortcut : public CClientTest {
 protected:
  void SetUp() override {
    CClientTest::SetUp();
    m_pDataDirs = std::make_unique<CXdgDataDirs>(m_Folder.File("system"));
    fs::create_directories(m_UserMenu);
    fs::create_directories(m_AllMenu);
  }
  void TearDown() override {
    m_pDataDirs.reset();
    CClientTest::TearDown();
  }
  // The casino's entry in a menu folder and the log that records it.
  std::string CasinoEntry(const std::string& menu) {
    const std::string link = menu + "/Vorrin Casino.lnk";
    EXPECT_EQ(xCreteOrUpdate_ShortCut(link.c_str(), m_Folder.Path().c_str(), "casino.exe", SHORTCUT_CREATE_OR_UPDATE),
              SHORTCUT_DONE);
    return link;
  }
  void WriteLog(const std::string& lines) {
    m_Folder.Write(INSTALL_LOG_FILE, "Source: /media/cd/setup\r\nVorrinCasinoName: Vorrin Casino\r\n" + lines);
  }
  static std::string Thrown(void (*step)() = BMakeInstallerShortcut) {
    try {
      step();
    } catch (BException* e) {
      const std::string text = e->GetMessage();
      delete e;
      return text;
    }
    return "";
  }
  int32_t LoggedLinks() {
    InstalLog log;
    EXPECT_EQ(log.Load(), 1);
    return log.GetEntryCount(INSTALL_LOG_SHELL_LINK);
  }

  std::string m_UserMenu = m_Folder.DataHome() + "/applications";
  std::string m_AllMenu = m_Folder.File("system/applications");
  std::unique_ptr<CXdgDataDirs> m_pDataDirs;
};

TEST_F(InstallerShortcut, MadeOnceBesideTheCasinosAndLogged) {
  const std::string casino = CasinoEntry(m_UserMenu);
  WriteLog("Shell Link: " + casino + "\r\n");
  EXPECT_EQ(Thrown(), "");
  const std::string made = m_UserMenu + "/Vorrin Casino Installer.desktop";
  CDesktopEntry entry;
  ASSERT_TRUE(entry.Load(made));
  ASSERT_FALSE(entry.ExecArgs().empty());
  EXPECT_EQ(entry.ExecArgs()[0], m_Folder.Path() + "/install");
  EXPECT_EQ(LoggedLinks(), 2);
  // The second run ends on the installer's entry and makes nothing.
  EXPECT_EQ(Thrown(), "");
  EXPECT_EQ(LoggedLinks(), 2);
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(m_UserMenu)) entries += e.path().extension() == ".desktop";
  EXPECT_EQ(entries, 2u);
}

TEST_F(InstallerShortcut, OnlyShortcutsInTheStartMenusCount) {
  const std::string elsewhere = m_Folder.File("elsewhere");
  fs::create_directories(elsewhere);
  WriteLog("Shell Link: " + CasinoEntry(elsewhere) + "\r\n");
  EXPECT_EQ(Thrown(), "");
  EXPECT_EQ(LoggedLinks(), 1);
  EXPECT_FALSE(fs::exists(elsewhere + "/Vorrin Casino Installer.desktop"));
  // The all-users menu counts, with either separator in the log.
  std::string path = CasinoEntry(m_AllMenu);
  std::replace(path.begin(), path.end(), '/', '\\');
  WriteLog("Shell Link: " + path + "\r\n");
  EXPECT_EQ(Thrown(), "");
  EXPECT_TRUE(fs::exists(m_AllMenu + "/Vorrin Casino Installer.desktop"));
}

TEST_F(InstallerShortcut, LogsThatCannotServe) {
  EXPECT_EQ(Thrown(), "Can't open install.log");
  WriteLog("File: casino\r\n");
  EXPECT_EQ(Thrown(), "FixupOurShortCut Can't fixup ICON for NT 3.51");
}

TEST_F(InstallerShortcut, TheCasinosShortcutsArePointedAtTheCasinoProgram) {
  // The setup program's entry, pointing at the setup program on its medium.
  const std::string old = m_Folder.File("medium");
  fs::create_directories(old);
  const std::string link = m_UserMenu + "/Vorrin Casino.lnk";
  ASSERT_EQ(xCreteOrUpdate_ShortCut(link.c_str(), old.c_str(), "setup.exe", SHORTCUT_CREATE_OR_UPDATE), SHORTCUT_DONE);
  WriteLog("Shell Link: " + link + "\r\nShell Link: " + m_UserMenu + "/Other.lnk\r\n");
  // Without the casino program in the folder nothing is done.
  EXPECT_EQ(Thrown(BFixupOurShortCut), "");
  CDesktopEntry entry;
  ASSERT_TRUE(entry.Load(m_UserMenu + "/Vorrin Casino.desktop"));
  EXPECT_EQ(entry.ExecArgs().at(0), old + "/setup");
  m_Folder.Write("casino", "#!/bin/sh\nexit 0\n");
  fs::permissions(m_Folder.File("casino"), fs::perms::owner_all);
  EXPECT_EQ(Thrown(BFixupOurShortCut), "");
  ASSERT_TRUE(entry.Load(m_UserMenu + "/Vorrin Casino.desktop"));
  EXPECT_EQ(entry.ExecArgs().at(0), m_Folder.Path() + "/casino");
  EXPECT_FALSE(fs::exists(m_UserMenu + "/Other.desktop"));
  // A logged entry that cannot be loaded is an error; logs without what it needs likewise.
  WriteLog("Shell Link: " + m_UserMenu + "/gone/Vorrin Casino.lnk\r\n");
  EXPECT_EQ(Thrown(BFixupOurShortCut), "Error modifying shortcut");
  m_Folder.Write(INSTALL_LOG_FILE, "Shell Link: " + link + "\r\n");
  EXPECT_EQ(Thrown(BFixupOurShortCut), "Can't get VorrinCasinoName: key name in install.log");
  WriteLog("");
  EXPECT_EQ(Thrown(BFixupOurShortCut), "FixupOurShortCut Can't fixup ICON for NT 3.51");
  m_Folder.Remove(INSTALL_LOG_FILE);
  EXPECT_EQ(Thrown(BFixupOurShortCut), "Can't open install.log");
}

// Logs nobody should trust: entries outside the menus, odd casino names, entries that are none or
// too large. Nothing outside the menus is written; what cannot be read is reported, not replaced.
TEST_F(InstallerShortcut, HostileLogsChangeNothingOutsideTheMenus) {
  m_Folder.Write("casino", "#!/bin/sh\nexit 0\n");
  fs::permissions(m_Folder.File("casino"), fs::perms::owner_all);
  const std::string elsewhere = m_Folder.File("elsewhere");
  fs::create_directories(elsewhere);
  const std::string outside = CasinoEntry(elsewhere);
  const std::string before = ReadWholeFile(elsewhere + "/Vorrin Casino.desktop");
  WriteLog("Shell Link: " + outside + "\r\n");
  EXPECT_EQ(Thrown(BFixupOurShortCut), "");
  EXPECT_EQ(ReadWholeFile(elsewhere + "/Vorrin Casino.desktop"), before);
  EXPECT_EQ(Thrown(), "");
  EXPECT_FALSE(fs::exists(elsewhere + "/Vorrin Casino Installer.desktop"));
  // A casino name that climbs out of the menu to that entry; one of 200 characters, which names
  // no entry of the menu.
  const struct {
    std::string m_Name;
    const char* m_Thrown;
  } names[] = {{"../../../elsewhere/Vorrin Casino", ""}, {std::string(200, 'n'), "Error modifying shortcut"}};
  for (const auto& n : names) {
    m_Folder.Write(INSTALL_LOG_FILE, "VorrinCasinoName: " + n.m_Name + "\r\nShell Link: " + m_UserMenu + "/" +
                                         n.m_Name + ".lnk\r\n");
    EXPECT_EQ(Thrown(BFixupOurShortCut), n.m_Thrown) << n.m_Name.size();
    EXPECT_EQ(ReadWholeFile(elsewhere + "/Vorrin Casino.desktop"), before);
  }
  // A file of the menu that is no desktop entry, or one of 2 MB, is reported and left as it is.
  for (const std::string& content : {std::string("no entry at all\n"),
                                     "[Desktop Entry]\nType=Application\nName=" + std::string(2 << 20, 'x') + "\n"}) {
    m_Folder.Write(".local/share/applications/Vorrin Casino.desktop", content);
    WriteLog("Shell Link: " + m_UserMenu + "/Vorrin Casino.lnk\r\n");
    EXPECT_EQ(Thrown(BFixupOurShortCut), "Error modifying shortcut");
    EXPECT_EQ(ReadWholeFile(m_UserMenu + "/Vorrin Casino.desktop"), content);
  }
}

TEST(InstallerShortcutNames, FoldersAndLinkNames) {
  EXPECT_TRUE(BPathInFolder("/a/b/c.desktop", "/a/b"));
  EXPECT_TRUE(BPathInFolder("\\a\\b\\c.lnk", "/a/b/"));
  EXPECT_FALSE(BPathInFolder("/a/bc/d.desktop", "/a/b"));
  EXPECT_FALSE(BPathInFolder("/a/b", "/a/b"));
  EXPECT_FALSE(BPathInFolder("/a/b/c", ""));
  EXPECT_FALSE(BPathInFolder("/a/b/../c.desktop", "/a/b"));
  EXPECT_FALSE(BPathInFolder("\\a\\b\\..\\..\\c.lnk", "/a/b"));
  EXPECT_TRUE(BPathInFolder("/a/b/..c.desktop", "/a/b"));
  EXPECT_TRUE(BPathNamesLink("/m/Vorrin Casino Installer.lnk", INSTALLER_SHORTCUT_NAME));
  EXPECT_TRUE(BPathNamesLink("/m/Vorrin Casino Installer.desktop", INSTALLER_SHORTCUT_NAME));
  EXPECT_FALSE(BPathNamesLink("/m/Vorrin Casino.desktop", INSTALLER_SHORTCUT_NAME));
  EXPECT_TRUE(BPathNamesLink("C:\\Menu\\Vorrin Casino.lnk", "\\Vorrin Casino.lnk"));
  EXPECT_TRUE(BPathNamesLink("/m/Vorrin Casino.desktop", "\\Vorrin Casino.lnk"));
  EXPECT_FALSE(BPathNamesLink("/m/My Vorrin Casino.desktop", "\\Vorrin Casino.lnk"));
}
}  // namespace
