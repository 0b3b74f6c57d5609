"""The shield of the responsible-gaming dialog (dialog 800 of the main script): a gold-rimmed
shield with a wine field and a cream tick, on the colour key so that the dialog shows through
around it."""
import numpy as np

from . import look

W, H = 56, 66
FACTOR = 4


def outline(inset):
    """The shield's points at factor scale, drawn inset pixels inside the outer edge."""
    def points(f):
        top, side, waist = 4 + inset, 5 + inset, 34
        pts = [(side, top + 4), (W / 2, top), (W - side, top + 4), (W - side, waist)]
        # The lower edges curve in to the point.
        for i in range(1, 12):
            t = i / 12
            x = (W - side) + ((W / 2) - (W - side)) * t
            y = waist + (H - 3 - inset - waist) * (t ** 0.8)
            pts.append((x + 4 * np.sin(t * np.pi) * 0.6, y))
        pts.append((W / 2, H - 3 - inset))
        for i in range(11, 0, -1):
            t = i / 12
            x = side + ((W / 2) - side) * t
            y = waist + (H - 3 - inset - waist) * (t ** 0.8)
            pts.append((x - 4 * np.sin(t * np.pi) * 0.6, y))
        pts.append((side, waist))
        return [(x * f, y * f) for x, y in pts]
    return points


def shield():
    canvas = np.empty((H, W, 3), np.float32)
    canvas[...] = look.colour_array(look.KEY)
    rim = look.draw_mask(W, H, FACTOR, lambda d, f: d.polygon(outline(0)(f), fill=255))
    field = look.draw_mask(W, H, FACTOR, lambda d, f: d.polygon(outline(4)(f), fill=255))
    tick = look.draw_mask(W, H, FACTOR, lambda d, f: d.line(
        [(17 * f, 33 * f), (25 * f, 42 * f), (40 * f, 22 * f)], fill=255, width=5 * f, joint="curve"))
    # The key stays only where the rim does not reach: no blended fringe of key colour.
    hard = (rim > 0.5).astype(np.float32)
    look.paste(canvas, look.gold_surface(H, W), 0, 0, hard)
    wine = look.mix(look.WINE, (110, 24, 40), np.clip(1.0 - look.grid(W, H)[0] / H, 0, 1))
    look.paste(canvas, wine, 0, 0, field)
    cream = np.empty((H, W, 3), np.float32)
    cream[...] = look.colour_array(look.CREAM)
    look.paste(canvas, cream, 0, 0, tick * field)
    return np.clip(canvas + 0.5, 0, 255).astype(np.uint8)
