#include "kavolayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "dealerrow.h"
#include "fennic/geometry.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// Pixels a text keeps from the table's furniture beyond its box: its drawn edge and shadow.
constexpr int kFurnitureGap = 3;
double Rad(double degrees) { return degrees * kPi / 180.0; }

SBox Union(const SBox& a, const SBox& b) {
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

void Add(std::vector<SLayoutKey>& keys, const char* name, char type, double value) {
  keys.push_back({name, type, 0, {value}});
}
void AddArray(std::vector<SLayoutKey>& keys, const char* name, char type, std::vector<double> values) {
  const int count = static_cast<int>(values.size());
  keys.push_back({name, type, count, std::move(values)});
}
void AddBox(std::vector<double>& out, const SBox& b) { out.insert(out.end(), {double(b.x), double(b.y), double(b.w), double(b.h)}); }
void AddXY(std::vector<double>& out, const SBox& b) { out.insert(out.end(), {double(b.x), double(b.y)}); }
void AddXZ(std::vector<double>& out, SWorldPoint p) { out.insert(out.end(), {p.x, p.z}); }
std::string Name(const char* what, int seat) { return std::string(what) + " of seat " + std::to_string(seat + 1); }
std::string In(int view) { return " in view " + std::to_string(view); }
std::string Text(const SBox& b) {
  return std::to_string(b.w) + "x" + std::to_string(b.h) + " at " + std::to_string(b.x) + "," + std::to_string(b.y);
}
// Running sums of a screen's marks, a row and a column of zeros first: the marked pixels above
// and left of each.
std::vector<int32_t> RunningSums(const std::vector<uint8_t>& marks) {
  std::vector<int32_t> sum(static_cast<size_t>(KAVO_SCREEN_W + 1) * (KAVO_SCREEN_H + 1), 0);
  for (int y = 0; y < KAVO_SCREEN_H; ++y)
    for (int x = 0; x < KAVO_SCREEN_W; ++x) {
      const size_t row = static_cast<size_t>(y) * (KAVO_SCREEN_W + 1), next = row + KAVO_SCREEN_W + 1;
      sum[next + x + 1] = marks[static_cast<size_t>(y) * KAVO_SCREEN_W + x] + sum[row + x + 1] + sum[next + x] - sum[row + x];
    }
  return sum;
}

// Whether the box's part on the screen holds a marked pixel: one look a corner.
bool MarkedIn(const std::vector<int32_t>& sum, const SBox& box) {
  const int x0 = std::clamp(box.x, 0, KAVO_SCREEN_W), x1 = std::clamp(box.x + box.w, 0, KAVO_SCREEN_W);
  const int y0 = std::clamp(box.y, 0, KAVO_SCREEN_H), y1 = std::clamp(box.y + box.h, 0, KAVO_SCREEN_H);
  if (x0 >= x1 || y0 >= y1) return false;
  const auto at = [&](int x, int y) { return sum[static_cast<size_t>(y) * (KAVO_SCREEN_W + 1) + x]; };
  return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0) > 0;
}
}  // namespace

CKavoLayout::CKavoLayout(const SScene& scene, const std::vector<SPrintSector>& prints) : m_Scene(scene) {
  for (int v = 0; v < KAVO_VIEWS; ++v) {
    const double a = Rad(scene.SeatAngles[v]);
    CCamera* camera = m_Views[v].GetActiveCamera();
    camera->SetPosition(scene.CameraRadius * std::sin(a), scene.TableY + scene.CameraHeight, scene.CameraRadius * std::cos(a));
    // A side seat's camera turns a little less than its seat, towards the middle of the table, so
    // the far end of the arc stays in the picture.
    camera->SetRotate(scene.CameraPitch, scene.SeatAngles[v] * scene.CameraYawScale, 0);
    m_Views[v].SetCameraFOV(scene.HFov, scene.VFov);
    MarkPrinting(v, prints);
    MarkRack(v);
    MarkFurniture(v);
  }
  PlaceDealerRow();
}

// Each sector sampled every quarter degree at seven radii, as finely as the layout's tests look;
// the pixel beside each sample is marked too, so rounding of the projection never leaves a
// printed pixel unmarked.
void CKavoLayout::MarkPrinting(int view, const std::vector<SPrintSector>& prints) {
  std::vector<uint8_t>& ink = m_Ink[view];
  ink.assign(static_cast<size_t>(KAVO_SCREEN_W) * KAVO_SCREEN_H, 0);
  for (const SPrintSector& p : prints)
    for (double a = p.From; a <= p.To; a += 0.25)
      for (int k = 0; k <= 6; ++k) {
        const double r = p.Inner + (p.Outer - p.Inner) * k / 6;
        double sx = 0, sy = 0;
        if (!ProjectExact(view, r * std::sin(Rad(a)), m_Scene.TableY, r * std::cos(Rad(a)), &sx, &sy)) continue;
        const int x = static_cast<int>(std::floor(sx)), y = static_cast<int>(std::floor(sy));
        for (int py = std::max(0, y - 1); py <= std::min(KAVO_SCREEN_H - 1, y + 1); ++py)
          for (int px = std::max(0, x - 1); px <= std::min(KAVO_SCREEN_W - 1, x + 1); ++px)
            ink[static_cast<size_t>(py) * KAVO_SCREEN_W + px] = 1;
      }
  m_InkSums[view] = RunningSums(ink);
}

bool CKavoLayout::OnPrinting(int view, const SBox& box) const { return MarkedIn(m_InkSums[view], box); }

bool CKavoLayout::OnFurniture(int view, const SBox& box) const { return MarkedIn(m_FurnitureSums[view], box); }

namespace {

// Whether a convex quadrilateral reaches a pixel centre of the box, or within `margin` of one:
// the two are apart when an edge of either keeps them on its two sides.
bool QuadMeetsBox(const TScreenQuad& q, const SBox& b, double margin) {
  const double x0 = b.x + 0.5 - margin, x1 = b.x + b.w - 0.5 + margin;
  const double y0 = b.y + 0.5 - margin, y1 = b.y + b.h - 0.5 + margin;
  const std::array<std::array<double, 2>, 4> box{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
  auto apart = [&](double ax, double ay) {
    double qa = 1e18, qb = -1e18, ba = 1e18, bb = -1e18;
    for (const auto& p : q) qa = std::min(qa, p[0] * ax + p[1] * ay), qb = std::max(qb, p[0] * ax + p[1] * ay);
    for (const auto& p : box) ba = std::min(ba, p[0] * ax + p[1] * ay), bb = std::max(bb, p[0] * ax + p[1] * ay);
    return qb < ba || bb < qa;
  };
  if (apart(1, 0) || apart(0, 1)) return false;
  for (int i = 0; i < 4; ++i) {
    const auto& a = q[i];
    const auto& c = q[(i + 1) % 4];
    if (apart(c[1] - a[1], a[0] - c[0])) return false;
  }
  return true;
}
}  // namespace

namespace {
// The convex hull of screen points, counter-clockwise as the screen shows it.
std::vector<std::array<double, 2>> Hull(std::vector<std::array<double, 2>> p) {
  std::sort(p.begin(), p.end());
  if (p.size() < 3) return p;
  const auto turn = [](const auto& o, const auto& a, const auto& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
  };
  std::vector<std::array<double, 2>> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && turn(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k - 1);
  return h;
}

// Whether a point lies within a convex polygon given in either turn.
bool InConvex(const std::vector<std::array<double, 2>>& poly, double x, double y) {
  bool left = false, right = false;
  for (size_t i = 0; i < poly.size(); ++i) {
    const auto& a = poly[i];
    const auto& b = poly[(i + 1) % poly.size()];
    const double c = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    left |= c > 0;
    right |= c < 0;
  }
  return !(left && right);
}
}  // namespace

// The rack's whole box, its top and its sides as well as its foot, and the printing, each widened
// by the dealer's clear pixels: his cards keep off every pixel marked.
void CKavoLayout::MarkRack(int view) {
  std::vector<std::array<double, 2>> points;
  for (const auto& c : BoxCorners(m_Scene.RackCentre, m_Scene.RackSize, 0.0)) {
    double sx = 0, sy = 0;
    if (ProjectExact(view, c[0], c[1], c[2], &sx, &sy)) points.push_back({sx, sy});
  }
  const std::vector<std::array<double, 2>> rack = Hull(points);
  std::vector<uint8_t> solid(static_cast<size_t>(KAVO_SCREEN_W) * KAVO_SCREEN_H, 0);
  for (int y = 0; y < KAVO_SCREEN_H; ++y)
    for (int x = 0; x < KAVO_SCREEN_W; ++x) {
      const size_t i = static_cast<size_t>(y) * KAVO_SCREEN_W + x;
      solid[i] = m_Ink[view][i] || (rack.size() >= 3 && InConvex(rack, x + 0.5, y + 0.5));
    }
  const int grow = m_Scene.DealerClearPixels;
  std::vector<uint8_t>& keep = m_KeepOff[view];
  keep.assign(solid.size(), 0);
  for (int y = 0; y < KAVO_SCREEN_H; ++y)
    for (int x = 0; x < KAVO_SCREEN_W; ++x) {
      if (!solid[static_cast<size_t>(y) * KAVO_SCREEN_W + x]) continue;
      for (int py = std::max(0, y - grow); py <= std::min(KAVO_SCREEN_H - 1, y + grow); ++py)
        for (int px = std::max(0, x - grow); px <= std::min(KAVO_SCREEN_W - 1, x + grow); ++px)
          keep[static_cast<size_t>(py) * KAVO_SCREEN_W + px] = 1;
    }
}

// The shoe, the discard tray and the chip rack, each a box standing on the felt, as the view
// shows them (their tops and sides too), what lies off the felt, and the pixels beside them where
// their edges and shadows are drawn.
void CKavoLayout::MarkFurniture(int view) {
  const SScene& s = m_Scene;
  std::vector<std::vector<std::array<double, 2>>> hulls;
  for (const auto& corners : {BoxCorners(s.ShoeCentre, s.ShoeSize, s.ShoeAngle),
                              BoxCorners(s.DiscardCentre, s.DiscardSize, s.DiscardAngle), BoxCorners(s.RackCentre, s.RackSize, 0.0)}) {
    std::vector<std::array<double, 2>> points;
    for (const auto& c : corners) {
      double sx = 0, sy = 0;
      if (ProjectExact(view, c[0], c[1], c[2], &sx, &sy)) points.push_back({sx, sy});
    }
    if (points.size() == corners.size()) hulls.push_back(Hull(points));
  }
  std::vector<uint8_t> marks(static_cast<size_t>(KAVO_SCREEN_W) * KAVO_SCREEN_H, 0);
  // Off the felt too: the rail round its arc and the wood behind its straight edge.
  const auto offFelt = [&](int x, int y) {
    SWorldPoint p;
    return !Unproject(view, x + 0.5, y + 0.5, &p) || p.z < 0 || std::hypot(p.x, p.z) > s.FeltRadius;
  };
  for (int y = 0; y < KAVO_SCREEN_H; ++y)
    for (int x = 0; x < KAVO_SCREEN_W; ++x)
      for (const auto& hull : hulls) {
        if (!offFelt(x, y) && (hull.size() < 3 || !InConvex(hull, x + 0.5, y + 0.5))) continue;
        for (int py = std::max(0, y - kFurnitureGap); py <= std::min(KAVO_SCREEN_H - 1, y + kFurnitureGap); ++py)
          for (int px = std::max(0, x - kFurnitureGap); px <= std::min(KAVO_SCREEN_W - 1, x + kFurnitureGap); ++px)
            marks[static_cast<size_t>(py) * KAVO_SCREEN_W + px] = 1;
        break;
      }
  m_FurnitureSums[view] = RunningSums(marks);
}

bool CKavoLayout::OnKeepOff(int view, const TScreenQuad& card) const {
  const std::vector<std::array<double, 2>> quad(card.begin(), card.end());
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const auto& p : card) x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]), x1 = std::max(x1, p[0]), y1 = std::max(y1, p[1]);
  // A pixel the card touches at all: its centre within the card grown by half a pixel's diagonal.
  const int fromX = std::max(0, static_cast<int>(std::floor(x0)) - 1), toX = std::min(KAVO_SCREEN_W - 1, static_cast<int>(x1) + 1);
  const int fromY = std::max(0, static_cast<int>(std::floor(y0)) - 1), toY = std::min(KAVO_SCREEN_H - 1, static_cast<int>(y1) + 1);
  for (int y = fromY; y <= toY; ++y)
    for (int x = fromX; x <= toX; ++x)
      if (m_KeepOff[view][static_cast<size_t>(y) * KAVO_SCREEN_W + x] && QuadMeetsBox(card, {x, y, 1, 1}, 0.5)) return true;
  return false;
}

bool CKavoLayout::DealerRowClear() const {
  for (int v = 0; v < KAVO_VIEWS; ++v)
    for (int c = 0; c < m_Scene.DealerMostCards; ++c)
      if (OnKeepOff(v, CardOnScreen(v, KAVO_DEALER, c))) return false;
  return true;
}

// Nearest the rack first: the printing's arc leaves the most room there. The row's step narrows
// from the scene's only as far as the longest hand needs; a row that fits nowhere stays at the
// widest, and Check says so.
void CKavoLayout::PlaceDealerRow() {
  const int n = m_Scene.DealerMostCards;
  const double widest = m_Scene.DealerStep[0];
  const double touching = m_Scene.RackCentre[1] + m_Scene.RackSize[2] / 2 + m_Scene.CardHeight / 2;
  auto place = [&](double step, double z) {
    m_DealerStep = {step, 0.0};
    m_DealerFirst = {m_Scene.DealerRowCentre - KavoDealerCardSteps(n - 1) * step / 2, z};
  };
  auto rackClear = [&]() {
    for (int v = 0; v < KAVO_VIEWS; ++v)
      for (int c : {0, n - 1})
        if (OnKeepOff(v, CardOnScreen(v, KAVO_DEALER, c))) return false;
    return true;
  };
  for (double step = widest; step >= widest / 4; step -= 0.0005) {
    double z = touching;
    for (place(step, z); !rackClear() && z < touching + m_Scene.CardHeight; place(step, z)) z += 0.001;
    if (DealerRowClear()) return;
  }
  place(widest, touching);
}

// ---- world places ------------------------------------------------------------------------------

SWorldPoint CKavoLayout::SeatPoint(int seat, double radius, double u, double w) const {
  const double a = Rad(m_Scene.SeatAngles[seat]);
  // Out along the seat's radius, and to the seat's right as its player faces the dealer.
  const double rx = std::sin(a), rz = std::cos(a), tx = std::cos(a), tz = -std::sin(a);
  return {rx * (radius + w) + tx * u, rz * (radius + w) + tz * u};
}

int CKavoLayout::SeatOfHand(int hand) { return hand < KAVO_SEATS ? hand : hand < 11 ? hand - 6 : hand - 11; }

SWorldPoint CKavoLayout::CardPlace(int hand, int card) const {
  if (hand == KAVO_DEALER) {
    const int steps = KavoDealerCardSteps(card);
    return {m_DealerFirst.x + steps * m_DealerStep.x, m_DealerFirst.z + steps * m_DealerStep.z};
  }
  const int seat = SeatOfHand(hand);
  const double u = hand < KAVO_SEATS ? 0.0 : hand < 11 ? -m_Scene.SplitU : m_Scene.SplitU;
  // Each further card a little to the player's right and towards him, so the ranks below show.
  return SeatPoint(seat, m_Scene.HandRadius, u + card * m_Scene.CardStep[0], card * m_Scene.CardStep[1]);
}

// A card's rz turns its top towards the arc's centre: against the seat's own angle, as a turn
// about the card's face and then about x lays it down.
double CKavoLayout::HandRotation(int hand) const {
  if (hand == KAVO_DEALER) return 0.0;
  return -m_Scene.SeatAngles[SeatOfHand(hand)];
}

TScreenQuad CKavoLayout::CardOnScreen(int view, int hand, int card) const {
  const SWorldPoint c = CardPlace(hand, card);
  const auto corners = BoxCorners({c.x, c.z}, {m_Scene.CardWidth, 0.0, m_Scene.CardHeight}, -HandRotation(hand));
  TScreenQuad q{};
  // Round the card: the corners come as (-u -w), (+u -w), (-u +w), (+u +w).
  const int order[4] = {0, 1, 3, 2};
  for (int i = 0; i < 4; ++i) {
    const auto& p = corners[static_cast<size_t>(order[i])];
    ProjectExact(view, p[0], p[1], p[2], &q[i][0], &q[i][1]);
  }
  return q;
}

namespace {
// The cards a player's hand shows at most where a value must keep off them (the dealer's are
// his longest hand's); of the other hands of the seat the two every hand holds. Every hand's
// cards are kept in slots of kCardSlots.
constexpr int kOwnCards = 5;
constexpr int kOtherCards = 2;
constexpr int kCardSlots = 20;
// How far a value rises to clear its own hand's cards, and how far it looks for clear felt.
constexpr int kMaxRise = 40;
constexpr int kValueReach = 64;
}  // namespace

const std::vector<TScreenQuad>& CKavoLayout::CardsOnScreen(int view) const {
  std::vector<TScreenQuad>& known = m_Cards[view];
  if (known.empty())
    for (int hand = 0; hand < KAVO_HANDS; ++hand)
      for (int c = 0; c < kCardSlots; ++c) known.push_back(CardOnScreen(view, hand, c));
  return known;
}

bool CKavoLayout::OnCards(int view, const SBox& box, int index, int otherSeats) const {
  const int own = ValueHand(index);
  const int seat = index == 15 ? -1 : index / 3;
  const bool split = index != 15 && index % 3 != 0;
  for (int hand = 0; hand < KAVO_HANDS; ++hand) {
    const bool sameSeat = hand != KAVO_DEALER && SeatOfHand(hand) == seat;
    // A split seat's own unsplit place is empty, an unsplit seat's split places are.
    if (sameSeat && (hand >= KAVO_SEATS) != split) continue;
    const int cards =
        hand == KAVO_DEALER ? m_Scene.DealerMostCards : hand == own ? kOwnCards : sameSeat ? kOtherCards : otherSeats;
    for (int c = 0; c < cards; ++c)
      if (QuadMeetsBox(CardsOnScreen(view)[static_cast<size_t>(hand * kCardSlots + c)], box, 1.0)) return true;
  }
  return false;
}

// ---- projection --------------------------------------------------------------------------------

bool CKavoLayout::Project(int view, SWorldPoint p, int* x, int* y) const {
  int32_t sx = 0, sy = 0;
  if (!m_Views[view].ProjectPoint2Screen(p.x, m_Scene.TableY, p.z, sx, sy)) return false;
  *x = sx / 2;
  *y = sy / 2;
  return true;
}

bool CKavoLayout::ProjectExact(int view, double x, double y, double z, double* sx, double* sy) const {
  CCamera* camera = m_Views[view].GetActiveCamera();
  if (!camera->Project({x, y, z}, sx, sy, nullptr)) return false;
  *sx /= 2;
  *sy /= 2;
  return true;
}

bool CKavoLayout::Unproject(int view, double px, double py, SWorldPoint* p) const {
  CCamera* camera = m_Views[view].GetActiveCamera();
  double hfov = 0, vfov = 0;
  camera->GetFOV(&hfov, &vfov);
  // The camera's axes in the world: the rows of its world-to-camera rotation.
  const TVec3 at = camera->Position(), o = camera->ToCamera(at);
  const TVec3 ex = camera->ToCamera(at + TVec3{1, 0, 0}) - o, ey = camera->ToCamera(at + TVec3{0, 1, 0}) - o,
              ez = camera->ToCamera(at + TVec3{0, 0, 1}) - o;
  const double cx = (2 * px - KAVO_SCREEN_W) / KAVO_SCREEN_W * std::tan(Rad(hfov / 2));
  const double cy = (KAVO_SCREEN_H - 2 * py) / KAVO_SCREEN_H * std::tan(Rad(vfov / 2));
  const TVec3 dir{ex.x * cx + ex.y * cy - ex.z, ey.x * cx + ey.y * cy - ey.z, ez.x * cx + ez.y * cy - ez.z};
  if (!(dir.y < 0)) return false;
  const double t = (m_Scene.TableY - at.y) / dir.y;
  p->x = at.x + dir.x * t;
  p->z = at.z + dir.z * t;
  return true;
}

std::vector<std::array<double, 3>> CKavoLayout::CirclePoints(SWorldPoint c, double radius) const {
  std::vector<std::array<double, 3>> out;
  for (int i = 0; i < 96; ++i) {
    const double a = 2 * kPi * i / 96;
    out.push_back({c.x + radius * std::cos(a), m_Scene.TableY, c.z + radius * std::sin(a)});
  }
  return out;
}

std::vector<std::array<double, 3>> CKavoLayout::BoxCorners(const TPair& c, const std::array<double, 3>& size,
                                                           double angle) const {
  const double a = Rad(angle), ca = std::cos(a), sa = std::sin(a);
  std::vector<std::array<double, 3>> out;
  for (int i = 0; i < 8; ++i) {
    const double u = (i & 1 ? 0.5 : -0.5) * size[0], w = (i & 2 ? 0.5 : -0.5) * size[2];
    const double y = m_Scene.TableY + (i & 4 ? size[1] : 0.0);
    // Turned about the world's y like the cameras: counter-clockwise seen from above.
    out.push_back({c[0] + u * ca + w * sa, y, c[1] - u * sa + w * ca});
  }
  return out;
}

SBox CKavoLayout::ProjectedBox(int view, const std::vector<std::array<double, 3>>& points, int grow) const {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const auto& p : points) {
    double sx = 0, sy = 0;
    if (!ProjectExact(view, p[0], p[1], p[2], &sx, &sy)) return {-100000, -100000, 1, 1};
    x0 = std::min(x0, sx);
    y0 = std::min(y0, sy);
    x1 = std::max(x1, sx);
    y1 = std::max(y1, sy);
  }
  const int left = static_cast<int>(std::floor(x0)) - grow, top = static_cast<int>(std::floor(y0)) - grow;
  return {left, top, static_cast<int>(std::ceil(x1)) + grow - left, static_cast<int>(std::ceil(y1)) + grow - top};
}

SBox CKavoLayout::SpotBox(const SSceneTable& table, int view, int seat) const {
  SBox box = ProjectedBox(view, CirclePoints(SpotCentre(seat), m_Scene.CircleRadius), 2);
  if (table.SideBet) box = Union(box, ProjectedBox(view, CirclePoints(SideBetCentre(seat), m_Scene.SideBetCircle), 2));
  return box;
}

// ---- controls ----------------------------------------------------------------------------------

// The icon stands outwards of its seat's bet spot, towards the rail, as near to the spot as the
// seat's icon, bubble and tag allow with a gap that leaves room for the time-out meter. Where that
// leaves the screen or reaches under the panel (a far seat seen from the side), the direction turns
// by steps towards either side until the seat's controls fit.
SBox CKavoLayout::IconBox(int view, int seat) const {
  std::optional<SBox>& known = m_Icons[view][seat];
  if (!known) known = PlaceIcon(view, seat);
  return *known;
}

SBox CKavoLayout::PlaceIcon(int view, int seat) const {
  // The seat's light covers its side-bet spot too, and the place serves every table.
  const SBox spot = Union(ProjectedBox(view, CirclePoints(SpotCentre(seat), m_Scene.CircleRadius), 2),
                          ProjectedBox(view, CirclePoints(SideBetCentre(seat), m_Scene.SideBetCircle), 2));
  const int gap = m_Scene.GroupGap;
  const SBox clear{spot.x - gap, spot.y - gap, spot.w + 2 * gap, spot.h + 2 * gap};
  double cx = 0, cy = 0, rx = 0, ry = 0;
  const SWorldPoint c = SpotCentre(seat), r = SeatPoint(seat, m_Scene.IconRadius, 0, 0);
  ProjectExact(view, c.x, m_Scene.TableY, c.z, &cx, &cy);
  ProjectExact(view, r.x, m_Scene.TableY, r.z, &rx, &ry);
  const double out = std::atan2(ry - cy, rx - cx);
  auto place = [&](double angle) {
    const double dx = std::cos(angle), dy = std::sin(angle);
    SBox icon;
    for (int t = 0; t < KAVO_SCREEN_W; ++t) {
      const int x = static_cast<int>(std::lround(cx + dx * t)), y = static_cast<int>(std::lround(cy + dy * t));
      icon = {x - m_Scene.Icon[0] / 2, y - m_Scene.Icon[1] / 2, m_Scene.Icon[0], m_Scene.Icon[1]};
      if (!GroupOf(icon).Overlaps(clear)) break;
    }
    return icon;
  };
  auto fits = [&](const SBox& icon) {
    const SBox group = GroupOf(icon);
    if (!group.OnScreen()) return false;
    for (const auto& a : m_Scene.PanelAreas)
      if (group.Overlaps({a[0], a[1], a[2], a[3]})) return false;
    for (const auto& b : {m_Scene.InfoButton, m_Scene.CloseButton})
      if (group.Overlaps({b[0], b[1], b[2], b[3]})) return false;
    // Clear of the other spots, of every side-bet spot (the same place serves every table) and of
    // the hands' values.
    for (int other = 0; other < KAVO_SEATS; ++other) {
      const SBox s = ProjectedBox(view, CirclePoints(SpotCentre(other), m_Scene.CircleRadius), 2 + gap);
      if (other != seat && group.Overlaps(s)) return false;
      if (group.Overlaps(ProjectedBox(view, CirclePoints(SideBetCentre(other), m_Scene.SideBetCircle), 2))) return false;
    }
    for (int i = 0; i < KAVO_HANDS; ++i)
      if (group.Overlaps(ValueBox(view, i))) return false;
    // Clear of the seats placed before it.
    for (int other = 0; other < seat; ++other)
      if (group.Overlaps(SeatGroup(view, other))) return false;
    return true;
  };
  for (int step = 0; step <= 12; ++step)
    for (int side : {1, -1}) {
      const SBox icon = place(out + side * step * kPi / 12);
      if (fits(icon)) return icon;
      if (step == 0) break;
    }
  return place(out);
}

SBox CKavoLayout::GroupOf(const SBox& icon) const {
  const SBox bubble{icon.x + m_Scene.BubbleOffset[0], icon.y + m_Scene.BubbleOffset[1], m_Scene.Bubble[0], m_Scene.Bubble[1]};
  const SBox tag{icon.x + m_Scene.TagOffset[0], icon.y + m_Scene.TagOffset[1], m_Scene.Tag[0], m_Scene.Tag[1]};
  return Union(Union(icon, bubble), tag);
}

SBox CKavoLayout::BubbleBox(int view, int seat) const {
  const SBox icon = IconBox(view, seat);
  return {icon.x + m_Scene.BubbleOffset[0], icon.y + m_Scene.BubbleOffset[1], m_Scene.Bubble[0], m_Scene.Bubble[1]};
}

SBox CKavoLayout::TagBox(int view, int seat) const {
  const SBox icon = IconBox(view, seat);
  return {icon.x + m_Scene.TagOffset[0], icon.y + m_Scene.TagOffset[1], m_Scene.Tag[0], m_Scene.Tag[1]};
}

SBox CKavoLayout::SeatGroup(int view, int seat) const { return GroupOf(IconBox(view, seat)); }

int CKavoLayout::ValueHand(int index) {
  if (index == 15) return KAVO_DEALER;
  const int seat = index / 3, kind = index % 3;
  return kind == 0 ? seat : kind == 1 ? 6 + seat : 11 + seat;
}

namespace {
// The offsets within reach, nearest first (upwards first among equals), made once a reach.
const std::vector<std::pair<int, int>>& Steps(int reach) {
  static std::map<int, std::vector<std::pair<int, int>>> known;
  std::vector<std::pair<int, int>>& steps = known[reach];
  if (steps.empty()) {
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx)
        if (dx * dx + dy * dy <= reach * reach) steps.push_back({dx, dy});
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) {
      return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
    });
  }
  return steps;
}

// The nearest place to `from`, at most `reach` pixels away, where clear says a box may stand.
std::optional<SBox> NearestClear(const SBox& from, int reach, const std::function<bool(const SBox&)>& clear) {
  for (const auto& [dx, dy] : Steps(reach)) {
    const SBox box{from.x + dx, from.y + dy, from.w, from.h};
    if (box.OnScreen() && clear(box)) return box;
  }
  return std::nullopt;
}

// Every such place with how far it lies from `from`, nearest first; a move across counts twice
// a move up or down, as a text beside another hand reads as that hand's.
std::vector<std::pair<double, SBox>> ClearPlaces(const SBox& from, int reach, const std::function<bool(const SBox&)>& clear) {
  std::vector<std::pair<double, SBox>> out;
  for (const auto& [dx, dy] : Steps(reach)) {
    const SBox box{from.x + dx, from.y + dy, from.w, from.h};
    if (box.OnScreen() && clear(box)) out.push_back({std::hypot(2.0 * dx, dy), box});
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return out;
}
}  // namespace

SBox CKavoLayout::ValueBox(int view, int index) const {
  if (ValueHand(index) == KAVO_DEALER) return DealerValueBox(view);
  std::optional<SBox>& known = m_Values[view][index];
  if (!known) known = PlaceSeatValue(view, index);
  return *known;
}

// Where a value is seen first would leave it on the printing or on a card (a far seat seen from
// the side, a split hand's corner), it moves to the nearest clear felt: off the printing, the
// cards that show with it, the bet spots and the values placed before it. A split seat's two
// values are placed together, each on its own hand's side of the other, as near their hands as
// the two can stand. Where the hands of two split seats meet there is not always room for every value
// off every card: then each keeps off its own seat's cards alone.
SBox CKavoLayout::PlaceSeatValue(int view, int index) const {
  const int seat = index / 3, kind = index % 3;
  if (kind == 2) {
    ValueBox(view, index - 1);
    return *m_Values[view][index];
  }
  const SBox anchor = ValueAnchor(view, index);
  for (int otherCards : {kOtherCards, 1, 0}) {
    if (kind == 0) {
      const auto found =
          NearestClear(anchor, kValueReach, [&](const SBox& box) { return ValueClear(view, index, box, otherCards); });
      if (found) return *found;
      continue;
    }
    // The pair that moves least in all: each list is nearest first, so the search ends once the
    // first's move alone is as long as the best pair's.
    int firstHandX = 0, secondHandX = 0, y = 0;
    Project(view, HandPosition(6 + seat), &firstHandX, &y);
    Project(view, HandPosition(11 + seat), &secondHandX, &y);
    const auto firsts = ClearPlaces(anchor, kValueReach, [&](const SBox& b) { return ValueClear(view, index, b, otherCards); });
    const auto seconds = ClearPlaces(ValueAnchor(view, index + 1), kValueReach,
                                     [&](const SBox& b) { return ValueClear(view, index + 1, b, otherCards); });
    double best = 1e18;
    std::optional<std::pair<SBox, SBox>> pair;
    for (const auto& [d1, first] : firsts) {
      if (d1 >= best) break;
      for (const auto& [d2, second] : seconds) {
        if (d1 + d2 >= best) break;
        // The second hand's value on its own hand's side of the first's.
        if (second.Overlaps(first) || (second.x > first.x) != (secondHandX > firstHandX)) continue;
        best = d1 + d2;
        pair = {first, second};
        break;
      }
    }
    if (pair) {
      m_Values[view][index + 1] = pair->second;
      return pair->first;
    }
  }
  if (kind == 1) m_Values[view][index + 1] = ValueAnchor(view, index + 1);
  return anchor;
}

bool CKavoLayout::ValueClear(int view, int index, const SBox& box, int otherCards) const {
  const int seat = index / 3, kind = index % 3;
  if (OnPrinting(view, box) || OnFurniture(view, box) || OnCards(view, box, index, otherCards)) return false;
  for (const SBox& spot : SpotBoxes(view))
    if (box.Overlaps(spot)) return false;
  for (int other = 0; other < 15; ++other) {
    // The seats nearer the view's own go first; a split seat's unsplit value never shows with
    // its split ones, and its pair is placed together.
    if (ValueRank(view, other) >= ValueRank(view, index) || (kind == 2 && other == index - 1)) continue;
    if (other / 3 == seat && (other % 3 == 0) != (kind == 0)) continue;
    if (box.Overlaps(ValueBox(view, other))) return false;
  }
  return true;
}

// The order values are placed in: the view's own seat first (the player reads his own values
// where they belong), then the seats the further from it the later, each seat's hand before its
// first and second split hands.
int CKavoLayout::ValueRank(int view, int index) {
  const int seat = index / 3;
  return (std::abs(seat - view) * 2 + (seat < view)) * 3 + index % 3;
}

// Above its own hand, towards the dealer, on the felt between the insurance band and the cards
// (the further cards fan out to the player's right and a little towards him). Where a corner of
// the hand's own cards reaches higher on the screen (a hand turned with its seat, seen from the
// side) the text rises above it.
SBox CKavoLayout::ValueAnchor(int view, int index) const {
  const int seat = index / 3, kind = index % 3;
  const int w = m_Scene.Value[0], h = m_Scene.Value[1];
  const double radius = m_Scene.HandRadius - m_Scene.CardHeight / 2 - m_Scene.ValueGap;
  const double u = kind == 0 ? 0.0 : kind == 1 ? -m_Scene.SplitU : m_Scene.SplitU;
  int x = 0, y = 0;
  Project(view, SeatPoint(seat, radius, u, 0), &x, &y);
  const SBox box{x - w / 2, y - h, w, h};
  const int hand = ValueHand(index);
  auto onOwn = [&](const SBox& b) {
    for (int c = 0; c < kOwnCards; ++c)
      if (QuadMeetsBox(CardsOnScreen(view)[static_cast<size_t>(hand * kCardSlots + c)], b, 1.0)) return true;
    return false;
  };
  for (SBox up = box; up.y > box.y - kMaxRise; --up.y)
    if (!onOwn(up)) return up;
  return box;
}

const std::vector<SBox>& CKavoLayout::SpotBoxes(int view) const {
  std::optional<std::vector<SBox>>& known = m_SpotBoxes[view];
  if (!known) {
    known.emplace();
    for (int s = 0; s < KAVO_SEATS; ++s) {
      known->push_back(ProjectedBox(view, CirclePoints(SpotCentre(s), m_Scene.CircleRadius), 2));
      known->push_back(ProjectedBox(view, CirclePoints(SideBetCentre(s), m_Scene.SideBetCircle), 2));
    }
  }
  return *known;
}

// Beside the dealer's first card, on his right (the players' left): his further cards lie to the
// other side, and the printing's arc lies below. Seen from the side the card's near corner reaches
// further out on the screen than its edge's middle, so the text ends where the whole card, moved
// the gap away, begins. Where a player's value or the printing lies there (seen from the side)
// the text rises along the card's edge, never above the card's top, and failing that stands
// further out.
SBox CKavoLayout::DealerValueBox(int view) const {
  const int w = m_Scene.Value[0], h = m_Scene.Value[1];
  const SWorldPoint p = HandPosition(KAVO_DEALER);
  const SBox card =
      ProjectedBox(view, BoxCorners({p.x - m_Scene.ValueGap, p.z}, {m_Scene.CardWidth, 0.0, m_Scene.CardHeight}, 0.0), 0);
  int x = 0, y = 0;
  Project(view, {p.x - m_Scene.CardWidth / 2 - m_Scene.ValueGap, p.z}, &x, &y);
  const SBox beside{card.x - w, y - h / 2, w, h};
  auto clear = [&](const SBox& box) {
    if (OnPrinting(view, box) || OnFurniture(view, box) || OnCards(view, box, 15, kOtherCards)) return false;
    for (int index = 0; index < 15; ++index)
      if (box.Overlaps(ValueBox(view, index))) return false;
    return true;
  };
  for (SBox box = beside; box.y >= card.y; --box.y)
    if (clear(box)) return box;
  // Failing that, the nearest clear felt left of all of his cards.
  std::vector<std::array<double, 3>> corners;
  for (int c = 0; c < m_Scene.DealerMostCards; ++c)
    for (const auto& corner : BoxCorners({CardPlace(KAVO_DEALER, c).x, CardPlace(KAVO_DEALER, c).z},
                                         {m_Scene.CardWidth, 0.0, m_Scene.CardHeight}, 0.0))
      corners.push_back(corner);
  const SBox cards = ProjectedBox(view, corners, 1);
  if (const auto left = NearestClear(beside, 64, [&](const SBox& box) { return box.x + box.w <= cards.x && clear(box); }))
    return *left;
  // Where the shoe or the discard tray stands there, the nearest clear felt round his cards.
  return NearestClear(beside, 160, clear).value_or(beside);
}

// The tallest stake at a table point, as the table's chip statics stand it: a pile of ten chips
// (3 pixels a chip above the first), a second half a chip nearer the player and a third of a chip
// to the right, a third as far again nearer and to the left.
SBox CKavoLayout::StackBox(int view, SWorldPoint p) const {
  int x = 0, y = 0;
  Project(view, p, &x, &y);
  const int chipW = m_Scene.Chip[0], chipH = m_Scene.Chip[1], shift = chipW / 3, step = chipH / 2;
  const int pile = chipH + 3 * 9;
  return {x - chipW / 2 - shift, y + chipH / 2 - pile, chipW + 2 * shift, pile + 2 * step};
}

// The bet's stacks of a seat (its row and each split hand's) and its side bet's.
std::vector<SBox> CKavoLayout::SeatStacks(int view, int seat) const {
  std::vector<SBox> out;
  for (const auto* row : {&m_Scene.Split1, &m_Scene.Unsplit, &m_Scene.Split2})
    for (const TPair& p : *row) out.push_back(StackBox(view, SeatPoint(seat, m_Scene.SpotRadius, p[0], p[1])));
  out.push_back(StackBox(view, SideBetCentre(seat)));
  return out;
}

// Beside the seat's bet and clear of its chips and of the dealt cards: the windows show once
// betting is over, while the bet stands on the spot. To the player's right where that is clear,
// else to his left, else under the chips, else over the spot's middle.
SBox CKavoLayout::InsuranceWindowBox(int view, int seat) const {
  std::optional<SBox>& known = m_Windows[view][seat];
  if (!known) known = PlaceInsuranceWindow(view, seat);
  return *known;
}

SBox CKavoLayout::PlaceInsuranceWindow(int view, int seat) const {
  const SBox spot = ProjectedBox(view, CirclePoints(SpotCentre(seat), m_Scene.CircleRadius), 0);
  const int w = m_Scene.InsuranceWindow[0], h = m_Scene.InsuranceWindow[1];
  SBox chips = StackBox(view, SpotCentre(seat));
  for (const SBox& b : SeatStacks(view, seat)) chips = Union(chips, b);
  const int middle = spot.y + spot.h / 2 - h / 2;
  std::vector<SBox> candidates;
  for (int dy : {0, h / 2, -h / 2, h})
    for (int x : {chips.x + chips.w + 2, chips.x - 2 - w}) candidates.push_back({x, middle + dy, w, h});
  candidates.push_back({spot.x + spot.w / 2 - w / 2, chips.y + chips.h + 2, w, h});
  // Failing those, the nearest clear place around the seat's chips.
  std::vector<SBox> around;
  for (int y = chips.y - h - 32; y <= chips.y + chips.h + 32; y += 2)
    for (int x = chips.x - w - 64; x <= chips.x + chips.w + 64; x += 2) around.push_back({x, y, w, h});
  const int preferX = chips.x + chips.w + 2;
  std::stable_sort(around.begin(), around.end(), [&](const SBox& a, const SBox& b) {
    return std::hypot(a.x - preferX, a.y - middle) < std::hypot(b.x - preferX, b.y - middle);
  });
  candidates.insert(candidates.end(), around.begin(), around.end());
  auto fits = [&](const SBox& box) {
    if (!box.OnScreen()) return false;
    for (const auto& a : m_Scene.PanelAreas)
      if (box.Overlaps({a[0], a[1], a[2], a[3]})) return false;
    for (int other = 0; other < KAVO_SEATS; ++other) {
      if (box.Overlaps(SeatGroup(view, other))) return false;
      for (const SBox& b : SeatStacks(view, other))
        if (box.Overlaps(b)) return false;
      if (other < seat && box.Overlaps(InsuranceWindowBox(view, other))) return false;
    }
    for (int i = 0; i < KAVO_HANDS; ++i)
      if (box.Overlaps(ValueBox(view, i))) return false;
    // The question comes once the cards are dealt: the player reads them as he answers.
    for (int hand = 0; hand < KAVO_HANDS; ++hand)
      for (int c = 0; c < kOtherCards; ++c)
        if (QuadMeetsBox(CardsOnScreen(view)[static_cast<size_t>(hand * kCardSlots + c)], box, 1.0)) return false;
    return !box.Overlaps(TimeoutBox(view));
  };
  for (const SBox& box : candidates)
    if (fits(box)) return box;
  return {spot.x + spot.w / 2 - w / 2, middle, w, h};
}

// Under the viewer's own bet spot, in the gap before his icon.
SBox CKavoLayout::TimeoutBox(int view) const {
  const SBox spot = ProjectedBox(view, CirclePoints(SpotCentre(view), m_Scene.CircleRadius), 2);
  const int w = m_Scene.TimeoutMeter[0], h = m_Scene.TimeoutMeter[1];
  return {spot.x + spot.w / 2 - w / 2, spot.y + spot.h + (m_Scene.GroupGap - h) / 2, w, h};
}

SBox CKavoLayout::DiscardBox(int view) const {
  return ProjectedBox(view, BoxCorners(m_Scene.DiscardCentre, m_Scene.DiscardSize, m_Scene.DiscardAngle), 6);
}

// ---- keys --------------------------------------------------------------------------------------

std::vector<SLayoutKey> CKavoLayout::Keys(const SSceneTable& table) const {
  const SScene& s = m_Scene;
  std::vector<SLayoutKey> k;
  std::vector<double> practice, infoButton, infoPopup;
  for (int v = 0; v < KAVO_VIEWS; ++v) {
    practice.insert(practice.end(), {double(s.PracticePlace[0]), double(s.PracticePlace[1])});
    infoButton.insert(infoButton.end(), {double(s.InfoButton[0]), double(s.InfoButton[1]), double(s.InfoButton[2]),
                                         double(s.InfoButton[3])});
    infoPopup.insert(infoPopup.end(), {double(s.InfoPopupPlace[0]), double(s.InfoPopupPlace[1])});
  }
  AddArray(k, "PracticeDlgPosXY", 'l', practice);
  AddArray(k, "TableInfoBtn", 'l', infoButton);
  AddArray(k, "TableInfoPopup", 'l', infoPopup);
  Add(k, "TABLEY", 'd', s.TableY);
  Add(k, "CARDWIDTH", 'l', s.CardPixelsWide);
  Add(k, "CARDHEIGHT", 'l', s.CardPixelsHigh);
  Add(k, "CARDX", 'd', s.CardWidth);
  Add(k, "CARDY", 'd', s.CardHeight);
  Add(k, "CARDROTANGLE", 'd', s.CardRotAngle);

  // The shoe's mouth faces the middle of the table; a card leaves it face down, still tilted as it
  // lay, and lands face down on the felt before the mouth (the deal origin).
  const double shoe = Rad(s.ShoeAngle);
  const double fx = -std::cos(shoe), fz = std::sin(shoe);
  const double mouthX = s.ShoeCentre[0] + fx * s.ShoeSize[2] / 2, mouthZ = s.ShoeCentre[1] + fz * s.ShoeSize[2] / 2;
  Add(k, "CARDHOUSEX", 'd', mouthX);
  Add(k, "CARDHOUSEY", 'd', s.TableY + s.ShoeSize[1] * 0.45);
  Add(k, "CARDHOUSEZ", 'd', mouthZ);
  Add(k, "CARDHOUSEROTX", 'd', 70.0);
  Add(k, "CARDHOUSEROTY", 'd', 0.0);
  Add(k, "CARDHOUSEROTZ", 'd', s.ShoeAngle + 90.0);
  Add(k, "DEALORGX", 'd', mouthX + fx * 0.09);
  Add(k, "DEALORGY", 'd', s.TableY);
  Add(k, "DEALORGZ", 'd', mouthZ + fz * 0.09);
  Add(k, "DEALORGROTX", 'd', 90.0);
  Add(k, "DEALORGROTY", 'd', 0.0);
  Add(k, "DEALORGROTZ", 'd', s.ShoeAngle + 90.0);
  Add(k, "DISCARDXPOS", 'd', s.DiscardCentre[0]);
  Add(k, "DISCARDYPOS", 'd', s.TableY + s.DiscardSize[1] * 0.6);
  Add(k, "DISCARDZPOS", 'd', s.DiscardCentre[1]);
  // Face up, as the hands lie: a card turned over on its way would stand edge-on to the camera
  // for a frame, a streak across the felt.
  Add(k, "DISCARDROTX", 'd', -90.0);
  Add(k, "DISCARDROTY", 'd', 0.0);
  Add(k, "DISCARDROTZ", 'd', s.DiscardAngle + 90.0);

  std::vector<double> deckPos, deckRot, deckOffset;
  for (int i = 0; i < KAVO_HANDS; ++i) {
    // The step from the first card to the next, as the dealer's row counts its steps.
    const SWorldPoint first = CardPlace(i, 0), next = CardPlace(i, 1);
    const double steps = i == KAVO_DEALER ? KavoDealerCardSteps(1) : 1;
    AddXZ(deckPos, first);
    deckRot.push_back(HandRotation(i));
    deckOffset.insert(deckOffset.end(), {(next.x - first.x) / steps, (next.z - first.z) / steps});
  }
  AddArray(k, "DECKPOS", 'd', deckPos);
  AddArray(k, "DECKROTZ", 'd', deckRot);
  AddArray(k, "DECKOFFSET", 'd', deckOffset);

  // Every view's camera position, then every view's rotation, each as three keys.
  for (const char* part : {"CAMERA", "CAMERAROT"})
    for (int v = 0; v < KAVO_VIEWS; ++v) {
      double a[3] = {};
      const CCamera* camera = m_Views[v].GetActiveCamera();
      if (std::string(part) == "CAMERA") camera->GetPosition(&a[0], &a[1], &a[2]);
      else camera->GetRotate(&a[0], &a[1], &a[2]);
      for (int i = 0; i < 3; ++i) k.push_back({part + std::string(1, "XYZ"[i]) + std::to_string(v), 'd', 0, {a[i]}});
    }
  AddArray(k, "LIGHTPOS", 'd', {s.Light[0], s.TableY + s.Light[1], s.Light[2], s.TableY});
  Add(k, "SCANXOFFSET", 'd', s.ScanOffset[0]);
  Add(k, "SCANYOFFSET", 'd', s.ScanOffset[1]);
  Add(k, "SCANXROT", 'd', s.ScanRotX);
  AddArray(k, "XDEALEROFFSET", 'd', std::vector<double>(KAVO_SEATS, 0.0));
  AddArray(k, "YDEALEROFFSET", 'd', std::vector<double>(KAVO_SEATS, 0.0));
  Add(k, "HFOV", 'd', s.HFov);
  Add(k, "VFOV", 'd', s.VFov);

  std::vector<double> chips, handOut, insurance;
  for (int seat = 0; seat < KAVO_SEATS; ++seat) {
    for (const auto* row : {&s.Split1, &s.Unsplit, &s.Split2})
      for (const TPair& p : *row) AddXZ(chips, SeatPoint(seat, s.SpotRadius, p[0], p[1]));
    if (table.SideBet) AddXZ(chips, SideBetCentre(seat));
    for (const TPair& p : s.HandOut) AddXZ(handOut, SeatPoint(seat, s.SpotRadius, p[0], p[1]));
    if (table.SideBet)
      AddXZ(handOut, SeatPoint(seat, s.SideBetRadius, s.SideBetU + s.SideBetHandOut[0], s.SideBetHandOut[1]));
    for (const TPair& p : s.InsuranceSpots)
      AddXZ(insurance, SeatPoint(seat, (s.InsuranceInner + s.InsuranceOuter) / 2, p[0], p[1]));
  }
  AddArray(k, "CHIP3DCOORDS", 'd', chips);
  AddArray(k, "HANDOUT3DCOORDS", 'd', handOut);

  // One clear area a view: the discard tray as that view shows it, so cards discarded in any view
  // leave the table at the next round.
  std::vector<double> clear;
  for (int v = 0; v < KAVO_VIEWS; ++v) AddBox(clear, DiscardBox(v));
  Add(k, "NUM_CLEARAREAS", 'l', KAVO_VIEWS);
  AddArray(k, "CLEAR_COORDS", 'l', clear);

  std::vector<double> dealer;
  for (int v = 0; v < KAVO_VIEWS; ++v) {
    int x = 0, y = 0;
    Project(v, {s.RackCentre[0], s.RackCentre[1]}, &x, &y);
    dealer.insert(dealer.end(), {double(x), double(y)});
  }
  AddArray(k, "DEALER_COORDS", 'l', dealer);
  AddArray(k, "INSURANCECOORDS", 'd', insurance);

  // Three arrows a seat: its hand, its second split hand, its first split hand. Each lies on the
  // felt before the hand, pointing at it, and slides between two points towards it.
  std::vector<double> arrows, arrowRot;
  static const int kArrowHands[3][KAVO_SEATS] = {{0, 1, 2, 3, 4}, {11, 12, 13, 14, 15}, {6, 7, 8, 9, 10}};
  for (const auto& row : kArrowHands)
    for (int seat = 0; seat < KAVO_SEATS; ++seat) {
      const double u = row[seat] < KAVO_SEATS ? 0 : row[seat] < 11 ? -s.SplitU : s.SplitU;
      const double near = s.ArrowRadius - s.HandRadius;
      AddXZ(arrows, SeatPoint(seat, s.HandRadius, u, near + s.ArrowLength));
      AddXZ(arrows, SeatPoint(seat, s.HandRadius, u, near));
    }
  for (int arrow = 0; arrow < 3 * KAVO_SEATS; ++arrow)
    arrowRot.insert(arrowRot.end(), {s.ArrowRotX, 0.0, 180.0 - s.SeatAngles[arrow % KAVO_SEATS]});
  AddArray(k, "ARROWCOORDS", 'd', arrows);
  AddArray(k, "ARROWROT", 'd', arrowRot);
  Add(k, "ARROWXSIZE", 'd', s.ArrowWidth);
  Add(k, "ARROWYSIZE", 'd', s.ArrowHeight);
  Add(k, "SHADOWOFFSET", 'd', s.ShadowOffset);

  std::vector<double> spots, icons, bubbles, values, windows, meters;
  for (int v = 0; v < KAVO_VIEWS; ++v) {
    for (int seat = 0; seat < KAVO_SEATS; ++seat) {
      AddBox(spots, SpotBox(table, v, seat));
      AddXY(icons, IconBox(v, seat));
      AddXY(bubbles, BubbleBox(v, seat));
      AddXY(windows, InsuranceWindowBox(v, seat));
    }
    for (int i = 0; i < KAVO_HANDS; ++i) AddXY(values, ValueBox(v, i));
    AddXY(meters, TimeoutBox(v));
  }
  AddArray(k, "SPOTCOORDS", 'l', spots);
  AddArray(k, "PLAYERICON_COORDS", 'l', icons);
  AddArray(k, "THINKBUBBLE_COORDS", 'l', bubbles);
  AddArray(k, "TAG_OFFSET", 'l', {double(s.TagOffset[0]), double(s.TagOffset[1])});
  AddArray(k, "NAMETAG_OFFSET", 'l', {double(s.NameOffset[0]), double(s.NameOffset[1])});
  AddArray(k, "CASHTAG_OFFSET", 'l', {double(s.CashOffset[0]), double(s.CashOffset[1])});
  AddArray(k, "BETREMOVE_OFFSET", 'l', {double(s.BetRemoveOffset[0]), double(s.BetRemoveOffset[1])});
  AddArray(k, "CARDVALUE_COORDS", 'l', values);
  AddArray(k, "INSURANCEWINDOWS_COORDS", 'l', windows);
  AddArray(k, "TIMEOUTMETER_POS", 'l', meters);
  Add(k, "CHIPXSIZE", 'l', s.Chip[0]);
  Add(k, "CHIPYSIZE", 'l', s.Chip[1]);
  Add(k, "PLAYERICONS_WIDTH", 'l', s.Icon[0]);
  Add(k, "PLAYERICONS_HEIGHT", 'l', s.Icon[1]);
  Add(k, "PLAYERICONS_MALE", 'l', s.IconsMale);
  Add(k, "PLAYERICONS_FEMALE", 'l', s.IconsFemale);
  Add(k, "PLAYERICONS_OTHER", 'l', s.IconsOther);
  return k;
}

// ---- spot map ----------------------------------------------------------------------------------

std::vector<uint8_t> CKavoLayout::SpotMap(const SSceneTable& table, int view) const {
  std::vector<uint8_t> map(static_cast<size_t>(KAVO_MAP_W) * KAVO_MAP_H, 0);
  const double r2 = m_Scene.CircleRadius * m_Scene.CircleRadius, s2 = m_Scene.SideBetCircle * m_Scene.SideBetCircle;
  for (int my = 0; my < KAVO_MAP_H; ++my)
    for (int mx = 0; mx < KAVO_MAP_W; ++mx) {
      // A map pixel stands for the screen's 2 x 2 pixels from (2 mx, 2 my): their middle.
      SWorldPoint p;
      if (!Unproject(view, 2 * mx + 1.0, 2 * my + 1.0, &p)) continue;
      uint8_t value = 0;
      for (int seat = 0; seat < KAVO_SEATS && !value; ++seat) {
        const SWorldPoint c = SpotCentre(seat);
        if ((p.x - c.x) * (p.x - c.x) + (p.z - c.z) * (p.z - c.z) <= r2) value = static_cast<uint8_t>(seat + 1);
        const SWorldPoint b = SideBetCentre(seat);
        if (table.SideBet && (p.x - b.x) * (p.x - b.x) + (p.z - b.z) * (p.z - b.z) <= s2)
          value = static_cast<uint8_t>(seat + 6);
      }
      map[static_cast<size_t>(my) * KAVO_MAP_W + mx] = value;
    }
  return map;
}

// ---- checks ------------------------------------------------------------------------------------

std::vector<std::string> CKavoLayout::Check(const SSceneTable& table) const {
  const SScene& s = m_Scene;
  std::vector<std::string> errors;
  auto fail = [&errors](const std::string& what) { errors.push_back(what); };

  // Bet spots apart from one another, in the world.
  struct SCircle {
    std::string Name;
    SWorldPoint Centre;
    double Radius;
  };
  std::vector<SCircle> circles;
  for (int seat = 0; seat < KAVO_SEATS; ++seat) {
    circles.push_back({Name("the bet spot", seat), SpotCentre(seat), s.CircleRadius});
    if (table.SideBet) circles.push_back({Name("the side-bet spot", seat), SideBetCentre(seat), s.SideBetCircle});
  }
  for (size_t i = 0; i < circles.size(); ++i)
    for (size_t j = i + 1; j < circles.size(); ++j) {
      const double dx = circles[i].Centre.x - circles[j].Centre.x, dz = circles[i].Centre.z - circles[j].Centre.z;
      if (std::hypot(dx, dz) <= circles[i].Radius + circles[j].Radius)
        fail(circles[i].Name + " and " + circles[j].Name + " overlap");
    }
  if (!DealerRowClear())
    fail("the dealer's " + std::to_string(s.DealerMostCards) + " cards meet the chip rack or the printing in some view");

  for (int v = 0; v < KAVO_VIEWS; ++v) {
    // What the view places: each seat's group, the hand values, the insurance windows, the time-out
    // meter, the table-information button and the panel.
    struct SPlaced {
      std::string Name;
      SBox Box;
      int Seat;  // -1 none
      int Kind;  // 0 seat group, 1 hand value, 2 insurance window, 3 other
      int Hand;  // value texts: 0 the hand, 1 and 2 its split hands
    };
    std::vector<SPlaced> placed;
    for (int seat = 0; seat < KAVO_SEATS; ++seat) placed.push_back({Name("the icon and tags", seat), SeatGroup(v, seat), seat, 0, 0});
    for (int i = 0; i < KAVO_HANDS; ++i) {
      const bool dealer = i == 15;
      const std::string name = dealer ? std::string("the dealer's hand value")
                                      : Name(i % 3 == 0 ? "the hand value" : i % 3 == 1 ? "the first split hand's value" : "the second split hand's value", i / 3);
      placed.push_back({name, ValueBox(v, i), dealer ? -1 : i / 3, 1, dealer ? 0 : i % 3});
    }
    for (int seat = 0; seat < KAVO_SEATS; ++seat)
      placed.push_back({Name("the insurance window", seat), InsuranceWindowBox(v, seat), seat, 2, 0});
    placed.push_back({"the time-out meter", TimeoutBox(v), -1, 3, 0});
    placed.push_back({"the table-information button", {s.InfoButton[0], s.InfoButton[1], s.InfoButton[2], s.InfoButton[3]}, -1, 3, 0});
    placed.push_back({"the close box", {s.CloseButton[0], s.CloseButton[1], s.CloseButton[2], s.CloseButton[3]}, -1, 3, 0});

    for (const SPlaced& p : placed)
      if (!p.Box.OnScreen()) fail(p.Name + " is off the screen" + In(v));
    for (size_t i = 0; i < placed.size(); ++i)
      for (size_t j = i + 1; j < placed.size(); ++j) {
        const SPlaced &a = placed[i], &b = placed[j];
        // A split seat empties its own hand's value: that text never shows beside its split ones.
        if (a.Kind == 1 && b.Kind == 1 && a.Seat == b.Seat && a.Seat >= 0 && (a.Hand == 0) != (b.Hand == 0)) continue;
        if (a.Box.Overlaps(b.Box)) fail(a.Name + " and " + b.Name + " overlap" + In(v) + " (" + Text(a.Box) + ", " + Text(b.Box) + ")");
      }
    for (const SPlaced& p : placed)
      if (p.Kind == 1 && OnFurniture(v, p.Box)) fail(p.Name + " lies on the shoe, the discard tray or the chip rack" + In(v));
    for (const auto& area : s.PanelAreas) {
      const SBox panel{area[0], area[1], area[2], area[3]};
      for (const SPlaced& p : placed)
        if (p.Kind != 2 && p.Box.Overlaps(panel)) fail(p.Name + " lies under the control panel" + In(v));
    }

    for (int seat = 0; seat < KAVO_SEATS; ++seat) {
      // The rectangle the seat's light and bet click use: at the side-bet table it holds both spots.
      const SBox spot = SpotBox(table, v, seat);
      if (!spot.OnScreen()) fail(Name("the bet spot", seat) + " falls off the picture" + In(v));
      // The insurance windows show only once betting is over, when no spot takes a click.
      for (const SPlaced& p : placed)
        if (p.Kind != 2 && spot.Overlaps(p.Box)) fail(Name("the bet spot", seat) + " hides under " + p.Name + In(v));
      for (const auto& area : s.PanelAreas)
        if (spot.Overlaps({area[0], area[1], area[2], area[3]}))
          fail(Name("the bet spot", seat) + " hides under the control panel" + In(v));
    }

    for (int i = 0; i < KAVO_HANDS; ++i) {
      const SWorldPoint p = HandPosition(i);
      int x = 0, y = 0;
      const std::string hand = "hand position " + std::to_string(i);
      if (!Project(v, p, &x, &y) || x < 0 || y < 0 || x >= KAVO_SCREEN_W || y >= KAVO_SCREEN_H) {
        fail(hand + " falls off the picture" + In(v));
        continue;
      }
      for (const SCircle& c : circles)
        if (std::hypot(p.x - c.Centre.x, p.z - c.Centre.z) <= c.Radius) fail(hand + " lies on " + c.Name);
    }
  }
  std::sort(errors.begin(), errors.end());
  errors.erase(std::unique(errors.begin(), errors.end()), errors.end());
  return errors;
}
