"""What the client's pictures share with each other and with the blackjack table's (tools/kavo/paint):
the gold, the wine of the carpet, the felt's grain, and a few ways of lighting a surface.

The base pack's sheet (tools/respack/makepictures.py) and the table's painter must be importable:
the driver, makelobbypictures.py, puts both on the path."""
import numpy as np
from PIL import Image, ImageDraw

from paint import common, keyed  # noqa: F401  (keyed is re-exported for the painters)
from paint.table import weave

GOLD = common.GOLD
GOLD_LIGHT = common.GOLD_LIGHT
GOLD_DARK = common.GOLD_DARK
CREAM = common.CREAM
KEY = common.KEY
# The carpet's wine (the tables' floor) and the ink of the night around the start screen's sign.
WINE = (44, 10, 18)
NIGHT = (12, 4, 7)
FELT = (20, 86, 58)


def sheet_pixels(sheet):
    """A picture drawn on the base pack's Sheet as an H x W x 3 array."""
    return np.asarray(sheet.px, dtype=np.uint8)


def grid(w, h):
    """Pixel centres: y, x arrays of shape (h, w)."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    return y + 0.5, x + 0.5


def colour_array(colour):
    return np.asarray(colour, dtype=np.float32)


def mix(a, b, t):
    """Per-pixel blend of two colours (or colour arrays) by t in 0..1 (an array of shape h x w)."""
    a, b = np.asarray(a, np.float32), np.asarray(b, np.float32)
    return a + (b - a) * t[..., None]


def paste(canvas, picture, x, y, mask=None):
    """An RGB array pasted into a canvas array at x, y, through an optional 0..1 mask."""
    h, w = picture.shape[:2]
    region = canvas[y:y + h, x:x + w]
    if mask is None:
        region[...] = picture
    else:
        region[...] = region + (picture - region) * mask[..., None]


def draw_mask(w, h, factor, paint):
    """A 0..1 coverage mask of w x h: paint(draw, factor) draws white at factor times the size."""
    img = Image.new("L", (w * factor, h * factor), 0)
    paint(ImageDraw.Draw(img), factor)
    return common.downsample(img, factor) / 255.0


def gold_surface(h, w, dark=GOLD_DARK, mid=GOLD, light=GOLD_LIGHT, turns=1.0):
    """Polished gold, bright along a band near the top and dark below: brass catching a light
    above the viewer."""
    y, _ = grid(w, h)
    t = y / max(1, h)
    k = np.cos((t - 0.3) * np.pi * turns)
    k = np.clip(k, -1, 1)
    low = mix(dark, mid, np.clip(k + 1, 0, 1))
    return np.where(k[..., None] > 0, mix(mid, light, k ** 2), low)


def felt(w, h, base=FELT, seed=7):
    """Baize with the tables' grain, tiled from its 256-pixel tile."""
    g = weave(seed)
    reps = (h // g.shape[0] + 1, w // g.shape[1] + 1)
    grain = np.tile(g, reps)[:h, :w]
    return colour_array(base)[None, None] * (1 + 1.6 * grain)[..., None]


def wood(w, h, seed=11, dark=(46, 22, 12), light=(104, 56, 28)):
    """Dark lacquered wood, its grain running across: warped rings, fine pores and a little figure."""
    r = common.rng(seed)
    y, x = grid(w, h)
    warp = common.blur(r.standard_normal((h, w)).astype(np.float32), 6)
    warp = warp / (warp.std() + 1e-6)
    pores = common.blur(r.standard_normal((h, w)).astype(np.float32), 1)
    pores = pores / (pores.std() + 1e-6)
    v = y * 0.55 + 7.0 * np.sin(x / 97.0 + y / 53.0) + 4.0 * warp
    rings = 0.5 + 0.5 * np.sin(v * 0.42)
    figure = 0.5 + 0.5 * np.sin(x / 31.0 + 3.0 * warp)
    t = np.clip(0.25 + 0.45 * rings ** 3 + 0.15 * figure + 0.06 * pores, 0, 1)
    return mix(dark, light, t)


def vignette(img, cx, cy, rx, ry, strength, power=1.8):
    """Darkens towards the corners: 1 inside the ellipse, falling by strength beyond it."""
    h, w = img.shape[:2]
    y, x = grid(w, h)
    d = np.hypot((x - cx) / rx, (y - cy) / ry)
    k = 1 - strength * np.clip(d - 1, 0, None) ** power
    return img * np.clip(k, 0.25, 1)[..., None]


def glow(w, h, cx, cy, radius, colour, amount):
    """A soft round light of a colour, as an additive layer."""
    y, x = grid(w, h)
    d = np.hypot(x - cx, y - cy) / radius
    return colour_array(colour)[None, None] * (amount * np.exp(-d * d))[..., None]


def bevel_box(canvas, box, width, light=GOLD_LIGHT, dark=GOLD_DARK, mid=GOLD):
    """A frame of width pixels inside box (x0, y0, x1, y1, exclusive ends): lit on its top and left
    edges, shaded on the bottom and right, as a gilded moulding is."""
    x0, y0, x1, y1 = box
    for i in range(width):
        t = i / max(1, width - 1)
        top = mix(light, mid, np.array(t))
        bottom = mix(dark, mid, np.array(t * 0.5))
        canvas[y0 + i, x0 + i:x1 - i] = top
        canvas[y0 + i:y1 - i, x0 + i] = top
        canvas[y1 - 1 - i, x0 + i:x1 - i] = bottom
        canvas[y0 + i:y1 - i, x1 - 1 - i] = bottom


def rule(canvas, box, colour=GOLD):
    """A one-pixel line around box (x0, y0, x1, y1, exclusive ends)."""
    x0, y0, x1, y1 = box
    canvas[y0, x0:x1] = colour
    canvas[y1 - 1, x0:x1] = colour
    canvas[y0:y1, x0] = colour
    canvas[y0:y1, x1 - 1] = colour


def inner_shadow(canvas, box, depth, amount):
    """A recess: the area inside box darkened near its top and left edges, as if sunk."""
    x0, y0, x1, y1 = box
    h, w = y1 - y0, x1 - x0
    y, x = grid(w, h)
    k = np.maximum(np.clip(1 - y / depth, 0, 1), np.clip(1 - x / depth, 0, 1) * 0.7)
    canvas[y0:y1, x0:x1] *= (1 - amount * k ** 1.5)[..., None]


def text_layer(w, h, factor, paint):
    """Coverage of text drawn by paint(draw, factor) at factor times the size, as a 0..1 mask."""
    return draw_mask(w, h, factor, paint)


def finish(canvas):
    return common.to_u8(canvas)
