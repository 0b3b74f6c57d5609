// The options window's surroundings: a program folder with the shipped main script, the client
// started, an option set on the main script as the client keeps it, a games list, a music player
// whose calls are recorded, and the lobby's sounds with the click as sample 0. The test stands in
// for the main client: it makes the window, runs it a frame at a time and deletes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "casino/account/optionswindow.h"
#include "common/options/options.h"
#include "common/updater/games.h"
#include "ostrel/sound/milesmusic.h"
#include "ostrel/sound/samplecontainer.h"
#include "support/casinotest.h"

// A music player that keeps the calls the window makes and plays nothing: "Load:<name>",
// "Start", "Pause", "Resume", "Stop". It plays (IsPlaying) from Start or Resume until Pause or Stop.
class CRecordedMusic : public CMilesMusic {
 public:
  int32_t Load(const char* name) override;
  int32_t Start(int32_t loop, int32_t wait) override;
  int32_t Pause() override;
  int32_t Resume() override;
  int32_t Stop() override;
  int32_t IsPlaying() override;
  std::vector<std::string> m_Calls;
};

class COptionsTest : public CCasinoTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The staged file of build/dist in place of the folder's.
  void UseShipped(const std::string& name);
  // The client started again (after the folder's scripts changed) with new objects.
  void Restart();
  void MakeObjects();
  void DropObjects();
  // The window on the test's objects, created; false (a test failure) when it throws.
  bool Open(TDirectXProbe probe = nullptr);
  // The frames as the main client runs them, until the window has a result or the program is
  // asked to quit; the result.
  int32_t Run();
  // The autopilot with the test's budget.
  CAutopilot& Pilot(int32_t budget = CAutopilot::kDefaultBudget) { return Autopilot(budget); }

  // The page that is shown, by section (0 none); and how many pages are.
  int32_t ShownPage() const;
  int32_t ShownPages() const;
  // "options.cfg" as the folder holds it ("" when missing).
  std::string OptionsFile() const;
  // A fresh option set on the main script, read from the folder's file.
  std::unique_ptr<COptions> ReadOptions() const;

  std::unique_ptr<COptions> m_pOptions;
  CGames m_Games;
  std::unique_ptr<CRecordedMusic> m_pMusic;
  std::unique_ptr<CSampleContainer> m_pSounds;
  std::unique_ptr<COptionsWindow> m_pWindow;
};

// The expected option names of the main script (they must match data/xrs/optdef.xrs).
extern const std::vector<std::pair<int32_t, std::string>> kOptionNames;
