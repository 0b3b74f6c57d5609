#include "road/kit/roadx.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/text/cp1252.h"

namespace {
namespace fs = std::filesystem;

// What a run leaves in its folder, and the lists the client writes back: never shared with the
// install folder it was copied from.
const char* const kLeftBehind[] = {"c2user.stova", "c2user.stova-journal", "c2user.stova-wal", "c2user.stova-shm",
                                   "options.cfg", "cam.cas", "startup.log", "INFONODE.LOG",
                                   "mainclient_debugoptions.cfg", "help/license.htm"};
const char* const kWritten[] = {"filemap.lst", "srvmap.lst", "modstatus.lst"};
// The key symbols of vendors' extra keys (XF86: media, launch and power keys).
constexpr unsigned long kVendorKeys = 0x1008FF00, kVendorKeysEnd = 0x1008FFFF;
// How often a wait looks again.
constexpr auto kPoll = std::chrono::milliseconds(40);

bool OnPath(const char* tool) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
  return false;
}

std::vector<char*> Argv(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return argv;
}

// Runs a tool with DISPLAY set and waits for it; its exit code (-1 when it could not run).
// Spawned, not forked: a fork copies the sanitized test's whole address space on every click.
int RunOn(const std::string& display, std::vector<std::string> words) {
  std::vector<std::string> environment{"DISPLAY=" + display};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) environment.emplace_back(*e);
  std::vector<char*> envp = Argv(environment);
  std::vector<char*> argv = Argv(words);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Display* Dpy(void* p) { return static_cast<Display*>(p); }

unsigned long PidOf(Display* display, Window window) {
  static Atom pidAtom = None;
  if (pidAtom == None) pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long pid = 0;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data && count == 1 && format == 32)
    pid = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return pid;
}

// The first viewable window of the process under `parent` (a window of a pixel or so is the
// backend's own, not the program's).
Window FindOf(Display* display, Window parent, unsigned long pid) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes a;
    if (PidOf(display, children[i]) == pid && XGetWindowAttributes(display, children[i], &a) &&
        a.map_state == IsViewable && a.width >= 100)
      found = children[i];
    else
      found = FindOf(display, children[i], pid);
  }
  if (children) XFree(children);
  return found;
}

int Ignore(Display*, XErrorEvent*) { return 0; }

bool IsCapital(uint32_t codePoint) {
  if (codePoint >= 'A' && codePoint <= 'Z') return true;
  if (codePoint >= 0xC0 && codePoint <= 0xDE) return codePoint != 0xD7;
  return codePoint == 0x160 || codePoint == 0x152 || codePoint == 0x17D || codePoint == 0x178;
}

// The X key symbol of a character: Latin-1's own number, else the Unicode symbol.
unsigned long KeySymOf(uint32_t codePoint) { return codePoint < 0x100 ? codePoint : 0x1000000 + codePoint; }

// The keys the letters of Windows-1252 the US layout lacks need: a capital with its small letter
// (shifted, as on a keyboard that has them), a small letter without a capital alone.
std::vector<std::pair<unsigned long, unsigned long>> ForeignLetterKeys() {
  std::vector<std::pair<unsigned long, unsigned long>> keys;
  const auto smallOf = [](uint32_t capital) -> uint32_t {
    switch (capital) {
      case 0x160: return 0x161;
      case 0x152: return 0x153;
      case 0x17D: return 0x17E;
      case 0x178: return 0xFF;
      default: return capital + 0x20;
    }
  };
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const uint32_t c = PlatformCp1252ToUnicode(static_cast<uint8_t>(byte));
    if (IsCapital(c)) keys.emplace_back(KeySymOf(smallOf(c)), KeySymOf(c));
    else if (c == 0xDF || c == 0x192) keys.emplace_back(KeySymOf(c), NoSymbol);
  }
  return keys;
}
}  // namespace

// ---- the X server ----

bool CRoadXServer::Available(std::string* missing) {
  std::string lack;
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!OnPath(tool)) lack += std::string(lack.empty() ? "" : ", ") + tool;
  if (missing) *missing = lack;
  return lack.empty();
}

CRoadXServer::~CRoadXServer() { Stop(); }

bool CRoadXServer::Start(int32_t width, int32_t height) {
  int fds[2];
  if (pipe(fds) != 0) {
    m_Error = "no pipe";
    return false;
  }
  m_Pid = fork();
  if (m_Pid < 0) {
    m_Error = "no fork";
    return false;
  }
  if (m_Pid == 0) {
    close(fds[0]);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    // No auto-repeat (-r): a key is a hand's press and release, however far apart a loaded
    // machine lets them reach the server ("Storgata" came out "Storgaaata").
    std::vector<std::string> words{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                   std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                                   "-noreset", "-r"};
    std::vector<char*> argv = Argv(words);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  // Xvfb writes its display number once it accepts connections. Its start compiles the key map:
  // on a loaded machine that was seen to take past 30 s, so the wait is a bound for a hang only (a
  // server that ends closes the pipe at once).
  constexpr int kStartPatienceMs = 300000;
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, kStartPatienceMs) > 0) {
    char c = 0;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    m_Error = "Xvfb did not start (is it installed? scripts/setup-deps)";
    Stop();
    return false;
  }
  m_Display = ":" + number;
  if (!BindForeignLetters()) {
    Stop();
    return false;
  }
  return true;
}

// Before any program connects, so that every program reads the key map once, as it stays.
bool CRoadXServer::BindForeignLetters() {
  ::Display* display = XOpenDisplay(m_Display.c_str());
  if (!display) {
    m_Error = "cannot connect to " + m_Display;
    return false;
  }
  int first = 0, last = 0, perKey = 0;
  XDisplayKeycodes(display, &first, &last);
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perKey);
  const std::vector<std::pair<unsigned long, unsigned long>> letters = ForeignLetterKeys();
  size_t bound = 0;
  for (int code = last; code >= first && bound < letters.size() && map; --code) {
    // A key of nothing, or of a vendor's keys only (media, launch keys), which no road presses.
    bool spare = true;
    for (int i = 0; i < perKey && spare; ++i) {
      const KeySym sym = map[(code - first) * perKey + i];
      spare = sym == NoSymbol || (sym >= kVendorKeys && sym <= kVendorKeysEnd);
    }
    if (!spare) continue;
    KeySym syms[2] = {letters[bound].first, letters[bound].second};
    XChangeKeyboardMapping(display, code, 2, syms, 1);
    ++bound;
  }
  if (map) XFree(map);
  XSync(display, False);
  XCloseDisplay(display);
  if (bound < letters.size()) {
    m_Error = "the X server has spare keys for " + std::to_string(bound) + " of the " + std::to_string(letters.size()) +
              " letters the US layout lacks";
    return false;
  }
  return true;
}

void CRoadXServer::Stop() {
  if (m_Pid > 0) {
    kill(m_Pid, SIGTERM);
    int status = 0;
    waitpid(m_Pid, &status, 0);
  }
  m_Pid = -1;
}

int32_t RoadXPressesOfAHeldKey(const CRoadXServer& server, int32_t ms) {
  ::Display* display = XOpenDisplay(server.Display().c_str());
  if (!display) return -1;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 200, 0, 0, 0);
  XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
  XMapWindow(display, window);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRoadPatienceMs);
  for (bool mapped = false; !mapped;) {
    if (!XPending(display)) {
      if (std::chrono::steady_clock::now() >= end) break;
      std::this_thread::sleep_for(kPoll);
      continue;
    }
    XEvent e;
    XNextEvent(display, &e);
    mapped = e.type == MapNotify;
  }
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  char held[32];
  std::snprintf(held, sizeof held, "%.3f", ms / 1000.0);
  int32_t presses = -1;
  if (RunOn(server.Display(), {"xdotool", "keydown", "a", "sleep", held, "keyup", "a"}) == 0) {
    // xdotool's connection ended with a round trip, so the server has taken the release; one of
    // ours brings every event before it here.
    XSync(display, False);
    const KeyCode a = XKeysymToKeycode(display, XK_a);
    presses = 0;
    while (XPending(display)) {
      XEvent e;
      XNextEvent(display, &e);
      presses += e.type == KeyPress && e.xkey.keycode == a;
    }
  }
  XCloseDisplay(display);
  return presses;
}

// ---- the program ----

CRoadXProgram::CRoadXProgram(const CRoadXServer& server, std::string folder)
    : m_Server(server), m_Folder(std::move(folder)) {}

CRoadXProgram::~CRoadXProgram() {
  if (m_Pid > 0) WaitEnd(0);
  if (m_pDisplay) XCloseDisplay(Dpy(m_pDisplay));
}

bool CRoadXProgram::CopyInstallFolder(const std::string& dist) {
  std::error_code error;
  fs::create_directories(m_Folder, error);
  for (auto it = fs::recursive_directory_iterator(dist, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    const fs::path to = fs::path(m_Folder) / fs::relative(it->path(), dist);
    if (it->is_symlink()) {
      fs::copy_symlink(it->path(), to, error);
    } else if (it->is_directory()) {
      fs::create_directories(to, error);
    } else {
      fs::create_hard_link(it->path(), to, error);
      if (error) {
        error.clear();
        fs::copy_file(it->path(), to, error);
      }
    }
    if (error) return false;
  }
  for (const char* name : kLeftBehind) fs::remove(File(name), error);
  for (const char* name : kWritten) {
    fs::remove(File(name), error);
    if (fs::exists(fs::path(dist) / name) && !fs::copy_file(fs::path(dist) / name, File(name), error)) return false;
  }
  return !error;
}

std::string CRoadXProgram::AsPlayer(const std::string& program) {
  const std::string name = program + "-as-player";
  std::ofstream(File(name)) << "#!/bin/sh\nexec setpriv --bounding-set=-dac_override,-dac_read_search,-fowner "
                               "\"$(dirname \"$0\")/"
                            << program << "\"\n";
  chmod(File(name).c_str(), 0700);
  return name;
}

bool CRoadXProgram::Start(const std::string& name, const std::vector<std::string>& args) {
  const std::string home = m_Folder + "/home";
  for (const char* sub : {"runtime", "config", "data"}) fs::create_directories(home + "/" + sub);
  fs::permissions(home + "/runtime", fs::perms::owner_all, fs::perm_options::replace);
  m_LogFile = m_Folder + "/" + name + ".log";
  m_Pid = fork();
  if (m_Pid < 0) return false;
  if (m_Pid == 0) {
    if (chdir(m_Folder.c_str()) != 0) _exit(127);
    setenv("DISPLAY", m_Server.Display().c_str(), 1);
    setenv("VORRIN_DISPLAY", "sdl", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Its log tells what it did when a road fails (and names each window as it is first drawn).
    setenv("VORRIN_DIAGNOSTICS", "1", 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    // This X server has no session bus: SDL's input-method support has libdbus try to launch one,
    // and libdbus loses a buffer on that failure. Not ours; the sanitizers are told so.
    const std::string suppressions = m_Folder + "/lsan.supp";
    if (FILE* f = std::fopen(suppressions.c_str(), "w")) {
      std::fputs("leak:libdbus-1.so\n", f);
      std::fclose(f);
      setenv("LSAN_OPTIONS", ("suppressions=" + suppressions).c_str(), 1);
    }
    const int log = open(m_LogFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      dup2(log, 1);
      dup2(log, 2);
    }
    std::vector<std::string> words{m_Folder + "/" + name};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv = Argv(words);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return true;
}

bool CRoadXProgram::Running() {
  if (m_Pid <= 0) return false;
  int status = 0;
  const pid_t done = waitpid(m_Pid, &status, WNOHANG);
  if (done == 0) return true;
  m_Exit = done == m_Pid ? (WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) : -1;
  m_Pid = -1;
  return false;
}

int32_t CRoadXProgram::WaitEnd(int32_t ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (Running()) {
    if (std::chrono::steady_clock::now() >= end) {
      kill(m_Pid, SIGKILL);
      int status = 0;
      waitpid(m_Pid, &status, 0);
      m_Pid = -1;
      return -1;
    }
    std::this_thread::sleep_for(kPoll);
  }
  return m_Exit;
}

std::string CRoadXProgram::Log() const {
  std::ifstream in(m_LogFile);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool CRoadXProgram::FindWindow() {
  if (!m_pDisplay) {
    m_pDisplay = XOpenDisplay(m_Server.Display().c_str());
    if (!m_pDisplay) return false;
    // A window may go away between the question and the answer.
    XSetErrorHandler(Ignore);
  }
  Display* display = Dpy(m_pDisplay);
  m_Window = FindOf(display, DefaultRootWindow(display), static_cast<unsigned long>(m_Pid));
  return m_Window != 0 && Place();
}

// The backend may place its window again after showing it, or replace it: the place is read
// anew before each picture and click.
bool CRoadXProgram::Place() {
  Display* display = Dpy(m_pDisplay);
  XWindowAttributes a;
  if (!m_Window || !XGetWindowAttributes(display, m_Window, &a) || a.map_state != IsViewable) {
    m_Window = FindOf(display, DefaultRootWindow(display), static_cast<unsigned long>(m_Pid));
    if (!m_Window || !XGetWindowAttributes(display, m_Window, &a)) return false;
  }
  Window child = 0;
  int x = 0, y = 0;
  if (!XTranslateCoordinates(display, m_Window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) return false;
  m_X = x;
  m_Y = y;
  m_Width = a.width;
  m_Height = a.height;
  return true;
}

bool CRoadXProgram::WaitForWindow(int32_t ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (!Running()) return false;
    if (FindWindow()) return true;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

TRgbImage CRoadXProgram::Shot(const SRoadRect& part) {
  TRgbImage picture;
  if (!m_pDisplay || !Place()) return picture;
  SRoadRect r{0, 0, m_Width, m_Height};
  if (!part.Empty())
    r = {std::max(part.m_Left, 0), std::max(part.m_Top, 0), std::min(part.m_Right, m_Width),
         std::min(part.m_Bottom, m_Height)};
  if (r.Empty()) return picture;
  const int32_t width = r.m_Right - r.m_Left, height = r.m_Bottom - r.m_Top;
  Display* display = Dpy(m_pDisplay);
  // The root's picture of the window's place: what the display shows, whatever lies on top.
  XImage* image = XGetImage(display, DefaultRootWindow(display), m_X + r.m_Left, m_Y + r.m_Top,
                            static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(static_cast<size_t>(width) * height * 3);
  const auto shift = [](unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
      mask >>= 1;
      ++s;
    }
    return s;
  };
  const int rs = shift(image->red_mask), gs = shift(image->green_mask), bs = shift(image->blue_mask);
  // Pixels of 32 bits in this machine's order are read in place; any other layout through Xlib.
  const int nativeOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  const bool words = image->bits_per_pixel == 32 && image->byte_order == nativeOrder;
  uint8_t* out = picture.rgb.data();
  for (int y = 0; y < height; ++y) {
    const char* bytes = image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line;
    const auto* row = reinterpret_cast<const uint32_t*>(bytes);
    for (int x = 0; x < width; ++x, out += 3) {
      const unsigned long p = words ? row[x] : XGetPixel(image, x, y);
      out[0] = static_cast<uint8_t>((p & image->red_mask) >> rs);
      out[1] = static_cast<uint8_t>((p & image->green_mask) >> gs);
      out[2] = static_cast<uint8_t>((p & image->blue_mask) >> bs);
    }
  }
  XDestroyImage(image);
  return picture;
}

bool CRoadXProgram::WaitFor(const std::function<bool(const TRgbImage&)>& ready, int32_t ms, TRgbImage* last) {
  return Poll([] { return SRoadRect{}; }, ready, ms, last);
}

bool CRoadXProgram::WaitForPart(const std::function<SRoadRect()>& where,
                                const std::function<bool(const TRgbImage&)>& ready, int32_t ms) {
  return Poll(where, ready, ms, nullptr);
}

bool CRoadXProgram::Poll(const std::function<SRoadRect()>& where, const std::function<bool(const TRgbImage&)>& ready,
                         int32_t ms, TRgbImage* last) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    TRgbImage now = Shot(where());
    const bool done = !now.rgb.empty() && ready(now);
    if (last) *last = std::move(now);
    if (done) return true;
    if (std::chrono::steady_clock::now() >= end || !Running()) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

bool CRoadXProgram::Tool(const std::vector<std::string>& argv) { return RunOn(m_Server.Display(), argv) == 0; }

// xdotool's words that bring the pointer to x, y of the screen. Its --sync waits for the pointer
// to leave where it stood, 15 s in vain when it stands on the point already (a field clicked again):
// then there is nothing to move (no words).
std::vector<std::string> CRoadXProgram::PointerTo(int32_t x, int32_t y) {
  Display* display = Dpy(m_pDisplay);
  Window root = 0, child = 0;
  int px = 0, py = 0, wx = 0, wy = 0;
  unsigned int buttons = 0;
  if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &px, &py, &wx, &wy, &buttons) && px == x &&
      py == y)
    return {};
  return {"mousemove", "--sync", std::to_string(x), std::to_string(y)};
}

bool CRoadXProgram::Move(int32_t x, int32_t y) {
  if (!m_pDisplay || !Place()) return false;
  std::vector<std::string> words = PointerTo(m_X + x, m_Y + y);
  if (words.empty()) return true;
  words.insert(words.begin(), "xdotool");
  return Tool(words);
}

bool CRoadXProgram::Click(int32_t x, int32_t y) {
  if (!m_pDisplay || !Place()) return false;
  std::vector<std::string> words{"xdotool"};
  for (std::string& word : PointerTo(m_X + x, m_Y + y)) words.push_back(std::move(word));
  // Held a moment, as a hand holds it: the press and the release reach different frames.
  words.insert(words.end(), {"sleep", "0.06", "mousedown", "1", "sleep", "0.1", "mouseup", "1"});
  return Tool(words);
}

namespace {
// xdotool's name of the key that types the character, with shift for a capital. The letters the
// US layout lacks are found on the keys the server gave them at its start: left to itself, xdotool
// binds such a letter to a spare key for the one press, without shift ("É" came out as "é"), and
// SDL, reading the changed key map after the press, lost about a third of those letters.
std::string KeyName(uint8_t byte) {
  const uint32_t codePoint = PlatformCp1252ToUnicode(byte);
  char name[16];
  std::snprintf(name, sizeof name, codePoint < 0x100 ? "0x%02x" : "U%04X", static_cast<unsigned>(codePoint));
  return IsCapital(codePoint) ? std::string("shift+") + name : name;
}
}  // namespace

bool CRoadXProgram::Type(const std::string& text, int32_t keyMs) {
  if (text.empty()) return true;
  std::vector<std::string> argv{"xdotool", "key", "--delay", std::to_string(keyMs)};
  for (char c : text) argv.push_back(KeyName(static_cast<uint8_t>(c)));
  return Tool(argv);
}

bool CRoadXProgram::Key(const std::string& name) { return Tool({"xdotool", "key", name}); }

bool CRoadXProgram::RequestClose() {
  if (!m_pDisplay || !Place()) return false;
  Display* display = Dpy(m_pDisplay);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = m_Window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, m_Window, False, NoEventMask, &event);
  XFlush(display);
  return sent != 0;
}
