#!/usr/bin/env python3
"""Writes the history scripts and pictures of the play history's round views whose games are not
in this system (four-reel, five-reel, Caribbean, craps, roulette, money wheel, keno), for the
tests only:

    makeviewfixtures.py --out DIR

DIR receives <view>.xrs for each view and pictures/*.bmp; the scripts name their pictures as
views/pictures/<name>.bmp, so the folder is used as views/ below the working folder. Every
picture is a plain colour (the *_colour functions below, which tests/quillet/viewfixtures.h
repeats: a change to one is a change to both) with its number drawn in white in the middle; a
probe at a cell's corner reads the plain colour. The keno number map is a BMP of 8 bits whose
pixel values are the numbers. The same script writes the same bytes.
"""
import argparse
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "kavo"))

import numpy as np  # noqa: E402

from paint import common  # noqa: E402
import viewfixtures_cards  # noqa: E402
import viewfixtures_slots  # noqa: E402
from viewfixturekit import PICTURES, labelled, plain, script, static, text_static  # noqa: E402


# Four reels: the reel picture's cells, 8 a row, 6 rows.
REEL_W, REEL_H, REEL_PER_ROW, REEL_CELLS = 24, 20, 8, 48
# Five reels: four pictures of 13 symbols one below the other.
SYMBOL_W, SYMBOL_H = 24, 20
CARD_W, CARD_H = 6, 8
CHIP = 16
MARKER = 14
WHEEL_MARKER = 18
OUTCOME_W, OUTCOME_H = 24, 16
# Keno: 10 x 8 numbers of 20 x 15 with a gap of 2 across and down; the map has a margin.
KENO_AREA_W, KENO_AREA_H, KENO_GAP = 20, 15, 2
KENO_BOARD_W, KENO_BOARD_H = 10 * (KENO_AREA_W + KENO_GAP), 8 * (KENO_AREA_H + KENO_GAP)
KENO_MAP_X, KENO_MAP_Y = 4, 3


def reel_colour(cell):
    return (30 + 4 * cell, 90, 200 - 3 * cell)


def symbol_colour(symbol):
    return (60 + 3 * symbol, 20 + 4 * symbol, 120)


def hold_colour(held, reel):
    return (40, 180, 40 + 20 * reel) if held else (180, 40, 40 + 20 * reel)


def card_colour(row, column):
    return (10 + 18 * column, 30 + 50 * row, 90)


def outcome_colour(n):
    return (20 + 30 * n, 140, 200 - 20 * n)


TABLE_COLOUR = {"craps": (0, 90, 40), "roulette": (10, 80, 30), "wheel": (60, 30, 90)}
CHIP_COLOUR = (230, 190, 30)
MARKER_COLOUR = (200, 60, 60)
WHEEL_MARKER_COLOUR = (240, 200, 0)
KENO_COLOUR = {"display": (25, 25, 70), "on": (40, 150, 220), "hit": (240, 170, 20)}


def keno_area(n):
    """The board area (x, y, w, h) of number n (1 .. 80)."""
    column, row = (n - 1) % 10, (n - 1) // 10
    return column * (KENO_AREA_W + KENO_GAP), row * (KENO_AREA_H + KENO_GAP), KENO_AREA_W, KENO_AREA_H


def write_bmp8(path, pixels):
    """An 8-bit BMP (a grey palette) of an H x W array of values, rows bottom up."""
    pixels = np.asarray(pixels, dtype=np.uint8)
    h, w = pixels.shape
    pitch = (w + 3) & ~3
    rows = np.zeros((h, pitch), dtype=np.uint8)
    rows[:, :w] = pixels
    data = rows[::-1].tobytes()
    palette = b"".join(struct.pack("<BBBB", i, i, i, 0) for i in range(256))
    offset = 54 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + data)


def keno_map():
    """The number map: each number's area holds its value; a stray 81 and 200, and a second
    patch of 5 further down, which the scan passes over."""
    m = np.zeros((KENO_BOARD_H + 10, KENO_BOARD_W + 10), dtype=np.uint8)
    for n in range(1, 81):
        x, y, w, h = keno_area(n)
        m[KENO_MAP_Y + y:KENO_MAP_Y + y + h, KENO_MAP_X + x:KENO_MAP_X + x + w] = n
    m[1, 2] = 81
    m[KENO_MAP_Y + KENO_BOARD_H + 2, 10:30] = 200
    m[KENO_MAP_Y + KENO_BOARD_H + 4, 40:44] = 5
    return m


def keno_board(kind):
    cells = [keno_area(n) + (KENO_COLOUR[kind], n) for n in range(1, 81)]
    return labelled(KENO_BOARD_W, KENO_BOARD_H, cells)


def pictures():
    out = {
        "reels4.bmp": labelled(REEL_W * REEL_PER_ROW, REEL_H * (REEL_CELLS // REEL_PER_ROW),
                               [((n % REEL_PER_ROW) * REEL_W, (n // REEL_PER_ROW) * REEL_H, REEL_W, REEL_H,
                                 reel_colour(n), n) for n in range(REEL_CELLS)]),
        "cards.bmp": labelled(13 * CARD_W, 4 * CARD_H,
                              [(c * CARD_W, r * CARD_H, CARD_W, CARD_H, card_colour(r, c), "")
                               for r in range(4) for c in range(13)]),
        "crapstable.bmp": plain(300, 150, TABLE_COLOUR["craps"], "craps"),
        "chip.bmp": plain(CHIP, CHIP, CHIP_COLOUR),
        "roulettetable.bmp": plain(300, 120, TABLE_COLOUR["roulette"], "roulette"),
        "marker.bmp": plain(MARKER, MARKER, MARKER_COLOUR),
        "wheeltable.bmp": plain(240, 80, TABLE_COLOUR["wheel"], "wheel"),
        "wheelmarker.bmp": plain(WHEEL_MARKER, WHEEL_MARKER, WHEEL_MARKER_COLOUR),
        "kenodisplay.bmp": keno_board("display"),
        "kenoon.bmp": keno_board("on"),
        "kenohit.bmp": keno_board("hit"),
    }
    for k in range(4):
        out["symbols%d.bmp" % k] = labelled(SYMBOL_W, 13 * SYMBOL_H,
                                            [(0, (12 - j) * SYMBOL_H, SYMBOL_W, SYMBOL_H,
                                              symbol_colour(13 * k + j), 13 * k + j) for j in range(13)])
    for reel in range(1, 6):
        out["held%d.bmp" % reel] = plain(16, 10, hold_colour(True, reel))
        out["notheld%d.bmp" % reel] = plain(16, 10, hold_colour(False, reel))
    for n in range(7):
        out["outcome%d.bmp" % n] = plain(OUTCOME_W, OUTCOME_H, outcome_colour(n), n)
    return out


WINSTR = ", ".join('"%s"' % t for t in ["No win"] + ["Win %d" % i for i in range(1, 13)])


def four_reel():
    defines = [("IDC_4RD_ROUND", 2301)] + [("IDC_4RD_REEL%d" % k, 2302 + k) for k in range(4)]
    dialog = [text_static("IDC_4RD_ROUND", 20, 212, 60, 18)]
    dialog += [static("IDC_4RD_REEL%d" % k, 90 + 30 * k, 212, REEL_W, REEL_H) for k in range(4)]
    data = ("    COLUMNDATA = 8, 20, 50, 80, 60, 50, 60, 90, 60, 90\n"
            '    COLUMNSTR = "Round", "Name", "Coin", "Coins", "Bet", "Result", "Win", "Balance"\n'
            "    NUMBEROFROWSTODRAW = 8\n"
            "    WINSTR = %s\n"
            '    REELBITMAP = "%sreels4.bmp"\n'
            "    REELBMWIDTH = %d\n    REELBMHEIGHT = %d\n    REELNUMBMX = %d\n"
            % (WINSTR, PICTURES, REEL_W, REEL_H, REEL_PER_ROW))
    return script("The four-reel game's round view: the reels' symbols and the round number.", defines, [], [],
                  dialog, data)


FIVE_STRIP = [(7 * i) % 52 for i in range(52)]
FIVE_REEL_X, FIVE_SPACING = 30, 22


def five_reel():
    defines = [("IDC_5D_FIRST", 2001), ("IDC_5D_FINAL", 2002)]
    defines += [("IDC_5D_FIRST%d" % i, 2011 + i) for i in range(15)]
    defines += [("IDC_5D_FINAL%d" % i, 2111 + i) for i in range(15)]
    defines += [("IDC_5D_HOLD%d" % i, 2201 + i) for i in range(5)]
    dialog = [static("IDC_5D_FIRST", 20, 212, 1, 1, "CNTRL_TRANSPARENT"),
              static("IDC_5D_FINAL", 200, 212, 1, 1, "CNTRL_TRANSPARENT")]
    dialog += [static("IDC_5D_FIRST%d" % i, 0, 0, SYMBOL_W, SYMBOL_H) for i in range(15)]
    dialog += [static("IDC_5D_FINAL%d" % i, 0, 0, SYMBOL_W, SYMBOL_H) for i in range(15)]
    dialog += [static("IDC_5D_HOLD%d" % i, 200 + FIVE_REEL_X * i, 290, 16, 10) for i in range(5)]
    bitmaps = [("HeldBm%d" % r, "held%d.bmp" % r) for r in range(1, 6)]
    bitmaps += [("NotHeldBm%d" % r, "notheld%d.bmp" % r) for r in range(1, 6)]
    slot = "".join('        SYMBOLBITMAP%d = "%ssymbols%d.bmp"\n' % (k, PICTURES, k) for k in range(4))
    slot += "".join("        REEL%dPOS = %d, 0\n" % (r + 1, FIVE_REEL_X * r) for r in range(5))
    data = ("    COLUMNDATA = 8, 20, 50, 80, 60, 50, 60, 90, 60, 90\n"
            '    COLUMNSTR = "Round", "Name", "Coin", "Coins", "Bet", "Result", "Win", "Balance"\n'
            "    NUMBEROFROWSTODRAW = 8\n"
            "    WINSTR = %s\n"
            "    { = SlotSpecific\n"
            "        SYMBOLBMWIDTH = %d\n        SYMBOLBMHEIGHT = %d\n%s"
            "        REEL_SYMBOL_DATA = %s\n"
            "        REELSYMSPACING = %d\n"
            "    }\n" % (WINSTR, SYMBOL_W, SYMBOL_H, slot, ", ".join(map(str, FIVE_STRIP)), FIVE_SPACING))
    return script("The five-reel game's round view: the reels before and after the hold, and the holds.",
                  defines, [], bitmaps, dialog, data)


def caribbean():
    defines = [("IDC_CARIB_CARDS", 2101), ("IDC_CARIB_DEALERCARDS", 2102)]
    dialog = [static("IDC_CARIB_CARDS", 20, 212, 200, CARD_H, "CNTRL_TRANSPARENT"),
              static("IDC_CARIB_DEALERCARDS", 20, 240, 200, CARD_H, "CNTRL_TRANSPARENT")]
    data = ("    COLUMNDATA = 7, 20, 50, 80, 100, 60, 110, 60, 90\n"
            '    COLUMNSTR = "Round", "Name", "Ante+Bet", "Jackpot", "Action", "Win", "Balance"\n'
            "    NUMBEROFROWSTODRAW = 8\n"
            "    CARDSPACING = 4\n")
    return script("Caribbean poker's round view: the player's and the dealer's cards.", defines,
                  [("STR_CARDSLOCATION", 3100, PICTURES + "cards.bmp")], [], dialog, data)


CRAPS_POINTS = [(15 + 26 * (i % 11), 15 + 24 * (i // 11)) for i in range(66)]


def craps():
    defines = [("IDS_ROULETTETABLE", 2001)]
    dialog = [static("IDS_ROULETTETABLE", 20, 212, 300, 150, "CNTRL_HASBITMAP",
                     "        Bitmap = tableBm, tableBm, tableBm, tableBm\n")]
    data = ("    COLUMNDATA = 7, 20, 50, 80, 60, 50, 70, 60, 90\n"
            '    COLUMNSTR = "Round", "Name", "Bet", "Point", "Dice", "Win", "Balance"\n'
            "    NUMBEROFROWSTODRAW = 8\n"
            "    CHIPCOORDS = %s\n" % ", ".join("%d, %d" % p for p in CRAPS_POINTS))
    return script("Craps' round view: the table with the bets' chips.", defines, [],
                  [("tableBm", "crapstable.bmp"), ("chipBm", "chip.bmp")], dialog, data)


ROULETTE_POSITIONS = 161
ROULETTE_POINTS = [(10 + 12 * (i % 23), 10 + 14 * (i // 23)) for i in range(ROULETTE_POSITIONS)]


def roulette():
    defines = [("IDS_ROULETTETABLE", 2001)]
    strings = [("IDS_SPIN%d" % n, 10100 + n, "00" if n == 37 else str(n)) for n in range(38)]
    dialog = [static("IDS_ROULETTETABLE", 20, 212, 300, 120, "CNTRL_HASBITMAP",
                     "        Bitmap = tableBm, tableBm, tableBm, tableBm\n")]
    data = ("    COLUMNDATA = 7, 20, 50, 80, 60, 50, 70, 60, 90\n"
            '    COLUMNSTR = "Round", "Name", "Bet", "Spin", "Received", "Win", "Balance"\n'
            "    NUMBEROFROWSTODRAW = 8\n"
            "    NUMCHIPBETPOS = %d\n"
            "    CHIPCOORDS = %s\n" % (ROULETTE_POSITIONS, ", ".join("%d, %d" % p for p in ROULETTE_POINTS)))
    return script("Roulette's round view: the spin, and the table with the bets' chips.", defines, strings,
                  [("tableBm", "roulettetable.bmp"), ("markerBm", "marker.bmp")], dialog, data)


WHEEL_POINTS = [(20 + 33 * i, 40) for i in range(7)]


def money_wheel():
    defines = [("IDS_MWTABLE", 2001)]
    dialog = [static("IDS_MWTABLE", 20, 212, 240, 80, "CNTRL_HASBITMAP",
                     "        Bitmap = tableBm, tableBm, tableBm, tableBm\n")]
    bitmaps = [("tableBm", "wheeltable.bmp"), ("bmMarker", "wheelmarker.bmp")]
    bitmaps += [("bmHistBetPos%d" % n, "outcome%d.bmp" % n) for n in range(7)]
    data = ("    COLUMNDATA = 6, 20, 50, 80, 70, 60, 70, 90\n"
            '    COLUMNSTR = "Round", "Name", "Bet", "Outcome", "Win", "Balance"\n'
            "    NUMBEROFROWSTODRAW = 8\n"
            "    { = WheelSpecific\n"
            "        BETPOS = %s\n"
            "    }\n" % ", ".join("%d, %d" % p for p in WHEEL_POINTS))
    return script("The money wheel's round view: the outcome's picture, and markers on the bets.", defines, [],
                  bitmaps, dialog, data)


def keno():
    defines = [("IDC_KENO_PICKS", 2001), ("IDC_KENO_DRAW", 2002)]
    dialog = [static("IDC_KENO_PICKS", 20, 212, KENO_BOARD_W, KENO_BOARD_H, "CNTRL_HASBITMAP"),
              static("IDC_KENO_DRAW", 260, 212, KENO_BOARD_W, KENO_BOARD_H, "CNTRL_HASBITMAP")]
    bitmaps = [("bmKeDisplay", "kenodisplay.bmp"), ("bmMiddleOn", "kenoon.bmp"), ("bmMiddleHit", "kenohit.bmp")]
    data = ("    COLUMNDATA = 7, 20, 50, 80, 60, 60, 60, 60, 90\n"
            '    COLUMNSTR = "Round", "Name", "Coin", "Game", "Hits", "Win", "Balance"\n'
            "    NUMBEROFROWSTODRAW = 8\n"
            "    { = KenoSpecific\n"
            '        bmKeMap = "%skenomap.bmp", %d, %d, %d, %d\n'
            "    }\n" % (PICTURES, KENO_MAP_X, KENO_MAP_Y, KENO_BOARD_W, KENO_BOARD_H))
    return script("Keno's round view: the player's picks and the draw on two boards.", defines, [], bitmaps,
                  dialog, data)


SCRIPTS = {
    "fourreel.xrs": four_reel,
    "fivereel.xrs": five_reel,
    "caribbean.xrs": caribbean,
    "craps.xrs": craps,
    "roulette.xrs": roulette,
    "moneywheel.xrs": money_wheel,
    "keno.xrs": keno,
}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", required=True, help="folder that receives the scripts and pictures/")
    args = ap.parse_args()
    os.makedirs(os.path.join(args.out, "pictures"), exist_ok=True)
    for name, make in {**SCRIPTS, **viewfixtures_cards.SCRIPTS, **viewfixtures_slots.SCRIPTS}.items():
        with open(os.path.join(args.out, name), "w") as f:
            f.write(make())
    for name, rgb in {**pictures(), **viewfixtures_cards.pictures(), **viewfixtures_slots.pictures()}.items():
        common.write_bmp(os.path.join(args.out, "pictures", name), rgb)
    write_bmp8(os.path.join(args.out, "pictures", "kenomap.bmp"), keno_map())
    write_bmp8(os.path.join(args.out, "pictures", "kenomap_tiny.bmp"), np.full((1, 1), 7, dtype=np.uint8))
    common.write_bmp(os.path.join(args.out, "pictures", "kenomap_rgb.bmp"), plain(8, 8, (1, 2, 3)))


if __name__ == "__main__":
    main()
