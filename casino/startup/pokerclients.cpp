/*
 * Reads the installed poker clients from the current user's registry. ReadInstalledPokerClients
 * counts the subkeys of POKER_CLIENTS_KEY and allocates one entry for each, then ReadEntry fills
 * entry i from subkey i's "name" and "path" values; any single failure discards the whole block.
 */
#include "casino/startup/pokerclients.h"

#include <cstring>
#include <new>
#include <string>

#include "ostrel/system/registry.h"

namespace {
constexpr uint32_t kSubKeyNameRoom = 256;  // 255 characters and the end

bool ReadEntry(const CRegKey& clients, uint32_t index, PokerClientEntry& entry) {
  char subKey[kSubKeyNameRoom];
  if (!clients.EnumSubKey(index, subKey, sizeof subKey)) return false;
  CRegKey client;
  // The client key is opened by its full path: the clients key, the subkey's name and a closing
  // backslash.
  const std::string path = std::string(POKER_CLIENTS_KEY) + subKey + "\\";
  return client.Open(XREG_CURRENT_USER, path.c_str()) && client.GetString("name", entry.name, sizeof entry.name) &&
         client.GetString("path", entry.path, sizeof entry.path);
}
}  // namespace

std::unique_ptr<PokerClientEntry[]> ReadInstalledPokerClients(uint32_t& count) {
  count = 0;
  CRegKey clients;
  uint32_t n = 0;
  if (!clients.Open(XREG_CURRENT_USER, POKER_CLIENTS_KEY) || !clients.CountSubKeys(n)) return nullptr;
  // With nothrow, a failed allocation gives null instead of throwing, and the trailing () zeroes
  // every name and path.
  std::unique_ptr<PokerClientEntry[]> block(new (std::nothrow) PokerClientEntry[n]());
  if (!block) return nullptr;
  for (uint32_t i = 0; i < n; ++i)
    if (!ReadEntry(clients, i, block[i])) return nullptr;
  count = n;
  return block;
}
