#!/usr/bin/python3
"""The spoken names of the puzzle pictures: content/audio/voice/puzzle/<Name>.ogg.

A child who cannot read yet hears what the finished picture shows: the game says the name a
moment after the win sound. Same voice and recipe as tools/audio/gen_voice.py (espeak-ng
en-us+f3 -> sox trim, 22.05 kHz mono, -1 dB, 5 ms fades -> Vorbis), names from
tools/puzzle/pictures.py.

Usage: tools/puzzle/gen_voice.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "audio"))
sys.path.insert(0, HERE)

import audiolib as A  # noqa: E402
from pictures import PICTURES  # noqa: E402

VOICE = ["-v", "en-us+f3", "-s", "130", "-p", "55", "-a", "120"]
OUT = os.path.join(HERE, "..", "..", "content", "audio", "voice", "puzzle")


def main():
    A.need("espeak-ng", "sox")
    os.makedirs(OUT, exist_ok=True)
    wanted = {name + ".ogg" for name, _, _, _ in PICTURES}
    for f in os.listdir(OUT):
        if f.endswith(".ogg") and f not in wanted:
            os.remove(os.path.join(OUT, f))
    for name, _, _, _ in PICTURES:
        A.speak(name, os.path.join(OUT, name + ".ogg"), VOICE)
    print("puzzle names: %d clips in %s" % (len(PICTURES), os.path.normpath(OUT)))


if __name__ == "__main__":
    main()
