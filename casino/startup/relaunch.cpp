/*
 * Decides what happens after the client's loop and starts it. ChooseRelaunch turns the exit
 * request and command line into one kind, and BuildRelaunchText renders that kind as the updater's
 * argument text. StartRelaunch fetches the own path where the kind needs it, builds the text, and
 * starts "update.exe" with it. ChooseRelaunch never picks RELAUNCH_SETTINGS or
 * RELAUNCH_WINDOW_MODE.
 */
#include "casino/startup/relaunch.h"

#include <cstdio>

#include "casino/startup/pokerclients.h"
#include "casino/startup/programpath.h"
#include "ostrel/system/debug.h"
#include "ostrel/system/shell.h"

namespace {
constexpr const char* kUpdater = "update.exe";

// The kinds whose text names the client's own program; the caller's text uses m_Target and the
// start dialog's is fixed.
bool NeedsOwnPath(ERelaunch kind) {
  return kind == RELAUNCH_CONNECTION || kind == RELAUNCH_OWN_PROGRAM || kind == RELAUNCH_SETTINGS ||
         kind == RELAUNCH_WINDOW_MODE || kind == RELAUNCH_POKER;
}

// Writes the connection back in command-line order, e.g. hosts a, b, c, ports 1, 2, 3 and proxy p
// give "a 1 b 2 c 3 p"; 16 characters hold any 32-bit port with its sign.
std::string ConnectionWords(const SConnectionValues& c) {
  char ports[3][16];
  std::snprintf(ports[0], sizeof ports[0], "%ld", static_cast<long>(c.m_ServerPort));
  std::snprintf(ports[1], sizeof ports[1], "%ld", static_cast<long>(c.m_ChatPort));
  std::snprintf(ports[2], sizeof ports[2], "%ld", static_cast<long>(c.m_CashierPort));
  return c.m_ServerHost + ' ' + ports[0] + ' ' + c.m_ChatHost + ' ' + ports[1] + ' ' + c.m_CashierHost + ' ' +
         ports[2] + ' ' + c.m_Proxy.value_or("");
}
}  // namespace

SRelaunch ChooseRelaunch(const SExitRequest& request, const SClientCommandLine& commandLine,
                         const PokerClientEntry* pokerClients, uint32_t pokerCount) {
  SRelaunch relaunch;
  const SConnectionValues& connection = commandLine.m_Connection;
  // A restart wins over a return to the caller, which wins over a poker choice; with none of them
  // the result stays RELAUNCH_NONE.
  if (request.m_RestartClient) {
    // The connection is handed on only when the command line carried a proxy (a seventh word) and
    // a server host; otherwise the kind of client decides.
    if (connection.m_Proxy && !connection.m_ServerHost.empty()) {
      relaunch.m_Kind = RELAUNCH_CONNECTION;
      relaunch.m_Connection = connection;
    } else {
      relaunch.m_Kind = request.m_VariantClient ? RELAUNCH_OWN_PROGRAM : RELAUNCH_START_DIALOG;
    }
  } else if (request.m_ReturnToCaller) {
    // Without a calling path, the return to the caller starts nothing.
    if (commandLine.m_CallingPath) {
      relaunch.m_Kind = RELAUNCH_CALLER;
      relaunch.m_Target = *commandLine.m_CallingPath;
    }
  } else if (pokerClients && request.m_PokerChoice >= 0 && static_cast<uint32_t>(request.m_PokerChoice) < pokerCount) {
    relaunch.m_Kind = RELAUNCH_POKER;
    relaunch.m_Target = pokerClients[request.m_PokerChoice].path;
  }
  return relaunch;
}

int32_t BuildRelaunchText(const SRelaunch& relaunch, const char* ownPath, std::string& text) {
  text.clear();
  if (relaunch.m_Kind == RELAUNCH_NONE) return 0;
  const std::string own = ownPath ? ownPath : "";
  // Checked before the switch, so no text ever embeds an empty or overlong own path.
  if (NeedsOwnPath(relaunch.m_Kind) && (own.empty() || own.size() > OWN_PROGRAM_PATH_MAX)) return 0;
  switch (relaunch.m_Kind) {
    case RELAUNCH_CONNECTION:
      text = ConnectionWords(relaunch.m_Connection) + " updateconf=sleep=0,silent=0,restart_app=" + own + ",";
      break;
    case RELAUNCH_OWN_PROGRAM:
      text = "updateconf=restart_app=" + own;
      break;
    case RELAUNCH_START_DIALOG:
      text = "IDB_REAL";
      break;
    case RELAUNCH_SETTINGS:
      text = " updateconf=sleep=0,silent=1,restart_app=" + own + ",";
      break;
    case RELAUNCH_WINDOW_MODE:
      text = "updateconf=silent=0,restart_app=" + own + ",message=" + CLIENT_FULLSCREEN_FAILED;
      break;
    case RELAUNCH_CALLER:
      text = "updateconf=silent=1,restart=1,restart_app=" + relaunch.m_Target + ",";
      break;
    case RELAUNCH_POKER:
      // The own path is quoted so it reaches the poker client as one restart argument; the updater
      // then replaces the request's words with it.
      text = "updateconf=silent=1,restart=1,restart_app=" + relaunch.m_Target + ",restart_argument=\"" + own + "\",";
      break;
    // Not reached, because RELAUNCH_NONE already returned above; the case keeps the switch
    // covering every kind.
    case RELAUNCH_NONE:
      return 0;
  }
  return 1;
}

int32_t StartRelaunch(const SRelaunch& relaunch) {
  if (relaunch.m_Kind == RELAUNCH_NONE) return 1;
  // Room for OWN_PROGRAM_PATH_MAX characters and the terminator, the longest path
  // BuildRelaunchText accepts.
  char own[OWN_PROGRAM_PATH_MAX + 1] = "";
  if (NeedsOwnPath(relaunch.m_Kind) && !xGetOwnProgramPath(own, sizeof own)) {
    xprintf("Relaunch: the program's own path is unknown; nothing is started\n");
    return 0;
  }
  std::string text;
  if (!BuildRelaunchText(relaunch, own, text)) return 0;
  if (relaunch.m_Kind == RELAUNCH_CALLER || relaunch.m_Kind == RELAUNCH_POKER) xprintf("%s\n", text.c_str());
  // An updater that does not start is only logged, and the result stays 1; 0 is kept for a text
  // that cannot be built.
  if (xExecuteFile(kUpdater, text.c_str()) != 0) xprintf("Relaunch: %s could not be started\n", kUpdater);
  return 1;
}
