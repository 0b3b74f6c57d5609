"""The slot games' history scripts and pictures of the play history's fixtures: the slot of a
reel sheet of 44 images, Gp2's row of 22, the reels composed from six symbols, and the slot whose
script describes its reels, rows and paylines. Every image is a plain colour (the *_colour
functions, which tests/quillet/viewfixtures.h repeats) with its symbol's name on it; a probe at a
corner reads the plain colour."""
from viewfixturekit import (PICTURES, SLOT_SYMBOLS, columns, label_static, picture_static, quoted, script, static,
                            symbols_picture, tag, text_static)

SHEET_W, SHEET_H, SHEET_PER_ROW, SHEET_IMAGES = 44, 36, 8, 44
GP2_IMAGES = 22
JBS_W, JBS_H, JBS_SYMBOLS, JBS_REEL = 44, 30, 6, 20
CORE_W, CORE_H, CORE_SYMBOLS, CORE_REELS, CORE_POSITIONS, CORE_ROWS = 44, 32, 8, 5, 24, 3
CORE_AREA = (20, 212)
REEL_FLAGS = "CNTRL_TRANSPARENT|CNTRL_HASBITMAP"


def sheet_colour(i):
    return (40 + 4 * i, 30 + 3 * i, 150 - 2 * i)


def gp2_colour(i):
    return (150 - 5 * i, 40 + 6 * i, 60)


def jbs_colour(symbol):
    return (50 + 30 * symbol, 120, 200 - 25 * symbol)


def core_colour(symbol):
    return (30 + 25 * symbol, 60 + 10 * symbol, 170 - 15 * symbol)


def line_colour(p):
    return (220, 60 + 35 * p, 40 + 30 * p)


def name_of(i):
    return SLOT_SYMBOLS[i % len(SLOT_SYMBOLS)]


JBS_STRIPS = [[(5 * i + 2 * k) % JBS_SYMBOLS for i in range(JBS_REEL)] for k in range(3)]
CORE_STRIPS = [[(5 * i + 3 * j) % CORE_SYMBOLS for i in range(CORE_POSITIONS)] for j in range(CORE_REELS)]
CORE_TRANSPARENCY = [0, 1, 0, 0, 1, 0, 0, 0]
# Rows of the five paylines, reel by reel: the middle, the top, the bottom, a V and a roof.
CORE_LINES = [[1] * 5, [0] * 5, [2] * 5, [0, 1, 2, 1, 0], [2, 1, 0, 1, 2]]
CORE_STEP_X, CORE_STEP_Y, CORE_CELL = 48, 34, 12


def pictures():
    out = {
        "slotsheet.bmp": symbols_picture(SHEET_W * SHEET_PER_ROW, SHEET_H * ((SHEET_IMAGES + SHEET_PER_ROW - 1) // SHEET_PER_ROW),
                                  [((i % SHEET_PER_ROW) * SHEET_W, (i // SHEET_PER_ROW) * SHEET_H, SHEET_W, SHEET_H,
                                    sheet_colour(i), name_of(i // 2)) for i in range(SHEET_IMAGES)]),
        "gp2sheet.bmp": symbols_picture(SHEET_W * GP2_IMAGES, SHEET_H,
                                 [(i * SHEET_W, 0, SHEET_W, SHEET_H, gp2_colour(i), name_of(i)) for i in range(GP2_IMAGES)]),
        "jbssymbols.bmp": symbols_picture(JBS_W, JBS_H * JBS_SYMBOLS,
                                   [(0, s * JBS_H, JBS_W, JBS_H, jbs_colour(s), name_of(s)) for s in range(JBS_SYMBOLS)]),
        "coinline2.bmp": tag(64, 20, (200, 40, 40), "LINE 2"),
        "coinline3.bmp": tag(64, 20, (200, 40, 40), "LINE 3"),
        "coinline2off.bmp": tag(64, 20, (80, 50, 50), "LINE 2"),
        "coinline3off.bmp": tag(64, 20, (80, 50, 50), "LINE 3"),
    }
    for m in range(CORE_SYMBOLS):
        out["coresymbol%d.bmp" % m] = symbols_picture(CORE_W, CORE_H, [(0, 0, CORE_W, CORE_H, core_colour(m), name_of(m))])
    for p in range(len(CORE_LINES)):
        out["corecell%d.bmp" % p] = tag(CORE_CELL, CORE_CELL, line_colour(p), round_dot=True)
        out["corewin%d.bmp" % p] = tag(30, 20, line_colour(p), str(p + 1))
    return out


def reel_sheet_data(names, widths, win_texts, slot):
    return (columns(names, widths) + "    WINSTR = %s\n" % quoted(win_texts)
            + "    { = SlotSpecific\n        REELBITMAP = \"%s\"\n        REELBMWIDTH = %d\n        REELBMHEIGHT = %d\n%s    }\n"
            % (PICTURES + slot[0], SHEET_W, SHEET_H, slot[1]))


REEL_COLUMNS = ["Round", "Name", "Coin", "Coins", "Bet", "Result", "Win", "Balance"]
REEL_WIDTHS = [50, 70, 60, 50, 60, 120, 80, 90]


def reel_controls(prefix):
    return [static("%s_REEL%d" % (prefix, k), 120 + 54 * k, 236, SHEET_W, SHEET_H, REEL_FLAGS) for k in range(3)]


def slot():
    defines = [("IDC_SLOT_ROUND", 2301), ("IDC_SLOT_ROUNDLABEL", 2310)]
    defines += [("IDC_SLOT_REEL%d" % k, 2302 + k) for k in range(3)]
    dialog = [label_static("IDC_SLOT_ROUNDLABEL", "Round", 20, 245, 44, 18), text_static("IDC_SLOT_ROUND", 66, 245, 40, 18)]
    dialog += reel_controls("IDC_SLOT")
    texts = ["No win"] + ["Pays %d" % (5 * i) for i in range(1, 10)]
    data = reel_sheet_data(REEL_COLUMNS, REEL_WIDTHS, texts, ("slotsheet.bmp", "        REELNUMBMX = %d\n" % SHEET_PER_ROW))
    return script("The slot's round view: the reels' images of their stops and the round number.", defines, [], [],
                  dialog, data)


def gp2():
    defines = [("IDC_GP2_REEL%d" % k, 2302 + k) for k in range(3)]
    defines += [("IDC_GP2_RESULT1", 2305), ("IDC_GP2_RESULT2", 2306)]
    # The second result text lies one pixel off the first: the game's own lettering, doubled.
    dialog = reel_controls("IDC_GP2") + [text_static("IDC_GP2_RESULT1", 300, 245, 250, 18),
                                         text_static("IDC_GP2_RESULT2", 301, 245, 250, 18)]
    texts = ["No win"] + ["Line pays %d" % i for i in range(1, 24)]
    data = reel_sheet_data(REEL_COLUMNS, REEL_WIDTHS, texts, ("gp2sheet.bmp", ""))
    return script("Gp2's round view: the reels, and the bonus won or the result.", defines,
                  [("STR_BONUSWINSTR", 3300, "BONUS WIN: %s")], [], dialog, data)


def jbs():
    defines = [("IDC_JBS_REEL%d" % k, 2401 + k) for k in range(3)]
    defines += [("IDC_JBS_LINE2", 2405), ("IDC_JBS_LINE3", 2406)]
    dialog = [static("IDC_JBS_REEL%d" % k, 120 + 54 * k, 214, JBS_W, 3 * JBS_H, REEL_FLAGS) for k in range(3)]
    dialog += [picture_static("IDC_JBS_LINE2", 40, 219, 64, 20, ["line2Bm"] * 3 + ["line2OffBm"]),
               picture_static("IDC_JBS_LINE3", 40, 279, 64, 20, ["line3Bm"] * 3 + ["line3OffBm"])]
    slot_data = "".join("        REEL_SYMBOLS_%d = %s\n" % (k + 1, ", ".join(map(str, JBS_STRIPS[k]))) for k in range(3))
    data = (columns(["Round", "Name", "Coin", "Coins", "Bet", "Win", "Balance"], [50, 80, 70, 60, 60, 90, 100])
            + "    { = SlotSpecific\n        SYMBOLBITMAP = \"%sjbssymbols.bmp\"\n        SYMBOLBMWIDTH = %d\n"
              "        SYMBOLBMHEIGHT = %d\n        REELSIZE = %d\n%s    }\n"
            % (PICTURES, JBS_W, JBS_H, JBS_REEL, slot_data))
    return script("The symbol-strip slot's round view: three symbols a reel about the stops, the coins' lines.",
                  defines, [], [("line2Bm", "coinline2.bmp"), ("line2OffBm", "coinline2off.bmp"),
                                ("line3Bm", "coinline3.bmp"), ("line3OffBm", "coinline3off.bmp")], dialog, data)


def core_payline(p):
    rows = CORE_LINES[p]
    coords = ", ".join("%d, %d" % (CORE_STEP_X * j + (CORE_W - CORE_CELL) // 2, CORE_STEP_Y * rows[j] + CORE_H - CORE_CELL)
                       for j in range(CORE_REELS))
    return ("    { = PayLine%d\n        NumSymbols = %d\n        DestCoords = %s\n        Bmp = %s\n"
            "        WinMarkerPos = %d, %d\n    }\n"
            % (p + 1, CORE_REELS, coords, ", ".join(["bmCell%d" % p] * CORE_REELS),
               CORE_STEP_X * CORE_REELS + 4 + 34 * (p // 3), CORE_STEP_Y * (p % 3) + 9))


def slot_core():
    reels = "".join("    Reel%d = %s\n" % (j, ", ".join(map(str, CORE_STRIPS[j]))) for j in range(CORE_REELS))
    rows = "".join("    Row%d = %s\n" % (r, ", ".join("%d, %d" % (CORE_STEP_X * j, CORE_STEP_Y * r) for j in range(CORE_REELS)))
                   for r in range(CORE_ROWS))
    data = (columns(["Round", "Name", "Coin", "Coins", "Lines", "Bet", "Win", "Balance"],
                    [50, 70, 60, 50, 50, 70, 90, 100])
            + "    DisplayArea = %d, %d, 330, 110\n" % CORE_AREA
            + "    { = SlotReels2D\n        NumReels = %d\n        NumReelPositions = %d\n        NumVisibleSymbols = %d\n"
              "        SymbolWidth = %d\n        SymbolHeight = %d\n        NumSymbols = %d\n        SymbolTransparency = %s\n    }\n"
            % (CORE_REELS, CORE_POSITIONS, CORE_ROWS + 1, CORE_W, CORE_H, CORE_SYMBOLS,
               ", ".join(map(str, CORE_TRANSPARENCY)))
            + reels + rows + "    NumPaylines = %d\n" % len(CORE_LINES)
            + "".join(core_payline(p) for p in range(len(CORE_LINES))))
    bitmaps = [("bmSymbol%d" % m, "coresymbol%d.bmp" % m) for m in range(CORE_SYMBOLS)]
    bitmaps += [("bmCell%d" % p, "corecell%d.bmp" % p) for p in range(len(CORE_LINES))]
    bitmaps += [("bmWinPayline%d" % p, "corewin%d.bmp" % p) for p in range(len(CORE_LINES))]
    dialog = [label_static("IDC_CORE_CAPTION", "Reels at the stop", 380, 214, 160, 16)]
    return script("The scripted slot's round view: the reels' visible rows, the paylines played and won.",
                  [("IDC_CORE_CAPTION", 2400)], [], bitmaps, dialog, data)


SCRIPTS = {
    "slot.xrs": slot,
    "gp2.xrs": gp2,
    "jbs.xrs": jbs,
    "slotcore.xrs": slot_core,
}
