/*
 * Turns the server's escaped line breaks into CR LF and matches action words without regard to
 * case. It also strips the flag character from a message's action, except for a waitlist offer.
 */
#include "common/tables/servermsgtext.h"

#include <cstring>

#include "common/tables/servermsg.h"
#include "ostrel/base/xstring.h"

std::string xServerMsgLineBreaks(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    // A backslash at the very end is copied as is, because p[1] is then the terminator.
    if (p[0] == '\\' && p[1] == 'n') {
      out += "\r\n";
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

bool xServerMsgActionIs(const char* action, const char* word) {
  return action && word && xStrnicmp(action, word, std::strlen(word)) == 0;
}

const char* xServerMsgAction(const TServerMsg& msg) {
  if (xServerMsgActionIs(msg.m_Action, SERVERMSG_ACTION_WAITLIST)) return msg.m_Action;
  // An empty action is returned as itself rather than stepping past its terminator.
  return msg.m_Action[0] ? msg.m_Action + 1 : msg.m_Action;
}

bool xServerMsgIsWebPage(const char* address) {
  return xServerMsgActionIs(address, "http://") || xServerMsgActionIs(address, "https://");
}
