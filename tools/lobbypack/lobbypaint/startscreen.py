"""The start screen (dialog 4000 of the main script): its 800 x 600 backdrop, the marquee's bulbs lit
and dark, the two big buttons and the small one in their four looks (normal, pressed, under the
mouse, disabled) and the close box.

The backdrop is a theatre front at night: wine and gold sunburst behind a marquee sign, a gilded
double border, and a dark stage below for the buttons. The sign is a gilded frame holding a band of
red lacquer, where the bulbs sit, round a black panel that carries the casino's name (the dialog
writes it in the title font). A bulb is a tile of the band with a bulb on it, lit or dark, the same
size and opaque, so that either covers the other exactly: the dialog lays a dark bulb over a lit
one and lights it by hiding the dark one.

Where things lie is fixed here and in data/xrs/mc_main.xrs alike: SIGN, BAND, PANEL, BULBS,
BUTTONS and CLOSE_BOX below are the dialog's places (tests check that the bulbs sit on the band)."""
import numpy as np
from PIL import Image

from paint import common, keyed, misc
from paint.table import carpet

from . import look

W, H = 800, 600
SIGN = (110, 44, 690, 290)  # the sign's outer edge (x0, y0, x1, y1, exclusive ends)
FRAME = 6  # the gilded frame round the band
BAND_WIDTH = 30
BAND_COLOUR = (82, 14, 24)
INNER_FRAME = 4
PANEL = (SIGN[0] + FRAME + BAND_WIDTH + INNER_FRAME, SIGN[1] + FRAME + BAND_WIDTH + INNER_FRAME,
         SIGN[2] - FRAME - BAND_WIDTH - INNER_FRAME, SIGN[3] - FRAME - BAND_WIDTH - INNER_FRAME)
BULB = 22  # a bulb's tile
STAGE_TOP = 306
BUTTON = (270, 66)
BUTTONS = {"real": (118, 322), "fun": (412, 322)}
SMALL_BUTTON = (200, 34)
SMALL_BUTTON_AT = (300, 440)
CLOSE_BOX = 28
CLOSE_BOX_AT = (758, 16)


def band_centre_line():
    """x0, y0, x1, y1 of the line the bulbs' centres lie on, halfway across the band."""
    inset = FRAME + BAND_WIDTH / 2
    return SIGN[0] + inset, SIGN[1] + inset, SIGN[2] - inset, SIGN[3] - inset


def bulb_centres():
    """(corners, ring): the four corner bulbs (top left, top right, bottom right, bottom left) and
    the 36 bulbs between them clockwise from the top left, thirteen along each long side and
    five down each short one, so that a chase of every third bulb closes round the ring."""
    x0, y0, x1, y1 = band_centre_line()
    along, down = 13, 5
    top = [(x0 + (x1 - x0) * k / (along + 1), y0) for k in range(1, along + 1)]
    right = [(x1, y0 + (y1 - y0) * k / (down + 1)) for k in range(1, down + 1)]
    bottom = [(x, y1) for x, _ in reversed(top)]
    left = [(x0, y) for _, y in reversed(right)]
    corners = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    return corners, top + right + bottom + left


def tile_origin(centre):
    """Top-left corner of the bulb tile centred (to the pixel) on a point."""
    return int(round(centre[0] - BULB / 2)), int(round(centre[1] - BULB / 2))


# ----------------------------------------------------------------------------- the backdrop


def sunburst(w, h, cx, cy, rays):
    """1 on every other ray from (cx, cy), softened at the rays' edges, fading outwards."""
    y, x = look.grid(w, h)
    a = np.arctan2(y - cy, x - cx)
    stripes = 0.5 + 0.5 * np.cos(a * rays)
    d = np.hypot(x - cx, (y - cy) * 1.25)
    return np.clip((stripes - 0.35) * 2.5, 0, 1) * np.exp(-d / 420.0)


def backdrop():
    cx, cy = (SIGN[0] + SIGN[2]) / 2, (SIGN[1] + SIGN[3]) / 2
    y, x = look.grid(W, H)
    d = np.hypot((x - cx) / 520.0, (y - cy) / 420.0)
    canvas = look.mix((96, 22, 34), look.NIGHT, np.clip(d, 0, 1) ** 0.8)
    canvas += look.mix((0, 0, 0), (58, 26, 14), sunburst(W, H, cx, cy, 16))
    # The tables' carpet, faint, so that the night has a weave.
    pattern = carpet(x / W * 2.4, y / W * 2.4)
    canvas = canvas * 0.9 + pattern * 0.1 * (canvas.mean(-1, keepdims=True) / 40.0)
    stage(canvas)
    canvas = look.vignette(canvas, W / 2, H * 0.45, W * 0.55, H * 0.6, 0.55)
    border(canvas)
    sign(canvas)
    return canvas


def stage(canvas):
    """The floor the buttons stand on: darker, lit from above in two pools, behind a gold rail."""
    y, x = look.grid(W, H - STAGE_TOP)
    floor = look.mix((40, 10, 16), (14, 4, 7), np.clip(y / (H - STAGE_TOP), 0, 1) ** 0.7)
    for bx, by in BUTTONS.values():
        floor += look.glow(W, H - STAGE_TOP, bx + BUTTON[0] / 2, by - STAGE_TOP + BUTTON[1] / 2, 150, (60, 30, 22), 0.6)
    canvas[STAGE_TOP:] = floor
    canvas[STAGE_TOP - 3:STAGE_TOP, 14:W - 14] = look.gold_surface(3, W - 28)
    canvas[STAGE_TOP:STAGE_TOP + 2, 14:W - 14] *= 0.5
    # A diamond on the rail's middle.
    m = look.draw_mask(24, 24, 8, lambda d, f: d.polygon([(12 * f, 1 * f), (23 * f, 12 * f), (12 * f, 23 * f),
                                                            (1 * f, 12 * f)], fill=255))
    look.paste(canvas, look.gold_surface(24, 24), W // 2 - 12, STAGE_TOP - 13, m)


def border(canvas):
    """A gilded double line round the screen, with a fan of quarter rings in each corner as on a
    theatre's front."""
    for inset, colour in ((8, look.GOLD_DARK), (9, look.GOLD), (13, look.GOLD_DARK)):
        look.rule(canvas, (inset, inset, W - inset, H - inset), colour)

    def fans(d, f):
        for cx, cy, start in ((13, 13, 0), (W - 14, 13, 90), (W - 14, H - 14, 180), (13, H - 14, 270)):
            for r in (12, 19, 26):
                d.arc([(cx - r) * f, (cy - r) * f, (cx + r) * f, (cy + r) * f], start, start + 90, fill=255,
                      width=int(1.2 * f))

    look.paste(canvas, look.gold_surface(H, W, turns=8.0), 0, 0, look.draw_mask(W, H, 2, fans))


def sign(canvas):
    x0, y0, x1, y1 = SIGN
    # Its shadow on the wall.
    shadow = look.draw_mask(W, H, 2, lambda d, f: d.rounded_rectangle(
        [(x0 + 6) * f, (y0 + 10) * f, (x1 + 6) * f, (y1 + 14) * f], radius=10 * f, fill=255))
    canvas *= (1 - 0.55 * common.blur(shadow, 4))[..., None]
    look.bevel_box(canvas, (x0, y0, x1, y1), FRAME)
    band = (x0 + FRAME, y0 + FRAME, x1 - FRAME, y1 - FRAME)
    canvas[band[1]:band[3], band[0]:band[2]] = BAND_COLOUR
    inner = (band[0] + BAND_WIDTH, band[1] + BAND_WIDTH, band[2] - BAND_WIDTH, band[3] - BAND_WIDTH)
    look.bevel_box(canvas, inner, INNER_FRAME, light=look.GOLD, dark=look.GOLD_DARK, mid=(170, 130, 56))
    panel(canvas)


def panel(canvas):
    """Black lacquer behind the name, warm where the name glows, with a fine gold line inside and
    the four suits between two rules below the name."""
    px0, py0, px1, py1 = PANEL
    w, h = px1 - px0, py1 - py0
    y, x = look.grid(w, h)
    face = look.mix((34, 14, 16), (8, 5, 6), np.clip(y / h, 0, 1) ** 0.9)
    face += look.glow(w, h, w / 2, h * 0.36, 150, (70, 32, 14), 0.7)
    canvas[py0:py1, px0:px1] = face
    look.rule(canvas, (px0 + 6, py0 + 6, px1 - 6, py1 - 6), look.GOLD_DARK)
    # The suits between two rules, under where the name stands.
    cy = 102
    suits = look.draw_mask(w, 30, 4, lambda d, f: suits_row(d, f, w / 2, 15, ("\u2660", "\u2665", "\u2666", "\u2663")))
    gold = look.gold_surface(30, w)
    look.paste(canvas, gold, px0, py0 + cy - 15, suits)
    for sx0, sx1 in ((60, w / 2 - 74), (w / 2 + 74, w - 60)):
        canvas[py0 + cy, px0 + int(sx0):px0 + int(sx1)] = look.GOLD
        canvas[py0 + cy + 1, px0 + int(sx0):px0 + int(sx1)] = look.GOLD_DARK


def suits_row(d, f, cx, cy, suits):
    fnt = common.font(common.SANS_BOLD, 16 * f)
    for k, s in enumerate(suits):
        common.centred_text(d, (cx + (k - 1.5) * 30) * f, cy * f, s, fnt, 255)


# ----------------------------------------------------------------------------- bulbs


def bulb(lit):
    """A bulb on its tile of the band: lit, a hot white glass in a warm halo; dark, amber glass
    with a glint, in its socket ring."""
    F = 8
    S = BULB * F
    y, x = look.grid(S, S)
    c = S / 2
    d = np.hypot(x - c, y - c) / F  # in tile pixels
    tile = np.broadcast_to(look.colour_array(BAND_COLOUR), (S, S, 3)).copy()
    socket = (np.abs(d - 7.6) < 1.1).astype(np.float32)
    glass = np.clip(6.6 - d, 0, 1)
    if lit:
        halo = np.exp(-(d / 6.0) ** 2)
        tile = look.mix(tile, (255, 176, 72), halo * 0.85)
        tile = look.mix(tile, (120, 70, 30), socket * 0.5)
        core = np.clip(1 - d / 6.6, 0, 1)
        glass_col = look.mix((255, 214, 120), (255, 252, 236), core ** 0.6)
    else:
        tile = look.mix(tile, (26, 8, 10), socket)
        glint = np.exp(-(np.hypot(x - c + 2.2 * F, y - c + 2.2 * F) / (1.6 * F)) ** 2)
        glass_col = look.mix(look.mix((58, 30, 16), (132, 86, 40), np.clip(1 - d / 6.6, 0, 1)),
                             (236, 210, 170), glint * 0.8)
    tile = look.mix(tile, glass_col, glass)
    return common.to_u8(common.downsample(tile, F))


# ----------------------------------------------------------------------------- buttons

# Face colours (top, bottom) of the big buttons: lacquer red for real money, green for fun.
FACES = {"real": ((196, 34, 44), (104, 10, 20)), "fun": ((34, 150, 96), (12, 72, 46)),
         "small": ((44, 30, 30), (16, 10, 11))}


def plate(w, h, face, state, under, radius, diamonds=True):
    """A lacquered plate in a gilded rim, in one of its four looks: normal, pressed (darker, its
    light sunk by a pixel), under the mouse (brighter, the rim lit) and disabled (greyed); small
    gold diamonds at its ends unless the plate is too narrow for them beside its text."""
    top, bottom = face
    lift = {0: 1.0, 1: 0.78, 2: 1.18, 3: 1.0}[state]
    sink = 1 if state == 1 else 0
    y, _ = look.grid(w, h)
    t = np.clip((y - sink) / h, 0, 1)
    face_rgb = look.mix(top, bottom, t ** 0.9) * lift
    # A gloss on the upper half, softer when pressed.
    gloss = np.clip(1 - (y - sink) / (h * 0.5), 0, 1) ** 2 * (0.12 if state == 1 else 0.22)
    face_rgb = look.mix(face_rgb, (255, 255, 255), gloss)
    rim_rgb = look.gold_surface(h, w) * {0: 1.0, 1: 0.8, 2: 1.12, 3: 1.0}[state]

    def rounded(inset, r):
        return look.draw_mask(w, h, 4, lambda d, f: d.rounded_rectangle(
            [inset * f, inset * f, (w - inset) * f - 1, (h - inset) * f - 1], radius=r * f, fill=255))

    def diamond(cx, cy, r):
        return look.draw_mask(w, h, 4, lambda d, f: d.polygon(
            [(cx * f, (cy - r) * f), ((cx + r) * f, cy * f), (cx * f, (cy + r) * f), ((cx - r) * f, cy * f)], fill=255))

    rgb = look.mix(rim_rgb, face_rgb, rounded(3, radius - 3))
    rgb = look.mix(rgb, rim_rgb * 0.85, (rounded(6, radius - 6) - rounded(7, radius - 7)) * 0.8)
    for ex in ((16, w - 16) if diamonds else ()):  # small diamonds at the ends
        rgb = look.mix(rgb, rim_rgb * 1.05, diamond(ex, h / 2 + sink, 5))
    if state == 3:
        rgb = np.repeat(rgb.mean(-1, keepdims=True) * 0.6 + 30, 3, -1)
    rgba = np.concatenate([np.clip(rgb, 0, 255), rounded(0, radius)[..., None] * 255], -1)
    return keyed.finish(Image.fromarray(common.to_u8(rgba), "RGBA"), 1, look.KEY, under)


def looks(paint):
    """The four looks of a button stacked top to bottom: normal, pressed, highlighted, disabled."""
    return np.concatenate([paint(state) for state in range(4)], 0)


def under_at(canvas, x, y, w, h):
    """The colour a button's soft edge is laid over: the backdrop's mean round its place."""
    return tuple(float(v) for v in canvas[y:y + h, x:x + w].reshape(-1, 3).mean(0))


def pictures():
    """File name and painter of every picture of the start screen."""
    cache = {}

    def canvas():
        if "backdrop" not in cache:
            cache["backdrop"] = backdrop()
        return cache["backdrop"]

    def big(kind):
        bx, by = BUTTONS[kind]
        return lambda: looks(lambda s: plate(*BUTTON, FACES[kind], s, under_at(canvas(), bx, by, *BUTTON), 16))

    def small():
        x, y = SMALL_BUTTON_AT
        return looks(lambda s: plate(*SMALL_BUTTON, FACES["small"], s, under_at(canvas(), x, y, *SMALL_BUTTON), 10))

    return [
        ("start.bmp", lambda: look.finish(canvas())),
        ("bulb_on.bmp", lambda: bulb(True)),
        ("bulb_off.bmp", lambda: bulb(False)),
        ("button_real.bmp", big("real")),
        ("button_fun.bmp", big("fun")),
        ("button_small.bmp", small),
        ("closebox.bmp", lambda: np.concatenate([misc.round_button(CLOSE_BOX, "x", s) for s in range(4)], 0)),
    ]


def bulb_places():
    """(define name, x, y) of every bulb's tile as dialog 4000 places it: IDC_BULB01 to 36 round
    the ring, IDC_STAR1 to 4 in the corners (makelobbypictures.py --bulbs prints them)."""
    corners, ring = bulb_centres()
    out = []
    names = ["IDC_BULB%02d" % (k + 1) for k in range(len(ring))] + ["IDC_STAR%d" % (k + 1) for k in range(4)]
    for name, centre in zip(names, ring + corners):
        x, y = tile_origin(centre)
        out.append((name, x, y))
    return out
