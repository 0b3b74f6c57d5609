// Every file the casino writes from its start to a seated table for fun (the settings, the game
// status and the module lists, the campaign file, the start-up log, the player database, the lock
// files of its runtime folder), each made one the player may not change in turn, then each folder
// it writes to (the program folder, the runtime folder, the settings folder of the registry) made
// read-only and full in turn: every run reaches a seated table, or ends with a message that names
// the file and its cause; none says to install again, which mends none of these.
//
// The damage is real: a file of another user (the test drops its superuser's override of file
// permissions meanwhile, as a player has none), a folder without write permission, a small memory
// file system filled to the last byte and mounted over the folder in a child process of its own.
// The run is the whole client in the test's process (the road's headless twin of the program).
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "casino/connection/messagewindow.h"
#include "casino/lobby/tablecellid.h"
#include "casino/lobby/tableviewbase.h"
#include "casino/mainclient/clientmessage.h"
#include "casino/mainclient/clientresids.h"
#include "casino/mainclient/lobbyids.h"
#include "kavoroad.h"
#include "platform/display/headless.h"
#include "platform/files/fileproblem.h"
#include "roadfixture.h"
#include "support/controlreaders.h"
#include "support/readonlyfile.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;
constexpr int32_t kStartScreen = 4000, kMenuJoin = 910;
constexpr int32_t kWalkBudget = 12000;

// This thread's effective capabilities that let the superuser past file permissions, off (false)
// or back on (true). A player has none of them.
bool PermissionOverrides(bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const uint32_t bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
  data[0].effective = on ? data[0].effective | bits : data[0].effective & ~bits;
  return syscall(SYS_capset, &header, data) == 0;
}

// A file of another user, as a copy left by someone else: the player may read it but neither change
// it nor replace it. Its folder becomes one every user may add files to but not replace another's
// in (as /tmp is), so his own files there are his as before. Made as the test's superuser, then
// the overrides dropped; all back when it ends. A folder that must stay the player's alone (his
// runtime folder: one another user owns is rightly passed over for the shared /tmp one, where
// every other run of the machine meets it) keeps its owner and mode.
class CAnotherUsersFile {
 public:
  CAnotherUsersFile(std::string path, const std::string& content, bool shareFolder = true)
      : m_Path(std::move(path)) {
    m_Folder = fs::path(m_Path).parent_path().string();
    struct stat folder {};
    if (geteuid() != 0 || stat(m_Folder.c_str(), &folder) != 0) return;
    m_FolderMode = folder.st_mode & 07777;
    m_FolderOwner = folder.st_uid;
    // A file of its own, never a link shared with the build's files.
    const std::string kept = fs::exists(m_Path) ? ReadWholeFile(m_Path) : content;
    fs::remove(m_Path);
    WriteWholeFile(m_Path, kept);
    struct stat file {};
    if (stat(m_Path.c_str(), &file) != 0) return;
    m_FileMode = file.st_mode & 07777;
    m_FileOwner = file.st_uid;
    m_Changed = chown(m_Path.c_str(), kOtherUser, kOtherUser) == 0 && chmod(m_Path.c_str(), 0644) == 0 &&
                (!shareFolder ||
                 (chown(m_Folder.c_str(), kOtherUser, kOtherUser) == 0 && chmod(m_Folder.c_str(), 01777) == 0));
    m_Dropped = m_Changed && PermissionOverrides(false);
  }
  ~CAnotherUsersFile() {
    if (m_Dropped) PermissionOverrides(true);
    if (m_Changed) {
      chown(m_Folder.c_str(), m_FolderOwner, static_cast<gid_t>(-1));
      chmod(m_Folder.c_str(), m_FolderMode);
      if (fs::exists(m_Path)) {
        chown(m_Path.c_str(), m_FileOwner, static_cast<gid_t>(-1));
        chmod(m_Path.c_str(), m_FileMode);
      }
    }
  }
  CAnotherUsersFile(const CAnotherUsersFile&) = delete;
  CAnotherUsersFile& operator=(const CAnotherUsersFile&) = delete;
  bool Made() const { return m_Dropped; }

 private:
  std::string m_Path, m_Folder;
  mode_t m_FolderMode = 0, m_FileMode = 0;
  uid_t m_FolderOwner = 0, m_FileOwner = 0;
  bool m_Changed = false, m_Dropped = false;
};

// What a run came to: seated at the table, and every message the player was shown.
struct SOutcome {
  bool m_Seated = false;
  std::vector<std::string> m_Said;
  std::string m_Note;  // a failure of the walk itself (the child's, where it ran in one)
};

std::string Joined(const SOutcome& o) {
  std::string text = o.m_Seated ? "seated" : "not seated";
  for (const std::string& said : o.m_Said) text += "\n  said: " + said;
  if (!o.m_Note.empty()) text += "\n  note: " + o.m_Note;
  return text;
}

bool NamesACause(const std::string& text) {
  if (text.find(PLATFORM_FILE_NOT_YOURS) != std::string::npos) return true;
  for (EFileProblem p : {EFileProblem::DiskFull, EFileProblem::ReadOnly, EFileProblem::NoPermission,
                         EFileProblem::Missing, EFileProblem::DiskError})
    if (text.find(PlatformFileProblemCause(p)) != std::string::npos) return true;
  return false;
}

// "install the casino again", "install it again": a sentence that asks for a new installation.
bool SendsToANewInstallation(const std::string& text) {
  for (size_t at = text.find("install"); at != std::string::npos; at = text.find("install", at + 1)) {
    const size_t end = text.find_first_of(".\n", at);
    if (text.substr(at, end == std::string::npos ? std::string::npos : end - at).find(" again") != std::string::npos)
      return true;
  }
  return false;
}

// The run passes when it reached its seat or a message named the place (a file, or a file of a
// folder) with its cause; no message may send the player to a new installation.
void ExpectReachedOrTold(const SOutcome& o, const std::string& place) {
  for (const std::string& said : o.m_Said) EXPECT_FALSE(SendsToANewInstallation(said)) << Joined(o);
  bool told = false;
  for (const std::string& said : o.m_Said) told = told || (said.find(place) != std::string::npos && NamesACause(said));
  EXPECT_TRUE(o.m_Seated || told) << place << ": " << Joined(o);
  EXPECT_TRUE(o.m_Note.empty()) << Joined(o);
}

class UnwritableWalk : public CRoadTest {
 protected:
  // The files of the walk that need to be there before it starts to be another user's.
  std::string Full(const std::string& name) const { return fs::canonical(m_Folder.Path()).string() + "/" + name; }

  // The road to a seated table at Blackjack (with the member form of a first start); every notice
  // on the way answered with its OK.
  SOutcome Walk(bool first = true) {
    SOutcome o;
    SetPassBudget(kWalkBudget);
    bool answering = false;
    Pilot().EachPass([&](int32_t) {
      for (const auto& [section, text, ok] : {std::tuple{IDD_CLIENTMSG, IDC_CLIENTMSG_TEXT, IDC_CLIENTMSG_OK},
                                              std::tuple{MESSAGEWINDOW_PLAIN, MESSAGEWINDOW_TEXT, MESSAGEWINDOW_OK}}) {
        if (!IsSectionShown(section)) continue;
        int32_t x = 0, y = 0;
        if (!answering && ControlCentre(section, ok, x, y)) {
          o.m_Said.push_back(ControlText(section, text));
          Pilot().QueueClick(x, y);
          answering = true;
        }
        return;
      }
      answering = false;
    });
    if (first) {
      KavoRoadToTable(Pilot(), 1020);
    } else {
      Pilot()
          .Click(kStartScreen, IDB_FORFUN)
          .When([] { return IsSectionShown(IDD_LOBBY) && !ControlText(IDD_LOBBY, IDC_LOBBY_BALANCE).empty(); }, [] {},
                "the lobby with its balance")
          .Click(IDD_LOBBY, 1020 * 1000)
          .Click(IDD_LOBBY, 1020 * 1000 + kMenuJoin)
          .Click(TABLEVIEW_WINDOW, TableCellId(1, TABLECELL_PART_CREATE));
    }
    Pilot().When(KavoRoadBettingOpen, [&] {
      o.m_Seated = true;
      Pilot().QuitAfter(Pilot().Passes() + 1);
    }, "seated, betting open");
    Pilot().Click(IDD_QUIT_CONFIRM, IDC_LOBBY_OK);
    RunMain();
    for (const std::string& m : Display().SystemMessages()) o.m_Said.push_back(m);
    return o;
  }

  // Walk in a child process whose folder is a memory file system full to the last byte, mounted
  // over it; the outcome, or a note saying why it could not be had (skip: no mount namespace).
  SOutcome WalkOnAFullDisk(const std::string& folder) {
    int channel[2];
    if (pipe(channel) != 0) return {false, {}, "no pipe"};
    // The runtime folder stands apart from the program folder, as on a player's machine.
    const std::string runtime = m_Away.Path() + "/runtime";
    fs::create_directories(runtime);
    const pid_t child = fork();
    if (child == 0) {
      close(channel[0]);
      const auto answer = [&](const SOutcome& o) {
        std::string text = std::string(o.m_Seated ? "1" : "0") + "\x1f" + o.m_Note;
        for (const std::string& s : o.m_Said) text += "\x1f" + s;
        const ssize_t ignored = write(channel[1], text.data(), text.size());
        (void)ignored;
        _exit(0);
      };
      if (folder == m_Folder.Path()) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        answer({false, {}, std::string("skip: no mount namespace: ") + std::strerror(errno)});
      const std::string kept = m_Away.Path() + "/kept";
      std::error_code ec;
      fs::copy(folder, kept, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
      uintmax_t bytes = 0;
      for (const auto& e : fs::recursive_directory_iterator(kept, ec))
        if (e.is_regular_file(ec)) bytes += (e.file_size(ec) + 4095) / 4096 * 4096;
      const std::string options = "size=" + std::to_string(bytes + (1u << 20));
      if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        answer({false, {}, std::string("skip: no memory file system: ") + std::strerror(errno)});
      fs::copy(kept, folder, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
      if (ec) answer({false, {}, "the folder did not fit on its disk: " + ec.message()});
      if (FILE* filler = std::fopen((folder + "/.filler").c_str(), "w")) {
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
      }
      if (chdir(m_Folder.Path().c_str()) != 0) answer({false, {}, "the folder cannot be entered"});
      answer(Walk());
    }
    close(channel[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    SOutcome o;
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
      const size_t end = text.find('\x1f', at);
      parts.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    if (parts.size() < 2) return {false, {}, "the child gave no answer (status " + std::to_string(status) + ")"};
    o.m_Seated = parts[0] == "1";
    o.m_Note = parts[1];
    o.m_Said.assign(parts.begin() + 2, parts.end());
    return o;
  }

  CTempDir m_Away;
};

// One file of the walk made another user's before the start: below the program folder, or below
// its runtime folder ("runtime:").
struct SFile {
  const char* m_Name;
};

class UnwritableFile : public UnwritableWalk, public ::testing::WithParamInterface<SFile> {};

TEST_P(UnwritableFile, TheRunReachesTheTableOrNamesTheFileAndItsCause) {
  if (geteuid() != 0) GTEST_SKIP() << "only the superuser can make a file another user's";
  std::string name = GetParam().m_Name;
  std::string path;
  const bool runtime = name.rfind("runtime:", 0) == 0;
  if (runtime) {
    fs::create_directories(m_Folder.RuntimeDir());
    path = fs::canonical(m_Folder.RuntimeDir()).string() + "/" + name.substr(8);
  } else {
    path = Full(name);
  }
  // A first start makes every file the road writes; another user's copy of one then stands in
  // its place, and the next start meets it.
  const SOutcome before = Walk();
  ASSERT_TRUE(before.m_Seated) << Joined(before);
  NextStart();
  auto file = std::make_unique<CAnotherUsersFile>(path, "", !runtime);
  ASSERT_TRUE(file->Made());
  const SOutcome outcome = Walk(false);
  file.reset();
  ExpectReachedOrTold(outcome, path);
}

INSTANTIATE_TEST_SUITE_P(
    Road, UnwritableFile,
    ::testing::Values(SFile{"options.cfg"}, SFile{"modstatus.lst"}, SFile{"filemap.lst"}, SFile{"srvmap.lst"},
                      SFile{"c2user.stova"}, SFile{"cam.cas"}, SFile{"startup.log"}, SFile{"runtime:Vorrin_Casino.mutex"},
                      SFile{"runtime:Vorrin_Validate.mutex"}, SFile{"runtime:Vorrin_modstatus.mutex"}),
    [](const ::testing::TestParamInfo<SFile>& info) {
      std::string name;
      for (const char* c = info.param.m_Name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// Each folder the road writes to: the program folder, its runtime folder, the settings folder.
enum class EFolder { Program, Runtime, Settings };

class UnwritableFolder : public UnwritableWalk, public ::testing::WithParamInterface<EFolder> {
 protected:
  std::string Folder() {
    switch (GetParam()) {
      case EFolder::Program:
        return m_Folder.Path();
      case EFolder::Runtime:
        fs::create_directories(m_Folder.RuntimeDir());
        return m_Folder.RuntimeDir();
      case EFolder::Settings:
        break;
    }
    fs::create_directories(m_Folder.ConfigHome());
    return m_Folder.ConfigHome();
  }
};

TEST_P(UnwritableFolder, ReadOnlyTheRunReachesTheTableOrNamesAFileThereAndItsCause) {
  const std::string folder = Folder();
  auto readOnly = std::make_unique<CReadOnlyFile>(folder);
  ASSERT_TRUE(readOnly->Made());
  const SOutcome outcome = Walk();
  readOnly.reset();
  ExpectReachedOrTold(outcome, fs::canonical(folder).string() + "/");
}

TEST_P(UnwritableFolder, FullTheRunReachesTheTableOrNamesAFileThereAndItsCause) {
  const std::string folder = Folder();
  const SOutcome outcome = WalkOnAFullDisk(folder);
  if (outcome.m_Note.rfind("skip: ", 0) == 0) GTEST_SKIP() << outcome.m_Note;
  ExpectReachedOrTold(outcome, fs::canonical(folder).string() + "/");
}

INSTANTIATE_TEST_SUITE_P(Road, UnwritableFolder, ::testing::Values(EFolder::Program, EFolder::Runtime, EFolder::Settings),
                         [](const ::testing::TestParamInfo<EFolder>& info) {
                           return std::string(info.param == EFolder::Program   ? "Program"
                                              : info.param == EFolder::Runtime ? "Runtime"
                                                                               : "Settings");
                         });

}  // namespace
