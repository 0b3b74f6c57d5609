"""The poker lobby's pictures, in the lobby's look: the table of ten seats and the five-seat turbo
table that the table picture window shows (seen from above on the charcoal of the lobby's panels),
and the table list's row, its selected row and the for-fun mark.

The seats' places are computed here (SEATS, TURBO_SEATS): the poker script's SEAT_COORDS and
SEAT_COORDSTURBO repeat them (makepokerpictures.py --seats prints them)."""
import numpy as np

from paint import common, icons

from . import look, playericons

W, H = 500, 340
FACTOR = 4
CHARCOAL = (34, 34, 38)
WOOD_DARK = (46, 22, 12)
WOOD = (104, 56, 28)
# The turbo table's cloth: a deep blue, so the five-seat game reads apart at a glance.
TURBO_FELT = (22, 58, 98)
CX, CY = W / 2, H / 2
# The table's outline: a stadium (two half circles joined by straight sides).
HALF_LENGTH, RADIUS = 218, 138
# Where the picture sits in the table picture window (section 570), and the seat icons' size.
PICTURE_AT = (12, 12)
ICON = 48


def stadium(inset):
    """The table's outline, inset pixels inside the outer edge."""
    r = RADIUS - inset
    straight = HALF_LENGTH - RADIUS

    def paint(d, f):
        d.rounded_rectangle([(CX - straight - r) * f, (CY - r) * f, (CX + straight + r) * f, (CY + r) * f],
                            radius=r * f, fill=255)
    return paint


def seat_centres(count):
    """Seat centres on the rail, clockwise from the bottom middle; none at the dealer's place at the
    top middle."""
    # Evenly along the rail's middle line: the bottom straight, the left bend, the top straight and
    # the right bend, walked clockwise from the bottom middle.
    r = RADIUS - 12
    straight = HALF_LENGTH - RADIUS
    bend = np.pi * r
    length = 4 * straight + 2 * bend
    step = length / count
    first = step / 2 if count % 2 == 0 else 0.0
    centres = []
    for i in range(count):
        s = (first + i * step) % length
        if s < straight:  # bottom, leftwards from the middle
            x, y = CX - s, CY + r
        elif s < straight + bend:  # the left bend
            a = (s - straight) / r
            x, y = CX - straight - r * np.sin(a), CY + r * np.cos(a)
        elif s < 3 * straight + bend:  # the top, rightwards
            x, y = CX - straight + (s - straight - bend), CY - r
        elif s < 3 * straight + 2 * bend:  # the right bend
            a = (s - 3 * straight - bend) / r
            x, y = CX + straight + r * np.sin(a), CY - r * np.cos(a)
        else:  # bottom, back to the middle
            x, y = CX + straight - (s - 3 * straight - 2 * bend), CY + r
        centres.append((float(x), float(y)))
    return centres


def seat_places(count):
    """The seat icons' top left corners in the window: SEAT_COORDS as the script holds them."""
    ox, oy = PICTURE_AT
    return [(int(round(ox + x - ICON / 2)), int(round(oy + y - ICON / 2))) for x, y in seat_centres(count)]


SEATS = seat_places(10)
TURBO_SEATS = seat_places(5)


def table(felt_colour=look.FELT, seats=10):
    canvas = np.empty((H, W, 3), np.float32)
    canvas[...] = look.colour_array(CHARCOAL)
    y, x = look.grid(W, H)
    glow = np.clip(1.0 - np.hypot((x - CX) / W, (y - CY) / H) * 1.5, 0, 1)
    canvas += (glow * 16)[..., None]
    rail = look.draw_mask(W, H, FACTOR, stadium(0))
    inlay = look.draw_mask(W, H, FACTOR, stadium(22))
    cloth = look.draw_mask(W, H, FACTOR, stadium(25))
    # A shadow under the rail lifts the table off the panel.
    shadow = look.draw_mask(W, H, FACTOR, lambda d, f: stadium(-6)(d, f))
    canvas *= (1 - 0.45 * np.clip(shadow - rail, 0, 1))[..., None]
    look.paste(canvas, look.wood(W, H, dark=WOOD_DARK, light=WOOD), 0, 0, rail)
    look.paste(canvas, look.gold_surface(H, W), 0, 0, inlay)
    look.paste(canvas, look.felt(W, H, base=felt_colour), 0, 0, cloth)
    # A soft light on the cloth.
    canvas += (look.glow(W, H, CX, CY - 20, 170, (255, 255, 240), 0.10) * cloth[..., None])
    # The betting line: a thin gold oval round the middle.
    line = look.draw_mask(W, H, FACTOR, lambda d, f: d.rounded_rectangle(
        [(CX - 150) * f, (CY - 74) * f, (CX + 150) * f, (CY + 74) * f], radius=74 * f, outline=255, width=2 * f))
    look.paste(canvas, look.gold_surface(H, W), 0, 0, line * cloth * 0.8)
    # The five places of the board's cards, and the pot's ring below them.
    for i in range(5):
        cx = CX - 2 * 40 + i * 40
        card = look.draw_mask(W, H, FACTOR, lambda d, f, cx=cx: d.rounded_rectangle(
            [(cx - 15) * f, (CY - 34) * f, (cx + 15) * f, (CY + 8) * f], radius=4 * f, outline=255, width=f))
        look.paste(canvas, np.full((H, W, 3), 230, np.float32), 0, 0, card * cloth * 0.35)
    pot = look.draw_mask(W, H, FACTOR, lambda d, f: d.ellipse(
        [(CX - 22) * f, (CY + 22) * f, (CX + 22) * f, (CY + 44) * f], outline=255, width=2 * f))
    look.paste(canvas, look.gold_surface(H, W), 0, 0, pot * cloth * 0.7)
    # The dealer's button at the top middle of the cloth.
    button = look.draw_mask(W, H, FACTOR, lambda d, f: d.ellipse(
        [(CX - 11) * f, (CY - RADIUS + 34) * f, (CX + 11) * f, (CY - RADIUS + 56) * f], fill=255))
    look.paste(canvas, np.full((H, W, 3), 236, np.float32), 0, 0, button)
    mark = look.text_layer(W, H, FACTOR, lambda d, f: common.centred_text(
        d, CX * f, (CY - RADIUS + 45) * f, "D", common.font(common.SANS_BOLD, 13 * f), 255))
    look.paste(canvas, np.full((H, W, 3), 30, np.float32), 0, 0, mark)
    # Each seat's place on the rail: a dark cushion the player's icon sits on.
    for sx, sy in seat_centres(seats):
        cushion = look.draw_mask(W, H, FACTOR, lambda d, f, sx=sx, sy=sy: d.ellipse(
            [(sx - 27) * f, (sy - 27) * f, (sx + 27) * f, (sy + 27) * f], fill=255))
        look.paste(canvas, np.full((H, W, 3), 20, np.float32), 0, 0, cushion * 0.55)
        ring = look.draw_mask(W, H, FACTOR, lambda d, f, sx=sx, sy=sy: d.ellipse(
            [(sx - 27) * f, (sy - 27) * f, (sx + 27) * f, (sy + 27) * f], outline=255, width=2 * f))
        look.paste(canvas, look.gold_surface(H, W), 0, 0, ring * 0.9)
    return look.finish(canvas)


def ten_seat_table():
    return table(look.FELT, 10)


def turbo_table():
    return table(TURBO_FELT, 5)


ROW = (736, 22)


def row(selected):
    """A row of the table list: charcoal with a hairline below, or, selected, the carpet's wine
    under a gold rule."""
    w, h = ROW
    y, _ = look.grid(w, h)
    top, bottom = ((96, 26, 38), (58, 14, 24)) if selected else ((44, 44, 50), (34, 34, 38))
    canvas = look.mix(top, bottom, y / h)
    if selected:
        look.rule(canvas, (0, 0, w, h), look.GOLD)
    else:
        canvas[h - 1, :] = (62, 62, 70)
    return look.finish(canvas)


def row_plain():
    return row(False)


def row_selected():
    return row(True)


def forfun_mark():
    """The for-fun tables' mark: a small practice chip, cream with a green edge and a "P"."""
    size = 20
    canvas = np.empty((size, size, 3), np.float32)
    canvas[...] = look.colour_array((34, 34, 38))
    edge = look.draw_mask(size, size, FACTOR, lambda d, f: d.ellipse([1 * f, 1 * f, 19 * f, 19 * f], fill=255))
    face = look.draw_mask(size, size, FACTOR, lambda d, f: d.ellipse([4 * f, 4 * f, 16 * f, 16 * f], fill=255))
    look.paste(canvas, np.full((size, size, 3), (30, 130, 70), np.float32), 0, 0, edge)
    look.paste(canvas, np.full((size, size, 3), look.CREAM, np.float32), 0, 0, face)
    mark = look.text_layer(size, size, FACTOR, lambda d, f: common.centred_text(
        d, 10 * f, 10 * f, "P", common.font(common.SANS_BOLD, 9 * f), 255))
    look.paste(canvas, np.full((size, size, 3), (30, 100, 56), np.float32), 0, 0, mark)
    return look.finish(canvas)


LIST = (736, 396)
WAITLIST = (240, 118)


def list_back(size=LIST, row_height=ROW[1]):
    """Behind a list's rows: the rows' charcoal, darkening downwards, with the rows' hairlines
    faintly continued so an empty list still reads as a list of rows."""
    w, h = size
    y, _ = look.grid(w, h)
    canvas = look.mix((36, 36, 41), (26, 26, 30), y / h)
    canvas[row_height - 1::row_height, :] = (44, 44, 50)
    return look.finish(canvas)


def waitlist_back():
    return list_back(WAITLIST, 18)


def seat_icons():
    """The table picture's small player icons (its string 11001): the lobby's figures side by side,
    without lines, icon n of row r at (n * ICON, r * ICON), as the table window cuts them."""
    counts = (playericons.MALE, playericons.FEMALE, playericons.OTHER)
    out = np.zeros((ICON * len(counts), ICON * max(counts), 3), np.uint8)
    for row, n in enumerate(counts):
        for k in range(n):
            out[row * ICON:(row + 1) * ICON, k * ICON:(k + 1) * ICON] = icons.figure(row, k, ICON)
    return out


def pictures():
    """File name and painter of every poker picture."""
    return [
        ("pokertable.bmp", ten_seat_table),
        ("pokerturbo.bmp", turbo_table),
        ("pokerrow.bmp", row_plain),
        ("pokerrowselected.bmp", row_selected),
        ("pokerforfun.bmp", forfun_mark),
        ("pokerlist.bmp", list_back),
        ("pokerwaitlist.bmp", waitlist_back),
        ("pokericons.bmp", seat_icons),
    ]
