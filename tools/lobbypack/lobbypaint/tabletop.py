"""The table window's table: a round blackjack table seen from above, on the charcoal of the
lobby's panels. Green baize inside a dark wooden rail with a gold inlay, the dealer's place at the
top (a chip rack) and five betting spots along the players' side, where the table window puts its
seats (SEAT_COORDS of data/xrs/lobby_kavo.xrs follow SEATS below)."""
import numpy as np

from . import look

W, H = 420, 280
FACTOR = 4
CHARCOAL = (34, 34, 38)
WOOD_DARK = (46, 22, 12)
WOOD = (104, 56, 28)
# Centre and radii of the table's oval and of the players' arc.
CX, CY = W / 2, 92
RX, RY = 190, 170
# The five betting spots, left to right (centre x, y), on the arc that the seats face.
SPOTS = [(CX + 140 * np.sin(a), CY + 118 * np.cos(a)) for a in np.radians([64, 32, 0, -32, -64])][::-1]


def oval(rx, ry):
    def paint(d, f):
        d.ellipse([(CX - rx) * f, (CY - ry) * f, (CX + rx) * f, (CY + ry) * f], fill=255)
    return paint


def table():
    canvas = np.empty((H, W, 3), np.float32)
    canvas[...] = look.colour_array(CHARCOAL)
    y, x = look.grid(W, H)
    # A soft light over the table.
    glow = np.clip(1.0 - np.hypot((x - CX) / W, (y - CY) / H) * 1.6, 0, 1)
    canvas += (glow * 18)[..., None]
    rail = look.draw_mask(W, H, FACTOR, oval(RX, RY))
    inlay = look.draw_mask(W, H, FACTOR, oval(RX - 14, RY - 14))
    baize = look.draw_mask(W, H, FACTOR, oval(RX - 17, RY - 17))
    look.paste(canvas, look.wood(W, H, dark=WOOD_DARK, light=WOOD), 0, 0, rail)
    look.paste(canvas, look.gold_surface(H, W), 0, 0, inlay)
    look.paste(canvas, look.felt(W, H), 0, 0, baize)
    # The betting spots: gold rings on the felt.
    for sx, sy in SPOTS:
        ring = look.draw_mask(W, H, FACTOR, lambda d, f, sx=sx, sy=sy: d.ellipse(
            [(sx - 17) * f, (sy - 17) * f, (sx + 17) * f, (sy + 17) * f], outline=255, width=2 * f))
        look.paste(canvas, look.gold_surface(H, W), 0, 0, ring * baize)
    # The dealer's chip rack at the top of the table.
    rack = look.draw_mask(W, H, FACTOR, lambda d, f: d.rounded_rectangle(
        [(CX - 60) * f, 6 * f, (CX + 60) * f, 30 * f], radius=5 * f, fill=255))
    look.paste(canvas, look.mix(WOOD_DARK, (20, 12, 8), np.clip(y / 30.0, 0, 1)), 0, 0, rack * baize)
    chips = [(200, 30, 30), (30, 60, 160), (30, 120, 50), (230, 230, 220), (20, 20, 20)]
    for i, colour in enumerate(chips * 2):
        cx = CX - 54 + i * 12
        chip = look.draw_mask(W, H, FACTOR, lambda d, f, cx=cx: d.ellipse(
            [(cx - 5) * f, 11 * f, (cx + 5) * f, 25 * f], fill=255))
        plain = np.empty((H, W, 3), np.float32)
        plain[...] = look.colour_array(colour)
        look.paste(canvas, plain, 0, 0, chip * baize)
    return np.clip(canvas + 0.5, 0, 255).astype(np.uint8)
