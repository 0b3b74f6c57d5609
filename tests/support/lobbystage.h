// The pictures and sounds that the client's test main script (tests/data/casino/mc_main.xrs)
// names under pictures/test/ and sounds/test/, so that a client gets as far as its start dialog.
#pragma once

#include <cstdint>
#include <string>

#include "support/programfolder.h"
#include "support/tempdir.h"

// A 24-bit picture of one colour, as the lobby's pictures are stored.
inline std::string SolidBitmap(int32_t width, int32_t height) {
  const int32_t row = (width * 3 + 3) & ~3;
  const uint32_t pixels = static_cast<uint32_t>(row * height);
  std::string bmp(54 + pixels, '\0');
  const auto put = [&](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, 54 + pixels, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, pixels, 4);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) put(54 + static_cast<size_t>(y * row + x * 3), 0x204060, 3);
  return bmp;
}

inline void StageLobbyData(const CProgramFolder& folder) {
  folder.Write("pictures/test/lobbyback.bmp", SolidBitmap(800, 600));
  folder.Write("pictures/test/playericons.bmp", SolidBitmap(4 * 41 + 1, 3 * 49 + 1));
  const std::string wave = ReadWholeFile(folder.File("sounds/click.wav"));
  for (const char* name : {"click2", "greeting", "start", "menu"})
    folder.Write(std::string("sounds/test/") + name + ".wav", wave);
}
