#!/usr/bin/env python3
"""Reads a rectangle of an uncompressed 24- or 32-bit BMP with the standard library alone and
prints one line per row: the pixels as RRGGBB hex, top row first.

Usage: bmp_pixels.py FILE   (FILE: the picture's path on its first line, "x y width height" on the
second)
"""
import struct
import sys


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        path, rect = f.read().split("\n")[:2]
    x0, y0, w, h = (int(v) for v in rect.split())
    data = open(path, "rb").read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    step = bits // 8
    pitch = (width * step + 3) & ~3
    for y in range(y0, y0 + h):
        row = y if height < 0 else abs(height) - 1 - y
        base = offset + row * pitch
        line = []
        for x in range(x0, x0 + w):
            b, g, r = data[base + x * step: base + x * step + 3]
            line.append("%02x%02x%02x" % (r, g, b))
        print("".join(line))


main()
