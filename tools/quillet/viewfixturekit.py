"""What the play history's fixture scripts and pictures are made of: labelled plain pictures and
the parts of a history script (controls of the round view, sections, the data chunk)."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "kavo"))

import numpy as np  # noqa: E402
from PIL import Image, ImageDraw  # noqa: E402

from paint import common  # noqa: E402

WHITE = (255, 255, 255)
PICTURES = "views/pictures/"


def font_for(height):
    return common.font(common.SANS_BOLD, max(7, min(height, 40) * 11 // 20))


def labelled(w, h, cells):
    """A w x h picture: each cell (x, y, cw, ch, colour, label) filled and its label centred."""
    img = Image.new("RGB", (w, h), (0, 0, 0))
    draw = ImageDraw.Draw(img)
    for x, y, cw, ch, colour, label in cells:
        draw.rectangle([x, y, x + cw - 1, y + ch - 1], fill=colour)
        if label != "":
            common.centred_text(draw, x + cw / 2, y + ch / 2, str(label), font_for(ch), WHITE)
    return np.asarray(img)


def plain(w, h, colour, label=""):
    return labelled(w, h, [(0, 0, w, h, colour, label)])


def static(name, x, y, w, h, flags="CNTRL_TRANSPARENT|CNTRL_HASBITMAP|CNTRL_BMTRANS", extra=""):
    return ("    { = Static, %s\n        Create = \"\", %d, %d, %d, %d, %s\n%s    }\n"
            % (name, x, y, w, h, flags, extra))


def text_static(name, x, y, w, h):
    return static(name, x, y, w, h, "CNTRL_TRANSPARENT|CNTRL_CENTERV", "        TextBufferSize = 32\n")


def script(comment, defines, strings, bitmaps, dialog, data):
    parts = ["; %s\n" % comment]
    parts.append("{ = Defines\n" + "".join("    %s = %d\n" % d for d in defines) + "}\n")
    if strings:
        parts.append("{ = Strings\n" + "".join("    %s = %d, \"%s\"\n" % s for s in strings) + "}\n")
    if bitmaps:
        parts.append("{ = Bitmaps\n" + "".join("    %s = %s%s, 0, 0, -1, -1\n" % (n, PICTURES, f)
                                              for n, f in bitmaps) + "}\n")
    parts.append("{ = GameDialog\n" + "".join(dialog) + "}\n")
    parts.append("{ = Data\n" + data + "}\n")
    return "".join(parts)


def label_static(name, text, x, y, w, h):
    """A static that shows its text (a caption beside the round's pictures)."""
    return ("    { = Static, %s\n        Create = \"%s\", %d, %d, %d, %d, CNTRL_TRANSPARENT|CNTRL_CENTERV\n    }\n"
            % (name, text, x, y, w, h))


def picture_static(name, x, y, w, h, bitmaps):
    """A static drawn from the script's bitmaps (normal, pressed, highlighted, disabled)."""
    return static(name, x, y, w, h, "CNTRL_TRANSPARENT|CNTRL_HASBITMAP|CNTRL_BMTRANS",
                  "        Bitmap = %s\n" % ", ".join(bitmaps))


def columns(names, widths, rows=8):
    """COLUMNDATA (row height 20), COLUMNSTR and NUMBEROFROWSTODRAW of a round view's grid."""
    return ("    COLUMNDATA = %d, 20, %s\n    COLUMNSTR = %s\n    NUMBEROFROWSTODRAW = %d\n"
            % (len(names), ", ".join(map(str, widths)), ", ".join('"%s"' % n for n in names), rows))


def quoted(texts):
    return ", ".join('"%s"' % t for t in texts)


SLOT_SYMBOLS = ["7", "BAR", "CHERRY", "BELL", "PLUM", "LEMON", "2BAR", "STAR"]


def slot_symbol(draw, x, y, w, h, symbol):
    """A slot machine's symbol drawn into the w x h cell at (x, y)."""
    cx, cy, r = x + w / 2, y + h / 2, min(w, h) * 0.32
    if symbol == "7":
        common.centred_text(draw, cx, cy, "7", common.font(common.SANS_BOLD, int(h * 0.8)), (220, 30, 30),
                            stroke_width=1, stroke_fill=(255, 255, 255))
    elif symbol in ("BAR", "2BAR"):
        bars = 1 if symbol == "BAR" else 2
        bh = h * 0.5 / bars
        for i in range(bars):
            top = cy - bars * bh / 2 + i * bh
            draw.rectangle([x + w * 0.12, top + 1, x + w * 0.88, top + bh - 1], fill=(20, 20, 20), outline=WHITE)
            common.centred_text(draw, cx, top + bh / 2, "BAR", common.font(common.SANS_BOLD, max(6, int(bh * 0.7))),
                                WHITE)
    elif symbol == "CHERRY":
        draw.line([cx, y + h * 0.18, cx - r * 0.7, cy + r * 0.3], fill=(40, 140, 40), width=2)
        draw.line([cx, y + h * 0.18, cx + r * 0.7, cy + r * 0.3], fill=(40, 140, 40), width=2)
        for dx in (-0.7, 0.7):
            draw.ellipse([cx + dx * r - r * 0.5, cy + r * 0.1, cx + dx * r + r * 0.5, cy + r * 1.1], fill=(200, 20, 40),
                         outline=(90, 0, 10))
    elif symbol == "BELL":
        draw.pieslice([cx - r, cy - r * 1.1, cx + r, cy + r * 0.9], 180, 360, fill=(240, 200, 30), outline=(120, 90, 0))
        draw.rectangle([cx - r, cy - r * 0.1, cx + r, cy + r * 0.5], fill=(240, 200, 30), outline=(120, 90, 0))
        draw.ellipse([cx - r * 0.25, cy + r * 0.45, cx + r * 0.25, cy + r * 0.9], fill=(120, 90, 0))
    elif symbol == "PLUM":
        draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(110, 40, 150), outline=(50, 10, 70))
    elif symbol == "LEMON":
        draw.ellipse([cx - r * 1.2, cy - r * 0.8, cx + r * 1.2, cy + r * 0.8], fill=(250, 230, 60), outline=(150, 130, 0))
    else:
        points = []
        for i in range(10):
            a = -1.5708 + i * 0.6283
            k = r if i % 2 == 0 else r * 0.45
            points.append((cx + k * math.cos(a), cy + k * math.sin(a)))
        draw.polygon(points, fill=(250, 210, 40), outline=(140, 100, 0))


def symbols_picture(w, h, cells):
    """A w x h picture: each cell (x, y, cw, ch, colour, symbol) a plain colour with the symbol on a
    light panel inside its frame of two pixels."""
    img = Image.new("RGB", (w, h), (0, 0, 0))
    draw = ImageDraw.Draw(img)
    for x, y, cw, ch, colour, symbol in cells:
        draw.rectangle([x, y, x + cw - 1, y + ch - 1], fill=colour)
        draw.rectangle([x + 3, y + 3, x + cw - 4, y + ch - 4], fill=(236, 232, 222))
        slot_symbol(draw, x + 3, y + 3, cw - 6, ch - 6, symbol)
    return np.asarray(img)


HISTORY_KEY = (0, 255, 0)


def tag(w, h, colour, label="", round_dot=False):
    """A marker on the history's key colour (its corners not drawn): a rounded tag with its label,
    or a dot."""
    img = Image.new("RGB", (w, h), HISTORY_KEY)
    draw = ImageDraw.Draw(img)
    if round_dot:
        draw.ellipse([0, 0, w - 1, h - 1], fill=colour, outline=(30, 30, 30))
    else:
        draw.rounded_rectangle([0, 0, w - 1, h - 1], radius=min(w, h) // 3, fill=colour, outline=(30, 30, 30))
    if label:
        common.centred_text(draw, w / 2, h / 2, label, common.font(common.SANS_BOLD, max(7, h * 3 // 5)), WHITE)
    return np.asarray(img)
