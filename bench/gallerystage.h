// The toolkit's control gallery on the windowed screen of the headless backend, drawn once and
// settled, without pacing: the idle frame the toolkit's and the lobby's benchmarks measure
// against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "dialogstage.h"
#include "ostrel/system/frameloop.h"

inline constexpr int32_t GALLERY_WIDTH = 1280, GALLERY_HEIGHT = 860;
inline const std::string GALLERY_SCRIPT = std::string(VORRIN_SOURCE_DIR) + "/tools/gallery/gallery.xrs";

struct SGallery {
  SGallery() {
    ok = stage.Start(GALLERY_WIDTH, GALLERY_HEIGHT, true) && stage.Load(VORRIN_DIST_DIR, GALLERY_SCRIPT) &&
         stage.Open({}) && stage.ApplyDataValues();
    SetMinimumFrameTime(0);
    for (int i = 0; ok && i < 3; ++i) stage.Frame();
  }
  bool ok = false;
  CDialogStage stage;
};

// Idle gallery frames, one an iteration.
inline void xGalleryIdleFrames(benchmark::State& state) {
  SGallery g;
  if (!g.ok) {
    state.SkipWithError(g.stage.Error().c_str());
    return;
  }
  for (auto _ : state) g.stage.Frame();
}
