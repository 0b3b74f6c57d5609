"""The lobby's game pictures (games.xrs names them): per blackjack game an icon in four states side
by side (normal, pressed, under the mouse, disabled), each 96 x 72, and a 200 x 150 preview of a
hand dealt on the table's felt. Cards and chips are the table's own (tools/kavo/paint), the tile
the lobby's wine and gold.

The three games: the regular table (an ace and a king with a chip), the Super Seven side bet (three
sevens and the gold side-bet chip) and the one-deck game (a single deck beside an ace and a ten)."""
import numpy as np
from PIL import Image, ImageDraw

from paint import cards, chips, common, keyed

from . import look

ICON = (96, 72)
PREVIEW = (200, 150)
F = cards.F
CARD = (30, 42)
PREVIEW_CARD = (36, 50)
CHIP = (26, 15)

# Rank (0 = ace), suit (clubs, diamonds, hearts, spades), x, y (pixels of the picture) and turn
# in degrees of each card; the chips as kind, x, y and count.
GAMES = {
    "blackjack": {
        "icon": ([(0, 3, 24, 12, 10), (12, 2, 42, 14, -8)], [(1, 62, 46, 3)]),
        "preview": ([(0, 3, 68, 82, 8), (12, 2, 94, 84, -6)], [(2, 12, 0, 5), (1, 40, 0, 3)],
                    [(11, 1, 82, 10, 0)]),
    },
    "superseven": {
        "icon": ([(6, 2, 18, 14, 12), (6, 1, 33, 11, 0), (6, 3, 48, 14, -12)], [(5, 64, 46, 2)]),
        "preview": ([(6, 2, 54, 84, 10), (6, 1, 82, 82, 0), (6, 3, 110, 84, -10)], [(5, 160, 0, 2), (1, 12, 0, 4)],
                    [(4, 3, 82, 10, 0)]),
    },
    "onedeck": {
        "icon": ([(0, 0, 40, 12, 8), (9, 2, 56, 15, -6)], [(2, 8, 46, 3)]),
        "preview": ([(0, 0, 72, 82, 6), (9, 2, 98, 84, -8)], [(2, 150, 0, 4), (1, 168, 0, 2)],
                    [(4, 1, 90, 10, 0)]),
    },
}
# The one-deck game's deck: backs stacked beside the hand.
DECK_AT = {"icon": (8, 10), "preview": (14, 18)}


def tile(w, h, state):
    """The icon's tile at F scale: a rounded wine plate with a gold rim, lit from the top."""
    img = Image.new("RGBA", (w * F, h * F), (0, 0, 0, 0))
    y = np.linspace(0, 1, h * F, dtype=np.float32)[:, None, None]
    wine = np.asarray(look.WINE, np.float32) * (1.5 - 0.7 * y) + 6
    if state == 1:
        wine *= 0.7
    plate = np.broadcast_to(wine, (h * F, w * F, 3)).astype(np.uint8)
    mask = Image.new("L", (w * F, h * F), 0)
    ImageDraw.Draw(mask).rounded_rectangle([F, F, w * F - F - 1, h * F - F - 1], radius=9 * F, fill=255)
    img.paste(Image.fromarray(np.ascontiguousarray(plate), "RGB"), (0, 0), mask)
    d = ImageDraw.Draw(img)
    rim = look.GOLD_LIGHT if state == 2 else look.GOLD
    width = int((2.4 if state == 2 else 1.4) * F)
    d.rounded_rectangle([F, F, w * F - F - 1, h * F - F - 1], radius=9 * F, outline=rim + (255,), width=width)
    return img


def felt(w, h):
    """The table's felt at F scale, darker towards the edges like the lit table."""
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    r = np.hypot((xx - w / 2) / w, (yy - h * 0.3) / h)
    base = np.asarray(look.FELT, np.float32)[None, None] * (1.25 - 0.8 * r)[..., None]
    grain = common.rng(7).normal(0, 2.2, (h, w, 1)).astype(np.float32)
    rgb = common.to_u8(base + grain)
    img = Image.fromarray(rgb, "RGB").resize((w * F, h * F), Image.BILINEAR).convert("RGBA")
    d = ImageDraw.Draw(img)
    # The table's printed arc and its padded rail at the top.
    # The printing between the dealer's cards and the players'.
    d.arc([-w * F * 0.25, -h * F * 0.75, w * F * 1.25, h * F * 0.9], 35, 145, fill=look.GOLD + (255,), width=int(1.0 * F))
    fnt = common.font(common.SANS_BOLD, int(7 * F))
    common.centred_text(d, w * F / 2, h * F * 0.445, "BLACKJACK PAYS 3 TO 2", fnt, look.GOLD + (255,))
    d.rectangle([0, 0, w * F, 6 * F], fill=(40, 18, 12, 255))
    d.rectangle([0, 6 * F, w * F, 7 * F], fill=look.GOLD_DARK + (255,))
    return img


def lay_card(canvas, rank, suit, x, y, turn, back=False, size=CARD):
    face = cards.face(rank, suit, *size) if not back else back_rgba(size)
    shadow = Image.new("RGBA", face.size, (0, 0, 0, 90))
    shadow.putalpha(Image.fromarray((np.asarray(face)[..., 3] * 0.35).astype(np.uint8), "L"))
    for picture, dx in ((shadow, 1.5 * F), (face, 0)):
        turned = picture.rotate(turn, resample=Image.BICUBIC, expand=True)
        canvas.alpha_composite(turned, (int(x * F + dx - (turned.width - face.width) / 2),
                                        int(y * F + dx - (turned.height - face.height) / 2)))


def back_rgba(size=CARD):
    """A card back as RGBA at F scale: the table's back on an opaque rounded card."""
    w, h = size
    rgb = cards.back(w, h)
    img = Image.fromarray(rgb, "RGB").resize((w * F, h * F), Image.NEAREST).convert("RGBA")
    img.putalpha(cards.rounded_mask(w * F, h * F, 5 * F))
    return img


def lay_chips(canvas, kind, x, y, count):
    chip = chips.stack_chip(kind, *CHIP)
    for level in range(count):
        canvas.alpha_composite(chip, (x * F, (y - level * 3) * F))


def deck(canvas, x, y, layers, size=CARD):
    back = back_rgba(size)
    for n in range(layers):
        canvas.alpha_composite(back, ((x + n) * F, (y - n) * F))


def icon_state(game, state):
    w, h = ICON
    canvas = tile(w, h, state)
    hand, stacks = GAMES[game]["icon"]
    if game == "onedeck":
        deck(canvas, *DECK_AT["icon"], 4)
    for rank, suit, x, y, turn in hand:
        lay_card(canvas, rank, suit, x + (1 if state == 1 else 0), y + (1 if state == 1 else 0), turn)
    for kind, x, y, count in stacks:
        lay_chips(canvas, kind, x, y, count)
    out = keyed.finish(canvas, F, common.KEY, look.WINE)
    if state == 3:
        grey = out.astype(np.float32).mean(-1, keepdims=True) * 0.5 + 30
        keep = np.all(out == common.KEY, axis=-1)
        out = np.repeat(common.to_u8(grey), 3, axis=-1)
        out[keep] = common.KEY
    return out


def icon(game):
    """The four states side by side."""
    return np.concatenate([icon_state(game, s) for s in range(4)], axis=1)


def preview(game):
    w, h = PREVIEW
    canvas = felt(w, h)
    hand, stacks, dealer = GAMES[game]["preview"]
    if game == "onedeck":
        deck(canvas, *DECK_AT["preview"], 6, PREVIEW_CARD)
    # The dealer's up card and his hole card, the player's hand and his bet.
    for rank, suit, x, y, turn in dealer:
        lay_card(canvas, rank, suit, x - 22, y, turn, size=PREVIEW_CARD)
        lay_card(canvas, 0, 0, x + 22, y, turn, back=True, size=PREVIEW_CARD)
    for rank, suit, x, y, turn in hand:
        lay_card(canvas, rank, suit, x, y, turn, size=PREVIEW_CARD)
    for kind, x, y, count in stacks:
        lay_chips(canvas, kind, x, h - 30 - y, count)
    img = canvas.convert("RGB").resize((w, h), Image.LANCZOS)
    return np.asarray(img, np.uint8)


def pictures():
    names = []
    for game in GAMES:
        names.append(("gameicon_%s.bmp" % game, lambda g=game: icon(g)))
        names.append(("preview_%s.bmp" % game, lambda g=game: preview(g)))
    return names
