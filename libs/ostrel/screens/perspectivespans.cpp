// Perspective-correct spans of the textured polygon: 1/z and the texture coordinates over z run
// linearly across the screen, so each pixel's texel is found by one division. Pixels are
// sampled at their centres and covered when the centre lies inside (left and top edges in,
// right and bottom out), so polygons that share an edge share no pixel and leave no crack.
#include <algorithm>
#include <cmath>

#include "ostrel/screens/polygonspans.h"
#include "ostrel/screens/screenbase.h"

namespace {
// The values carried along the edges and across the spans.
struct TVarying {
  double X, Q, UQ, VQ;  // x; 1/z; u/z and v/z in texels
};

TVarying Mix(const TVarying& a, const TVarying& b, double t) {
  return {a.X + (b.X - a.X) * t, a.Q + (b.Q - a.Q) * t, a.UQ + (b.UQ - a.UQ) * t, a.VQ + (b.VQ - a.VQ) * t};
}

// The texel coordinate of a value, kept inside what an int can hold (the lookup clamps it).
int32_t TexelIndex(double v) {
  return v < -1e9 ? -1 : v > 1e9 ? 1000000000 : static_cast<int32_t>(std::floor(v));
}

// A span's texture walk: 1/z and the coordinates over z at the centre of pixel X0 and their
// steps. Every pixel's values are found from these directly, never by running sums, so a span cut
// by a clip gives the pixels it keeps exactly as the whole span does.
struct TSpanWalk {
  int64_t X0;
  double Q, UQ, VQ, DQ, DUQ, DVQ;

  double QAt(int64_t px) const { return Q + DQ * static_cast<double>(px - X0); }
  double UQAt(int64_t px) const { return UQ + DUQ * static_cast<double>(px - X0); }
  double VQAt(int64_t px) const { return VQ + DVQ * static_cast<double>(px - X0); }
};

// Texels between exact points are stepped linearly: every this many pixels, counted from the
// span's first pixel whatever part of it is drawn, the division is made again, which keeps the
// drift far below a texel at the table's angles.
constexpr int32_t kExactEvery = 8;

// A texture coordinate in 16.16 fixed point, inside 0 .. limit texels.
int32_t Fixed(double texels, double limit) {
  return static_cast<int32_t>(std::clamp(texels, 0.0, limit) * 65536.0);
}

// Exact points are found this many at a time: their divisions do not wait on one another.
constexpr int32_t kPointsAtOnce = 16;

// The pixels first .. last of a span, of which from .. to are drawn, texel by texel: the exact
// points lie at first, first + kExactEvery, ... and one past last. Each stretch between two of
// them hands its drawn pixels to run(from, to, u, v, du, dv), u and v in 16.16 texels at its
// first drawn pixel; a stretch's far point is the next one's near point, found once.
template <typename TRun>
void WalkSpan(const TSpanWalk& w, const CBitmap& tex, int64_t last, int32_t from, int32_t to, TRun run) {
  const int64_t first = w.X0;
  int64_t a = first + (from - first) / kExactEvery * kExactEvery;
  const auto width = static_cast<double>(tex.m_Width), height = static_cast<double>(tex.m_Height);
  int64_t x[kPointsAtOnce + 1];
  int32_t u[kPointsAtOnce + 1], v[kPointsAtOnce + 1];
  const auto exact = [&](int32_t i) {
    const double z = 1.0 / w.QAt(x[i]);
    u[i] = Fixed(w.UQAt(x[i]) * z, width);
    v[i] = Fixed(w.VQAt(x[i]) * z, height);
  };
  x[0] = a;
  exact(0);
  while (a <= to) {
    int32_t stretches = 0;
    for (; stretches < kPointsAtOnce && x[stretches] <= to; ++stretches)
      x[stretches + 1] = std::min<int64_t>(x[stretches] + kExactEvery, last + 1);
    for (int32_t i = 1; i <= stretches; ++i) exact(i);
    for (int32_t i = 0; i < stretches; ++i) {
      const auto n = static_cast<int32_t>(x[i + 1] - x[i]);
      // A whole stretch divides by a constant, which the compiler turns into shifts.
      const int32_t du = n == kExactEvery ? (u[i + 1] - u[i]) / kExactEvery : (u[i + 1] - u[i]) / n;
      const int32_t dv = n == kExactEvery ? (v[i + 1] - v[i]) / kExactEvery : (v[i + 1] - v[i]) / n;
      const int64_t drawFrom = std::max<int64_t>(x[i], from), drawTo = std::min<int64_t>(x[i + 1] - 1, to);
      const auto k = static_cast<int32_t>(drawFrom - x[i]);
      run(static_cast<int32_t>(drawFrom), static_cast<int32_t>(drawTo), u[i] + du * k, v[i] + dv * k, du, dv);
    }
    x[0] = x[stretches];
    u[0] = u[stretches];
    v[0] = v[stretches];
    a = x[0];
  }
}

// The common case of a span, written in place: no blending, texels of Bpp bytes copied as they
// are, unless Keyed and they are the key.
template <int32_t Bpp, bool Keyed>
void PlainRun(uint8_t* p, int64_t last, int32_t from, int32_t to, const TSpanWalk& w, const CBitmap& tex,
              uint32_t key) {
  const int32_t maxX = tex.m_Width - 1, maxY = tex.m_Height - 1;
  const uint8_t* const texels = tex.m_pData;
  const int64_t pitch = tex.m_Pitch;
  WalkSpan(w, tex, last, from, to, [&](int32_t a, int32_t b, int32_t u, int32_t v, int32_t du, int32_t dv) {
    uint8_t* at = p + static_cast<int64_t>(a - from) * Bpp;
    for (int64_t left = static_cast<int64_t>(b) - a + 1; left > 0; --left, u += du, v += dv, at += Bpp) {
      const int32_t tx = std::min(u >> 16, maxX), ty = std::min(v >> 16, maxY);
      const uint8_t* t = texels + ty * pitch + static_cast<int64_t>(tx) * Bpp;
      // Read once: the target may not be told apart from the texture by the compiler.
      uint8_t texel[Bpp];
      for (int32_t i = 0; i < Bpp; ++i) texel[i] = t[i];
      if constexpr (Keyed) {
        uint32_t value = texel[0];
        if constexpr (Bpp > 1) value |= static_cast<uint32_t>(texel[1]) << 8;
        if constexpr (Bpp > 2) value |= static_cast<uint32_t>(texel[2]) << 16;
        if (value == key) continue;
      }
      for (int32_t i = 0; i < Bpp; ++i) at[i] = texel[i];
    }
  });
}

template <int32_t Bpp>
void PlainRun(uint8_t* p, int64_t last, int32_t from, int32_t to, const TSpanWalk& w, const CBitmap& tex,
              const TTexelKey& key) {
  if (key.On)
    PlainRun<Bpp, true>(p, last, from, to, w, tex, key.Value);
  else
    PlainRun<Bpp, false>(p, last, from, to, w, tex, 0);
}
}  // namespace

void CScreenBase::PerspectiveSpans(const TSpanSink& sink, const CRect& lines, const double (&x)[4],
                                   const double (&y)[4], int32_t originX, int32_t originY) const {
  const CBitmap& tex = *m_pTexture;
  const TDrawTarget& out = *sink.Target;
  TVarying corner[4];
  for (int32_t i = 0; i < 4; ++i) {
    const double q = 1.0 / m_PolyZ[i];
    corner[i] = {x[i], q, m_TexU[i] / 65536.0 * q, m_TexV[i] / 65536.0 * q};
  }
  for (int32_t line = lines.top; line <= lines.bottom; ++line) {
    // Where the line through the pixel centres crosses the edges: the leftmost and the rightmost
    // crossing bound the span (the polygon is convex, as any flat shape seen in perspective).
    const double centre = line + 0.5;
    TVarying left{}, right{};
    int32_t crossings = 0;
    for (int32_t i = 0; i < 4; ++i) {
      const int32_t j = (i + 1) % 4;
      const double ya = y[i], yb = y[j];
      if (ya == yb || centre < std::min(ya, yb) || centre >= std::max(ya, yb)) continue;
      const TVarying at = Mix(corner[i], corner[j], (centre - ya) / (yb - ya));
      if (crossings == 0 || at.X < left.X) left = at;
      if (crossings == 0 || at.X > right.X) right = at;
      ++crossings;
    }
    if (crossings < 2 || !(right.X > left.X)) continue;
    const double firstX = std::ceil(left.X - 0.5), lastX = std::ceil(right.X - 0.5) - 1;
    if (firstX > lines.right || lastX < lines.left) continue;
    // The corners are whole half pixels inside 32 bits: so are the span's ends.
    const auto first = static_cast<int64_t>(firstX), last = static_cast<int64_t>(lastX);
    const auto from = static_cast<int32_t>(std::max<int64_t>(first, lines.left));
    const auto to = static_cast<int32_t>(std::min<int64_t>(last, lines.right));
    if (from > to) continue;
    const double width = right.X - left.X;
    const double dq = (right.Q - left.Q) / width, duq = (right.UQ - left.UQ) / width,
                 dvq = (right.VQ - left.VQ) / width;
    const double start = firstX + 0.5 - left.X;
    const TSpanWalk walk{first, left.Q + dq * start, left.UQ + duq * start, left.VQ + dvq * start, dq, duq, dvq};
    const int32_t ty = line - originY;
    uint8_t* p = out.At(from - originX, ty);
    if (!sink.Alpha) {
      switch (out.BytesPerPixel) {
        case 1: PlainRun<1>(p, last, from, to, walk, tex, sink.Key); continue;
        case 2: PlainRun<2>(p, last, from, to, walk, tex, sink.Key); continue;
        default: PlainRun<3>(p, last, from, to, walk, tex, sink.Key); continue;
      }
    }
    for (int32_t px = from; px <= to; ++px, p += out.BytesPerPixel) {
      const double w = 1.0 / walk.QAt(px);
      xWriteTexel(sink, p, xTexelAt(tex, TexelIndex(walk.UQAt(px) * w), TexelIndex(walk.VQAt(px) * w)), px - originX, ty);
    }
  }
}
