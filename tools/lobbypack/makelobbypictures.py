#!/usr/bin/env python3
"""Draws the client's own pictures into pictures/lobby/ of the install folder.

    makelobbypictures.py --list
    makelobbypictures.py --out DIR [--only NAME...]
    makelobbypictures.py --bulbs

--list prints the names of the pictures it makes (the build takes its outputs from it). The
pictures: the mouse pointers, the finger pointer and the window icon (lobbypaint/pointers.py); the
start screen's backdrop, bulbs, buttons and close box (lobbypaint/startscreen.py); the lobby's
background (lobbypaint/lobby.py); the player-icon sheet (lobbypaint/playericons.py); the practice
money's chip stacks (lobbypaint/practice.py); the table window's table (lobbypaint/tabletop.py)
and its settings' signs and levels (lobbypaint/tablesettings.py); the options window's tabs
(lobbypaint/tabs.py); the jackpot list's panel
(lobbypaint/jackpot.py); the games' icons and previews (lobbypaint/games.py); the lobby window's
buttons, badge, banners, info desk and spinning chip (lobbypaint/lobbyparts.py); the room view's
backdrop, table cell, kind icons, digits and button faces (lobbypaint/room.py). --bulbs prints
where dialog 4000 of data/xrs/mc_main.xrs must place the marquee's bulbs. Every picture is
deterministic: the same script writes the same bytes.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.dirname(HERE)
# The base pack's sheet and the blackjack table's painter lend their drawing functions.
sys.path[:0] = [HERE, os.path.join(TOOLS, "respack"), os.path.join(TOOLS, "kavo")]

import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402
from paint import common  # noqa: E402
from lobbypaint import (games, jackpot, lobby, lobbyparts, playericons, pointers, practice, room, shield,  # noqa: E402
                        startscreen, tablesettings, tabletop, tabs)


def write_rgba_png(path, rgba):
    """An RGBA PNG of an H x W x 4 picture, written through a temporary."""
    tmp = path + ".tmp"
    Image.fromarray(np.asarray(rgba, dtype=np.uint8), "RGBA").save(tmp, format="PNG", optimize=True)
    os.replace(tmp, path)


def pictures():
    """File name and painter of every picture."""
    return pointers.PICTURES + startscreen.pictures() + [
        ("lobby.bmp", lobby.background),
        ("playericons.bmp", playericons.sheet),
        ("shield.bmp", shield.shield),
        ("chipstack.bmp", practice.chip_stacks),
        ("tabletop.bmp", tabletop.table),
        ("jackpotpanel.bmp", jackpot.panel),
        ("tablesettings.bmp", tablesettings.strip),
        ("tabs.bmp", tabs.tab),
    ] + games.pictures() + lobbyparts.pictures() + room.pictures()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", help="folder that receives the pictures (pictures/lobby)")
    ap.add_argument("--only", nargs="*", help="draw only these pictures")
    ap.add_argument("--list", action="store_true", help="print the names of the pictures and stop")
    ap.add_argument("--bulbs", action="store_true", help="print the bulbs' places in dialog 4000 and stop")
    args = ap.parse_args()
    if args.list:
        print(" ".join(name for name, _ in pictures()))
        return 0
    if args.bulbs:
        for name, x, y in startscreen.bulb_places():
            print("%s %d %d" % (name, x, y))
        return 0
    if not args.out:
        ap.error("--out is required")
    os.makedirs(args.out, exist_ok=True)
    for name, paint in pictures():
        if args.only and name not in args.only:
            continue
        path = os.path.join(args.out, name)
        if name.endswith(".png"):
            write_rgba_png(path, paint())
        else:
            common.write_bmp(path, paint())
    return 0


if __name__ == "__main__":
    sys.exit(main())
