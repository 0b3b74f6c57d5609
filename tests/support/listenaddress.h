// Where the system says a TCP port is listening, from /proc/net/tcp (the kernel's own table, not
// the program's word): a server that should take connections from this machine only must show
// 127.0.0.1 there, not every interface.
#pragma once

#include <cstdint>
#include <string>

// The dotted address of the IPv4 socket listening on the port ("0.0.0.0" for every interface);
// empty when none listens there.
std::string ListeningAddress(uint16_t port);

// The connections to 127.0.0.1:port that this machine's side still holds open (established), as
// the kernel counts them: a client that let a transfer go has none left.
int32_t OpenConnectionsTo(uint16_t port);
