#include "tableloop.h"

#include <string>

#include "client/clienttable.h"
#include "common/tables/clienttablebase.h"
#include "common/tables/servertablebase.h"
#include "ostrel/dialogs/messagebox.h"
#include "ostrel/resources/resdata.h"
#include "platform/files/fileproblem.h"
#include "server/servertable.h"
#include "stova/stovaproblem.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/startuplog.h"
#include "ostrel/system/sysservices.h"
#include "ostrelcomm/commtcp.h"
#include "platform/display/display.h"

namespace {
constexpr int32_t kLeavePasses = 16;
// The box that tells a player his money could not be booked: its caption and what was lost.
constexpr int32_t kStrBookingCaption = 10234, kStrBookingLost = 10235;
constexpr const char* kBookingCaptionDefault = "Practice money";
constexpr const char* kBookingLostDefault = "Your practice money could not be saved";

// Queued packets (the leave message above all) must reach the server before the visit ends. The
// link's own handler writes them; a link that fails or drops counts as flushed.
void FlushLink(CCommRemoteClient* link) {
  while (link && !link->IsFlushed()) {
    if (xHandler() != 0 || !link->NonBlockedHandler()) break;
  }
}

// A booking the practice table's database refused crashed the player out, his money as it was:
// he is told why, in the words every file problem is told with, before he is back in the lobby.
void TellBookingProblem(CBlackJackClientTable& client, CServerTableBase* server) {
  auto* table = dynamic_cast<CBlackJackServerTable*>(server);
  const EFileProblem problem = table ? table->TakeBookingProblem() : EFileProblem::None;
  if (problem == EFileProblem::None) return;
  const CResData& script = client.GetMainScript();
  const std::string text =
      PlatformFileProblemText(script.GetResString(kStrBookingLost, kBookingLostDefault), problem, xStovaFilePath());
  xMessageBox(script.GetResString(kStrBookingCaption, kBookingCaptionDefault), text.c_str(), 0);
}
}  // namespace

int32_t ExitWish(CClientTableBase& client) {
  if (client.WantRestart()) return KAVO_RESULT_RESTART;
  if (client.WantCashier()) return KAVO_RESULT_CASHIER;
  return KAVO_RESULT_LEFT;
}

namespace {
// The visit ends as leaving does, whatever the player has in play: the server hears it before the
// visit ends (the one in this process at once) and applies its rules for a leaving seat. A quit
// code is posted again so that the host ends too.
int32_t LeaveForQuit(CClientTableBase& client, CServerTableBase* server, int32_t remote, CCommRemoteClient* link,
                     int32_t quit) {
  if (client.IsJoined()) {
    client.SendLeaveMsg();
    // Records queued before the leave are read first, one a pass.
    for (int32_t pass = 0; server && pass < kLeavePasses && server->IsPlayerSeated(client.GetPlayerId()); ++pass)
      if (!server->ServerHandler()) break;
  }
  if (remote) FlushLink(link);
  if (quit != 0) PlatformPostQuit(quit);
  return KAVO_RESULT_LEFT;
}
}  // namespace

namespace {
int32_t RunFrames(CBlackJackClientTable& client, CServerTableBase* server, int32_t remote, CCommRemoteClient* link) {
  SetMinimumFrameTime(KAVO_FRAME_MS);
  SetUpdateTime(KAVO_FRAME_MS);
  xLogStartupSuccess();
  // A quit that waits for the player's answer: its code, and whether the window was closed.
  int32_t waitingQuit = 0;
  bool waitingClose = false;
  for (;;) {
    // A closed window or a quit request ends the visit as leaving does. The closed window's flag
    // stays set and a quit request is posted again, so that the host ends too.
    const int32_t quit = xHandler();
    const bool closed = xDoUserWantToQuit() != 0;
    if (quit != 0 || closed) {
      if (!client.IsJoined() || !client.BetInPlay()) return LeaveForQuit(client, server, remote, link, quit);
      // Nothing of a bet in play is lost before the player says so.
      if (quit != 0) waitingQuit = quit;
      waitingClose = waitingClose || closed;
      xSetUserWantToQuit(0);
      client.AskBeforeLeaving();
    }
    if (const int32_t answer = client.TakeLeaveAnswer()) {
      if (answer == CBlackJackClientTable::KAVO_LEAVE_YES) {
        if (waitingClose) xSetUserWantToQuit(1);
        if (waitingQuit || waitingClose) return LeaveForQuit(client, server, remote, link, waitingQuit);
        // Asked by the table's own way out: he leaves the table as that way does.
        client.SendLeaveMsg();
      }
      waitingQuit = 0;
      waitingClose = false;
    }
    if (server && !server->ServerHandler()) return KAVO_RESULT_LEFT;
    if (!client.ClientHandler()) {
      if (remote) FlushLink(link);
      return KAVO_RESULT_ENDED;
    }
    if (client.WantExit()) return ExitWish(client);
    if (remote && (!link || !link->NonBlockedHandler())) return KAVO_RESULT_ENDED;
  }
}
}  // namespace

int32_t RunTableLoop(CBlackJackClientTable& client, CServerTableBase* server, int32_t remote, CCommRemoteClient* link) {
  const int32_t result = RunFrames(client, server, remote, link);
  TellBookingProblem(client, server);
  return result;
}
