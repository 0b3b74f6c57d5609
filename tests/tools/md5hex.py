#!/usr/bin/env python3
"""MD5 digest in lower-case hexadecimal of each input line's bytes (given in hexadecimal)."""
import hashlib
import sys

for line in open(sys.argv[1]):
    sys.stdout.write(hashlib.md5(bytes.fromhex(line.strip())).hexdigest() + "\n")
