// The server's raw texts on the user-process link that the lobby takes itself: "Ping", a server
// message ("Msg") and a waitlist offer ("Waitlist"). Each reader works within the given bytes
// only; a text stops at its first NUL or at the end of the packet, whichever comes first.
#pragma once

#include <cstdint>

struct TServerMsg;

enum ERawLobbyText : int32_t {
  RAWTEXT_OTHER = 0,
  RAWTEXT_PING = 1,
  RAWTEXT_MESSAGE = 2,
  RAWTEXT_WAITLIST = 3,
};

// Which of the lobby's texts the payload is: "Ping" only as exactly its five bytes with the NUL.
ERawLobbyText ClassifyRawText(const uint8_t* payload, uint32_t size);

// Whether a new "Msg" may replace what the record holds: not while one is waiting or shown.
bool ServerMessageAccepted(const TServerMsg& msg);

// "Msg\x01id\x01title\x01message\x01action\x01<icon + 1>" into the record, marked new. A field
// whose closing 0x01 is missing takes its default, and so does every field after it; an id that
// is missing, not a number or too large leaves the record's id. Each text is cut to its field.
void StoreServerMessage(const uint8_t* payload, uint32_t size, TServerMsg& msg);

// "Waitlist<table>" into the record, marked new, with the offer's title and text; 0, the record
// unchanged, when the table id is missing, 0 or beyond 32 bits (signed, as joins carry it).
int32_t StoreWaitlistOffer(const uint8_t* payload, uint32_t size, const char* title, const char* text,
                           TServerMsg& msg);
