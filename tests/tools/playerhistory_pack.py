#!/usr/bin/env python3
"""Packs play-history record bytes as the "Data" item of a "PhSessionData" reply carries them,
with tools we did not write for the client: the committed LZSS reference model (lzss_model.py),
then Python's binascii UU lines of at most 45 bytes, each ended by a line feed. Prints the text.

Usage: playerhistory_pack.py FILE   (FILE holds the record bytes as hex)
"""
import binascii
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lzss_model  # noqa: E402


def main():
    with open(sys.argv[1], "r") as f:
        data = bytes.fromhex(f.read().strip())
    coded = lzss_model.compress(data)
    text = b"".join(binascii.b2a_uu(coded[i:i + 45]) for i in range(0, len(coded), 45))
    sys.stdout.write(text.decode("ascii"))


if __name__ == "__main__":
    main()
