#!/usr/bin/env python3
"""The broker of real-money play, on 127.0.0.1, over rawpeer.py's raw-packet link: it tells the
client whether it may enter and which user process serves it. It also stands as the cashier's
entry server, which names the cashier server process.

Usage: fake_broker.py [--port N] [--no-pings]

It takes rawpeer's orders and reports its events (see rawpeer.py). Each raw packet from the
client is reported as rawpeer's "raw HEX" line, then as

    request mayenter|userprocess|cashierserver|other    by its NUL-ended text ("MayEnter",
                                 "RequestUserProcess", "RequestCashierServer")

and answered by what the test set for that kind ("answered KIND" once all of it is sent); with
nothing set the broker stays silent. Answers stand for every request of their kind until
replaced. Orders beyond rawpeer's, each acknowledged with "ok" and the order's name:

    admit yes|yesterday|silent   the answer to "MayEnter": "Yes", "Yesterday" (which admits by its
                                 first three characters) or none
    refuse TEXT...               the answer to "MayEnter": the text (the rest of the line)
    route HOST PORT              the answer to "RequestUserProcess": "UserProcess=HOST:PORT"
    cashier HOST PORT            the answer to "RequestCashierServer": "CashierServer = HOST:PORT"
    on KIND STEP...              the answer to KIND (mayenter, userprocess, cashierserver) as
                                 steps in order:
                                   HEX    one raw packet with these bytes ("-": an empty one)
                                   close  close the connection
"""

import os
import socket
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rawpeer  # noqa: E402

KINDS = {b"MayEnter": "mayenter", b"RequestUserProcess": "userprocess", b"RequestCashierServer": "cashierserver"}


def wire(text):
    """A text as the client reads it: its bytes and the NUL, as a step."""
    return (text.encode("latin-1") + b"\0").hex()


class Broker(rawpeer.RawPeerScript):
    def __init__(self, peer):
        super().__init__(peer)
        self.answers = {kind: [] for kind in KINDS.values()}

    def on_raw(self, payload):
        super().on_raw(payload)
        kind = KINDS.get(payload.split(b"\0", 1)[0], "other")
        self.say("request " + kind)
        steps = self.answers.get(kind)
        if steps:
            for step in steps:
                self.answer(step)
            self.say("answered " + kind)

    def answer(self, step):
        if step == "close":
            # Shut down rather than closed here: the loop sees the end and lets the socket go itself.
            try:
                self.peer.conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        else:
            data = b"" if step == "-" else bytes.fromhex(step)
            self.send(lambda: self.peer.send_raw(data))

    def set_answer(self, kind, steps, order):
        self.answers[kind] = steps
        self.say("ok " + order)
        return True

    def on_order(self, words):
        name, args = words[0], words[1:]
        if name == "admit" and len(args) == 1 and args[0] in ("yes", "yesterday", "silent"):
            steps = [] if args[0] == "silent" else [wire(args[0].capitalize())]
            return self.set_answer("mayenter", steps, name)
        if name == "refuse" and args:
            return self.set_answer("mayenter", [wire(" ".join(args))], name)
        if name == "route" and len(args) == 2:
            return self.set_answer("userprocess", [wire("UserProcess=%s:%s" % (args[0], args[1]))], name)
        if name == "cashier" and len(args) == 2:
            return self.set_answer("cashierserver", [wire("CashierServer = %s:%s" % (args[0], args[1]))], name)
        if name == "on" and len(args) >= 1 and args[0] in self.answers:
            return self.set_answer(args[0], args[1:], name)
        return super().on_order(words)


if __name__ == "__main__":
    sys.exit(rawpeer.main(Broker))
