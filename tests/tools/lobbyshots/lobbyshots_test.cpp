// The room view's picture tool: run headless as a person or a script runs it, it tells where the
// room's buttons are and writes the room's picture, the room's own pictures in their places.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/png.h"
#include "support/spawnedchild.h"
#include "support/tempdir.h"

namespace {
const std::string kTool = VORRIN_LOBBYSHOTS;

struct SRun {
  int m_Exit = -1;
  std::vector<std::string> m_Lines;
  std::map<int, std::pair<int, int>> m_Controls;  // id -> screen centre
};

SRun RunTool(const std::vector<std::string>& args) {
  SRun run;
  CSpawnedChild child;
  if (!child.StartSystemProgram(kTool, args)) return run;
  child.CloseInput();
  for (std::string line = child.ReadLine(); line != "<eof>"; line = child.ReadLine()) {
    run.m_Lines.push_back(line);
    std::istringstream words(line);
    std::string word;
    int id = 0, x = 0, y = 0;
    if (words >> word && word == "control" && words >> id >> x >> y) run.m_Controls[id] = {x, y};
  }
  run.m_Exit = child.Wait();
  return run;
}

std::array<int, 3> Pixel(const TRgbImage& image, int x, int y) {
  const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
  return {p[0], p[1], p[2]};
}
}  // namespace

TEST(LobbyShots, TheRoomOfTheDemoModelHeadlessWithItsButtonsAndAPopUp) {
  CTempDir dir;
  const std::string png = dir.File("room.png");
  // Ready after the room's second list (3 s of the client's pacing); the pop-up of cell 6 shown.
  const SRun run = RunTool({"--png", png, "--frames", "260", "--hover", "6"});
  ASSERT_EQ(run.m_Exit, 0);
  ASSERT_FALSE(run.m_Lines.empty());
  EXPECT_EQ(run.m_Lines[0], "ready");
  // The arrows, the room's buttons and each cell's join button (the demo's first room: eight
  // tables), each where the room's script puts it.
  const std::map<int, std::pair<int, int>> places = {{150, {329, 24}},     {151, {471, 24}},
                                                     {106, {746, 24}},     {1601001, {163, 241}},
                                                     {1608001, {763, 451}}};
  for (const auto& [id, centre] : places) {
    SCOPED_TRACE(id);
    ASSERT_EQ(run.m_Controls.count(id), 1u);
    EXPECT_EQ(run.m_Controls.at(id), centre);
  }
  EXPECT_EQ(run.m_Controls.count(1601002), 0u) << "no create button where a table stands";

  TRgbImage image;
  ASSERT_TRUE(ReadPng(png, &image));
  ASSERT_EQ(image.width, 800);
  ASSERT_EQ(image.height, 600);
  // The title's gold letters in the header, the pop-up's dark green card over cell 6.
  int gold = 0;
  for (int y = 10; y < 38; ++y)
    for (int x = 16; x < 130; ++x) {
      const std::array<int, 3> p = Pixel(image, x, y);
      gold += p[0] > 200 && p[1] > 160 && p[2] < 160;
    }
  EXPECT_GT(gold, 150);
  EXPECT_EQ(Pixel(image, 200 + 2 + 8 + 90, 52 + 210 + 36 + 56), (std::array<int, 3>{14, 40, 30}));
}

TEST(LobbyShots, WrongArgumentsAreRefused) {
  EXPECT_EQ(RunTool({"--colour", "red"}).m_Exit, 2);
  EXPECT_EQ(RunTool({"--png"}).m_Exit, 2);
  CTempDir dir;
  EXPECT_EQ(RunTool({"--png", dir.File("x.png"), "--frames", "5", "--game", "1099000"}).m_Exit, 1);
}
