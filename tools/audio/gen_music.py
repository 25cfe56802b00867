#!/usr/bin/python3
"""Background music: a gentle, cheerful 16-bar tune in C major that loops.

The tune is written here as note lists and turned into a Standard MIDI File by
hand (no MIDI library needed), rendered with timidity through the FluidR3 GM
soundfont and encoded with sox.

Seamless loop: the piece is rendered three times in a row and exactly the
middle pass is kept. Its first samples already carry the ringing tails of the
pass before, which are the very tails a player needs after jumping from the
end back to the start, so the loop point has no click and no gap. 100 BPM at
420 ticks per beat is exactly 63 samples per tick at 44.1 kHz, so every bar
starts on a whole sample and one pass is exactly 16 bars long.

Usage: tools/audio/gen_music.py [--keep-midi PATH]
"""
import argparse
import os
import struct

import audiolib as A

BPM = 100
PPQ = 420
RATE = 44100
BARS = 16
BEATS_PER_BAR = 4
SAMPLES_PER_BEAT = RATE * 60 // BPM  # 26460
PASS_SAMPLES = SAMPLES_PER_BEAT * BEATS_PER_BAR * BARS
SOUNDFONT_CFG = "/etc/timidity/fluidr3_gm.cfg"

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi_note(name):
    semis = NOTE[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        semis += 1
        rest = rest[1:]
    elif rest[0] == "b":
        semis -= 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + semis


# --- the tune --------------------------------------------------------------
# Melody per bar as (note, beats); "r" is a rest. Every bar adds up to 4 beats.
MELODY = [
    [("E5", 1), ("G5", 1), ("A5", .5), ("G5", .5), ("E5", 1)],
    [("C5", 1), ("E5", 1), ("D5", 2)],
    [("F5", 1), ("A5", 1), ("G5", .5), ("F5", .5), ("E5", 1)],
    [("D5", 1), ("E5", .5), ("F5", .5), ("G5", 2)],
    [("E5", 1), ("G5", 1), ("C6", 1), ("B5", .5), ("A5", .5)],
    [("A5", 1), ("G5", 1), ("E5", 2)],
    [("F5", 1), ("E5", 1), ("D5", 1), ("B4", 1)],
    [("C5", 3), ("r", 1)],
    [("A5", 1), ("A5", .5), ("G5", .5), ("F5", 1), ("A5", 1)],
    [("G5", 1), ("G5", .5), ("F5", .5), ("E5", 1), ("G5", 1)],
    [("E5", 1), ("G5", 1), ("B5", 1), ("G5", 1)],
    [("A5", 2), ("E5", 2)],
    [("F5", 1), ("G5", 1), ("A5", 1), ("C6", 1)],
    [("B5", 1), ("A5", 1), ("G5", 1), ("D5", 1)],
    [("E5", 1), ("D5", 1), ("C5", 1), ("E5", 1)],
    [("D5", 1), ("F5", .5), ("E5", .5), ("D5", 1), ("G4", 1)],
]

# Chords per half bar: (bass root, triad notes).
CHORDS = {
    "C": ("C3", ["C4", "E4", "G4"]), "Am": ("A2", ["A3", "C4", "E4"]),
    "F": ("F2", ["F3", "A3", "C4"]), "G": ("G2", ["G3", "B3", "D4"]),
    "Dm": ("D3", ["D4", "F4", "A4"]), "Em": ("E3", ["E4", "G4", "B4"]),
    "G7": ("G2", ["G3", "B3", "F4"]),
}
HARMONY = [
    ("C", "C"), ("Am", "Am"), ("F", "F"), ("G", "G"), ("C", "C"), ("Am", "Am"), ("Dm", "G"), ("C", "C"),
    ("F", "F"), ("G", "G"), ("Em", "Em"), ("Am", "Am"), ("F", "F"), ("G", "G"), ("C", "C"), ("G7", "G7"),
]
FIFTH = {"C3": "G2", "A2": "E2", "F2": "C3", "G2": "D3", "D3": "A2", "E3": "B2"}

# channel, GM program (0-based), volume, reverb, chorus, pan
PARTS = {
    "melody": (0, 12, 96, 48, 10, 64),   # marimba
    "flute": (1, 73, 52, 60, 20, 58),    # soft flute doubling the melody in the B half
    "chords": (2, 24, 74, 52, 30, 76),   # nylon guitar on the off-beats
    "bass": (3, 32, 78, 30, 0, 64),      # acoustic bass
    "shaker": (9, 0, 110, 40, 0, 70),    # GM drum channel
}
MARACAS = 70


def beats(b):
    return int(round(b * PPQ))


def build_events(passes):
    """Returns {channel: [(tick, kind, data...)]} for `passes` back-to-back passes."""
    ev = {ch: [] for ch, *_ in PARTS.values()}
    bar_ticks = beats(BEATS_PER_BAR)

    def note(ch, start, length, pitch, vel):
        ev[ch].append((start, 1, pitch, vel))
        ev[ch].append((start + length, 0, pitch, 0))

    for p in range(passes):
        base = p * BARS * bar_ticks
        for bar in range(BARS):
            t0 = base + bar * bar_ticks
            # melody: slightly detached so the marimba notes stay distinct
            t = t0
            for name, b in MELODY[bar]:
                if name != "r":
                    accent = 100 if (t - t0) % beats(2) == 0 else 88
                    note(PARTS["melody"][0], t, beats(b) - 20, midi_note(name), accent)
                    if bar >= 8:
                        note(PARTS["flute"][0], t, beats(b) - 10, midi_note(name), 70)
                t += beats(b)
            assert t - t0 == bar_ticks, "bar %d does not add up to 4 beats" % (bar + 1)
            for half in range(2):
                root, triad = CHORDS[HARMONY[bar][half]]
                th = t0 + half * beats(2)
                # bass: root on the strong beat, fifth on the weak one
                note(PARTS["bass"][0], th, beats(1) - 30, midi_note(root), 92)
                note(PARTS["bass"][0], th + beats(1), beats(1) - 60, midi_note(FIFTH[root]), 70)
                # chords on the off-beat (beats 2 and 4), softly
                for n in triad:
                    note(PARTS["chords"][0], th + beats(1), beats(1) - 40, midi_note(n), 58)
            # shaker on every eighth, accents on the off-beats
            for e in range(8):
                vel = 96 if e % 2 else 70
                note(9, t0 + beats(.5) * e, beats(.25), MARACAS, vel)
    return ev


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, (n & 0x7F) | 0x80)
        n >>= 7
    return bytes(out)


def track(chunks):
    data = b"".join(chunks) + b"\x00\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def write_midi(path, passes):
    tempo_us = 60_000_000 // BPM
    head = [
        b"\x00\xff\x51\x03" + tempo_us.to_bytes(3, "big"),
        b"\x00\xff\x58\x04\x04\x02\x18\x08",  # 4/4
        b"\x00\xff\x59\x02\x00\x00",          # C major
    ]
    tracks = [track(head)]
    events = build_events(passes)
    for name, (ch, prog, vol, rev, cho, pan) in PARTS.items():
        if ch not in events:
            continue
        setup = [b"\x00" + bytes([0xC0 | ch, prog])] if ch != 9 else []
        for cc, val in ((7, vol), (91, rev), (93, cho), (10, pan)):
            setup.append(b"\x00" + bytes([0xB0 | ch, cc, val]))
        # note-offs before note-ons at the same tick, so repeated notes re-strike
        evs = sorted(events.pop(ch), key=lambda e: (e[0], e[1]))
        last = 0
        body = []
        for tick, on, pitch, vel in evs:
            body.append(vlq(tick - last) + bytes([(0x90 if on else 0x80) | ch, pitch, vel if on else 0]))
            last = tick
        tracks.append(track(setup + body))
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ))
        for t in tracks:
            f.write(t)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--keep-midi", help="also write the one-pass MIDI file here")
    args = ap.parse_args()
    A.need("timidity", "sox", "soxi")
    if not os.path.exists(SOUNDFONT_CFG):
        raise SystemExit("missing %s (apt-get install timidity fluid-soundfont-gm)" % SOUNDFONT_CFG)
    dst = os.path.join(A.AUDIO_OUT, "music", "bg_music.ogg")
    with A.tmpdir() as tmp:
        # Debian's FluidR3 config pins every instrument with "pan=0", which this
        # timidity adds on top of the channel's pan, so a centred channel comes
        # out hard right. Without it the MIDI pan values mean what they say.
        cfg = os.path.join(tmp, "fluidr3.cfg")
        with open(SOUNDFONT_CFG) as src, open(cfg, "w") as out:
            out.write(src.read().replace(" pan=0", ""))
        mid = os.path.join(tmp, "three.mid")
        write_midi(mid, 3)
        if args.keep_midi:
            write_midi(args.keep_midi, 1)
        wav = os.path.join(tmp, "three.wav")
        A.run(["timidity", "-c", cfg, "-Ow", "-s", str(RATE), "--output-stereo",
               "--output-16bit", "-o", wav, mid])
        loop = os.path.join(tmp, "loop.wav")
        A.run(["sox", wav, loop, "trim", "%ds" % PASS_SAMPLES, "%ds" % PASS_SAMPLES])
        got = int(A.run(["soxi", "-s", loop]).strip())
        if got != PASS_SAMPLES:
            raise SystemExit("loop came out %d samples, expected %d" % (got, PASS_SAMPLES))
        # -6 dBFS peak keeps the music well under speech and effects. Vorbis quality -1
        # (about 38 kbit/s stereo) is enough for a soft tune played quietly under speech on a
        # phone's speaker, and the page's first screen waits for it: quality 3 was 112 kbit/s.
        A.to_ogg(loop, dst, quality="-1", effects=["norm", "-6"])
    print("music: %s %.2f s (%d bars at %d BPM) %d bytes" % (
        os.path.relpath(dst, A.REPO), A.duration(dst), BARS, BPM, os.path.getsize(dst)))


if __name__ == "__main__":
    main()
