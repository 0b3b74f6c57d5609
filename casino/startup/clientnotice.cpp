/*
 * Forwards notices to the main client's message object; each call returns 0 when no main client
 * exists.
 */
#include "casino/startup/clientnotice.h"

#include "casino/mainclient/mainclient.h"
#include "ostrel/system/frameloop.h"
#include "ostrel/system/sysservices.h"

int32_t ShowClientMessage(const char* caption, const char* text, int32_t icon) {
  return ShowClientMessageEx(caption, text, icon, IDD_CLIENTMSG);
}

int32_t ShowClientMessageEx(const char* caption, const char* text, int32_t icon, int32_t dialogId) {
  CMainClient* client = GetMainClient();
  return client ? client->GetClientMessage().Show(client->GetMainResData(), caption, text, icon, dialogId) : 0;
}

int32_t IsClientMessageOpen() {
  CMainClient* client = GetMainClient();
  return client ? client->GetClientMessage().IsOpen() : 0;
}

int32_t ShowClientMessageAndWait(const char* caption, const char* text, int32_t icon) {
  if (!ShowClientMessage(caption, text, icon)) return 0;
  // Runs frames until the notice closes, a quit is asked for or xHandler returns nonzero; 1 is
  // returned however the wait ended.
  while (IsClientMessageOpen() && !xDoUserWantToQuit() && xHandler() == 0) {
  }
  return 1;
}
