#!/usr/bin/env python3
"""Writes what the "KXV" and "QRN" casinos add to the shipped main script, for the account tests.

Each output holds parts, each after a line ";@part NAME": "defines" (lines for the Defines chunk),
"strings" (lines for the Strings chunk, the casino code first), "dialog152" (the whole name-and-password window, replacing the shipped one; "KXV" only)
and "dialog160" (controls added to the member details' window). The tests splice them into the
staged main script and set the casino code.

The currencies of "KXV" are ISO 4217 as Debian's iso-codes ships it, each entry ending in its code;
the states are the 50 states of the United States, the District of Columbia and Puerto Rico from
its ISO 3166-2 list, numbered 1-52 by name. Texts are written in Windows-1252.

Usage: makecasinocopies.py [--folder tests/data/lobby]   (the results are committed)
"""
import argparse
import json
import os

ISO = "/usr/share/iso-codes/json/"

DEFINES_KXV = """    IDC_NEWACCOUNT_REMINDER = 155
    IDC_NEWACCOUNT_MAIDENNAME = 157
    IDC_NEWACCOUNT_CURRENCY = 158
    IDC_NEWACCOUNT_L4 = 171
    IDC_NEWACCOUNT_L5 = 172
    IDC_NEWACCOUNT_L6 = 173
    IDC_ACCEPTTERMS = 308
    IDC_CONFIRMAGE = 310
    IDC_STATECOMBO = 311
    IDC_MEMBER_L_USSTATE = 320
"""

DEFINES_QRN = """    IDC_MEMBERPAGE = 312
    IDC_PASSWORDPAGE = 314
    IDC_MEMBER_L_REGION = 321
"""

STRINGS_KXV = """    STR_MEMBERTYPE = 10810, "KXV"
    STR_KXV_ERR_NOREMINDER = 10820, "Please answer the reminder question."
    STR_KXV_ERR_NOMOTHERSNAME = 10821, "Please enter your mother's maiden name."
    STR_KXV_ERR_NOCURRENCY = 10822, "Please choose the currency of your account."
    STR_KXV_ERR_NOSTATE = 10823, "Please choose your state."
"""

STRINGS_QRN = """    STR_MEMBERTYPE = 10810, "QRN"
    STR_QRN_CHANGEPASSWORDURL = 10824, "https://www.vorrin.example/password/?id=%s"
"""

BUTTON_LOOK = """        Bitmap = SmallNormal, SmallPressed, SmallHighlight, SmallDisabled
        Font = SansBold14
        TextColor = Heading
"""


def row(label_id, label, y, control):
    return f"""    {{ = Static, {label_id}
        Create = "{label}", 20, {y}, 170, 26, CNTRL_TRANSPARENT|CNTRL_CENTERV
        Font = Sans13
    }}
{control}"""


def edit(define, y, width, flags=""):
    return f"""    {{ = Edit, {define}
        Create = "", 200, {y}, 220, 26, {width}, CNTRL_EXTRUDED|CNTRL_CENTERV|CNTRL_TABSTOP{flags}
        Font = SansBold16
    }}
"""


def combo(define, x, y, width, entries):
    lines = "".join(f'        Text = "{e}"\n' for e in entries)
    return f"""    {{ = Combobox, {define}
        Create = {x}, {y}, {width}, 24, 180, NULL, CNTRL_EXTRUDED|CNTRL_TABSTOP
{lines}    }}
"""


def dialog152(currencies):
    body = [row("IDC_NEWACCOUNT_L1", "Player name", 84, edit("IDC_NEWACCOUNT_NAME", 84, 20)),
            row("IDC_NEWACCOUNT_L2", "Password", 118, edit("IDC_NEWACCOUNT_PASSWORD", 118, 32, "|CNTRL_PASSWORD")),
            row("IDC_NEWACCOUNT_L3", "Password again", 152, edit("IDC_NEWACCOUNT_REPEAT", 152, 32, "|CNTRL_PASSWORD")),
            row("IDC_NEWACCOUNT_L4", "Reminder word", 196, edit("IDC_NEWACCOUNT_REMINDER", 196, 40)),
            row("IDC_NEWACCOUNT_L5", "Mother's maiden name", 230, edit("IDC_NEWACCOUNT_MAIDENNAME", 230, 40)),
            row("IDC_NEWACCOUNT_L6", "Currency", 264, combo("IDC_NEWACCOUNT_CURRENCY", 200, 264, 220, ["Choose a currency"] + currencies))]
    return f"""{{ = Window, IDD_NEWACCOUNT
    Create = "Choose your player name", 0, 0, 440, 370, XWIN_TITLEBAR|XWIN_FRAME|XWIN_DRAG|XWIN_CENTER|XWIN_BORDER|XWIN_MODAL
    {{ = Button, IDC_NEWACCOUNT_CLOSE
        Create = "", 406, 4, 28, 28, NULL, CNTRL_TRANSPARENT|CNTRL_HASBITMAP|CNTRL_BMTRANS
        Bitmap = CloseNormal, ClosePressed, CloseHighlight, CloseDisabled
    }}
    {{ = Static, IDC_NEWACCOUNT_HEADING
        Create = "Welcome! Choose the name other players will see.", 20, 40, 400, 26, CNTRL_TRANSPARENT|CNTRL_CENTERV|CNTRL_NOWORDWRAP
        Font = SansBold14
        TextColor = Heading
    }}
{"".join(body)}    {{ = Button, IDOK
        Create = "OK", 16, 316, 200, 34, XKEY_ENTER, CNTRL_TRANSPARENT|CNTRL_HASBITMAP|CNTRL_BMTRANS|CNTRL_CENTERH|CNTRL_CENTERV
{BUTTON_LOOK}    }}
    {{ = Button, IDCANCEL
        Create = "Cancel", 224, 316, 200, 34, XKEY_ESC, CNTRL_TRANSPARENT|CNTRL_HASBITMAP|CNTRL_BMTRANS|CNTRL_CENTERH|CNTRL_CENTERV
{BUTTON_LOOK}    }}
}}
"""


def checkbox(define, text, x, y):
    return f"""    {{ = Checkbox, {define}
        Create = "{text}", {x}, {y}, 340, 18, 14, NULL, CNTRL_EXTRUDED|CNTRL_HASBITMAP|CNTRL_BMTRANS
        {{ = Caption
            Flags = CNTRL_TRANSPARENT|CNTRL_CENTERV
        }}
    }}
"""


def label(define, text, x, y):
    return f"""    {{ = Static, {define}
        Create = "{text}", {x}, {y}, 116, 24, CNTRL_TRANSPARENT|CNTRL_CENTERV|CNTRL_NOWORDWRAP
        Font = Sans13
        TextColor = Cream
    }}
"""


def page_button(define, text, x):
    return f"""    {{ = Button, {define}
        Create = "{text}", {x}, 420, 164, 32, NULL, CNTRL_EXTRUDED|CNTRL_CENTERH|CNTRL_CENTERV|CNTRL_BUTTONBORDER
        Font = SansBold14
    }}
"""


def kxv(currencies, states):
    return (";@part defines\n" + DEFINES_KXV + ";@part strings\n" + STRINGS_KXV + ";@part dialog152\n" + dialog152(currencies) + ";@part dialog160\n" +
            label("IDC_MEMBER_L_USSTATE", "US state", 400, 420) + combo("IDC_STATECOMBO", 516, 420, 224, ["none"] + states) +
            checkbox("IDC_ACCEPTTERMS", "I accept the terms and conditions", 20, 466) +
            checkbox("IDC_CONFIRMAGE", "I am 18 years of age or older", 400, 466))


def qrn():
    return (";@part defines\n" + DEFINES_QRN + ";@part strings\n" + STRINGS_QRN + ";@part dialog160\n" +
            label("IDC_MEMBER_L_REGION", "Region", 20, 244) +
            page_button("IDC_MEMBERPAGE", "My member page", 400) + page_button("IDC_PASSWORDPAGE", "Change password", 576))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", default=os.path.dirname(os.path.abspath(__file__)))
    folder = parser.parse_args().folder
    with open(ISO + "iso_4217.json", encoding="utf-8") as f:
        currencies = [f"{c['name']} - {c['alpha_3']}" for c in json.load(f)["4217"]]
    with open(ISO + "iso_3166-2.json", encoding="utf-8") as f:
        us = [s for s in json.load(f)["3166-2"] if s["code"].startswith("US-")]
    kept = [s for s in us if s["type"] in ("State", "District") or s["code"] == "US-PR"]
    states = [f"{n} {s['name']}" for n, s in enumerate(sorted(kept, key=lambda s: s["name"]), 1)]
    assert len(states) == 52, len(states)
    for name, text in (("kxv_main.xrs", kxv(currencies, states)), ("qrn_main.xrs", qrn())):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(text.encode("cp1252"))


if __name__ == "__main__":
    main()
