/*
 * Tests the shell layer: Windows-style command-line splitting, xExecuteFile, xShowURL with its
 * browser fall-backs and its report of failed addresses, Start menu folders, and shortcut names
 * that map onto .desktop entries. Most tests install a CLaunchRecorder and read the argument list
 * of each launch from m_Started; they mark commands as unavailable through m_Missing. Tests that
 * start real programs use sysservices_child, whose "args" mode writes its further arguments one
 * per line into the named file, and wait for that file. CWorkingDir and environment variables
 * steer where the code looks.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/system/folders.h"
#include "ostrel/system/shell.h"
#include "platform/modules/modules.h"
#include "platform/shell/cmdline.h"
#include "platform/shell/desktopentry.h"
#include "platform/shell/launcher.h"
#include "platform/shell/launchrecorder.h"
#include "support/childprocesses.h"
#include "support/tempdir.h"

namespace {
using TArgs = std::vector<std::string>;

// The file a started program writes, once it is there whole.
std::string AwaitFile(const std::string& path) {
  // Polls every 5 ms for up to ten seconds until the file exists, then reads it whether or not it
  // appeared.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return ReadWholeFile(path);
}
}  // namespace

// The examples of Microsoft's description of how the C runtime parses a command line.
TEST(CommandLine, SplitsAsTheWindowsRuntimeDoes) {
  // Traced: backslashes are literal unless a quote follows them. 2n backslashes before a quote
  // give n backslashes and toggle quoting; 2n+1 give n backslashes and a literal quote. Inside
  // quotes, "" gives one quote and stays quoted, which is why "c d" joins the last argument. Runs
  // of spaces and tabs separate arguments, "" alone is an empty argument, and empty text gives
  // none.
  const struct {
    const char* text;
    TArgs args;
  } cases[] = {
      {R"("abc" d e)", {"abc", "d", "e"}},
      {R"(a\\b d"e f"g h)", {R"(a\\b)", "de fg", "h"}},
      {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
      {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
      {R"(a"b"" c d)", {R"(ab" c d)"}},
      {R"("ab\"c" "\\" d)", {R"(ab"c)", R"(\)", "d"}},
      {"  lead\tand  trail  ", {"lead", "and", "trail"}},
      {R"("" x "")", {"", "x", ""}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlatformSplitCommandLine(c.text), c.args) << c.text;
  // A null command line gives an empty list.
  EXPECT_TRUE(PlatformSplitCommandLine(nullptr).empty());
}

TEST(ExecuteFile, StartsARealProgramWithItsQuotedArguments) {
  CTempDir dir;
  const std::string out = dir.File("args.txt");
  // $HOME;rm arrives as written, so no shell expands the parameters. a\\\"b arrives as a\"b, and
  // "it's" loses its quotes.
  const std::string params = "args \"" + out + R"(" "two words" a\\\"b $HOME;rm "it's")";
  ASSERT_EQ(xExecuteFile((PlatformProgramFolder() + "/sysservices_child").c_str(), params.c_str()), 0);
  EXPECT_EQ(AwaitFile(out), "two words\na\\\"b\n$HOME;rm\nit's\n");
}

TEST(ExecuteFile, ExeNamesAreProgramsInTheWorkingFolder) {
  CTempDir dir;
  // The link is named "helper", yet "Helper.exe" finds it: case is ignored, ".exe" is dropped and
  // the search is in the working folder. Missing, empty and null names give -1.
  std::filesystem::create_symlink(PlatformProgramFolder() + "/sysservices_child", dir.File("helper"));
  CWorkingDir here(dir.Path());
  ASSERT_EQ(xExecuteFile("Helper.exe", "args out.txt 7"), 0);
  EXPECT_EQ(AwaitFile(dir.File("out.txt")), "7\n");
  EXPECT_EQ(xExecuteFile("missing.exe", ""), -1);
  EXPECT_EQ(xExecuteFile("", ""), -1);
  EXPECT_EQ(xExecuteFile(nullptr, nullptr), -1);
}

TEST(ExecuteFile, DocumentsAndAddressesGoToTheDesktopOpener) {
  CTempDir dir;
  // "readme.txt" reaches the opener under its name on disk, "Readme.TXT", and the parameters are
  // not passed on. Addresses go through unchanged. With xdg-open marked missing, the start fails
  // with -1.
  WriteWholeFile(dir.File("Readme.TXT"), "x");
  // Executable but no program: documents on Windows-formatted media look like this.
  WriteWholeFile(dir.File("notes.htm"), "<html>");
  std::filesystem::permissions(dir.File("notes.htm"), std::filesystem::perms::owner_all);
  CWorkingDir here(dir.Path());
  CLaunchRecorder launcher;
  EXPECT_EQ(xExecuteFile("readme.txt", "ignored"), 0);
  EXPECT_EQ(xExecuteFile("notes.htm", ""), 0);
  EXPECT_EQ(xExecuteFile("mailto:player@example.com", ""), 0);
  EXPECT_EQ(launcher.m_Started, (std::vector<TArgs>{{"xdg-open", "Readme.TXT"},
                                                    {"xdg-open", "notes.htm"},
                                                    {"xdg-open", "mailto:player@example.com"}}));
  launcher.m_Missing.insert("xdg-open");
  EXPECT_EQ(xExecuteFile("readme.txt", ""), -1);
}

TEST(ShowURL, AddressesAreOneArgumentAndDotBackslashIsTheWorkingFolder) {
  CTempDir dir;
  std::filesystem::create_directory(dir.File("Help"));
  WriteWholeFile(dir.File("Help/License.htm"), "<HTML>");
  CWorkingDir here(dir.Path());
  CLaunchRecorder launcher;
  // The whole address reaches xdg-open as one argument, with its ampersands, semicolon and
  // back-quotes untouched.
  const std::string hostile = "http://example.com/?a=1&b=2;reboot $(id) `x`";
  EXPECT_EQ(xShowURL(hostile.c_str()), 1);
  EXPECT_EQ(xShowURL(".\\help\\license.htm"), 1);
  // ".\help\license.htm" is resolved against the working folder, with each part matched
  // case-insensitively to the disk, giving Help/License.htm.
  const std::string here_ = std::filesystem::current_path().string();
  EXPECT_EQ(launcher.m_Started,
            (std::vector<TArgs>{{"xdg-open", hostile}, {"xdg-open", here_ + "/Help/License.htm"}}));
  // Null and empty addresses answer 0.
  EXPECT_EQ(xShowURL(nullptr), 0);
  EXPECT_EQ(xShowURL(""), 0);
}

TEST(ShowURL, FallsBackToTheBrowsersOfTheEnvironment) {
  CLaunchRecorder launcher;
  launcher.m_Missing = {"xdg-open", "firefox"};
  // xdg-open is tried first and then each BROWSER entry in turn. %s is replaced by the address,
  // and an entry without it gets the address as its last argument. Trying stops at the first
  // command that is not missing, so the answer is 1.
  setenv("BROWSER", "firefox --new-window %s::lynx", 1);
  EXPECT_EQ(xShowURL("http://vorrin.example/"), 1);
  EXPECT_EQ(launcher.m_Started, (std::vector<TArgs>{{"xdg-open", "http://vorrin.example/"},
                                                    {"firefox", "--new-window", "http://vorrin.example/"},
                                                    {"lynx", "http://vorrin.example/"}}));
  launcher.m_Missing.insert("lynx");
  // When every command is missing, or BROWSER is unset and xdg-open is missing, the answer is 0.
  EXPECT_EQ(xShowURL("http://vorrin.example/"), 0);
  unsetenv("BROWSER");
  EXPECT_EQ(xShowURL("http://vorrin.example/"), 0);
}

namespace {
// A folder put first on PATH for the test's life, holding the scripts it is given.
class CPathFront {
 public:
  // Saves PATH (empty if unset) and puts its own folder in front; the destructor writes the saved
  // value back. m_Dir is declared first, so it exists before the constructor body uses its path.
  CPathFront() : m_Old(getenv("PATH") ? getenv("PATH") : "") { setenv("PATH", (m_Dir.Path() + ":" + m_Old).c_str(), 1); }
  ~CPathFront() { setenv("PATH", m_Old.c_str(), 1); }
  void Script(const std::string& name, const std::string& body) {
    // Each script starts with #!/bin/sh and is given read, write and execute for its owner only.
    WriteWholeFile(m_Dir.File(name), "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(m_Dir.File(name), std::filesystem::perms::owner_all);
  }

 private:
  CTempDir m_Dir;
  std::string m_Old;
};

// Runs the launcher's collection until the condition holds (the child's end takes a moment).
bool ReapUntil(const std::function<bool()>& done) {
  // Each pass calls the launcher's Reap so that ended children are collected. The condition is
  // then checked every 5 ms for up to ten seconds, and false means it never held.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    PlatformLauncher()->Reap();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}
}  // namespace

// The desktop's opener starts but finds no browser: the address is told as one that could not
// be opened once the opener has ended so; one that opened is not.
TEST(ShowURL, AnOpenerThatEndsInFailureIsToldOnceItHasEnded) {
  CPathFront path;
  // The xdg-open found first on PATH exits 3 for any address that contains "fails" and 0 for
  // others. Both xShowURL calls answer 1 because the opener did start, and the failure is known
  // only after it ends.
  path.Script("xdg-open", "case \"$1\" in *fails*) exit 3;; esac; exit 0");
  std::string address;
  EXPECT_EQ(xShowURL("http://vorrin.example/opens"), 1);
  EXPECT_EQ(xShowURL("http://vorrin.example/fails"), 1);
  // Waits until ChildProcessesIn reports no child in the listed states, so both openers have ended
  // and been collected.
  EXPECT_TRUE(ReapUntil([] { return ChildProcessesIn("RSDZ").empty(); }));
  // Exactly one failed address is queued. Taking it empties the queue, so the second take answers
  // 0.
  ASSERT_EQ(xTakeFailedURL(address), 1);
  EXPECT_EQ(address, "http://vorrin.example/fails");
  EXPECT_EQ(xTakeFailedURL(address), 0);
}

namespace {
// A Start menu in a temporary data folder, a program folder with awkward characters, and the
// casino's shortcut in it.
class Shortcuts : public ::testing::Test {
 protected:
  // The Start menu comes from the temporary XDG_DATA_HOME. m_Link is the Windows-style ".lnk" name
  // with backslashes, and m_File is the ".desktop" file the code writes for it.
  void SetUp() override {
    setenv("XDG_DATA_HOME", m_Data.Path().c_str(), 1);
    char menu[XMAX_PATH];
    ASSERT_EQ(xGetStartMenuForUser(menu), 1);
    m_Menu = menu;
    m_Link = m_Menu + "\\Vorrin\\Vorrin Casino.lnk";
    m_File = m_Menu + "/Vorrin/Vorrin Casino.desktop";
  }

  void Write(const std::string& text) {
    std::filesystem::create_directories(m_Menu + "/Vorrin");
    WriteWholeFile(m_File, text);
  }
  // Gives the first Exec argument of the entry on disk, "(none)" when it cannot be loaded, or ""
  // when Exec is empty.
  std::string Target() {
    CDesktopEntry e;
    if (!e.Load(m_File)) return "(none)";
    TArgs args = e.ExecArgs();
    return args.empty() ? "" : args[0];
  }

  CTempDir m_Data;
  std::string m_Menu, m_Link, m_File;
  // Quote, dollar, space and percent in the folder test Exec quoting. m_Data is declared earlier,
  // so its Path() is ready when this initialiser runs.
  const std::string m_Folder = m_Data.Path() + "/Vorrin \"Casino\" $5 100%";
};

enum EState { NONE, POINTS, ELSEWHERE, DAMAGED };
}  // namespace

// Traced from the table: CHECK never writes. It answers ALREADY_POINTS for the same target, DONE
// for a different one, and FAILED when the entry is missing or damaged. UPDATE needs a readable
// entry. CREATE_OR_UPDATE makes one or replaces even a damaged one.
TEST_F(Shortcuts, FlagsAndResultsForEveryStartingState) {
  const std::string casino = m_Folder + "/casino";
  const struct {
    EState before;
    eShortCutFlags flags;
    eShortReturnFlags result;
    EState after;
  } cases[] = {
      {NONE, SHORTCUT_CHECK, SHORTCUT_FAILED, NONE},
      {NONE, SHORTCUT_UPDATE, SHORTCUT_FAILED, NONE},
      {NONE, SHORTCUT_CREATE_OR_UPDATE, SHORTCUT_DONE, POINTS},
      {POINTS, SHORTCUT_CHECK, SHORTCUT_ALREADY_POINTS, POINTS},
      {POINTS, SHORTCUT_UPDATE, SHORTCUT_DONE, POINTS},
      {POINTS, SHORTCUT_CREATE_OR_UPDATE, SHORTCUT_DONE, POINTS},
      {ELSEWHERE, SHORTCUT_CHECK, SHORTCUT_DONE, ELSEWHERE},
      {ELSEWHERE, SHORTCUT_UPDATE, SHORTCUT_DONE, POINTS},
      {ELSEWHERE, SHORTCUT_CREATE_OR_UPDATE, SHORTCUT_DONE, POINTS},
      {DAMAGED, SHORTCUT_CHECK, SHORTCUT_FAILED, DAMAGED},
      {DAMAGED, SHORTCUT_UPDATE, SHORTCUT_FAILED, DAMAGED},
      {DAMAGED, SHORTCUT_CREATE_OR_UPDATE, SHORTCUT_DONE, POINTS},
  };
  // The pointing entry is built through CDesktopEntry, so its Exec quoting is the code's own. Its
  // extra "--lobby" argument still counts as pointing.
  CDesktopEntry made;
  made.Parse("[Desktop Entry]\nType=Application\nName=Casino\n");
  made.SetExec({casino, "--lobby"});
  const std::string pointing = made.Text();
  const std::string elsewhere = "[Desktop Entry]\nType=Application\nName=Casino\nExec=/usr/bin/casino-old %U\n";
  for (const auto& c : cases) {
    std::filesystem::remove(m_File);
    if (c.before == POINTS) Write(pointing);
    if (c.before == ELSEWHERE) Write(elsewhere);
    if (c.before == DAMAGED) Write("not a desktop entry\n");
    const std::string old = ReadWholeFile(m_File);
    SCOPED_TRACE(::testing::Message() << "state " << c.before << " flags " << c.flags);
    EXPECT_EQ(xCreteOrUpdate_ShortCut(m_Link.c_str(), m_Folder.c_str(), "casino.exe", c.flags), c.result);
    switch (c.after) {
      case NONE: EXPECT_FALSE(std::filesystem::exists(m_File)); break;
      case POINTS: EXPECT_EQ(Target(), casino); break;
      case ELSEWHERE:
      case DAMAGED: EXPECT_EQ(ReadWholeFile(m_File), old); break;
    }
    // An entry that already points is left byte for byte, even under UPDATE, so its "--lobby"
    // survives.
    if (c.before == POINTS) {
      EXPECT_EQ(ReadWholeFile(m_File), old) << "a shortcut in place is left alone";
    }
  }
}

// An update replaces Exec with the bare program and Path with the folder. It keeps the comment,
// Icon and the other group as they were.
TEST_F(Shortcuts, UpdatesKeepWhatTheyDoNotTouch) {
  Write("# made by hand\n[Desktop Entry]\nName=Vorrin Casino\nIcon=vorrin\nExec=/old/lobby\nPath=/old\n"
        "[Desktop Action Lobby]\nExec=/old/lobby --now\n");
  ASSERT_EQ(xCreteOrUpdate_ShortCut(m_Link.c_str(), m_Folder.c_str(), "casino.exe", SHORTCUT_UPDATE), SHORTCUT_DONE);
  CDesktopEntry e;
  ASSERT_TRUE(e.Load(m_File));
  std::string v;
  EXPECT_TRUE(e.Get("Icon", v) && v == "vorrin");
  EXPECT_TRUE(e.Get("Path", v) && v == m_Folder);
  EXPECT_EQ(e.ExecArgs(), (TArgs{m_Folder + "/casino"}));
  EXPECT_NE(ReadWholeFile(m_File).find("# made by hand\n"), std::string::npos);
  EXPECT_NE(ReadWholeFile(m_File).find("[Desktop Action Lobby]\nExec=/old/lobby --now\n"), std::string::npos);
  // The entry's own name (as the setup program logs it) names the same entry.
  const std::string entryName = m_Link.substr(0, m_Link.size() - 4) + ".desktop";
  ASSERT_EQ(xCreteOrUpdate_ShortCut(entryName.c_str(), "/opt/other", "install.exe", SHORTCUT_UPDATE), SHORTCUT_DONE);
  EXPECT_EQ(Target(), "/opt/other/install");
  EXPECT_FALSE(std::filesystem::exists(m_File + ".desktop"));
}

// A new entry has these keys in this order, with the program path quoted in Exec.
TEST_F(Shortcuts, NewShortcutsAreCompleteEntries) {
  const std::string link = m_Menu + "\\Vorrin\\Vorrin Casino Installer.lnk";
  ASSERT_EQ(xCreteOrUpdate_ShortCut(link.c_str(), "/opt/vorrin", "install.exe", SHORTCUT_CREATE_OR_UPDATE),
            SHORTCUT_DONE);
  EXPECT_EQ(ReadWholeFile(m_Menu + "/Vorrin/Vorrin Casino Installer.desktop"),
            "[Desktop Entry]\nVersion=1.0\nName=Vorrin Casino Installer\nType=Application\nTerminal=false\n"
            "Exec=\"/opt/vorrin/install\"\nPath=/opt/vorrin\n");
  // A program name inside a folder name does not count as pointing at it.
  EXPECT_EQ(xCreteOrUpdate_ShortCut(link.c_str(), "/opt/install", "vorrin.exe", SHORTCUT_CHECK), SHORTCUT_DONE);
  // CHECK compares only the program name, case-insensitively, and not the folder. INSTALL.EXE
  // under /elsewhere still points, while vorrin.exe under /opt/install does not.
  EXPECT_EQ(xCreteOrUpdate_ShortCut(link.c_str(), "/elsewhere", "INSTALL.EXE", SHORTCUT_CHECK),
            SHORTCUT_ALREADY_POINTS);
  // A document opens through the desktop's opener.
  ASSERT_EQ(xCreteOrUpdate_ShortCut(link.c_str(), "/opt/vorrin", "help\\index.htm", SHORTCUT_UPDATE), SHORTCUT_DONE);
  CDesktopEntry e;
  ASSERT_TRUE(e.Load(m_Menu + "/Vorrin/Vorrin Casino Installer.desktop"));
  // Backslashes in the document name become '/' under the folder, and xdg-open comes first.
  EXPECT_EQ(e.ExecArgs(), (TArgs{"xdg-open", "/opt/vorrin/help/index.htm"}));
  EXPECT_EQ(xCreteOrUpdate_ShortCut(link.c_str(), "/x", "HELP\\INDEX.HTM", SHORTCUT_CHECK), SHORTCUT_ALREADY_POINTS);
  // A null link name fails.
  EXPECT_EQ(xCreteOrUpdate_ShortCut(nullptr, "/x", "a.exe", SHORTCUT_CHECK), SHORTCUT_FAILED);
}

// XDG_DATA_HOME names a folder that does not exist yet. The user menu is its "applications"
// folder, created on demand. The relative XDG_DATA_DIRS entry is skipped, and the first absolute
// one gives the all-users menu.
TEST(StartMenu, FoldersFollowTheDesktopRules) {
  CTempDir data;
  setenv("XDG_DATA_HOME", (data.Path() + "/fresh").c_str(), 1);
  setenv("XDG_DATA_DIRS", "relative/ignored:/opt/share:/usr/share", 1);
  char path[XMAX_PATH];
  ASSERT_EQ(xGetStartMenuForUser(path), 1);
  EXPECT_EQ(std::string(path), data.Path() + "/fresh/applications");
  EXPECT_TRUE(std::filesystem::is_directory(path)) << "made when missing";
  ASSERT_EQ(xGetStartMenuForAllUsers(path), 1);
  EXPECT_STREQ(path, "/opt/share/applications");
  // A path longer than XMAX_PATH fails instead of being cut, and a null buffer fails.
  setenv("XDG_DATA_HOME", ("/" + std::string(XMAX_PATH, 'x')).c_str(), 1);
  EXPECT_EQ(xGetStartMenuForUser(path), 0) << "a path that does not fit is not cut";
  EXPECT_EQ(xGetStartMenuForAllUsers(nullptr), 0);
}

TEST(DesktopEntry, ExecQuotingRoundTrips) {
  CDesktopEntry e;
  ASSERT_TRUE(e.Parse("[Desktop Entry]\n"));
  const TArgs args{"/a b/\"c\"", "$HOME", "`x`", "back\\slash", "100%", "new\nline", " lead"};
  e.SetExec(args);
  CDesktopEntry again;
  ASSERT_TRUE(again.Parse(e.Text()));
  EXPECT_EQ(again.ExecArgs(), args);
  // The four backslashes the desktop rules ask for a literal one in a quoted argument.
  EXPECT_NE(e.Text().find("\"back\\\\\\\\slash\""), std::string::npos) << e.Text();
  // Only the [Desktop Entry] group counts, and spaces around '=' are allowed. The field codes %f
  // and %U are dropped, and %% becomes %.
  ASSERT_TRUE(again.Parse("[Other]\nExec=no\n[Desktop Entry]\nExec = prog %f --x=%% \"two words\" %U\n"));
  EXPECT_EQ(again.ExecArgs(), (TArgs{"prog", "--x=%", "two words"}));
  // Text with no [Desktop Entry] group does not parse.
  EXPECT_FALSE(again.Parse("Exec=prog\n"));
  // An indented group header is one all the same: new keys go into it.
  ASSERT_TRUE(again.Parse("X=1\n  [Desktop Entry]\nName=a\n"));
  again.SetExec({"b"});
  // The new Exec goes at the end of the indented group, and every other line, indentation
  // included, stays as it was.
  EXPECT_EQ(again.Text(), "X=1\n  [Desktop Entry]\nName=a\nExec=\"b\"\n");
}
