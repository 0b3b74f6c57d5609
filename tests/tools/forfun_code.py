#!/usr/bin/env python3
"""The practice-money code as the registry keeps it, written from its rule alone.

Input: one request a line, "E dddd" to encode four digits or "D xxxxx" to decode five stored
characters. Output: one line each, the stored text or the digits, "-" when there is none.
"""
import sys


def check(letters):
    total = 0
    for c in letters:
        total = (total + ord(c) + 33) % 256
    return chr(ord("A") + total % 25)


def encode(digits):
    letters = "".join(chr(ord("A") + ((ord(d) & 15) ^ (i + 5))) for i, d in enumerate(digits))
    return letters + check(letters)


def decode(stored):
    if len(stored) != 5 or stored[4] != check(stored[:4]):
        return "-"
    digits = [((ord(c) - 1) & 15) ^ ((i + 5) & 15) for i, c in enumerate(stored[:4])]
    if any(d > 9 for d in digits):
        return "-"
    return "".join(str(d) for d in digits)


def main():
    with open(sys.argv[1], encoding="latin-1") as f:
        for line in f.read().splitlines():
            kind, _, text = line.partition(" ")
            print(encode(text) if kind == "E" else decode(text))


if __name__ == "__main__":
    main()
