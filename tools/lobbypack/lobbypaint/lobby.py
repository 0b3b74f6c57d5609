"""The lobby's background (string 10051 of the main script names it): 800 x 600, a dark wood frame
round green felt, a header band with the casino's name behind chips and the account plaque, and
recessed panels with gilded edges where the lobby window (dialog 2000) places its parts, over a
footer that holds the news line.

The boxes below are the places dialog 2000 of data/xrs/mc_main.xrs and the jackpot view
(data/xrs/jackpotview.xrs) lay their controls on: change them together."""
import numpy as np

from paint import chips, common

from . import look

W, H = 800, 600
HEADER = 64
FELT_BOX = (6, HEADER + 4, W - 6, H - 34)
# The account plaque at the right of the header: the player's name, the balances and the cashier.
PLAQUE = (428, 5, 754, 59)
# Boxes (x0, y0, x1, y1, exclusive ends) the lobby window lays its parts on: the game menus' rail,
# the jackpots, the big and the small banner (slide shows 270 and 271), the rewards, the row of
# lobby buttons. A caption, when given, is a strip of CAPTION pixels across the top of the box.
RAIL = (12, 72, 788, 116)
PANELS = [
    (None, (12, 118, 344, 402)),
    (None, (352, 118, 788, 316)),
    (None, (12, 408, 344, 512)),
    ("REWARDS", (352, 324, 788, 512)),
]
BUTTON_ROW = (12, 518, 788, 560)
CAPTION = 22
NEWS_TAG = (10, H - 27, 66, H - 5)
NEWS = (70, H - 27, W - 10, H - 5)
NAME = "VORRIN CASINO"


def background():
    canvas = look.wood(W, H)
    header(canvas)
    felt_field(canvas)
    groove(canvas, RAIL)
    for caption, box in PANELS:
        panel(canvas, caption, box)
    groove(canvas, BUTTON_ROW)
    footer(canvas)
    return look.finish(canvas)


def header(canvas):
    """A darker band of the wood with the name in gold at the left behind a fan of chips, a gilded
    rail below, and the account plaque sunk into the wood at the right."""
    canvas[:HEADER] *= 0.72
    canvas[:HEADER] = look.vignette(canvas[:HEADER], W * 0.3, HEADER / 2, W * 0.4, HEADER * 2, 0.6)
    canvas[HEADER:HEADER + 4] = look.gold_surface(4, W)
    name_font = common.font(common.SERIF_BOLD, 25 * 4)
    left = 122

    def name(d, f):
        # Letter by letter, spaced a little wider than the face sets them.
        x = left * f
        for c in NAME:
            d.text((x, HEADER * f / 2), c, font=name_font, fill=255, anchor="lm")
            x += d.textlength(c, font=name_font) + 3 * f

    ink = look.text_layer(W, HEADER, 4, name)
    shadow = np.zeros_like(ink)
    shadow[2:, 2:] = ink[:-2, :-2]
    canvas[:HEADER] *= (1 - 0.7 * common.blur(shadow, 1))[..., None]
    gold = look.gold_surface(HEADER, W, turns=1.2)
    canvas[:HEADER] = look.mix(canvas[:HEADER], gold, ink)
    # A fan of chips before the name, lying on the wood.
    size, step = 40, 30
    # The third place is left for the lobby window's spinning chip (LOBBY_ANIMATION).
    for k, kind in enumerate((1, 2)):
        x, y = 12 + k * step, (HEADER - size) // 2 + (2 if k % 2 else -2)
        under = tuple(int(v) for v in canvas[y:y + size, x:x + size].reshape(-1, 3).mean(0))
        chip = chips.button_chip(kind, size, 0, under).astype(np.float32)
        keep = np.any(chip != look.KEY, axis=-1).astype(np.float32)
        look.paste(canvas, chip, x, y, keep)
    plaque(canvas)


def plaque(canvas):
    """Black lacquer in a gilded bevel: the account's numbers read in gold and cream on it."""
    x0, y0, x1, y1 = PLAQUE
    y, _ = look.grid(x1 - x0, y1 - y0)
    canvas[y0:y1, x0:x1] = look.mix((30, 20, 18), (8, 6, 6), y / (y1 - y0))
    look.inner_shadow(canvas, PLAQUE, 6, 0.5)
    look.bevel_box(canvas, PLAQUE, 2)


def groove(canvas, box):
    """A shallow channel of dark wood set into the felt, edged in gold: where a row of buttons sits."""
    x0, y0, x1, y1 = box
    canvas[y0 + 2:y1 + 2, x0 + 2:x1 + 2] *= 0.75
    canvas[y0:y1, x0:x1] = look.wood(x1 - x0, y1 - y0, seed=17 + y0) * 0.55
    look.inner_shadow(canvas, box, 6, 0.5)
    look.rule(canvas, box, look.GOLD_DARK)


def felt_field(canvas):
    """The felt inside the frame, lit from above the middle, sunk a little under the frame's edge."""
    x0, y0, x1, y1 = FELT_BOX
    w, h = x1 - x0, y1 - y0
    felt = look.felt(w, h)
    felt = look.vignette(felt, w / 2, h * 0.4, w * 0.5, h * 0.55, 0.45)
    canvas[y0:y1, x0:x1] = felt
    look.inner_shadow(canvas, FELT_BOX, 10, 0.5)
    look.rule(canvas, (x0 - 1, y0 - 1, x1 + 1, y1 + 1), look.GOLD_DARK)


def panel(canvas, caption, box):
    """A recess of darker felt with a gilded edge and a caption strip across its top."""
    x0, y0, x1, y1 = box
    # Its shadow on the felt, down and to the right.
    canvas[y0 + 3:y1 + 3, x0 + 3:x1 + 3] *= 0.7
    w, h = x1 - x0, y1 - y0
    inside = look.felt(w, h, base=(12, 46, 32), seed=3)
    canvas[y0:y1, x0:x1] = inside
    look.inner_shadow(canvas, box, 8, 0.55)
    if caption:
        strip = look.wood(w, CAPTION, seed=5 + x0 + y0) * 0.8
        canvas[y0:y0 + CAPTION, x0:x1] = strip
        canvas[y0 + CAPTION, x0:x1] = look.GOLD_DARK
    look.rule(canvas, box, look.GOLD)
    look.rule(canvas, (x0 + 1, y0 + 1, x1 - 1, y1 - 1), look.GOLD_DARK)
    if caption:
        label(canvas, caption, x0, y0, w, CAPTION, look.GOLD_LIGHT)


def label(canvas, text, x, y, w, h, colour, size=12):
    fnt = common.font(common.SANS_BOLD, size * 4)

    def paint(d, f):
        widths = [d.textlength(c, font=fnt) + 1.5 * f for c in text]
        left = w * f / 2 - sum(widths) / 2
        for c, wd in zip(text, widths):
            d.text((left, h * f / 2), c, font=fnt, fill=255, anchor="lm")
            left += wd

    ink = look.text_layer(w, h, 4, paint)
    region = canvas[y:y + h, x:x + w]
    region[...] = look.mix(region, colour, ink)


def footer(canvas):
    """The news line's slot: black lacquer sunk into the wood, with a red tag before it."""
    for box, face in ((NEWS, (10, 8, 8)), (NEWS_TAG, (120, 18, 28))):
        x0, y0, x1, y1 = box
        y, _ = look.grid(x1 - x0, y1 - y0)
        canvas[y0:y1, x0:x1] = look.mix(face, look.colour_array(face) * 0.6, y / (y1 - y0))
        look.inner_shadow(canvas, box, 5, 0.5)
        look.rule(canvas, box, look.GOLD)
    x0, y0, x1, y1 = NEWS_TAG
    label(canvas, "NEWS", x0, y0, x1 - x0, y1 - y0, look.GOLD_LIGHT, 11)
