#!/usr/bin/env python3
"""UU text of each input line's bytes (given in hexadecimal), 45 bytes a line as binascii writes
them, followed by the MD5 digest of that text in 32 lowercase hexadecimal digits; the whole result
given in hexadecimal, one line per input line."""
import binascii
import hashlib
import sys

for line in open(sys.argv[1]):
    data = bytes.fromhex(line.strip())
    text = b"".join(binascii.b2a_uu(data[i:i + 45]) for i in range(0, len(data), 45))
    sys.stdout.write((text + hashlib.md5(text).hexdigest().encode("ascii")).hex() + "\n")
