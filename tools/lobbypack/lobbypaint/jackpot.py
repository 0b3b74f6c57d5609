"""The jackpot list's panel, one per jackpot in data/xrs/jackpotview.xrs: a dark plate in a gold
rim with a gold coin at its left. The jackpot's name and its amount (the bold font, in gold) are
the list's own texts over the plate's sunk middle; the "Play" button sits at its right end. Four
plates 56 pixels apart fit the list's 230 pixels whole (data/xrs/jackpotview.xrs places them)."""
import numpy as np

from . import look

W, H = 296, 52
FACTOR = 4
PLATE = (22, 20, 26)
PLATE_LIGHT = (44, 40, 50)
# The coin's centre and radius.
COIN_X, COIN_Y, COIN_R = 30, H / 2, 19


def panel():
    canvas = np.empty((H, W, 3), np.float32)
    y, x = look.grid(W, H)
    # A plate lit from above.
    canvas[...] = look.mix(PLATE_LIGHT, PLATE, np.clip(y / H, 0, 1))
    # The sunk field behind the name and the amount.
    look.inner_shadow(canvas, (56, 6, W - 78, H - 6), 8, 0.55)
    look.rule(canvas, (56, 6, W - 78, H - 6), look.GOLD_DARK)
    look.bevel_box(canvas, (0, 0, W, H), 3)
    # The coin: a gold disc, a darker ring inside its edge and a raised star.
    disc = look.draw_mask(W, H, FACTOR, lambda d, f: d.ellipse(
        [(COIN_X - COIN_R) * f, (COIN_Y - COIN_R) * f, (COIN_X + COIN_R) * f, (COIN_Y + COIN_R) * f], fill=255))
    look.paste(canvas, look.gold_surface(H, W, turns=1.4), 0, 0, disc)
    ring = look.draw_mask(W, H, FACTOR, lambda d, f: d.ellipse(
        [(COIN_X - COIN_R + 4) * f, (COIN_Y - COIN_R + 4) * f, (COIN_X + COIN_R - 4) * f,
         (COIN_Y + COIN_R - 4) * f], outline=255, width=2 * f))
    dark = np.empty((H, W, 3), np.float32)
    dark[...] = look.colour_array(look.GOLD_DARK)
    look.paste(canvas, dark, 0, 0, ring * 0.8)
    angles = np.radians(np.arange(10) * 36 - 90)
    radii = np.where(np.arange(10) % 2 == 0, 10.0, 4.2)
    star = [(COIN_X + r * np.cos(a), COIN_Y + r * np.sin(a)) for r, a in zip(radii, angles)]
    mark = look.draw_mask(W, H, FACTOR, lambda d, f: d.polygon([(px * f, py * f) for px, py in star], fill=255))
    light = np.empty((H, W, 3), np.float32)
    light[...] = look.colour_array(look.GOLD_LIGHT)
    look.paste(canvas, light, 0, 0, mark)
    # A soft shine on the coin's upper left.
    canvas += look.glow(W, H, COIN_X - 7, COIN_Y - 8, 9, (255, 240, 200), 0.35) * disc[..., None]
    return look.finish(canvas)
