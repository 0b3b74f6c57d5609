// What a package cut off while it went into place turned out to be, once its journal is finished:
// its modules checked again from the disk and given their status.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/updater/fversionvalidate.h"
#include "common/updater/fvleftovers.h"
#include "common/updater/fvmodulehandler.h"
#include "common/updater/games.h"
#include "common/updater/gamestxtmodule.h"
#include "ostrel/files/filehelpers.h"
#include "platform/files/resolver.h"

namespace {
constexpr char kServerList[] = "srvmap.lst";
constexpr char kInstalledList[] = "filemap.lst";

std::string Key(const std::string& name) {
  std::string key = PlatformNormalizePath(name.c_str());
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

// The names below the working folder, as the lists write them, without case.
std::set<std::string> RelativeKeys(const std::vector<std::string>& files) {
  std::error_code ec;
  const std::string here = std::filesystem::current_path(ec).string() + "/";
  std::set<std::string> keys;
  for (const std::string& file : files)
    if (!ec && file.compare(0, here.size(), here) == 0) keys.insert(Key(file.substr(here.size())));
  return keys;
}

bool OwnsOne(CFVModuleHandler& server, const std::set<std::string>& keys) {
  for (server.NormalFile_First(); server.NormalFile_Exists(); server.NormalFile_Next()) {
    const char* name = server.NormalFile_Fetch() ? server.NormalFile_GetNormalName() : nullptr;
    if (name && keys.count(Key(name))) return true;
  }
  return false;
}
}  // namespace

int32_t FVTakeInReplaced(const std::vector<std::string>& files) {
  const std::set<std::string> keys = RelativeKeys(files);
  if (keys.empty() || !xFileExists(kServerList)) return 1;
  CFVModuleHandler server;
  if (!server.ReadModuleList(kServerList, 1, 1)) return 0;
  CGames games;
  for (server.FirstNormalModule(); server.ExistsNormalModule(); server.NextNormalModule()) {
    if (!server.FetchNormalModule() || !OwnsOne(server, keys)) continue;
    GamestxtCFVModule* game = FVersion_NewGameOfModule(server);
    if (!game) return 0;
    games.Add(game);
  }
  if (!games.GetNumNodes()) return 1;
  return FVersion_ValidateFiles(kServerList, kInstalledList, 0, 1, 0, &games, 1);
}
