"""The room view's pictures (data/xrs/lobby_kavo.xrs, section 110): the room's backdrop, the table
cell that each of the room's eight places shows, the table-kind icons, the room number's gold digits
and the faces of the cells' buttons and of the room's arrows.

The room is 800 x 600: a wooden header with the game's name, the room number between its arrows
and the room's buttons; the grid of cells (GRID, CELL, CELLS); a band below with the player's
panel (PLAYER), the table settings and the jackpots. SEATS gives each seat's place in a cell: the
SEAT_COORDS<k> items of the script follow it (seat picture, name tag, seat button per seat)."""
import numpy as np
from PIL import Image, ImageDraw

from paint import common, keyed

from . import look, lobby, startscreen

W, H = 800, 600
HEADER = 48
# The grid's container and the cells in it (x, y from the container's corner).
GRID = (2, 52)
CELL = (196, 206)
CELLS = [(x, y) for y in (0, 210) for x in (0, 200, 400, 600)]
BAND = 472
PLAYER = (2, BAND, 198, 598)
SETTINGS = (202, BAND, 598, 598)
JACKPOTS = (602, BAND, 798, 598)
# The room number's plaque and the arrows at its ends.
PLAQUE = (312, 6, 488, 42)

# A seat: the centre of its player's icon (48 x 48) in the cell, where its name tag goes (left,
# top; NAME wide) and where its round "Sit" button (SIT across) goes.
ICON = 48
NAME = (74, 15)
SIT = 40
SEAT_CENTRES = [(26, 58), (50, 108), (98, 126), (146, 108), (170, 58)]
NAME_PLACES = [(0, 18), (0, 134), (61, 152), (122, 134), (122, 18)]
STRIP_Y = 172

# The table in the cell: a half oval, the dealer's straight edge at the top.
TABLE_CX, TABLE_TOP = 98, 10
RAIL = (72, 92)
FACTOR = 4

KIND = 20
DIGIT = (18, 26)
JOIN = (58, 24)
CREATE = (120, 24)
ARROW = 26


def seat_coords():
    """The six numbers per seat of SEAT_COORDS<k>: picture, name tag and button corners."""
    out = []
    for (cx, cy), (nx, ny) in zip(SEAT_CENTRES, NAME_PLACES):
        out += [cx - ICON // 2, cy - ICON // 2, nx, ny, cx - SIT // 2, cy - SIT // 2]
    return out


# ----------------------------------------------------------------------------- the backdrop

def backdrop():
    canvas = look.wood(W, H)
    canvas[:HEADER] *= 0.72
    canvas[:HEADER] = look.vignette(canvas[:HEADER], W / 2, HEADER / 2, W * 0.35, HEADER * 2, 0.6)
    canvas[HEADER:HEADER + 3] = look.gold_surface(3, W)
    plaque(canvas)
    field = (0, HEADER + 3, W, BAND - 2)
    x0, y0, x1, y1 = field
    canvas[y0:y1, x0:x1] = look.vignette(look.felt(x1 - x0, y1 - y0, base=(16, 70, 48)), (x1 - x0) / 2,
                                          (y1 - y0) * 0.4, (x1 - x0) * 0.55, (y1 - y0) * 0.6, 0.4)
    canvas[BAND - 2:BAND] = look.gold_surface(2, W) * 0.8
    for box in (PLAYER, SETTINGS, JACKPOTS):
        recess(canvas, box)
    return look.finish(canvas)


def plaque(canvas):
    """Black lacquer let into the header, gilded, with ROOM engraved before the number."""
    x0, y0, x1, y1 = PLAQUE
    y, _ = look.grid(x1 - x0, y1 - y0)
    canvas[y0:y1, x0:x1] = look.mix((30, 20, 22), (10, 6, 8), y / (y1 - y0))
    look.inner_shadow(canvas, PLAQUE, 6, 0.6)
    look.rule(canvas, PLAQUE, look.GOLD)
    look.rule(canvas, (x0 + 2, y0 + 2, x1 - 2, y1 - 2), look.GOLD_DARK)
    lobby.label(canvas, "ROOM", x0 + 34, y0 + 2, 56, y1 - y0 - 4, look.GOLD_LIGHT, 12)


def recess(canvas, box):
    """A panel of the band: darker felt sunk under a gilded edge, a wooden caption strip on top."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    canvas[y0:y1, x0:x1] = look.felt(w, h, base=(12, 46, 32), seed=3)
    look.inner_shadow(canvas, box, 8, 0.55)
    canvas[y0:y0 + 20, x0:x1] = look.wood(w, 20, seed=5 + x0) * 0.8
    canvas[y0 + 20, x0:x1] = look.GOLD_DARK
    look.rule(canvas, box, look.GOLD)


# ----------------------------------------------------------------------------- the cell

def table_mask(w, h, rx, ry):
    """The half oval of the table: the lower half of an ellipse round (TABLE_CX, TABLE_TOP)."""
    return look.draw_mask(w, h, FACTOR, lambda d, f: d.pieslice(
        [(TABLE_CX - rx) * f, (TABLE_TOP - ry) * f, (TABLE_CX + rx) * f, (TABLE_TOP + ry) * f], 0, 180, fill=255))


def cell():
    w, h = CELL
    canvas = np.empty((h, w, 3), np.float32)
    y, x = look.grid(w, h)
    canvas[...] = look.felt(w, h, base=(12, 46, 32), seed=9)
    canvas += look.glow(w, h, TABLE_CX, 40, 110, (60, 90, 60), 0.25)
    rail = table_mask(w, h, *RAIL)
    inlay = table_mask(w, h, RAIL[0] - 7, RAIL[1] - 7)
    baize = table_mask(w, h, RAIL[0] - 9, RAIL[1] - 9)
    # The table's shadow on the floor, then the rail, the gold inlay and the baize.
    shadow = common.blur(np.roll(np.roll(rail, 3, 0), 2, 1), 2)
    canvas *= (1 - 0.45 * shadow)[..., None]
    look.paste(canvas, look.wood(w, h, seed=21), 0, 0, rail)
    look.paste(canvas, look.gold_surface(h, w), 0, 0, inlay)
    look.paste(canvas, look.felt(w, h, base=(22, 96, 62), seed=4), 0, 0, baize)
    # The dealer's chip rack against the straight edge and an arc of the insurance line.
    rack = look.draw_mask(w, h, FACTOR, lambda d, f: d.rounded_rectangle(
        [(TABLE_CX - 22) * f, (TABLE_TOP + 3) * f, (TABLE_CX + 22) * f, (TABLE_TOP + 13) * f], radius=2 * f, fill=255))
    look.paste(canvas, look.mix((40, 20, 10), (18, 10, 6), np.clip((y - TABLE_TOP) / 14.0, 0, 1)), 0, 0, rack)
    for i, colour in enumerate([(190, 30, 34), (30, 64, 160), (30, 120, 52), (230, 226, 214)] * 2):
        cx = TABLE_CX - 19 + i * 5.4
        chip = look.draw_mask(w, h, FACTOR, lambda d, f, cx=cx: d.rectangle(
            [(cx - 2) * f, (TABLE_TOP + 5) * f, (cx + 2) * f, (TABLE_TOP + 11) * f], fill=255))
        plain = np.empty((h, w, 3), np.float32)
        plain[...] = look.colour_array(colour)
        look.paste(canvas, plain, 0, 0, chip)
    line = look.draw_mask(w, h, FACTOR, lambda d, f: d.arc(
        [(TABLE_CX - 44) * f, (TABLE_TOP - 50) * f, (TABLE_CX + 44) * f, (TABLE_TOP + 50) * f], 20, 160,
        fill=255, width=f))
    look.paste(canvas, look.gold_surface(h, w) * 0.9, 0, 0, line * baize * 0.8)
    # The seats' places: sunk discs with a gold ring on the floor round the table.
    for cx, cy in SEAT_CENTRES:
        disc = look.draw_mask(w, h, FACTOR, lambda d, f, cx=cx, cy=cy: d.ellipse(
            [(cx - 21) * f, (cy - 21) * f, (cx + 21) * f, (cy + 21) * f], fill=255))
        ring = look.draw_mask(w, h, FACTOR, lambda d, f, cx=cx, cy=cy: d.ellipse(
            [(cx - 21) * f, (cy - 21) * f, (cx + 21) * f, (cy + 21) * f], outline=255, width=2 * f))
        canvas *= (1 - 0.5 * disc)[..., None]
        look.paste(canvas, look.gold_surface(h, w) * 0.85, 0, 0, ring)
    # The strip for the table's kind and its buttons, and the cell's gilded edge.
    strip = look.wood(w, h - STRIP_Y, seed=13) * 0.7
    canvas[STRIP_Y:] = strip
    canvas[STRIP_Y] = look.GOLD_DARK
    look.rule(canvas, (0, 0, w, h), look.GOLD)
    look.rule(canvas, (1, 1, w - 1, h - 1), look.GOLD_DARK)
    return look.finish(canvas)


# ----------------------------------------------------------------------------- kind icons

KIND_LOOKS = [
    ("public", (46, 170, 90)),
    ("reserved", (224, 160, 40)),
    ("private", (200, 44, 44)),
    ("practice", (60, 120, 220)),
    ("practice private", (136, 84, 204)),
    ("creating", (170, 170, 160)),
]


def kind_icon(name, colour):
    """A table's kind at 20 pixels, told by its shape as well as its colour: a disc for public, a
    square for reserved, a padlock for private, a diamond for practice (with a padlock for
    practice private), an hourglass for a table being made."""
    S = KIND * FACTOR
    img = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    ink = (250, 246, 232, 255)
    rim = tuple(int(v * 0.55) for v in colour) + (255,)
    fill = colour + (255,)
    f = FACTOR

    def lock(cx, cy, s, body, shackle):
        d.rounded_rectangle([cx - 5 * s, cy - 1 * s, cx + 5 * s, cy + 7 * s], radius=s, fill=body)
        d.arc([cx - 3.4 * s, cy - 7 * s, cx + 3.4 * s, cy + 1 * s], 180, 360, fill=shackle, width=int(2 * s))
        d.line([(cx - 3.4 * s + s, cy - 3 * s), (cx - 3.4 * s + s, cy)], fill=shackle, width=int(2 * s))
        d.line([(cx + 3.4 * s - s, cy - 3 * s), (cx + 3.4 * s - s, cy)], fill=shackle, width=int(2 * s))

    c = S / 2
    if name == "public":
        d.ellipse([1 * f, 1 * f, S - 1 * f, S - 1 * f], fill=rim)
        d.ellipse([2.5 * f, 2.5 * f, S - 2.5 * f, S - 2.5 * f], fill=fill)
        d.ellipse([c - 2.2 * f, 5 * f, c + 2.2 * f, 9.4 * f], fill=ink)
        d.pieslice([c - 4.6 * f, 10.4 * f, c + 4.6 * f, 19.6 * f], 180, 360, fill=ink)
    elif name == "reserved":
        d.rounded_rectangle([1.5 * f, 1.5 * f, S - 1.5 * f, S - 1.5 * f], radius=2 * f, fill=rim)
        d.rounded_rectangle([3 * f, 3 * f, S - 3 * f, S - 3 * f], radius=1.5 * f, fill=fill)
        d.polygon([(6.5 * f, 5 * f), (13.5 * f, 5 * f), (13.5 * f, 15.5 * f), (10 * f, 12.5 * f), (6.5 * f, 15.5 * f)],
                  fill=ink)
    elif name == "private":
        d.rounded_rectangle([3 * f, 8 * f, S - 3 * f, S - 1.5 * f], radius=2 * f, fill=rim)
        d.rounded_rectangle([4.3 * f, 9.3 * f, S - 4.3 * f, S - 2.8 * f], radius=1.5 * f, fill=fill)
        d.arc([5.5 * f, 1.5 * f, S - 5.5 * f, 14 * f], 180, 360, fill=rim, width=int(2.6 * f))
        d.line([(6.8 * f, 7.5 * f), (6.8 * f, 9 * f)], fill=rim, width=int(2.6 * f))
        d.line([(S - 6.8 * f, 7.5 * f), (S - 6.8 * f, 9 * f)], fill=rim, width=int(2.6 * f))
        d.ellipse([c - 1.6 * f, 11.5 * f, c + 1.6 * f, 14.7 * f], fill=ink)
        d.rectangle([c - 0.7 * f, 14 * f, c + 0.7 * f, 16.2 * f], fill=ink)
    elif name in ("practice", "practice private"):
        d.polygon([(c, 0.5 * f), (S - 0.5 * f, c), (c, S - 0.5 * f), (0.5 * f, c)], fill=rim)
        d.polygon([(c, 2.4 * f), (S - 2.4 * f, c), (c, S - 2.4 * f), (2.4 * f, c)], fill=fill)
        if name == "practice":
            d.ellipse([c - 3 * f, c - 3 * f, c + 3 * f, c + 3 * f], fill=ink)
        else:
            lock(c, c - 0.5 * f, 0.85 * f, ink, ink)
    else:
        d.polygon([(4 * f, 1.5 * f), (S - 4 * f, 1.5 * f), (c + 1 * f, c), (S - 4 * f, S - 1.5 * f),
                   (4 * f, S - 1.5 * f), (c - 1 * f, c)], fill=rim)
        d.polygon([(5.6 * f, 2.8 * f), (S - 5.6 * f, 2.8 * f), (c + 0.6 * f, c), (S - 5.6 * f, S - 2.8 * f),
                   (5.6 * f, S - 2.8 * f), (c - 0.6 * f, c)], fill=fill)
        d.polygon([(7.5 * f, S - 3.6 * f), (S - 7.5 * f, S - 3.6 * f), (c, S - 8 * f)], fill=(250, 222, 130, 255))
        d.rectangle([3 * f, 0.5 * f, S - 3 * f, 2.2 * f], fill=(214, 178, 84, 255))
        d.rectangle([3 * f, S - 2.2 * f, S - 3 * f, S - 0.5 * f], fill=(214, 178, 84, 255))
    return keyed.finish(img, FACTOR, look.KEY, (40, 26, 18))


def kinds():
    """The six kind icons side by side: public, reserved, private, practice, practice private,
    being made."""
    return np.concatenate([kind_icon(name, colour) for name, colour in KIND_LOOKS], 1)


# ----------------------------------------------------------------------------- digits

def digits():
    """The glyphs 0-9 in gold, side by side in DIGIT cells on the colour key."""
    dw, dh = DIGIT
    fnt = common.font(common.SERIF_BOLD, 24 * FACTOR)
    S = FACTOR
    img = Image.new("RGBA", (dw * 10 * S, dh * S), (0, 0, 0, 0))
    mask = Image.new("L", img.size, 0)
    d = ImageDraw.Draw(mask)
    for k in range(10):
        common.centred_text(d, (k + 0.5) * dw * S, dh * S / 2, str(k), fnt, 255)
    alpha = np.asarray(mask, np.float32) / 255.0
    gold = look.gold_surface(dh * S, dw * 10 * S, turns=1.3)
    rgba = np.concatenate([gold, alpha[..., None] * 255], -1)
    return keyed.finish(Image.fromarray(common.to_u8(rgba), "RGBA"), FACTOR, look.KEY, (26, 16, 16))


# ----------------------------------------------------------------------------- buttons

def join_face():
    return startscreen.looks(lambda s: startscreen.plate(*JOIN, ((34, 150, 96), (12, 72, 46)), s, (40, 26, 18), 8, False))


def create_face():
    return startscreen.looks(lambda s: startscreen.plate(*CREATE, ((150, 30, 40), (80, 10, 18)), s, (40, 26, 18), 8, False))


def round_faces(size, rims, faces, symbol=None):
    """A round button in its four looks (normal, pressed, under the mouse, disabled), stacked:
    a face in a gold ring, with symbol(draw, centre, state) drawn on it."""
    out = []
    S = size * FACTOR
    for state in range(4):
        img = Image.new("RGBA", (S, S), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        d.ellipse([0, 0, S - 1, S - 1], fill=rims[state] + (255,))
        d.ellipse([2 * FACTOR, 2 * FACTOR, S - 1 - 2 * FACTOR, S - 1 - 2 * FACTOR], fill=faces[state] + (255,))
        if symbol:
            symbol(d, S / 2 + (FACTOR if state == 1 else 0), state)
        out.append(keyed.finish(img, FACTOR, look.KEY, (30, 30, 24)))
    return np.concatenate(out, 0)


def sit_face():
    """The place of a free seat: a dark disc in a gold ring that lights under the mouse."""
    return round_faces(SIT, [common.GOLD, common.GOLD_DARK, common.GOLD_LIGHT, (110, 110, 104)],
                       [(16, 60, 40), (10, 36, 24), (30, 96, 64), (50, 54, 52)])


def arrow_faces(direction):
    """The room's arrows: lacquer buttons with a triangle pointing left (-1) or right (1)."""
    inks = [(250, 236, 190), (210, 196, 160), (255, 246, 210), (130, 130, 124)]

    def triangle(d, c, state):
        k = 6 * FACTOR
        tip, back = c + direction * k, c - direction * k * 0.6
        d.polygon([(tip, c), (back, c - k), (back, c + k)], fill=inks[state] + (255,))

    return round_faces(ARROW, [common.GOLD, common.GOLD_DARK, common.GOLD_LIGHT, (96, 96, 92)],
                       [(120, 20, 30), (80, 10, 18), (160, 34, 44), (54, 50, 50)], triangle)


def pictures():
    return [
        ("roomback.bmp", backdrop),
        ("roomcell.bmp", cell),
        ("tablekinds.bmp", kinds),
        ("roomdigits.bmp", digits),
        ("roomjoin.bmp", join_face),
        ("roomcreate.bmp", create_face),
        ("roomsit.bmp", sit_face),
        ("roomarrows.bmp", lambda: np.concatenate([arrow_faces(-1), arrow_faces(1)], 1)),
    ]
