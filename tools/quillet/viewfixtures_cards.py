"""The card games' history scripts and pictures of the play history's fixtures: mini baccarat,
pai gow poker (a deck with a joker), the red-and-black game, video poker and war. The cards are
the blackjack table's faces at the history's size, their corners in the history's key colour."""
import numpy as np
from PIL import Image, ImageDraw

from paint import cards, common, keyed
from viewfixturekit import (HISTORY_KEY, PICTURES, columns, label_static, labelled, picture_static, quoted, script,
                            static, tag, text_static)

FACE_W, FACE_H = 28, 40
# The red-and-black layout test's cards: plain, as wide as the classic card (71).
WIDE_W, WIDE_H = 71, 96
CARD_FLAGS = "CNTRL_TRANSPARENT|CNTRL_HASBITMAP|CNTRL_BMTRANS"
CARD_TEXTURE = [("STR_CARDSLOCATION", 3100, PICTURES + "cardfaces.bmp")]


def wide_colour(row, column):
    return (10 + 18 * column, 30 + 50 * row, 160)


def rekeyed(rgb):
    out = np.array(rgb, dtype=np.uint8)
    out[(out == common.KEY).all(axis=-1)] = HISTORY_KEY
    return out


def joker(w, h):
    f = cards.F
    img = Image.new("RGBA", (w * f, h * f), cards.FACE + (255,))
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle([0, 0, w * f - 1, h * f - 1], radius=5 * f, outline=cards.EDGE + (255,), width=int(0.9 * f))
    fnt = common.font(common.SANS_BOLD, 7 * f)
    for i, ch in enumerate("JOKER"):
        common.centred_text(draw, w * f / 2, (5 + 7 * i) * f, ch, fnt, (190, 30, 40))
    img.putalpha(cards.rounded_mask(w * f, h * f, 5 * f))
    return keyed.finish(img, f, HISTORY_KEY, cards.UNDER)


def faces_with_joker():
    out = np.zeros((5 * FACE_H, 13 * FACE_W, 3), np.uint8)
    out[:, :] = HISTORY_KEY
    out[:4 * FACE_H] = cards.sheet(FACE_W, FACE_H, HISTORY_KEY)
    out[4 * FACE_H:, :FACE_W] = joker(FACE_W, FACE_H)
    return out


def pictures():
    return {
        "cardfaces.bmp": cards.sheet(FACE_W, FACE_H, HISTORY_KEY),
        "cardfacesjoker.bmp": faces_with_joker(),
        "cardback.bmp": rekeyed(cards.back(FACE_W, FACE_H)),
        "cardswide.bmp": labelled(13 * WIDE_W, 4 * WIDE_H,
                                  [(c * WIDE_W, r * WIDE_H, WIDE_W, WIDE_H, wide_colour(r, c), "")
                                   for r in range(4) for c in range(13)]),
        "pgwin.bmp": tag(40, 16, (30, 140, 60), "WIN"),
        "pgloss.bmp": tag(40, 16, (150, 40, 40), "LOSS"),
        "pghway.bmp": tag(40, 16, (200, 160, 30), "YES"),
        "pgnohway.bmp": tag(40, 16, (70, 70, 80), "NO"),
        "insured.bmp": tag(60, 16, (200, 160, 30), "INSURED"),
        "held.bmp": tag(FACE_W + 2, 14, (200, 40, 40), "HELD"),
    }


def row(name_of, first, count, x, y, step=32):
    return [static(name_of(i), x + step * i, y, FACE_W, FACE_H, CARD_FLAGS) for i in range(count)]


def mini_baccarat():
    defines = [("IDC_MB_PLAYER%d" % i, 2001 + i) for i in range(3)]
    defines += [("IDC_MB_BANKER%d" % i, 2004 + i) for i in range(3)]
    defines += [("IDC_MB_WIN", 2007), ("IDC_MB_PLAYERLABEL", 2010), ("IDC_MB_BANKERLABEL", 2011)]
    dialog = [label_static("IDC_MB_PLAYERLABEL", "Player", 20, 214, 100, 16),
              label_static("IDC_MB_BANKERLABEL", "Banker", 200, 214, 100, 16)]
    dialog += row(lambda i: "IDC_MB_PLAYER%d" % i, 2001, 3, 20, 234)
    dialog += row(lambda i: "IDC_MB_BANKER%d" % i, 2004, 3, 200, 234)
    dialog.append(text_static("IDC_MB_WIN", 20, 284, 280, 18))
    data = (columns(["Round", "Name", "Player", "Banker", "Tie", "Win", "Balance"], [50, 80, 80, 80, 80, 80, 100])
            + "    WINSTR = %s\n" % quoted(["Player wins", "Banker wins", "Tie", "Player wins, natural",
                                            "Banker wins, natural", "Player pair", "Banker pair"]))
    return script("Mini baccarat's round view: the player's and the banker's cards and the result.", defines,
                  CARD_TEXTURE, [], dialog, data)


def paigow():
    defines = [("IDC_PG_PLAYER%d" % i, 2201 + i) for i in range(7)]
    defines += [("IDC_PG_DEALER%d" % i, 2208 + i) for i in range(7)]
    defines += [("IDC_PG_PLAYERHAND1", 2215), ("IDC_PG_PLAYERHAND2", 2216), ("IDC_PG_DEALERHAND1", 2217),
                ("IDC_PG_DEALERHAND2", 2218), ("IDC_PG_PLAYERLABEL", 2230), ("IDC_PG_DEALERLABEL", 2231)]
    defines += [("IDC_PG_HANDLABEL%d" % i, 2232 + i) for i in range(4)]
    dialog = [label_static("IDC_PG_PLAYERLABEL", "Player", 20, 212, 100, 14),
              label_static("IDC_PG_DEALERLABEL", "Dealer", 20, 282, 100, 14)]
    dialog += row(lambda i: "IDC_PG_PLAYER%d" % i, 2201, 7, 20, 228)
    dialog += row(lambda i: "IDC_PG_DEALER%d" % i, 2208, 7, 20, 298)
    for i, (name, y) in enumerate((("IDC_PG_PLAYERHAND1", 232), ("IDC_PG_PLAYERHAND2", 250),
                                   ("IDC_PG_DEALERHAND1", 302), ("IDC_PG_DEALERHAND2", 320))):
        dialog.append(label_static("IDC_PG_HANDLABEL%d" % i, "High hand" if i % 2 == 0 else "Low hand", 250, y, 80, 16))
        dialog.append(static(name, 340, y, 60, 16, CARD_FLAGS + "|CNTRL_CENTERV", "        TextBufferSize = 8\n"))
    strings = [("STR_CARDSLOCATION", 3100, PICTURES + "cardfacesjoker.bmp"), ("STR_WIN", 3200, "Win"),
               ("STR_LOSS", 3201, "Loss"), ("STR_HWAYSELECTED", 3202, "Yes"), ("STR_HWAYNOTSELECTED", 3203, "No")]
    bitmaps = [("bmPgWin", "pgwin.bmp"), ("bmPgLoss", "pgloss.bmp"), ("bmPgHWaySelected", "pghway.bmp"),
               ("bmPgHWayNotSelected", "pgnohway.bmp")]
    data = (columns(["Round", "Name", "Bet", "High hand", "Low hand", "House way", "Win", "Balance"],
                    [50, 70, 70, 80, 80, 80, 70, 90])
            + "    DECKHAVEJOKER = TRUE\n")
    return script("Pai gow poker's round view: both sides' seven cards and who won each hand.", defines, strings,
                  bitmaps, dialog, data)


TQ_BETS = ["Rouge", "Noir", "Color", "Inverse"]


def tq():
    defines = [("IDC_TQ_BLACK", 2000), ("IDC_TQ_RED", 2100), ("IDC_TQ_BLACKSUM", 2200), ("IDC_TQ_REDSUM", 2201)]
    defines += [("IDC_TQ_BET%d" % k, 2210 + 2 * k) for k in range(4)]
    defines += [("IDC_TQ_INS%d" % k, 2211 + 2 * k) for k in range(4)]
    defines += [("IDC_TQ_BETLABEL%d" % k, 2230 + k) for k in range(4)]
    defines += [("IDC_TQ_BLACKLABEL", 2240), ("IDC_TQ_REDLABEL", 2241), ("IDC_TQ_BLACKSUMLABEL", 2242),
                ("IDC_TQ_REDSUMLABEL", 2243)]
    dialog = [label_static("IDC_TQ_BLACKLABEL", "Noir", 20, 212, 60, 14),
              static("IDC_TQ_BLACK", 20, 228, FACE_W, FACE_H, CARD_FLAGS),
              label_static("IDC_TQ_REDLABEL", "Rouge", 20, 282, 60, 14),
              static("IDC_TQ_RED", 20, 298, FACE_W, FACE_H, CARD_FLAGS),
              label_static("IDC_TQ_BLACKSUMLABEL", "Total", 236, 218, 40, 16),
              text_static("IDC_TQ_BLACKSUM", 240, 238, 40, 18),
              label_static("IDC_TQ_REDSUMLABEL", "Total", 236, 288, 40, 16),
              text_static("IDC_TQ_REDSUM", 240, 308, 40, 18)]
    for k, name in enumerate(TQ_BETS):
        x = 300 + 72 * k
        dialog.append(label_static("IDC_TQ_BETLABEL%d" % k, name, x, 228, 66, 16))
        dialog.append(text_static("IDC_TQ_BET%d" % k, x, 248, 66, 18))
        dialog.append(picture_static("IDC_TQ_INS%d" % k, x, 270, 60, 16, ["insBm"] * 4))
    data = (columns(["Round", "Name", "Bet", "Result", "Win", "Balance"], [50, 80, 80, 180, 80, 100])
            + "    WINSTR = %s\n" % quoted(["Rouge", "Noir", "Rouge and color", "Noir and color", "Rouge and inverse",
                                            "Noir and inverse", "Refait"])
            + "    CARDWIDTHSPAN = 200\n    CARDSTEP = 30\n")
    return script("The red-and-black game's round view: both rows of cards, the bets and the sums.", defines,
                  CARD_TEXTURE, [("insBm", "insured.bmp")], dialog, data)


POKER_HANDS = ["No win", "Jacks or better", "Two pair", "Three of a kind", "Straight", "Flush", "Full house",
               "Four of a kind", "Straight flush", "Royal flush"]


def video_poker():
    defines = [("IDC_VP_DEALT%d" % i, 2501 + i) for i in range(5)]
    defines += [("IDC_VP_FINAL%d" % i, 2506 + i) for i in range(5)]
    defines += [("IDC_VP_HELD%d" % i, 2515 - i) for i in range(5)]
    defines += [("IDC_VP_DOUBLE", 2520), ("IDC_VP_DOUBLEWON", 2521), ("IDC_VP_DOUBLELOST", 2522),
                ("IDC_VP_DEALTLABEL", 2530), ("IDC_VP_FINALLABEL", 2531)]
    dialog = [label_static("IDC_VP_DEALTLABEL", "Dealt", 20, 212, 100, 14),
              label_static("IDC_VP_FINALLABEL", "Final", 20, 284, 100, 14)]
    dialog += row(lambda i: "IDC_VP_DEALT%d" % i, 2501, 5, 20, 228)
    dialog += [picture_static("IDC_VP_HELD%d" % i, 20 + 32 * i, 270, FACE_W, 12, ["heldBm"] * 4) for i in range(5)]
    dialog += row(lambda i: "IDC_VP_FINAL%d" % i, 2506, 5, 20, 300)
    dialog += [label_static("IDC_VP_DOUBLE", "Double up", 220, 240, 100, 16),
               label_static("IDC_VP_DOUBLEWON", "Doubled: won", 220, 260, 120, 16),
               label_static("IDC_VP_DOUBLELOST", "Doubled: lost", 220, 280, 120, 16)]
    data = (columns(["Round", "Name", "Coin", "Coins", "Bet", "Result", "Win", "Balance"],
                    [50, 70, 60, 50, 60, 120, 80, 90])
            + "    NUMWINIDS = %d\n    WINSTR = %s\n" % (len(POKER_HANDS), quoted(POKER_HANDS)))
    return script("Video poker's round view: the dealt hand, the holds, the final hand and the double-up.",
                  defines, CARD_TEXTURE, [("heldBm", "held.bmp")], dialog, data)


def war():
    defines = [("IDS_PLAYERCARD1", 2001), ("IDS_DEALERCARD1", 2031), ("IDS_PLAYERLABEL", 2060),
               ("IDS_DEALERLABEL", 2061)]
    dialog = [label_static("IDS_PLAYERLABEL", "Player", 20, 212, 100, 14),
              static("IDS_PLAYERCARD1", 20, 228, FACE_W, FACE_H, CARD_FLAGS),
              label_static("IDS_DEALERLABEL", "Dealer", 20, 282, 100, 14),
              static("IDS_DEALERCARD1", 20, 298, FACE_W, FACE_H, CARD_FLAGS)]
    strings = CARD_TEXTURE + [("IDS_WAR_SURRENDER", 3001, "Surrendered"), ("IDS_WAR_WAR", 3002, "Went to war")]
    data = (columns(["Round", "Name", "Bet", "Action", "Win", "Balance"], [50, 80, 80, 160, 80, 100])
            + "    CARDSPACING = 30\n")
    return script("War's round view: the player's and the dealer's cards, face down where burnt.", defines,
                  strings, [("cardBackBm", "cardback.bmp")], dialog, data)


SCRIPTS = {
    "minibaccarat.xrs": mini_baccarat,
    "paigow.xrs": paigow,
    "tq.xrs": tq,
    "videopoker.xrs": video_poker,
    "war.xrs": war,
}
