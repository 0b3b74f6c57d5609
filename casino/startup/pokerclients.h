// The poker clients installed beside the casino (HKCU "Software\Vorrin\Poker\", one subkey each
// with its "name" and "path"), which the player may switch to when leaving.
#pragma once

#include <cstdint>
#include <memory>

inline constexpr const char POKER_CLIENTS_KEY[] = "Software\\Vorrin\\Poker\\";

struct PokerClientEntry {
  char name[100];
  char path[260];
};

// The clients in the order of their keys, count set; null (count 0) when the key is missing or
// anything about one client cannot be read. Present with no subkeys: an empty block.
std::unique_ptr<PokerClientEntry[]> ReadInstalledPokerClients(uint32_t& count);
