// The main script changed as a developer changes it, to open a game's table at once (its
// QUICKGAMESTART): it no longer matches the staged lists, so the check of the files is off.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/programfolder.h"
#include "support/tempdir.h"

inline void SetQuickStart(CProgramFolder& folder, int32_t game) {
  std::string script = ReadWholeFile(folder.File("xrs/mc_main.xrs"));
  const std::string from = "    QUICKGAMESTART = 0\n";
  const size_t at = script.find(from);
  ASSERT_NE(at, std::string::npos);
  script.replace(at, from.size(), "    QUICKGAMESTART = " + std::to_string(game * 1000) + "\n");
  folder.Write("xrs/mc_main.xrs", script);
  folder.Write("mainclient_debugoptions.cfg", "validate = off\n");
}
