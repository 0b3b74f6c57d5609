#!/usr/bin/env python3
"""Stages the operator's certificate authority in the install folder and names it in the
installation's module list, so that the installed files match their lists:

    operatorauthority.py --authority CA.pem --stage DIST --list modules.lst --list-out LIST

copies CA.pem to DIST/operator.pem and writes LIST: modules.lst with "File = operator.pem" added to
the module that carries the client's main script (xrs/mc_main.xrs). The build's staging of that
script names the file (joinscript.py --item OPERATORAUTHORITY=operator.pem).

The file must hold one or more PEM certificates and nothing else: a private key (the authority's
own, given by mistake) would ship to every player, so the build stops on one, as it does on a
file that is no certificate or any of whose blocks is not a whole certificate openssl reads (the
clients would refuse the whole file). Each certificate must be an authority's, valid today: a
server's (leaf) certificate or an expired authority would make every link fail as "the casino's
certificate could not be verified", so the build stops on those too, saying which. Both outputs
are written through temporary names.
"""
import argparse
import base64
import binascii
import datetime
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


def whole_der(body):
    """True when the block's base64 decodes to exactly one DER sequence (a cut or garbled block
    does not)."""
    try:
        der = base64.b64decode(b"".join(body.split()), validate=True)
    except (binascii.Error, ValueError):
        return False
    if len(der) < 2 or der[0] != 0x30:
        return False
    size, head = der[1], 2
    if size & 0x80:
        count = size & 0x7F
        if count == 0 or count > 4 or len(der) < 2 + count:
            return False
        size, head = int.from_bytes(der[2:2 + count], "big"), 2 + count
    return head + size == len(der)


def openssl(block, *options):
    """openssl x509 on the block's text: (return code, standard output)."""
    run = subprocess.run(["openssl", "x509", "-noout", *options], input=block, capture_output=True)
    return run.returncode, run.stdout.decode(errors="replace")


def openssl_date(text, field):
    """The date of a "notBefore=..." or "notAfter=..." line of openssl's output, in UTC."""
    for line in text.splitlines():
        if line.startswith(field + "="):
            value = line.split("=", 1)[1].strip().replace(" GMT", "")
            return datetime.datetime.strptime(" ".join(value.split()), "%b %d %H:%M:%S %Y").replace(
                tzinfo=datetime.timezone.utc)
    raise ValueError("openssl gave no %s" % field)


def check_certificates(data, now=None):
    """Raises ValueError unless every block is a whole certificate of an authority valid now."""
    if not shutil.which("openssl"):
        raise ValueError("openssl is needed to check the certificates (scripts/setup-deps installs it)")
    now = now or datetime.datetime.now(datetime.timezone.utc)
    for number, match in enumerate(BLOCK.finditer(data), start=1):
        block, body = match.group(0), match.group(2)
        where = "its certificate %d" % number
        if not whole_der(body):
            raise ValueError("%s is not a whole certificate (cut short or damaged)" % where)
        code, text = openssl(block, "-subject", "-startdate", "-enddate", "-ext", "basicConstraints")
        if code != 0:
            raise ValueError("openssl cannot read %s" % where)
        subject = next((line.split("=", 1)[1].strip() for line in text.splitlines() if line.startswith("subject=")), "")
        where += " (%s)" % subject
        if "CA:TRUE" not in text:
            raise ValueError("%s is a server's or other leaf certificate, not an authority's: give the certificate of "
                             "the authority that signs your servers' certificates" % where)
        if openssl_date(text, "notAfter") <= now:
            raise ValueError("%s has expired: every link would refuse the servers it signed" % where)
        if openssl_date(text, "notBefore") > now:
            raise ValueError("%s is not valid yet: every link would refuse the servers it signed" % where)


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
        check_certificates(authority)
        with open(args.list, "rb") as f:
            modules = list_with_authority(f.read())
    except (OSError, ValueError) as e:
        sys.exit("operatorauthority: %s: %s" % (args.authority, e))
    write(os.path.join(args.stage, STAGED_NAME), authority)
    write(args.list_out, modules)
    return 0


if __name__ == "__main__":
    sys.exit(main())
