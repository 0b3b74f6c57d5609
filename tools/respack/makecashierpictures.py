#!/usr/bin/env python3
"""Draws the cashier's pictures (data/xrs/cashier.xrs cuts them) into pictures/cashier/:

- navtabs.bmp: the five navigation tabs (deposit, withdraw, history, information, security code),
  TAB_W x TAB_H each, one row per tab, in three looks side by side: normal, chosen, disabled. The
  toolkit writes the tab's caption over the picture, so the icon stands at the left and the middle
  stays plain.
- emblems.bmp: EMBLEM_W x EMBLEM_H pictures side by side that head the windows: a payment card,
  a bank, a wallet, the history ledger, a padlock, the information sign and a stack of coins. No
  brand is drawn. They lie on the colour key (magenta, the cell's first pixel) with their edges
  smoothed against the baize of the windows.
- buttons.bmp: the main action button (BUTTON_W x BUTTON_H) in its four looks, top to bottom:
  normal, pressed, under the mouse, disabled.

Shapes come from makeservericons (circles, rounded rectangles, polygons, strokes), drawn
supersampled; the base pack's colours are those of makepictures.
"""
import argparse
import math
import os

from makepictures import Sheet, blend, draw_layers
from makeservericons import arc, circle, lines, polygon, rect, ring

SAMPLES = 3
BAIZE = (18, 56, 42)
CREAM = (236, 224, 196)
GOLD = (226, 182, 52)
GOLD_LIGHT = (250, 222, 130)
GOLD_DARK = (140, 102, 24)
INK = (24, 30, 28)

TAB_W, TAB_H = 166, 44
EMBLEM_W, EMBLEM_H = 96, 64
BUTTON_W, BUTTON_H = 120, 32


def vertical(top, bottom, height):
    return lambda x, y: blend(top, bottom, max(0.0, min(1.0, y / height)))


def draw(sheet, x0, y0, w, h, layers):
    """Layers on the colour key, their edges smoothed against the baize."""
    draw_layers(sheet, x0, y0, w, h, layers, None, SAMPLES)


def moved(layers, dx, dy, scale=1.0):
    """The layers drawn at dx, dy, scaled by scale about their origin."""
    def shift(inside):
        return lambda x, y: inside((x - dx) / scale, (y - dy) / scale)

    def ink(colour):
        return (lambda x, y: colour((x - dx) / scale, (y - dy) / scale)) if callable(colour) else colour
    return [(shift(inside), ink(colour)) for inside, colour in layers]


# ---- the tab icons, on a 24 x 24 grid ----

def tray(colour):
    return [(lines([(3, 15, 3, 21), (3, 21, 21, 21), (21, 21, 21, 15)], 2.4), colour)]


def icon_deposit(colour):
    return tray(colour) + [(lines([(12, 2, 12, 15)], 2.6), colour), (polygon([(6.5, 10.5), (17.5, 10.5), (12, 17)]), colour)]


def icon_withdraw(colour):
    return tray(colour) + [(lines([(12, 17, 12, 6)], 2.6), colour), (polygon([(6.5, 8.5), (17.5, 8.5), (12, 2)]), colour)]


def icon_history(colour):
    return [(ring(12, 12, 9.5, 2.2), colour), (lines([(12, 12, 12, 6), (12, 12, 16.5, 14.5)], 2.2), colour),
            (circle(12, 12, 1.6), colour)]


def icon_information(colour):
    return [(ring(12, 12, 9.5, 2.2), colour), (circle(12, 7, 1.8), colour), (rect(10.6, 10, 13.4, 18, 0.6), colour)]


def icon_lock(colour):
    return [(arc(12, 10, 5, 2.4, 180, 360), colour), (lines([(7, 10, 7, 12), (17, 10, 17, 12)], 2.4), colour),
            (rect(4.5, 11.5, 19.5, 21.5, 1.8), colour), (circle(12, 15.6, 1.8), BAIZE),
            (rect(11.2, 15.6, 12.8, 19, 0.3), BAIZE)]


TAB_ICONS = [icon_deposit, icon_withdraw, icon_history, icon_information, icon_lock]


def tab(sheet, x0, y0, icon, look):
    """One navigation tab: 0 normal, 1 chosen, 2 disabled."""
    faces = [((30, 86, 62), (18, 56, 42)), ((52, 136, 96), (30, 98, 68)), ((66, 72, 70), (52, 56, 54))]
    borders = [(60, 112, 88), GOLD, (90, 96, 94)]
    inks = [CREAM, GOLD_LIGHT, (140, 146, 144)]
    top, bottom = faces[look]
    layers = [(rect(0, 0, TAB_W, TAB_H, 5), borders[look]),
              (rect(1.5, 1.5, TAB_W - 1.5, TAB_H - 1.5, 4), vertical(top, bottom, TAB_H))]
    if look == 1:
        layers.append((rect(1.5, 6, 6, TAB_H - 6, 1.5), GOLD_LIGHT))  # the chosen tab's marker
    layers += moved(icon(inks[look]), 9, (TAB_H - 24) / 2)
    draw(sheet, x0, y0, TAB_W, TAB_H, layers)


# ---- the emblems, on a 96 x 64 grid ----

def emblem_card():
    body = rect(8, 8, 88, 58, 6)
    return [(rect(7, 7, 89, 59, 7), (20, 24, 22)), (body, vertical((64, 96, 170), (30, 50, 108), 64)),
            (rect(8, 17, 88, 25), (16, 20, 36)),                      # the magnetic stripe
            (rect(16, 31, 32, 43, 2.5), vertical(GOLD_LIGHT, GOLD_DARK, 64)),  # the chip
            (lines([(16, 37, 32, 37), (24, 31, 24, 43)], 0.9), GOLD_DARK),
            (lines([(40, 36, 80, 36)], 2.2), CREAM), (lines([(40, 44, 68, 44)], 2.2), (200, 214, 200)),
            (lines([(16, 51, 46, 51)], 1.8), (200, 214, 200))]


def emblem_bank():
    columns = [(rect(x, 27, x + 6, 49), vertical(CREAM, (196, 184, 150), 64)) for x in (22, 36, 54, 68)]
    return [(polygon([(48, 5), (86, 24), (10, 24)]), GOLD_DARK), (polygon([(48, 9), (79, 22.5), (17, 22.5)]),
                                                                   vertical(GOLD_LIGHT, GOLD, 64)),
            (rect(16, 23, 80, 27), CREAM)] + columns + [
            (rect(14, 49, 82, 53), CREAM), (rect(10, 53, 86, 58, 1), vertical(GOLD, GOLD_DARK, 64)),
            (circle(48, 17, 3), GOLD_DARK)]


def emblem_wallet():
    return [(rect(12, 14, 84, 56, 7), (20, 24, 22)), (rect(13, 15, 83, 55, 6), vertical((150, 96, 52), (104, 62, 30), 64)),
            (rect(13, 8, 74, 20, 3), vertical(CREAM, (200, 190, 160), 64)),  # a note behind the flap
            (rect(54, 26, 86, 44, 5), (20, 24, 22)), (rect(55, 27, 85, 43, 4.5), vertical((176, 116, 64), (130, 80, 40), 64)),
            (circle(65, 35, 3.6), vertical(GOLD_LIGHT, GOLD_DARK, 64)),
            (lines([(18, 50, 48, 50)], 1.2), (170, 120, 70))]


def emblem_history():
    page = rect(20, 6, 70, 58, 3)
    rows = [(lines([(28, y, 62, y)], 2), (120, 128, 122)) for y in (18, 26, 34, 42)]
    return [(rect(19, 5, 71, 59, 4), (20, 24, 22)), (page, vertical((250, 248, 238), (222, 216, 196), 64))] + rows + [
            (circle(68, 46, 15), (20, 24, 22)), (circle(68, 46, 13.5), vertical(GOLD_LIGHT, GOLD, 64)),
            (lines([(68, 46, 68, 37), (68, 46, 75, 50)], 2.4), INK), (circle(68, 46, 1.8), INK)]


def emblem_lock():
    shield = polygon([(48, 4), (78, 14), (74, 40), (48, 60), (22, 40), (18, 14)])
    inner = polygon([(48, 8), (74, 17), (70.5, 38.5), (48, 55.5), (25.5, 38.5), (22, 17)])
    return [(shield, GOLD_DARK), (inner, vertical((52, 136, 96), (24, 80, 58), 64)),
            (arc(48, 28, 8, 3.4, 180, 360), CREAM), (lines([(40, 28, 40, 31), (56, 28, 56, 31)], 3.4), CREAM),
            (rect(36, 30, 60, 48, 2.5), vertical(GOLD_LIGHT, GOLD, 64)), (circle(48, 37, 2.6), INK),
            (rect(46.8, 37, 49.2, 43, 0.4), INK)]


def emblem_information():
    return [(circle(48, 32, 26), GOLD_DARK), (circle(48, 32, 24), vertical((60, 150, 110), (24, 80, 58), 64)),
            (circle(48, 19.5, 4), CREAM), (rect(44.5, 27, 51.5, 47, 1.5), CREAM)]


def emblem_coins():
    def coin(cx, cy):
        return [(lambda x, y, cx=cx, cy=cy: ((x - cx) / 22) ** 2 + ((y - cy) / 7) ** 2 <= 1.0, GOLD_DARK),
                (lambda x, y, cx=cx, cy=cy: ((x - cx) / 20.5) ** 2 + ((y - cy) / 5.8) ** 2 <= 1.0,
                 vertical(GOLD_LIGHT, GOLD, 64))]
    stack = []
    for i in range(5):
        stack += coin(38, 52 - i * 6.5)
    for i in range(3):
        stack += coin(62, 54 - i * 6.5)
    return stack


EMBLEMS = [emblem_card, emblem_bank, emblem_wallet, emblem_history, emblem_lock, emblem_information, emblem_coins]


def button(sheet, x0, y0, look):
    """The main action button: 0 normal, 1 pressed, 2 under the mouse, 3 disabled."""
    faces = [(GOLD_LIGHT, GOLD_DARK), ((200, 160, 50), (120, 86, 20)), ((255, 236, 160), GOLD),
             ((120, 124, 120), (84, 88, 86))]
    top, bottom = faces[look]
    layers = [(rect(0, 0, BUTTON_W, BUTTON_H, 6), (60, 44, 10) if look != 3 else (60, 62, 60)),
              (rect(1.2, 1.2, BUTTON_W - 1.2, BUTTON_H - 1.2, 5), vertical(top, bottom, BUTTON_H))]
    if look != 1:
        layers.append((rect(4, 2.5, BUTTON_W - 4, 4, 1), blend(top, (255, 255, 255), 0.35)))
    draw(sheet, x0, y0, BUTTON_W, BUTTON_H, layers)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True, help="folder that receives cashier/")
    args = ap.parse_args()
    folder = os.path.join(args.out, "cashier")
    os.makedirs(folder, exist_ok=True)
    tabs = Sheet(TAB_W * 3, TAB_H * len(TAB_ICONS))
    for row, icon in enumerate(TAB_ICONS):
        for look in range(3):
            tab(tabs, look * TAB_W, row * TAB_H, icon, look)
    tabs.write_bmp(os.path.join(folder, "navtabs.bmp"))
    emblems = Sheet(EMBLEM_W * len(EMBLEMS), EMBLEM_H)
    for i, emblem in enumerate(EMBLEMS):
        draw(emblems, i * EMBLEM_W, 0, EMBLEM_W, EMBLEM_H, emblem())
    emblems.write_bmp(os.path.join(folder, "emblems.bmp"))
    buttons = Sheet(BUTTON_W, BUTTON_H * 4)
    for look in range(4):
        button(buttons, 0, look * BUTTON_H, look)
    buttons.write_bmp(os.path.join(folder, "buttons.bmp"))


if __name__ == "__main__":
    main()
