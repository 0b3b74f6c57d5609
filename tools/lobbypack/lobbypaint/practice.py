"""The practice-money dialogs' picture (dialogs 4600 and 4601 of the main script): three short
stacks of the tables' own chips (tools/kavo/paint/chips.py), lit from the top left like them, on
the key colour, so the dialog's panel shows round the stacks."""
from PIL import Image

from paint import chips, common, keyed

SIZE = (112, 84)
CHIP = (30, 17)
# Chip kind and count of each stack, left to right.
STACKS = ((2, 5), (3, 8), (1, 4))
STEP = 5


def chip_stacks():
    w, h = SIZE
    f = chips.F
    canvas = Image.new("RGBA", (w * f, h * f), (0, 0, 0, 0))
    for column, (kind, count) in enumerate(STACKS):
        chip = chips.stack_chip(kind, *CHIP)
        x = 4 + column * (CHIP[0] + 6)
        for level in range(count):
            y = h - CHIP[1] - 2 - level * STEP
            canvas.alpha_composite(chip, (x * f, y * f))
    return keyed.finish(canvas, f, common.KEY, chips.EDGE_DARK)
