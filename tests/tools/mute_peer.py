#!/usr/bin/env python3
"""A peer that takes connections on 127.0.0.1 and never says a word: a server whose TLS handshake
never answers the client's hello, or whose protocol never answers at all.

Usage: mute_peer.py

It prints "port N" once it listens, then one line per event on stdout:

    accepted             a client connected (connections are kept until they close)
    read N               N bytes came on a connection (a TLS client's hello among them)
    closed               a client closed its connection

and ends when its standard input ends.
"""

import os
import selectors
import socket
import sys


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def main():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    say("port %d" % listener.getsockname()[1])
    watch = selectors.DefaultSelector()
    watch.register(listener, selectors.EVENT_READ, "listener")
    watch.register(sys.stdin, selectors.EVENT_READ, "stdin")
    while True:
        for key, _ in watch.select():
            if key.data == "listener":
                conn, _ = listener.accept()
                watch.register(conn, selectors.EVENT_READ, "conn")
                say("accepted")
            elif key.data == "stdin":
                if not os.read(sys.stdin.fileno(), 4096):
                    return 0
            else:
                data = key.fileobj.recv(65536)
                if data:
                    say("read %d" % len(data))
                else:
                    watch.unregister(key.fileobj)
                    key.fileobj.close()
                    say("closed")


if __name__ == "__main__":
    sys.exit(main())
