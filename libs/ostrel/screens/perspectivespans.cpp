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
int32_t Fixed(double texels, int32_t limit) {
  return static_cast<int32_t>(std::clamp(texels, 0.0, static_cast<double>(limit)) * 65536.0);
}

// The pixels first .. last of a span, of which from .. to are drawn, texel by texel: the exact
// points lie at first, first + kExactEvery, ... and one past last.
template <typename TPut>
void WalkSpan(const TSpanWalk& w, const CBitmap& tex, int64_t last, int32_t from, int32_t to, TPut put) {
  const int64_t first = w.X0;
  for (int64_t a = first + (from - first) / kExactEvery * kExactEvery; a <= to; a += kExactEvery) {
    const int64_t b = std::min<int64_t>(a + kExactEvery, last + 1);
    const auto n = static_cast<int32_t>(b - a);
    const double za = 1.0 / w.QAt(a), zb = 1.0 / w.QAt(b);
    const int32_t ua = Fixed(w.UQAt(a) * za, tex.m_Width), va = Fixed(w.VQAt(a) * za, tex.m_Height);
    const int32_t du = (Fixed(w.UQAt(b) * zb, tex.m_Width) - ua) / n, dv = (Fixed(w.VQAt(b) * zb, tex.m_Height) - va) / n;
    for (int64_t px = std::max<int64_t>(a, from); px < b && px <= to; ++px) {
      const auto k = static_cast<int32_t>(px - a);
      put(static_cast<int32_t>(px), ua + du * k, va + dv * k);
    }
  }
}

// The common case of a span, written in place: no blending, texels of Bpp bytes copied as they
// are unless they are the key.
template <int32_t Bpp>
void PlainRun(uint8_t* p, int64_t last, int32_t from, int32_t to, const TSpanWalk& w, const CBitmap& tex,
              const TTexelKey& key) {
  const int32_t maxX = tex.m_Width - 1, maxY = tex.m_Height - 1;
  WalkSpan(w, tex, last, from, to, [&](int32_t px, int32_t u, int32_t v) {
    const int32_t tx = std::min(u >> 16, maxX), ty = std::min(v >> 16, maxY);
    const uint8_t* t = tex.m_pData + static_cast<int64_t>(ty) * tex.m_Pitch + static_cast<int64_t>(tx) * Bpp;
    if (key.On) {
      uint32_t value = t[0];
      if constexpr (Bpp > 1) value |= static_cast<uint32_t>(t[1]) << 8;
      if constexpr (Bpp > 2) value |= static_cast<uint32_t>(t[2]) << 16;
      if (value == key.Value) return;
    }
    uint8_t* at = p + static_cast<int64_t>(px - from) * Bpp;
    at[0] = t[0];
    if constexpr (Bpp > 1) at[1] = t[1];
    if constexpr (Bpp > 2) at[2] = t[2];
  });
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
