/*
 * Runs test work in a forked child whose working folder lies on the disk asked for, and returns
 * what the child writes into a pipe. The child takes a mount namespace of its own with private
 * mounts, so its mounts do not reach the parent, then bind-mounts the folder read-only or copies
 * it aside, mounts a sized tmpfs over it and copies it back. Each way out of the child goes
 * through Answer, which writes once and exits.
 */
#include "support/diskinchild.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr uint64_t kPage = 4096;

[[noreturn]] void Answer(int channel, const std::string& text) {
  const ssize_t ignored = write(channel, text.data(), text.size());
  (void)ignored;
  // _exit ends the child without running exit handlers or flushing the stdio buffers copied from
  // the test process.
  _exit(0);
}

// errno is read when Skip runs, so it must be called straight after the failing call.
std::string Skip(const char* why) { return std::string(kChildDiskSkip) + why + ": " + std::strerror(errno); }

// The disk asked for, over the folder; "" once it stands, else why not.
std::string MakeDisk(const std::string& folder, EChildDisk disk, uint64_t size) {
  if (disk == EChildDisk::AsItIs) return {};
  if (unshare(CLONE_NEWNS) != 0) return Skip("no mount namespace");
  if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Skip("mounts cannot be made private");
  if (disk == EChildDisk::ReadOnly) {
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return Skip("no read-only mount");
    return {};
  }
  const std::string kept = folder + ".kept";
  const auto options = fs::copy_options::recursive | fs::copy_options::copy_symlinks;
  std::error_code ec;
  fs::copy(folder, kept, options, ec);
  const std::string sized = "size=" + std::to_string(size);
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, sized.c_str()) != 0)
    return Skip("no memory file system can be mounted");
  fs::copy(kept, folder, options, ec);
  if (ec) return "the folder could not be laid out on the small disk: " + ec.message();
  return {};
}
}  // namespace

uint64_t ChildDiskRoomFor(const std::string& folder) {
  uint64_t used = 0;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file() && !e.is_symlink()) used += (e.file_size() + kPage - 1) / kPage * kPage + kPage;
  return used;
}

std::string AnswerOnChildDisk(const std::string& folder, EChildDisk disk, uint64_t size,
                              const std::function<std::string(const TChildAnswer&)>& work) {
  int channel[2];
  if (pipe(channel) != 0) return std::string(kChildDiskSkip) + "no pipe";
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return std::string(kChildDiskSkip) + "no child process";
  }
  if (child == 0) {
    close(channel[0]);
    const std::string problem = MakeDisk(folder, disk, size);
    if (!problem.empty()) Answer(channel[1], problem);
    // A mount stands over the folder: the working folder is taken anew through it.
    if (chdir(folder.c_str()) != 0) Answer(channel[1], "no working folder");
    Answer(channel[1], work([&](const std::string& text) { Answer(channel[1], text); }));
  }
  // The parent closes its write end first; otherwise read would never see end of file when the
  // child exits.
  close(channel[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  std::error_code ec;
  fs::remove_all(folder + ".kept", ec);
  return text;
}
