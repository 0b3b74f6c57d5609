"""The table settings' pictures (the GameTableSettingsBitmaps of a limits script): one strip of
cells on the key colour, left to right: the bet limits' sign (a short stack of the tables' chips),
the time limit's sign (a gold-rimmed clock face), then the levels 1, 2 and 3 as one, two or three
lit gold pips beside dark ones. The table window lays a table's signs and levels side by side over
its baize."""
import math

from PIL import Image, ImageDraw

from paint import chips, common, keyed

CELL = (28, 24)
# Cell order in the strip.
CELLS = ("limits", "time", "level1", "level2", "level3")
PIP_DARK = (40, 52, 46)


def strip_size():
    return CELL[0] * len(CELLS), CELL[1]


def _chip_sign(canvas, x0, f):
    # Three chips, the top one red: the stake.
    w, h = 22, 13
    for level, kind in enumerate((3, 2, 1)):
        chip = chips.stack_chip(kind, w, h)
        canvas.alpha_composite(chip, ((x0 + 3) * f, (CELL[1] - h - 2 - level * 4) * f))


def _clock_sign(canvas, x0, f):
    d = ImageDraw.Draw(canvas)
    cx, cy, r = (x0 + CELL[0] / 2) * f, CELL[1] / 2 * f, 10.5 * f
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=common.GOLD_DARK + (255,))
    r2 = r - 1.6 * f
    d.ellipse([cx - r2, cy - r2, cx + r2, cy + r2], fill=common.GOLD + (255,))
    r3 = r2 - 1.4 * f
    d.ellipse([cx - r3, cy - r3, cx + r3, cy + r3], fill=common.CREAM + (255,))
    for hour in range(12):
        a = hour / 12 * 2 * math.pi
        x, y = cx + math.sin(a) * r3 * 0.8, cy - math.cos(a) * r3 * 0.8
        d.ellipse([x - 0.6 * f, y - 0.6 * f, x + 0.6 * f, y + 0.6 * f], fill=(60, 50, 40, 255))
    d.line([cx, cy, cx, cy - r3 * 0.75], fill=(30, 30, 34, 255), width=int(1.3 * f))
    d.line([cx, cy, cx + r3 * 0.5, cy + r3 * 0.2], fill=(30, 30, 34, 255), width=int(1.6 * f))
    d.ellipse([cx - f, cy - f, cx + f, cy + f], fill=(170, 20, 30, 255))


def _level(canvas, x0, f, lit):
    d = ImageDraw.Draw(canvas)
    r = 3.4 * f
    for i in range(3):
        cx, cy = (x0 + 5 + i * 9) * f, CELL[1] / 2 * f
        rim = common.GOLD_DARK if i < lit else (24, 30, 27)
        d.ellipse([cx - r - f, cy - r - f, cx + r + f, cy + r + f], fill=rim + (255,))
        if i < lit:
            d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=common.GOLD + (255,))
            d.ellipse([cx - r * 0.7, cy - r * 0.8, cx + r * 0.1, cy], fill=common.GOLD_LIGHT + (255,))
        else:
            d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=PIP_DARK + (255,))


def strip():
    w, h = strip_size()
    f = chips.F
    canvas = Image.new("RGBA", (w * f, h * f), (0, 0, 0, 0))
    _chip_sign(canvas, 0, f)
    _clock_sign(canvas, CELL[0], f)
    for lit in (1, 2, 3):
        _level(canvas, CELL[0] * (1 + lit), f, lit)
    return keyed.finish(canvas, f, common.KEY, common.BAIZE)
