#!/usr/bin/env python3
"""Damages a player database file the ways a disk, a crash or another program can, with Python's
own sqlite3 module where SQL is needed, and prints "damaged" when done.

Usage: stova_damage.py FILE   (FILE: the database path on its first line, the damage on the
second, its argument, if any, on the rest)

Damages:
  empty               the file cut to nothing
  cut                 the last 1000 bytes cut off (the file ends inside a page)
  garbage             every byte from the third page on overwritten
  foreign-users-page  the users' page taken from a copy in which other players were written:
                      every page and link stays sound, only the name index no longer matches
  sql                 the SQL of the argument run on the file (a value no program would write)
"""
import os
import shutil
import sqlite3
import sys


def page_size(path):
    with open(path, "rb") as f:
        header = f.read(100)
    size = int.from_bytes(header[16:18], "big")
    return 65536 if size == 1 else size


def run_sql(path, sql):
    con = sqlite3.connect(path)
    con.executescript(sql)
    con.commit()
    con.close()


def foreign_users_page(path):
    other = path + ".other"
    shutil.copyfile(path, other)
    run_sql(other, "UPDATE users SET name = 'mallory', password = 'x', cash = '12.5';"
                   "INSERT INTO users (id, name) VALUES ((SELECT MAX(id) FROM users) + 1, 'trudy');")
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    (root,) = con.execute("SELECT rootpage FROM sqlite_schema WHERE name = 'users'").fetchone()
    con.close()
    size = page_size(path)
    with open(other, "rb") as f:
        f.seek((root - 1) * size)
        page = f.read(size)
    os.remove(other)
    with open(path, "r+b") as f:
        f.seek((root - 1) * size)
        f.write(page)


def garbage(path):
    size = page_size(path)
    length = os.path.getsize(path)
    with open(path, "r+b") as f:
        f.seek(2 * size)
        f.write(bytes((i * 7 + 3) & 0xFF for i in range(2 * size, length)))


def main():
    with open(sys.argv[1], encoding="latin-1") as f:
        path, damage, argument = (f.read().split("\n", 2) + ["", ""])[:3]
    if damage == "empty":
        os.truncate(path, 0)
    elif damage == "cut":
        os.truncate(path, os.path.getsize(path) - 1000)
    elif damage == "garbage":
        garbage(path)
    elif damage == "foreign-users-page":
        foreign_users_page(path)
    elif damage == "sql":
        run_sql(path, argument)
    else:
        sys.exit(f"unknown damage {damage!r}")
    print("damaged")


if __name__ == "__main__":
    main()
