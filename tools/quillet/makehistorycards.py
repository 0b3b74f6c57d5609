#!/usr/bin/env python3
"""Paints the play history's card texture into pictures/history/ of the install folder.

    makehistorycards.py --list
    makehistorycards.py --out DIR

The blackjack table's card painter at the history's card size: 13 cards a row by rank (ace
first), a row per suit, so picture n is card code n; the corners in the history's key colour
(0, 255, 0), which the history's cleared bitmaps leave undrawn. The same script writes the same
bytes.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "kavo"))

from paint import cards, common  # noqa: E402

CARD_W, CARD_H = 28, 40
HISTORY_KEY = (0, 255, 0)
PICTURES = ["cards.bmp"]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", help="folder that receives the pictures (pictures/history)")
    ap.add_argument("--list", action="store_true", help="print the names of the pictures and stop")
    args = ap.parse_args()
    if args.list:
        print("\n".join(PICTURES))
        return
    if not args.out:
        ap.error("--out is needed")
    os.makedirs(args.out, exist_ok=True)
    common.write_bmp(os.path.join(args.out, "cards.bmp"), cards.sheet(CARD_W, CARD_H, HISTORY_KEY))


if __name__ == "__main__":
    main()
