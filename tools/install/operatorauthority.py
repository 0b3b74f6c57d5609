#!/usr/bin/env python3
"""Stages the operator's certificate authority in the install folder and names it in the
installation's module list, so that the installed files match their lists:

    operatorauthority.py --authority CA.pem --stage DIST --list modules.lst --list-out LIST

copies CA.pem to DIST/operator.pem and writes LIST: modules.lst with "File = operator.pem" added to
the module that carries the client's main script (xrs/mc_main.xrs). The build's staging of that
script names the file (joinscript.py --item OPERATORAUTHORITY=operator.pem).

The file must hold one or more PEM certificates and nothing else: a private key (the authority's
own, given by mistake) would ship to every player, so the build stops on one, as it does on a
file that is no certificate or one whose certificates openssl cannot read. Both outputs are
written through temporary names.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys

STAGED_NAME = "operator.pem"
MAIN_SCRIPT_LINE = re.compile(rb"^([ \t]*)File[ \t]*=[ \t]*xrs/mc_main\.xrs[ \t]*\r?$", re.MULTILINE)
BLOCK = re.compile(rb"-----BEGIN ([A-Z0-9 ]+)-----\r?\n(.*?)-----END \1-----", re.DOTALL)


def check_authority(data):
    """Raises ValueError unless the bytes are PEM certificates only."""
    blocks = BLOCK.findall(data)
    if not blocks:
        raise ValueError("it holds no PEM certificate")
    kinds = {kind.decode("ascii") for kind, _ in blocks}
    if any("PRIVATE KEY" in kind for kind in kinds):
        raise ValueError("it holds a private key, which must never ship: give the authority's certificate alone")
    if kinds != {"CERTIFICATE"}:
        raise ValueError("it holds %s besides certificates" % ", ".join(sorted(kinds - {"CERTIFICATE"})))
    if BLOCK.sub(b"", data).strip():
        raise ValueError("it holds text outside its certificates")


def check_with_openssl(path):
    """Raises ValueError when openssl cannot read the first certificate (when openssl is there)."""
    if not shutil.which("openssl"):
        return
    run = subprocess.run(["openssl", "x509", "-in", path, "-noout"], capture_output=True)
    if run.returncode != 0:
        raise ValueError("openssl cannot read its certificate: " + run.stderr.decode(errors="replace").strip())


def list_with_authority(modules):
    """The module list with the staged authority beside the main script; raises ValueError."""
    found = MAIN_SCRIPT_LINE.findall(modules)
    if len(found) != 1:
        raise ValueError("the list needs one line \"File = xrs/mc_main.xrs\", not %d" % len(found))
    if re.search(rb"^[ \t]*File[ \t]*=[ \t]*" + re.escape(STAGED_NAME.encode()) + rb"[ \t]*\r?$", modules, re.MULTILINE):
        raise ValueError("the list names %s already" % STAGED_NAME)
    return MAIN_SCRIPT_LINE.sub(lambda m: m.group(0) + b"\n" + m.group(1) + b"File = " + STAGED_NAME.encode(), modules)


def write(path, data):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--authority", required=True)
    ap.add_argument("--stage", required=True)
    ap.add_argument("--list", required=True)
    ap.add_argument("--list-out", required=True)
    args = ap.parse_args()
    try:
        with open(args.authority, "rb") as f:
            authority = f.read()
        check_authority(authority)
        check_with_openssl(args.authority)
        with open(args.list, "rb") as f:
            modules = list_with_authority(f.read())
    except (OSError, ValueError) as e:
        sys.exit("operatorauthority: %s: %s" % (args.authority, e))
    write(os.path.join(args.stage, STAGED_NAME), authority)
    write(args.list_out, modules)
    return 0


if __name__ == "__main__":
    sys.exit(main())
