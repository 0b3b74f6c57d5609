"""The player-icon sheet (string 10511 of the main script names it; data items PLAYERICONS_* give its
cells): three rows, male, female and other players, of CELL-sized icons framed by one-pixel lines,
icon i of row r at x = i * (width + 1) + 1, y = r * (height + 1) + 1. The figures are the blackjack
table's own (tools/kavo/paint/icons.py), so a player looks the same in the lobby and at a table."""
from paint import icons

CELL = (48, 48)
MALE, FEMALE, OTHER = 6, 6, 4


def sheet():
    return icons.strip(CELL, (MALE, FEMALE, OTHER))
