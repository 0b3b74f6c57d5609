// The numbers the poker lobby shares with its windows and with the poker table service: the
// window commands, the kinds of the service's messages, and the bounds of what they carry.
#pragma once

#include <cstdint>

// The command the windows write and the view carries out (and resets).
enum EPokerWindowCommand : int32_t {
  POKERCMD_PLAY = 0,           // play the current table
  POKERCMD_CLOSE = 1,          // leave: the view reports play with table id 0
  POKERCMD_OPEN_TABLE = 2,     // open the table picture window for the current table
  POKERCMD_BACK_TO_LIST = 3,   // close the picture, show the list again
  POKERCMD_TABLE_OPEN = 4,     // the picture window is open (with a waiting list)
  POKERCMD_NONE = 6,
};

// What a "Poker" chunk's "Command" announces.
enum EPokerMessageKind : int32_t {
  POKER_KIND_TABLE = 0,     // a table's record
  POKER_KIND_COUNTS = 1,    // a table's seated and waiting players changed
  POKER_KIND_SEATS = 2,     // the players on a table's seats
  POKER_KIND_WAITLIST = 3,  // a table's waiting list
};

// Texts are cut to these lengths (without the terminator).
inline constexpr int32_t POKER_TABLE_NAME_LENGTH = 19;
inline constexpr int32_t POKER_SEAT_NAME_LENGTH = 29;
inline constexpr int32_t POKER_WAITER_NAME_LENGTH = 99;
inline constexpr int32_t POKER_MESSAGE_LENGTH = 256;

// A table record carries this many values.
inline constexpr int32_t POKER_TABLE_VALUES = 16;
// Seats a table may have: the picture window's join buttons 120 to 129.
inline constexpr int32_t POKER_MAX_SEATS = 10;
// The poker script's value of the seats per table.
inline constexpr int32_t POKER_SEATS_VALUE = 20002;
// "PokerPlay" is sent again this often after refusals before the wait is left to time out.
inline constexpr int32_t POKER_PLAY_RETRIES = 3;
// The list window's filter that lists the for-fun tables of the games the view was told.
inline constexpr int32_t POKER_FORFUN_FILTER = 9999;
// Table ids are the game's id times this plus the table's number.
inline constexpr int32_t POKER_IDS_PER_GAME = 1000;
