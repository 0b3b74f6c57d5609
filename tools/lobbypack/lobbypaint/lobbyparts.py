"""The lobby window's own pictures (dialog 2000 and the info desk, dialog 3100, of
data/xrs/mc_main.xrs): the lobby buttons and the cashier button in their four looks, the real-money
badge, the banners of the two slide shows, the info desk's panel and the spinning chip of the
header.

Sizes are the controls' in the script: change them together."""
import numpy as np
from PIL import Image

from paint import chips, common

from . import look, startscreen

LOBBY_BUTTON = (92, 32)
CASHIER_BUTTON = (112, 34)
PLAY_REAL_BUTTON = (140, 38)
BANNER = (428, 190)
SMALL_BANNER = (324, 96)
DESK = (600, 440)
SPIN = 36
SPIN_FRAMES = 12

# Lacquer faces (top, bottom) of the lobby's buttons.
FACE_BUTTON = ((70, 34, 30), (26, 12, 11))
FACE_CASHIER = ((40, 120, 62), (12, 58, 28))
FACE_PLAY_REAL = ((196, 34, 44), (104, 10, 20))

# (title, line, accent) of each banner of the big and the small slide show.
BANNERS = [
    ("Welcome", "to the Vorrin Casino lobby", (150, 20, 34)),
    ("Blackjack tables open", "Classic, Single Deck and Super Seven", (16, 78, 52)),
    ("Free practice chips", "Play for fun whenever you like", (24, 48, 110)),
]
SMALL_BANNERS = [
    ("Comp points", "on every real-money hand", (110, 70, 14)),
    ("Invite a friend", "and play together", (120, 24, 60)),
    ("Play responsibly", "set your limits at any time", (30, 70, 90)),
]


def under(colour):
    return tuple(float(v) for v in colour)


def button_looks(size, face, under_colour, radius=8):
    # Plain plates: the lobby's captions fill their buttons, with no room for the start screen's
    # end diamonds.
    return startscreen.looks(lambda s: startscreen.plate(*size, face, s, under_colour, radius, False))


def lobby_buttons():
    # Laid in the button row's dark groove.
    return button_looks(LOBBY_BUTTON, FACE_BUTTON, under((30, 16, 10)))


def cashier_button():
    return button_looks(CASHIER_BUTTON, FACE_CASHIER, under((26, 18, 16)))


def play_real_button():
    return button_looks(PLAY_REAL_BUTTON, FACE_PLAY_REAL, under((26, 16, 10)), 12)


def real_badge():
    """A gold seal: "REAL MONEY" in dark ink on polished brass, keyed round its rounded ends."""
    w, h = PLAY_REAL_BUTTON
    rgb = look.gold_surface(h, w, turns=1.4)
    shape = look.draw_mask(w, h, 4, lambda d, f: d.rounded_rectangle([0, 0, w * f - 1, h * f - 1], radius=h * f / 2,
                                                                     fill=255))
    inner = look.draw_mask(w, h, 4, lambda d, f: d.rounded_rectangle(
        [3 * f, 3 * f, (w - 3) * f - 1, (h - 3) * f - 1], radius=(h / 2 - 3) * f, fill=255))
    rgb = look.mix(rgb * 0.72, rgb, inner)
    fnt = common.font(common.SANS_BOLD, 14 * 4)
    ink = look.text_layer(w, h, 4, lambda d, f: d.text((w * f / 2, h * f / 2), "REAL MONEY", font=fnt, fill=255,
                                                        anchor="mm"))
    rgb = look.mix(rgb, (70, 36, 8), ink)
    rgba = np.concatenate([np.clip(rgb, 0, 255), shape[..., None] * 255], -1)
    from paint import keyed
    return keyed.finish(Image.fromarray(common.to_u8(rgba), "RGBA"), 1, look.KEY, (26, 16, 10))


def banner(size, title, line, accent, seed):
    """A lit poster: an accent-coloured ground with a soft light, suits faint in the corner, the
    title in gold serif and a line in cream, framed in a thin gilded rule."""
    w, h = size
    y, x = look.grid(w, h)
    ground = look.mix(look.colour_array(accent) * 1.25, look.colour_array(accent) * 0.35, np.clip(y / h, 0, 1))
    ground = ground + look.glow(w, h, w * 0.3, h * 0.35, w * 0.45, (255, 220, 150), 0.35)
    ground = look.vignette(ground, w / 2, h / 2, w * 0.55, h * 0.6, 0.5)
    # A sweep of light across the poster.
    sweep = np.clip(1 - np.abs((x - y * 0.8) - w * 0.55) / (w * 0.12), 0, 1) * 0.10
    ground = look.mix(ground, (255, 255, 255), sweep)
    # Big faint suits down the right.
    suit_font = common.font(common.SANS, int(h * 0.9) * 2)
    suits = look.text_layer(w, h, 2, lambda d, f: d.text((w * f * 0.86, h * f * 0.55), "\u2660\u2665"[seed % 2],
                                                           font=suit_font, fill=255, anchor="mm"))
    ground = look.mix(ground, (255, 240, 220), suits * 0.10)
    left = int(w * 0.07)
    big = fitted(common.SERIF_BOLD, title, max(16, int(h * (0.22 if h > 120 else 0.26))), w - 2 * left)
    small = fitted(common.SANS_BOLD, line, max(11, int(big * 0.55)), w - 2 * left)
    title_font = common.font(common.SERIF_BOLD, big * 4)
    line_font = common.font(common.SANS_BOLD, small * 4)
    ty, ly = h * (0.42 if h > 120 else 0.40), h * (0.66 if h > 120 else 0.70)
    shadow = look.text_layer(w, h, 4, lambda d, f: d.text(((left + 2) * f, (ty + 2) * f), title, font=title_font,
                                                           fill=255, anchor="lm"))
    ground = ground * (1 - 0.6 * common.blur(shadow, 1))[..., None]
    gold = look.gold_surface(h, w, turns=2.0)
    ink = look.text_layer(w, h, 4, lambda d, f: d.text((left * f, ty * f), title, font=title_font, fill=255,
                                                        anchor="lm"))
    ground = look.mix(ground, gold, ink)
    line_ink = look.text_layer(w, h, 4, lambda d, f: d.text((left * f, ly * f), line, font=line_font, fill=255,
                                                             anchor="lm"))
    ground = look.mix(ground, look.CREAM, line_ink)
    look.bevel_box(ground, (0, 0, w, h), 3)
    return look.finish(ground)


def fitted(face, text, size, width):
    """The largest size up to size at which text stays within width."""
    from PIL import ImageDraw
    d = ImageDraw.Draw(Image.new("L", (1, 1)))
    while size > 9 and d.textlength(text, font=common.font(face, size)) > width:
        size -= 1
    return size


def banners(size, entries):
    return [lambda e=e, k=k: banner(size, *e, seed=k) for k, e in enumerate(entries)]


def desk_panel():
    """The info desk: a board of dark felt in a gilded frame, a wood header strip, a recessed list
    on the left and the chosen player's card on the right."""
    w, h = DESK
    canvas = look.felt(w, h, base=(14, 52, 36), seed=9)
    canvas = look.vignette(canvas, w / 2, h / 2, w * 0.6, h * 0.6, 0.4)
    canvas[:40] = look.wood(w, 40, seed=23) * 0.8
    canvas[40:42] = look.gold_surface(2, w)
    for box in ((14, 54, 372, 390), (384, 54, 586, 390)):
        x0, y0, x1, y1 = box
        canvas[y0:y1, x0:x1] *= 0.55
        look.inner_shadow(canvas, box, 8, 0.5)
        look.rule(canvas, box, look.GOLD_DARK)
    # The list's column heads sit on a darker strip.
    canvas[56:76, 16:370] *= 0.7
    look.bevel_box(canvas, (0, 0, w, h), 4)
    return look.finish(canvas)


def chip_spin():
    """A chip turning about its upright axis, SPIN_FRAMES frames side by side on the header's wood
    (keyed on magenta round the chip)."""
    frames = []
    for k in range(SPIN_FRAMES):
        face = chips.button_chip(3, SPIN, 0, (40, 20, 11)).astype(np.uint8)
        squeeze = abs(np.cos(np.pi * k / SPIN_FRAMES))
        width = max(2, int(round(SPIN * squeeze)))
        img = Image.fromarray(face).resize((width, SPIN), Image.NEAREST)
        cell = Image.new("RGB", (SPIN, SPIN), look.KEY)
        cell.paste(img, ((SPIN - width) // 2, 0))
        frames.append(np.asarray(cell))
    return np.concatenate(frames, 1)


def pictures():
    out = [
        ("lobbybuttons.bmp", lobby_buttons),
        ("cashierbutton.bmp", cashier_button),
        ("playrealbutton.bmp", play_real_button),
        ("realbadge.bmp", real_badge),
        ("infodesk.bmp", desk_panel),
        ("chipspin.bmp", chip_spin),
    ]
    out += [("banner_%d.bmp" % k, paint) for k, paint in enumerate(banners(BANNER, BANNERS))]
    out += [("smallbanner_%d.bmp" % k, paint) for k, paint in enumerate(banners(SMALL_BANNER, SMALL_BANNERS))]
    return out
