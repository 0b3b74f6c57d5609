// Ids of the main resources that the join, the game's visit, the wait for the restart and the
// poker-client list read, and the join views' types.
#pragma once

#include <cstdint>

// JOINTABLE_TYPE: which join view the lobby opens.
enum EJoinViewType : int32_t {
  JOINVIEW_TABLE_WINDOW = 0,  // one table at a time
  JOINVIEW_ROOM = 1,          // the room of tables; the table to rejoin is kept
};

// The lost link's notice: its caption and the countdown ("%d" whole seconds), and how long it
// waits (ms) before the client restarts.
inline constexpr int32_t STR_DISCONNECTED = 13203;
inline constexpr int32_t STR_RESTART_COUNTDOWN = 13204;
inline constexpr const char* WAIT_RESTART_KEY = "WAIT_RESTART";
inline constexpr uint32_t WAIT_RESTART_DEFAULT_MS = 10000;

// The list of the installed poker clients, opened as the lobby's modal dialog.
inline constexpr int32_t IDD_POKER_CLIENTS = 4750;
inline constexpr int32_t IDC_POKER_CLIENT_LIST = 4751;
