"""The tabs of the options window (dialog 400 of the main script): a plate in the small buttons'
style, TAB wide, in its four looks stacked top to bottom. A tab not chosen is the dark plate of the
small buttons; the chosen tab (the pressed look, which a checked radio button shows) is green felt
in a lit rim, so that the page shown is plain at a glance."""
import numpy as np

from .startscreen import FACES, plate

TAB = (180, 34)

# The dialogs' background, which the plates' soft edges are laid over.
DIALOG = (18, 56, 42)
CHOSEN_FACE = ((30, 122, 80), (10, 58, 38))


def tab():
    w, h = TAB
    dark = FACES["small"]
    return np.concatenate([
        plate(w, h, dark, 0, DIALOG, 10),
        plate(w, h, CHOSEN_FACE, 2, DIALOG, 10),
        plate(w, h, dark, 2, DIALOG, 10),
        plate(w, h, dark, 3, DIALOG, 10),
    ], 0)
