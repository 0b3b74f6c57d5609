#!/usr/bin/env python3
"""Draws the poker lobby's pictures for the tests' poker fixture (no poker ships with the client).

    makepokerpictures.py --list
    makepokerpictures.py --out DIR
    makepokerpictures.py --seats

--list prints the names of the pictures it makes (the build takes its outputs from it); --out
writes them (lobbypaint/poker.py draws them in the lobby's look); --seats prints SEAT_COORDS and
SEAT_COORDSTURBO as tests/data/poker/poker.xrs must hold them. Every picture is deterministic.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.dirname(HERE)
sys.path[:0] = [HERE, os.path.join(TOOLS, "respack"), os.path.join(TOOLS, "kavo")]

from paint import common  # noqa: E402
from lobbypaint import poker  # noqa: E402


def coords(places):
    return ", ".join("%d, %d" % place for place in places)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", help="folder that receives the pictures")
    ap.add_argument("--list", action="store_true", help="print the names of the pictures and stop")
    ap.add_argument("--seats", action="store_true", help="print the seats' places and stop")
    args = ap.parse_args()
    if args.list:
        print(" ".join(name for name, _ in poker.pictures()))
        return 0
    if args.seats:
        print("SEAT_COORDS = { %s }" % coords(poker.SEATS))
        print("SEAT_COORDSTURBO = { %s }" % coords(poker.TURBO_SEATS))
        return 0
    if not args.out:
        ap.error("--out is required")
    os.makedirs(args.out, exist_ok=True)
    for name, paint in poker.pictures():
        common.write_bmp(os.path.join(args.out, name), paint())
    return 0


if __name__ == "__main__":
    sys.exit(main())
