/*
 * Builds a module list for "Game" with two small files and writes that list as both srvmap.lst and
 * filemap.lst, along with modstatus.lst. Each file is listed with the CRC and size of the exact
 * bytes written, for the plain name and its .zpk name alike.
 */
#include "support/casino/installedlists.h"

#include <cstdint>
#include <string>

#include "casino/installer/validationcallbacks.h"
#include "common/updater/fvmodulehandler.h"
#include "ostrel/files/crc.h"

bool WriteCompleteLists(const CProgramFolder& folder) {
  InstallCheckOnlyCallbacks();
  CFVModuleHandler list;
  if (!list.AddModule("Game", "A table game", "game", "modules/Game.bos", 1000, 1, FVMODULE_NORMAL, 1)) return false;
  for (const std::string name : {"game/one.xrs", "game/two.dll"}) {
    const std::string bytes = "the bytes of " + name;
    folder.Write(name, bytes);
    uint32_t crc = 0;
    // The CRC starts from 0 and covers the same bytes just written, so a later check of the file
    // against the list matches.
    xCalcCRC(bytes.data(), static_cast<uint32_t>(bytes.size()), &crc, XCRC_POLY);
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    if (!list.AddNormalFile("Game", 1, name.c_str(), 1, crc, 1, size, 1, (name + ".zpk").c_str(), 1, crc, 1, size))
      return false;
  }
  folder.Write("modstatus.lst", "modstatus = \"Game\", 1\n");
  return list.WriteModuleList(folder.File("srvmap.lst").c_str(), 1) &&
         list.WriteModuleList(folder.File("filemap.lst").c_str(), 1);
}
