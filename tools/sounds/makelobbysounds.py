#!/usr/bin/env python3
"""Synthesises the lobby's samples and its music into a folder (sounds/lobby/ of the install folder).

The main script data/xrs/mc_main.xrs names them: the second click (string 10752), the greeting
jingle played once a run (string 12065), the start screen's loop (LC_SFX), the lobby's ambience
(MENU_SFX) and the lobby's music, a calm piece as standard MIDI (string 10751). The first click is
the stock sounds/click.wav. The two loops are played round and round, so each ends where it
begins: their tones complete whole cycles over the loop, and whatever rings past the end is
folded back onto the start. Everything is deterministic: the same script writes the same bytes.
"""

import argparse
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import makesounds as stock  # noqa: E402  the stock sounds' wave and MIDI writers and instruments

RATE = 22050
CHIME_RATE = 44100

# ----------------------------------------------------------------------------- helpers


def silence(seconds, rate=RATE):
    return [0.0] * int(rate * seconds)


def finish(buf, peak):
    """Scales a mix to the given peak (a fraction of full scale) as 16-bit samples."""
    top = max(1.0, max(abs(v) for v in buf))
    return [stock.clamp16(v * peak * 32767 / top) for v in buf]


def mix_around(loop, at, part):
    """Mixes part into a loop from position at, what passes the end continuing from its start."""
    n = len(loop)
    for i, v in enumerate(part):
        loop[(at + i) % n] += v


def looped_freq(freq, samples, rate):
    """The frequency nearest to freq that completes whole cycles in a loop of that many samples."""
    cycles = max(1, round(freq * samples / rate))
    return cycles * rate / samples


def note_freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


# ----------------------------------------------------------------------------- effects


def second_click():
    """A softer, lower click than the stock one: a wooden knock with a short ring."""
    rnd = random.Random(31)
    buf = silence(0.08)
    for i in range(len(buf)):
        t = i / RATE
        knock = math.sin(2 * math.pi * 1250 * t) * stock.decay(t, 0.006)
        body = math.sin(2 * math.pi * 620 * t) * stock.decay(t, 0.012) * 0.6
        noise = (rnd.random() * 2 - 1) * stock.decay(t, 0.0015) * 0.7
        buf[i] = knock + body + noise
    return finish(buf, 0.5)


def greeting():
    """A welcome: a rising arpeggio of bells over a warm chord that swells and fades."""
    rate = CHIME_RATE
    length = 2.6
    buf = silence(length, rate)
    chord = [60, 64, 67, 71]
    for k, midi in enumerate(chord):
        f = note_freq(midi)
        n = len(buf)
        for i in range(n):
            t = i / rate
            swell = min(1.0, t / 0.35) * stock.decay(max(0.0, t - 0.35), 0.9)
            buf[i] += 1800 * swell * (math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t + k))
    for k, midi in enumerate([72, 76, 79, 84, 88]):
        stock.mix_into(buf, int(rate * 0.11 * k), stock.bell(rate, note_freq(midi), length - 0.11 * k, 7000))
    fade = int(rate * 0.3)
    for i in range(fade):
        buf[len(buf) - fade + i] *= 1 - i / fade
    return finish(buf, 0.7)


def start_screen_loop():
    """Eight seconds of a soft pad (a major seventh chord breathing slowly) under small bells that
    twinkle like the marquee's bulbs."""
    n = int(RATE * 8.0)
    loop = [0.0] * n
    rnd = random.Random(41)
    pad = [48, 55, 60, 64, 67, 71]
    for k, midi in enumerate(pad):
        f = looped_freq(note_freq(midi), n, RATE)
        breath = 1.0 / 8.0 * (1 + k % 2)  # whole breaths per loop
        amp = 900 if midi > 50 else 1300
        w, b = 2 * math.pi * f / RATE, 2 * math.pi * breath / RATE
        for i in range(n):
            loop[i] += amp * math.sin(w * i) * (0.7 + 0.3 * math.sin(b * i + k))
    sparkle = [84, 88, 91, 95, 96, 100]
    at = 0.15
    while at < 8.0:
        midi = sparkle[rnd.randrange(len(sparkle))]
        mix_around(loop, int(RATE * at), stock.bell(RATE, note_freq(midi), 1.2, 2200 + 1400 * rnd.random()))
        at += 0.35 + 0.5 * rnd.random()
    return finish(loop, 0.45)


def ambience():
    """Twelve seconds of a casino floor heard from the lobby: the murmur of a crowd, chips falling
    now and then, a far bell of a winning table."""
    n = int(RATE * 12.0)
    rnd = random.Random(51)
    # The murmur: noise through two one-pole filters (a band of voices), its loudness drifting.
    # A second more than the loop is made, and that second is faded into the loop's beginning, so
    # that the end runs on into the start.
    tail = RATE
    low = band = 0.0
    murmur = []
    for _ in range(n + tail):
        white = rnd.random() * 2 - 1
        low += 0.18 * (white - low)
        band += 0.5 * (low - band)
        murmur.append(low - band)
    for i in range(tail):
        t = i / tail
        murmur[i] = murmur[i] * t + murmur[n + i] * (1 - t)
    del murmur[n:]
    for i in range(n):
        drift = 0.75 + 0.25 * math.sin(2 * math.pi * 3 * i / n) * math.sin(2 * math.pi * 2 * i / n + 1.0)
        murmur[i] *= 9000 * drift
    loop = murmur
    for _ in range(9):  # chips, soft and far
        at = int(n * rnd.random())
        count = 2 + rnd.randrange(3)
        for k in range(count):
            mix_around(loop, at + int(RATE * 0.05 * k), stock.chip_hit(RATE, 0.15, 2600 * (0.8 ** k), rnd))
    for at, midi in ((2.5, 79), (8.6, 84)):
        mix_around(loop, int(RATE * at), stock.bell(RATE, note_freq(midi), 1.4, 1600))
    return finish(loop, 0.35)


# ----------------------------------------------------------------------------- the music

TICKS = 96  # per quarter
BEAT = TICKS
TEMPO_US = 937500  # 64 beats a minute
PIANO, VIBES, BASS, DRUMS = 0, 1, 2, 9
# Sixteen bars of a slow ballad in F: (chord tones for the piano, the bass's two notes a bar).
BARS = [
    ([53, 57, 60, 64], [41, 48]),   # Fmaj7
    ([50, 53, 57, 60], [38, 45]),   # Dm7
    ([55, 58, 62, 65], [43, 50]),   # Gm7
    ([48, 52, 55, 58], [36, 43]),   # C7
    ([53, 57, 60, 64], [41, 45]),   # Fmaj7
    ([51, 55, 58, 62], [39, 46]),   # Ebmaj7 (a turn aside)
    ([50, 54, 57, 60], [38, 45]),   # D7
    ([55, 58, 62, 65], [43, 50]),   # Gm7
    ([58, 62, 65, 69], [46, 53]),   # Bbmaj7
    ([56, 60, 63, 67], [44, 51]),   # Bbm7 (minor plagal)
    ([53, 57, 60, 64], [41, 48]),   # Fmaj7
    ([50, 53, 57, 60], [38, 45]),   # Dm7
    ([55, 58, 62, 65], [43, 50]),   # Gm7
    ([48, 52, 55, 58], [36, 43]),   # C7
    ([53, 57, 60, 64], [41, 48]),   # Fmaj7
    ([48, 52, 55, 58], [36, 40]),   # C7, back to the top
]
# The vibraphone's tune: (bar, beat, beats long, note).
MELODY = [
    (0, 1, 2, 72), (0, 3, 1, 69), (1, 0, 3, 74), (2, 1, 2, 70), (2, 3, 1, 74), (3, 0, 3, 72),
    (4, 1, 2, 76), (4, 3, 1, 72), (5, 0, 3, 70), (6, 1, 2, 69), (6, 3, 1, 72), (7, 0, 4, 74),
    (8, 1, 2, 77), (8, 3, 1, 74), (9, 0, 3, 72), (10, 1, 2, 69), (10, 3, 1, 72), (11, 0, 3, 74),
    (12, 1, 2, 70), (12, 3, 1, 74), (13, 0, 3, 76), (14, 0, 4, 77), (15, 1, 2, 72),
]


def lobby_midi():
    """The lobby's music as a standard MIDI file: electric piano, vibraphone, upright bass and
    brushes, sixteen bars that lead back into their first."""
    events = [stock.tempo_event(TEMPO_US)]
    for channel, program, volume in ((PIANO, 4, 78), (VIBES, 11, 92), (BASS, 32, 100)):
        events.append((0, 0, bytes([0xC0 | channel, program])))
        events.append((0, 0, bytes([0xB0 | channel, 7, volume])))
        events.append((0, 0, bytes([0xB0 | channel, 91, 48])))  # some room
    events.append((0, 0, bytes([0xB0 | DRUMS, 7, 70])))
    piano, bass, drums = [], [], []
    for b, (chord, line) in enumerate(BARS):
        bar = b * 4
        # The piano lays the chord on one and again on the "and" of two, softly.
        for at, length in ((0, 3), (3, 5)):
            for k, midi in enumerate(chord):
                piano.append((bar * 2 + at, length, midi))
        for k, midi in enumerate(line):
            bass.append((bar + 2 * k, 2, midi))
        for beat in range(4):
            drums.append((bar + beat, 1, 51 if beat % 2 == 0 else 44))  # ride, then a soft pedal hat
    events += stock.note_events(PIANO, piano, 52, BEAT // 2)
    events += stock.note_events(BASS, bass, 84, BEAT)
    events += stock.note_events(DRUMS, drums, 34, BEAT)
    tune = [(b * 4 + beat, beats, midi) for b, beat, beats, midi in MELODY]
    events += stock.note_events(VIBES, tune, 76, BEAT)
    return stock.midi_file(events, TICKS)


# ----------------------------------------------------------------------------- main

# File name, what it is and how it is written.
SOUNDS = [
    ("click2.wav", lambda: stock.pcm_wave(second_click(), RATE, 1)),
    ("greeting.wav", lambda: stock.pcm_wave(greeting(), CHIME_RATE, 1)),
    ("startscreen.wav", lambda: stock.pcm_wave(start_screen_loop(), RATE, 1)),
    ("ambience.wav", lambda: stock.pcm_wave(ambience(), RATE, 1)),
    ("lobby.mid", lobby_midi),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", help="folder to write the sounds into")
    parser.add_argument("--list", action="store_true", help="print the names written and stop")
    args = parser.parse_args()
    if args.list:
        print(" ".join(name for name, _ in SOUNDS))
        return 0
    if not args.out:
        parser.error("--out is required")
    os.makedirs(args.out, exist_ok=True)
    for name, make in SOUNDS:
        stock.write(os.path.join(args.out, name), make())
    return 0


if __name__ == "__main__":
    sys.exit(main())
