// The seat arrow and the polygon deck on the 800 x 600 24-bit headless screen: an arrow frame (the
// screen layer restored, the arrow and its shadow drawn) and a deck redraw of the full shoe (the
// last box put back, five polygons drawn into the persistent layer). The independent peer draws
// the same quads at the same projected corners, from the same BMP files, with SDL's software
// renderer (SDL_RenderGeometry), after the same restore (the boxes last drawn, put back from the
// felt by SDL_BlitSurface). Beside them, the same fennic calls made directly (the direct calls
// put nothing back), which tells the widgets' own share. Goals: within 2 times SDL; an arrow
// frame within 1.1 times the direct calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/widgets/arrow.h"
#include "common/widgets/polydeck.h"
#include "feltscreen.h"
#include "fennic/fennic.h"
#include "ratioreporter.h"
#include "sdlgeometry.h"

namespace {
constexpr double kArrowW = 0.015, kArrowH = 0.03;
// A shoe 10 by 16 cm and 12 cm high, standing on the table to the dealer's right.
constexpr double kShoeAt[6] = {0.25, 0.12, -0.2, 0, 25, 0};
const CPolyDeck::TQuad kShoe[CPolyDeck::NUM_QUADS] = {
    {{-0.05, 0, -0.08}, {0.05, 0, -0.08}, {0.05, -0.12, -0.08}, {-0.05, -0.12, -0.08}},
    {{-0.05, 0, -0.08}, {-0.05, 0, 0.08}, {-0.05, -0.12, 0.08}, {-0.05, -0.12, -0.08}},
    {{0.05, 0, 0.08}, {0.05, 0, -0.08}, {0.05, -0.12, -0.08}, {0.05, -0.12, 0.08}},
    {{-0.05, 0, 0.08}, {0.05, 0, 0.08}, {0.05, -0.12, 0.08}, {-0.05, -0.12, 0.08}},
    {{-0.05, -0.12, -0.08}, {0.05, -0.12, -0.08}, {0.05, -0.12, 0.08}, {-0.05, -0.12, 0.08}},
};

std::string Data(const char* name) { return std::string(VORRIN_TEST_DATA_DIR) + "/fennic/" + name; }

// The felt screen with the shoe's and the arrow's pictures, a camera at the middle seat and a
// light above the table.
class CRig : public CFeltScreen {
 public:
  CRig() {
    if (!m_Ok) return;
    CDibScreen* s = &Screen();
    m_Ok = m_Top.Load(Data("back.bmp").c_str(), 0) && s->MakeScreenFormat(&m_Top, 0) &&
           m_Texture.Load(Data("arrow.bmp").c_str(), 0) && s->MakeScreenFormat(&m_Texture, 0);
    m_Camera.SetPosition(0, 0.42, 0.62);
    m_Camera.SetRotate(-34, 0, 0);
    m_Camera.SetFOV(50, 38.5);
    m_Light.SetPosition(-0.4, 1.4, 0.3, 0);
  }

  CBitmap m_Top, m_Texture;
  CCamera m_Camera;
  CLight m_Light;
};

// Step f of an arrow from (0, 0.06, 0.1) to (0, 0.1, 0.1) and back, as the arrow's path has it.
double ArrowHeight(int64_t f) {
  const int64_t p = f % 32;
  return 0.06 + 0.04 * static_cast<double>(p < 16 ? p : 32 - p) / 16;
}

void ArrowFrameOurs(benchmark::State& state) {
  CRig rig;
  CArrow arrow;
  const double x[2] = {0, 0}, y[2] = {0.06, 0.1}, z[2] = {0.1, 0.1}, rx[1] = {-30}, ry[1] = {20}, rz[1] = {0};
  if (!rig.Ok() || !arrow.Init(Data("arrow.bmp").c_str(), &rig.m_Camera, &rig.m_Light, kArrowW, kArrowH) ||
      !arrow.CreateArrows(1, x, y, z, rx, ry, rz)) {
    state.SkipWithError("no screen or texture");
    return;
  }
  arrow.StartArrow(0);
  CDibScreen& s = rig.Screen();
  for (auto _ : state) {
    s.ClearBuffer();
    arrow.Handler();
    arrow.TimerHandler(CArrow::DEFAULT_PERIOD);
  }
}

void ArrowFrameDirect(benchmark::State& state) {
  CRig rig;
  if (!rig.Ok()) {
    state.SkipWithError("no screen or texture");
    return;
  }
  CPolygon arrow;
  arrow.Set3D(0, -kArrowH, 0, 0, -kArrowH, 0, kArrowW, kArrowH, 0, -kArrowW, kArrowH, 0);
  arrow.SetTexture(&rig.m_Texture, 0, 0, 1, 1);
  shadow arrowShadow;
  CDibScreen& s = rig.Screen();
  int64_t frame = 0;
  for (auto _ : state) {
    s.ClearBuffer();
    arrow.ResetCoords();
    arrow.SetPosition(0, ArrowHeight(frame++), 0.1);
    arrow.SetRotate(-30, 20, 0);
    arrow.RotatePolygon();
    arrow.Project(&rig.m_Camera);
    arrowShadow.Calc(&arrow, &rig.m_Light, &rig.m_Camera);
    arrowShadow.DrawScreen();
    arrow.DrawScreen();
  }
}

// The full shoe drawn again and again: each time the last one is put back first.
void DeckRedrawOurs(benchmark::State& state) {
  CRig rig;
  CPolyDeck deck;
  if (!rig.Ok() || !deck.Init(Data("back.bmp").c_str(), &rig.m_Top, &rig.m_Camera, kShoe)) {
    state.SkipWithError("no screen or texture");
    return;
  }
  deck.SetPosition(kShoeAt[0], kShoeAt[1], kShoeAt[2], kShoeAt[3], kShoeAt[4], kShoeAt[5]);
  for (auto _ : state) deck.DrawDeck();
}

void DeckRedrawDirect(benchmark::State& state) {
  CRig rig;
  if (!rig.Ok()) {
    state.SkipWithError("no screen or texture");
    return;
  }
  CBitmap side;
  side.Load(Data("back.bmp").c_str(), 0);
  rig.Screen().MakeScreenFormat(&side, 0);
  CPolygon faces[CPolyDeck::NUM_QUADS];
  for (int32_t k = 0; k < CPolyDeck::NUM_QUADS; ++k) {
    const auto& q = kShoe[k];
    faces[k].Set3D(q[0][0], q[0][1], q[0][2], q[1][0], q[1][1], q[1][2], q[2][0], q[2][1], q[2][2], q[3][0], q[3][1],
                   q[3][2]);
    faces[k].SetTexture(k == CPolyDeck::TOP_QUAD ? &rig.m_Top : &side, 0, 0, 1, 1);
  }
  for (auto _ : state) {
    for (CPolygon& face : faces) {
      face.ResetCoords();
      face.SetPosition(kShoeAt[0], kShoeAt[1], kShoeAt[2]);
      face.SetRotate(kShoeAt[3], kShoeAt[4], kShoeAt[5]);
      face.RotatePolygon();
      face.Project(&rig.m_Camera);
      CRect drawn;
      face.DrawPersistent(&drawn);
    }
  }
}

// The arrow's path of 32 frames and the shoe, projected once by fennic as the widgets place them.
struct SProjectedScene {
  TProjectedQuad m_Arrow[32], m_Shadow[32], m_Shoe[CPolyDeck::NUM_QUADS];
};

bool Project(CRig& rig, SProjectedScene* scene) {
  CPolygon arrow;
  arrow.Set3D(0, -kArrowH, 0, 0, -kArrowH, 0, kArrowW, kArrowH, 0, -kArrowW, kArrowH, 0);
  shadow arrowShadow;
  for (int f = 0; f < 32; ++f) {
    arrow.ResetCoords();
    arrow.SetPosition(0, ArrowHeight(f), 0.1);
    arrow.SetRotate(-30, 20, 0);
    arrow.RotatePolygon();
    if (!arrow.Project(&rig.m_Camera) || !arrowShadow.Calc(&arrow, &rig.m_Light, &rig.m_Camera)) return false;
    scene->m_Arrow[f] = arrow.GetProjected();
    scene->m_Shadow[f] = arrowShadow.GetProjected();
  }
  for (int32_t k = 0; k < CPolyDeck::NUM_QUADS; ++k) {
    const auto& q = kShoe[k];
    CPolygon face;
    face.Set3D(q[0][0], q[0][1], q[0][2], q[1][0], q[1][1], q[1][2], q[2][0], q[2][1], q[2][2], q[3][0], q[3][1],
               q[3][2]);
    face.SetPosition(kShoeAt[0], kShoeAt[1], kShoeAt[2]);
    face.SetRotate(kShoeAt[3], kShoeAt[4], kShoeAt[5]);
    face.RotatePolygon();
    if (!face.Project(&rig.m_Camera)) return false;
    scene->m_Shoe[k] = face.GetProjected();
  }
  return true;
}

// The felt the rig's screen shows, as an SDL surface of the screen's format.
SDL_Surface* FeltSurface(CRig& rig) {
  CBitmap& felt = rig.Felt();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, felt.m_Width, felt.m_Height, 24, SDL_PIXELFORMAT_BGR24);
  if (!s) return nullptr;
  for (int32_t y = 0; y < felt.m_Height; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    for (int32_t x = 0; x < felt.m_Width; ++x) {
      TRGBA c;
      felt.GetPixel(x, y, &c);
      row[3 * x] = c.b;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.r;
    }
  }
  return s;
}

// The pixels that quads cover, with a pixel to spare each way.
SDL_Rect BoxOf(const TProjectedQuad* quads, size_t count) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (size_t i = 0; i < count; ++i)
    for (int k = 0; k < 4; ++k) {
      x0 = std::min(x0, quads[i].X[k] / 2), y0 = std::min(y0, quads[i].Y[k] / 2);
      x1 = std::max(x1, quads[i].X[k] / 2), y1 = std::max(y1, quads[i].Y[k] / 2);
    }
  return SDL_Rect{static_cast<int>(x0) - 1, static_cast<int>(y0) - 1, static_cast<int>(x1 - x0) + 3,
                  static_cast<int>(y1 - y0) + 3};
}

// As the arrow's frame does: the last frame's boxes put back from the felt, the new ones drawn.
void ArrowFrameSdl(benchmark::State& state) {
  CRig rig;
  SProjectedScene scene;
  CSdlGeometry sdl(CRig::kW, CRig::kH);
  SDL_Texture* texture = sdl.Ok() ? sdl.Load(Data("arrow.bmp")) : nullptr;
  SDL_Surface* felt = rig.Ok() ? FeltSurface(rig) : nullptr;
  if (!felt || !texture || !Project(rig, &scene)) {
    state.SkipWithError("no screen, texture or projection");
    if (felt) SDL_FreeSurface(felt);
    return;
  }
  SDL_BlitSurface(felt, nullptr, sdl.Target(), nullptr);
  SDL_Rect drawn[2] = {};
  int64_t frame = 0;
  for (auto _ : state) {
    for (SDL_Rect& box : drawn) {
      SDL_Rect to = box;
      SDL_BlitSurface(felt, &box, sdl.Target(), &to);
    }
    const int64_t f = frame++ % 32;
    drawn[0] = BoxOf(&scene.m_Shadow[f], 1), drawn[1] = BoxOf(&scene.m_Arrow[f], 1);
    sdl.Quad(scene.m_Shadow[f], nullptr, SDL_Color{0, 0, 0, 128});
    sdl.Quad(scene.m_Arrow[f], texture);
    sdl.Flush();
    benchmark::DoNotOptimize(sdl.Target()->pixels);
  }
  SDL_FreeSurface(felt);
}

void DeckRedrawSdl(benchmark::State& state) {
  CRig rig;
  SProjectedScene scene;
  CSdlGeometry sdl(CRig::kW, CRig::kH);
  SDL_Texture* top = sdl.Ok() ? sdl.Load(Data("back.bmp")) : nullptr;
  SDL_Texture* side = top ? sdl.Load(Data("back.bmp")) : nullptr;
  SDL_Surface* felt = rig.Ok() ? FeltSurface(rig) : nullptr;
  if (!felt || !side || !Project(rig, &scene)) {
    state.SkipWithError("no screen, texture or projection");
    if (felt) SDL_FreeSurface(felt);
    return;
  }
  // The box the shoe covers, put back from the felt before each redraw.
  const SDL_Rect box = BoxOf(scene.m_Shoe, CPolyDeck::NUM_QUADS);
  SDL_BlitSurface(felt, nullptr, sdl.Target(), nullptr);
  for (auto _ : state) {
    SDL_Rect to = box;
    SDL_BlitSurface(felt, &box, sdl.Target(), &to);
    for (int32_t k = 0; k < CPolyDeck::NUM_QUADS; ++k) sdl.Quad(scene.m_Shoe[k], k == CPolyDeck::TOP_QUAD ? top : side);
    sdl.Flush();
    benchmark::DoNotOptimize(sdl.Target()->pixels);
  }
  if (const char* picture = std::getenv("VORRIN_BENCH_PICTURE")) SDL_SaveBMP(sdl.Target(), picture);
  SDL_FreeSurface(felt);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("ArrowFrame/ostrel", ArrowFrameOurs)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ArrowFrame/fennic", ArrowFrameDirect)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("DeckRedraw/ostrel", DeckRedrawOurs)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("DeckRedraw/fennic", DeckRedrawDirect)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("ArrowFrame/sdl_geometry", ArrowFrameSdl)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("DeckRedraw/sdl_geometry", DeckRedrawSdl)->Unit(benchmark::kMicrosecond);
  CRatioReporter reporter("sdl_geometry", "<= 2, the same quads drawn by SDL's software renderer");
  reporter.AddBaseline("fennic", "arrow frame <= 1.1 of the direct fennic calls (our own code, reported)");
  return xRunRatioBenchmarks(argc, argv, reporter);
}
