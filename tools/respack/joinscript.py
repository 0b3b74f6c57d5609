#!/usr/bin/env python3
"""Stages a resource script with another script's text joined into it, so that text has one source.

    joinscript.py --script MAIN.xrs --join PART.xrs [--item NAME=TEXT]... --out STAGED.xrs

The main script marks the place with two lines of their own, named after the joined file:

    ; ---- begin of the lines joined from PART.xrs at build: do not write here ----
    ; ---- end of the lines joined from PART.xrs ----

The lines between them are replaced by the joined file's text. Both files are taken as bytes (the
scripts are Windows-1252); the result is written through a temporary name. A missing, repeated
or misplaced marker stops the build with a message.

Each --item gives a text item of the script the value the build was configured with: the script's
one line "NAME = ..." becomes NAME = "TEXT" (an empty TEXT leaves the line as the script has it).
An item the script does not have exactly once, or a text with a quote or a line break, stops the
build with a message.
"""
import argparse
import os
import re
import sys


def markers(part_name):
    name = part_name.encode("ascii")
    return (b"; ---- begin of the lines joined from " + name + b" at build: do not write here ----",
            b"; ---- end of the lines joined from " + name + b" ----")


def join(script, part, part_name):
    """The script with the lines between its markers replaced by part; raises ValueError."""
    begin, end = markers(part_name)
    lines = script.split(b"\n")
    at_begin = [i for i, line in enumerate(lines) if line.rstrip(b"\r") == begin]
    at_end = [i for i, line in enumerate(lines) if line.rstrip(b"\r") == end]
    if len(at_begin) != 1 or len(at_end) != 1 or at_end[0] < at_begin[0]:
        raise ValueError("the script needs one pair of marker lines for %s, the begin line first" % part_name)
    if not part.endswith(b"\n"):
        part += b"\n"
    head = b"\n".join(lines[:at_begin[0] + 1]) + b"\n"
    tail = b"\n".join(lines[at_end[0]:])
    return head + part + tail


def set_item(script, name, text):
    """The script with its one line of the item set to the quoted text; raises ValueError."""
    if not re.fullmatch(rb"[A-Za-z_][A-Za-z0-9_]*", name):
        raise ValueError("%r is no item name" % name.decode("latin-1"))
    if re.search(rb'["\r\n]', text):
        raise ValueError("the text of %s holds a quote or a line break" % name.decode("ascii"))
    pattern = re.compile(rb"^([ \t]*" + name + rb"[ \t]*=)[^\r\n]*", re.MULTILINE)
    found = pattern.findall(script)
    if len(found) != 1:
        raise ValueError("the script needs one line of the item %s, not %d" % (name.decode("ascii"), len(found)))
    if not text:
        return script
    return pattern.sub(lambda m: m.group(1) + b' "' + text + b'"', script)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--script", required=True)
    ap.add_argument("--join", required=True)
    ap.add_argument("--item", action="append", default=[], metavar="NAME=TEXT")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    with open(args.script, "rb") as f:
        script = f.read()
    with open(args.join, "rb") as f:
        part = f.read()
    try:
        staged = join(script, part, os.path.basename(args.join))
        for item in args.item:
            name, sep, text = item.partition("=")
            if not sep:
                raise ValueError("--item %s has no \"=\"" % item)
            staged = set_item(staged, name.encode("latin-1"), text.encode("cp1252"))
    except ValueError as e:
        sys.exit("joinscript: %s: %s" % (args.script, e))
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    tmp = args.out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(staged)
    os.replace(tmp, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
