#!/usr/bin/python3
"""Short sound effects built from sox synth tones.

Each effect is a little score: notes with a start time, a pitch (or a sweep),
a length, a wave shape and a level. Every note is rendered by `sox -n synth`
with a bell-like decay, the notes are mixed, given a touch of room reverb,
normalised to a per-effect peak and encoded to Vorbis.

Usage: tools/audio/gen_sfx.py [NAME ...]
"""
import os
import sys

import audiolib as A

RATE = "44100"  # effects keep their sparkle above 5 kHz, so they get the full rate
RING = 1.8


def hz(name):
    """Note name like "C5" or "F#4" -> frequency (A4 = 440 Hz)."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + (octave - 4) * 12) / 12.0)


def N(start, pitch, dur, wave="sine", gain=0.0, bell=True, bright=0.25):
    """One note. pitch: note name, frequency, or (from, to) sweep."""
    return dict(start=start, pitch=pitch, dur=dur, wave=wave, gain=gain, bell=bell, bright=bright)


def _freq_arg(pitch):
    if isinstance(pitch, tuple):
        a, b = (hz(p) if isinstance(p, str) else p for p in pitch)
        return "%.2f-%.2f" % (a, b), a
    f = hz(pitch) if isinstance(pitch, str) else float(pitch)
    return "%.2f" % f, f


def render_note(n, path, tmp, idx):
    freq, f0 = _freq_arg(n["pitch"])
    dur = n["dur"]
    if n["bell"]:
        # sox's log fade falls about 6 dB per tenth of the fade length; ringing
        # the note for longer than its nominal length lets it sing out.
        dur *= RING
    # Log fade over almost the whole note reads as a struck bell; without it a
    # short attack/release keeps sustained notes soft at the edges.
    if n["bell"]:
        env = ["fade", "l", "0.004", "%.3f" % dur, "%.3f" % (dur - 0.004)]
    else:
        env = ["fade", "h", "0.01", "%.3f" % dur, "%.3f" % min(0.08, dur / 2)]
    base = os.path.join(tmp, "b%d.wav" % idx)
    A.run(["sox", "-n", "-r", RATE, "-c", "1", base, "synth", "%.3f" % dur, n["wave"], freq,
           "gain", "%.1f" % n["gain"]] + env)
    parts = [base]
    if n["bright"] > 0 and not isinstance(n["pitch"], tuple) and f0 * 2 < 10000:
        # an octave partial, quieter and shorter, gives the chime its shine
        over = os.path.join(tmp, "o%d.wav" % idx)
        A.run(["sox", "-n", "-r", RATE, "-c", "1", over, "synth", "%.3f" % (dur * 0.6), "sine",
               "%.2f" % (f0 * 2), "gain", "%.1f" % n["gain"], "vol", "%.2f" % n["bright"],
               "fade", "l", "0.003", "%.3f" % (dur * 0.6), "%.3f" % (dur * 0.6 - 0.003), "pad", "0", "%.3f" % (dur * 0.4)])
        parts.append(over)
    if len(parts) == 1:
        os.rename(base, path)
    else:
        A.run(["sox", "-m"] + sum([["-v", "1"] + [p] for p in parts], []) + [path])


def render(name, notes, peak_db=-3.0, post=(), reverb=True, dst=None):
    """Renders one effect to dst (default content/audio/sfx/<name>.ogg); returns the path."""
    dst = dst or os.path.join(A.AUDIO_OUT, "sfx", name + ".ogg")
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    with A.tmpdir() as tmp:
        placed = []
        for i, n in enumerate(notes):
            raw = os.path.join(tmp, "n%d.wav" % i)
            render_note(n, raw, tmp, i)
            pad = os.path.join(tmp, "p%d.wav" % i)
            A.run(["sox", raw, pad, "pad", "%.3f" % n["start"], "0"])
            placed.append(pad)
        mixed = os.path.join(tmp, "mix.wav")
        if len(placed) == 1:
            os.rename(placed[0], mixed)
        else:
            A.run(["sox", "-m"] + sum([["-v", "1", p] for p in placed], []) + [mixed])
        fx = list(post)
        if reverb:
            # small, dry room: keeps the tones from sounding like a test signal
            fx += ["reverb", "18", "50", "30", "100", "0", "0"]
        shaped = os.path.join(tmp, "shaped.wav")
        A.run(["sox", mixed, shaped] + fx + ["channels", "1", "reverse", "silence", "1", "0.002", "0.05%", "reverse"])
        A.to_ogg(shaped, dst, effects=["norm", "%.1f" % peak_db, "fade", "t", "0.002", "-0", "0.02"])
    return dst


def effects():
    C = {}
    # Bright two-note chime for finishing one stroke; kept short so it never
    # overlaps the next stroke's guide for long.
    C["path_complete"] = (
        [N(0.00, "E6", 0.35, gain=-2), N(0.07, "B6", 0.45, gain=-1)], -4.0, [])
    # Happy fanfare: rising C-major arpeggio, then a held chord with a top sparkle.
    arp = ["C5", "E5", "G5", "C6"]
    win = [N(0.11 * i, p, 0.40, "triangle", gain=-1, bright=0.3) for i, p in enumerate(arp)]
    chord_t = 0.50
    win += [N(chord_t, p, 1.00, "triangle", gain=-4, bright=0.2) for p in ["C5", "E5", "G5"]]
    win += [N(chord_t, "C6", 1.00, "sine", gain=-1, bright=0.4), N(chord_t + 0.12, "E6", 0.7, gain=-6),
            N(chord_t + 0.22, "G6", 0.6, gain=-8)]
    C["win"] = (win, -2.0, [])
    # Soft tap: a very short low-mid sine blip, quiet.
    C["click"] = ([N(0.0, (1100, 700), 0.045, bright=0)], -12.0, ["lowpass", "3000"])
    # Rising major third + fifth: "ding-ding!".
    C["correct"] = ([N(0.0, "C6", 0.30, gain=-1), N(0.10, "E6", 0.30, gain=-1), N(0.20, "G6", 0.55)], -3.0, [])
    # Gentle low "uh-oh": two soft triangle notes, the second a little lower and
    # drooping, rounded off with a low-pass so nothing is harsh.
    C["wrong"] = ([N(0.0, "E4", 0.20, "triangle", bell=False, bright=0),
                   N(0.24, ("C4", "A3"), 0.36, "triangle", bell=False, bright=0)],
                  -6.0, ["lowpass", "1400"])
    # Card flip: short falling sine swish.
    C["card_flip"] = ([N(0.0, (1400, 520), 0.13, bell=False, bright=0)], -8.0, ["lowpass", "4000"])
    # Pair found: quick sparkle up an arpeggio.
    C["match"] = ([N(0.0, "E6", 0.25, gain=-2), N(0.07, "G6", 0.25, gain=-2), N(0.14, "C7", 0.45)], -3.0, [])
    # Wrong pair: two soft low square notes going down, filtered round.
    C["mismatch"] = ([N(0.0, "A3", 0.16, "square", gain=-8, bell=False, bright=0),
                      N(0.19, "F3", 0.26, "square", gain=-8, bell=False, bright=0)],
                     -8.0, ["lowpass", "900"])
    # Whole level won: longer fanfare, two arpeggios then a big chord.
    lw = [N(0.09 * i, p, 0.35, "triangle", gain=-2, bright=0.3) for i, p in enumerate(["C5", "E5", "G5"])]
    lw += [N(0.30 + 0.09 * i, p, 0.35, "triangle", gain=-2, bright=0.3) for i, p in enumerate(["D5", "F5", "A5"])]
    t = 0.62
    lw += [N(t + 0.09 * i, p, 0.35, "triangle", gain=-2, bright=0.3) for i, p in enumerate(["E5", "G5", "B5"])]
    t = 0.95
    lw += [N(t, p, 1.2, "triangle", gain=-4, bright=0.2) for p in ["C5", "E5", "G5"]]
    lw += [N(t, "C6", 1.2, gain=-1, bright=0.4), N(t + 0.1, "E6", 0.9, gain=-6), N(t + 0.2, "G6", 0.8, gain=-7),
           N(t + 0.3, "C7", 0.7, gain=-9)]
    C["level_won"] = (lw, -2.0, [])
    return C


def main():
    A.need("sox", "soxi")
    table = effects()
    wanted = sys.argv[1:] or list(table)
    for name in wanted:
        if name not in table:
            sys.exit("unknown effect %s (have: %s)" % (name, ", ".join(table)))
        notes, peak, post = table[name]
        dst = render(name, notes, peak, post)
        print("sfx: %-14s %.2f s %6d bytes" % (name, A.duration(dst), os.path.getsize(dst)))


if __name__ == "__main__":
    main()
