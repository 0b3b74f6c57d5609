// The client's info node: the client end of the conversation with the user process, whether
// that runs behind the broker's link or in this process for play for fun.
#pragma once

#include <cstdint>

class CCommNode;

// Node "InfoNode" of this id, object "ClientInfoNode", type client, logging to "INFONODE.LOG"
// when log is set, its record in restart mode. Null when it cannot be made or registered.
CCommNode* MakeClientInfoNode(uint32_t id, int32_t log);
