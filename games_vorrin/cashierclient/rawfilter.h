// The receive filter of the cashier's process link, installed once the cashier's node stands: the
// process's keep-alive "Ping" is answered at once and dropped, a "Msg" becomes the application's
// pending message (shown at its next timer tick) and is dropped, every other packet goes on.
#pragma once

#include <cstdint>

struct SXPacket;
struct SXPacketCNode;

// A packet hook of the communication library (SetPacketCallbackRecv); always 1.
int32_t CashierRawFilter(SXPacket* packet, SXPacketCNode* nodePacket, int32_t& deliver);
