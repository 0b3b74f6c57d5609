// What the lobby and the tables read alike from a server message: its text with the server's line
// breaks, the action behind the flag character, and whether an address it names is a web page.
#pragma once

#include <cstdint>
#include <string>

struct TServerMsg;

// The text with each "\n" pair (backslash and n) turned into CR LF; null is empty.
std::string xServerMsgLineBreaks(const char* text);
// The action without its flag character; a waitlist offer's stands first and is returned whole.
const char* xServerMsgAction(const TServerMsg& msg);
// Whether the text begins with the word, without regard to ASCII case.
bool xServerMsgActionIs(const char* action, const char* word);
// Only an "http://" or "https://" address is opened for a server: its text must not start
// programs or open files.
bool xServerMsgIsWebPage(const char* address);
