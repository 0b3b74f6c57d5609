// The blackjack table laid out from its scene: the layout keys of each main script, the bet-spot
// rectangles and spot maps of each camera view, and the checks that refuse a scene the client
// would mis-click on. Every screen place comes from fennic's projection, as the client's own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fennic/scene.h"
#include "kavoprints.h"
#include "kavoscene.h"

inline constexpr int KAVO_VIEWS = 5;
inline constexpr int KAVO_HANDS = 16;  // hand positions: seats, dealer, first and second split hands
inline constexpr int KAVO_DEALER = 5;
inline constexpr int KAVO_SCREEN_W = 800, KAVO_SCREEN_H = 600;
inline constexpr int KAVO_MAP_W = 400, KAVO_MAP_H = 300;

// One key of the main script's data chunk: a scalar (Count 0) or an array of Count values.
struct SLayoutKey {
  std::string Name;
  char Type = 'l';  // 'l' long, 'd' double, 'b' bool
  int Count = 0;
  std::vector<double> Values;
};

// A screen rectangle: x, y, width, height.
struct SBox {
  int x = 0, y = 0, w = 0, h = 0;
  bool Overlaps(const SBox& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  bool OnScreen() const { return x >= 0 && y >= 0 && x + w <= KAVO_SCREEN_W && y + h <= KAVO_SCREEN_H; }
};

// A card as it lies on the screen: its corners in order round it.
using TScreenQuad = std::array<std::array<double, 2>, 4>;

struct SWorldPoint {
  double x = 0, z = 0;
};

class CKavoLayout {
 public:
  // The hand values are kept off the printing (every table's, as the painter tells it).
  explicit CKavoLayout(const SScene& scene, const std::vector<SPrintSector>& prints = {});

  // The keys of a table's main script, in the order the client reads them.
  std::vector<SLayoutKey> Keys(const SSceneTable& table) const;
  // What is wrong with the scene at that table, one sentence each; empty when nothing is.
  std::vector<std::string> Check(const SSceneTable& table) const;
  // The view's spot map: 400 x 300 bytes, rows top down; 1 to 5 over seat 1 to 5's bet spot, 6 to
  // 10 over their side-bet spots, else 0.
  std::vector<uint8_t> SpotMap(const SSceneTable& table, int view) const;

  // World places the pictures are drawn from.
  SWorldPoint SeatPoint(int seat, double radius, double u, double w) const;
  SWorldPoint HandPosition(int hand) const { return CardPlace(hand, 0); }
  // Where the middle of card `card` of a hand position lies: the client deals each card there
  // from its hand's first place and step ("DECKPOS", "DECKOFFSET"), which are read from here.
  SWorldPoint CardPlace(int hand, int card) const;
  // Whether the dealer's longest hand keeps the scene's pixels from the chip rack and the
  // printing in every view.
  bool DealerRowClear() const;
  double HandRotation(int hand) const;
  // The seat a player's hand position belongs to (not the dealer's).
  static int SeatOfHand(int hand);
  SWorldPoint SpotCentre(int seat) const { return SeatPoint(seat, m_Scene.SpotRadius, 0, 0); }
  // Beside the bet spot, to its player's left (his cards fan out to his right).
  SWorldPoint SideBetCentre(int seat) const { return SeatPoint(seat, m_Scene.SideBetRadius, m_Scene.SideBetU, 0); }
  // The scene of a view: its camera set as the client sets it.
  const CSceneHandler& View(int view) const { return m_Views[view]; }
  const CCamera& Camera(int view) const { return *m_Views[view].GetActiveCamera(); }
  // A table point in pixels, as the client has it (the half pixels halved); false off the camera.
  bool Project(int view, SWorldPoint p, int* x, int* y) const;
  // The same at a height above the table, in exact pixels.
  bool ProjectExact(int view, double x, double y, double z, double* sx, double* sy) const;
  // The bet-spot rectangle of a seat in a view (its circle, and its side-bet circle when the table
  // has one), as "SPOTCOORDS" holds it.
  SBox SpotBox(const SSceneTable& table, int view, int seat) const;

  // Controls of a view, as the client places them.
  SBox IconBox(int view, int seat) const;
  SBox BubbleBox(int view, int seat) const;
  SBox TagBox(int view, int seat) const;
  // The union of a seat's icon, bubble and tag: what a seat shows.
  SBox SeatGroup(int view, int seat) const;
  // The union of the icon, bubble and tag for an icon at that place.
  SBox GroupOf(const SBox& icon) const;
  // Hand-value texts in the order of "CARDVALUE_COORDS": per seat its hand, first and second split
  // hand, then the dealer.
  SBox ValueBox(int view, int index) const;
  SBox DealerValueBox(int view) const;
  // Whether a screen rectangle of the view holds a pixel of the printing.
  bool OnPrinting(int view, const SBox& box) const;
  // Whether it holds a pixel of the shoe, the discard tray or the chip rack, or one beside them.
  bool OnFurniture(int view, const SBox& box) const;
  // Card `card` of a hand position as it lies in the view: its corners on the screen, in order
  // round the card.
  TScreenQuad CardOnScreen(int view, int hand, int card) const;
  // Whether a value text (its index in "CARDVALUE_COORDS") at that box would lie on a card that
  // shows with it: any of its own hand's or the dealer's, the first two of its seat's other split
  // hand, and the first `otherSeats` of every other seat's hands.
  bool OnCards(int view, const SBox& box, int index, int otherSeats) const;
  SBox InsuranceWindowBox(int view, int seat) const;
  SBox StackBox(int view, SWorldPoint p) const;
  std::vector<SBox> SeatStacks(int view, int seat) const;
  SBox TimeoutBox(int view) const;
  SBox DiscardBox(int view) const;

 private:
  // The value-text index of a hand position, and back.
  static int ValueHand(int index);
  SBox ProjectedBox(int view, const std::vector<std::array<double, 3>>& points, int grow) const;
  std::vector<std::array<double, 3>> CirclePoints(SWorldPoint centre, double radius) const;
  std::vector<std::array<double, 3>> BoxCorners(const TPair& centre, const std::array<double, 3>& size, double angle) const;
  // The point of the table plane under a screen point (pixels); false when the ray misses it.
  bool Unproject(int view, double px, double py, SWorldPoint* p) const;

  void MarkPrinting(int view, const std::vector<SPrintSector>& prints);
  // The chip rack's box as the view shows it, marked into the view's keep-off pixels.
  void MarkRack(int view);
  void MarkFurniture(int view);
  // The dealer's row: as near the rack as it stays clear, then the widest step that fits.
  void PlaceDealerRow();
  // Whether a card's quad holds a pixel the dealer's cards keep off, in the view.
  bool OnKeepOff(int view, const TScreenQuad& card) const;
  SBox PlaceIcon(int view, int seat) const;
  SBox PlaceSeatValue(int view, int index) const;
  static int ValueRank(int view, int index);
  // Whether a seat's value may stand at the box, the values placed before it standing where they
  // do (a split pair's two are placed together).
  bool ValueClear(int view, int index, const SBox& box, int otherCards) const;
  // Where a seat's value looks first: over its own hand, clear of its cards.
  SBox ValueAnchor(int view, int index) const;
  // Every bet and side-bet spot of the view, as the values keep off them.
  const std::vector<SBox>& SpotBoxes(int view) const;
  // The view's cards, five a hand position, as CardOnScreen has them.
  const std::vector<TScreenQuad>& CardsOnScreen(int view) const;
  SBox PlaceInsuranceWindow(int view, int seat) const;

  SScene m_Scene;
  // Per view, a byte a screen pixel: 1 where the printing lies or one pixel beside it.
  std::array<std::vector<uint8_t>, KAVO_VIEWS> m_Ink;
  // Their running sums, (KAVO_SCREEN_W + 1) x (KAVO_SCREEN_H + 1).
  std::array<std::vector<int32_t>, KAVO_VIEWS> m_InkSums;
  // Per view, a byte a screen pixel: 1 within the dealer's clear pixels of the printing or the rack.
  std::array<std::vector<uint8_t>, KAVO_VIEWS> m_KeepOff;
  // Per view, the running sums of the pixels the shoe, the discard tray and the chip rack hold.
  std::array<std::vector<int32_t>, KAVO_VIEWS> m_FurnitureSums;
  // The dealer's first card and the step to the next (the row is placed at construction).
  SWorldPoint m_DealerFirst, m_DealerStep;
  // Projecting reads the cameras only; the scenes are ours to set.
  mutable std::array<CSceneHandler, KAVO_VIEWS> m_Views;
  // Places found by search, each seat's depending on those before it: found once.
  mutable std::array<std::array<std::optional<SBox>, KAVO_SEATS>, KAVO_VIEWS> m_Icons, m_Windows;
  mutable std::array<std::optional<std::vector<SBox>>, KAVO_VIEWS> m_SpotBoxes;
  mutable std::array<std::vector<TScreenQuad>, KAVO_VIEWS> m_Cards;
  mutable std::array<std::array<std::optional<SBox>, KAVO_HANDS>, KAVO_VIEWS> m_Values;
};
