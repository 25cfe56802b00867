"""Small helpers shared by the audio generators.

Everything shells out to sox / espeak-ng / timidity so the recipes stay readable
as command lines; Python only glues the steps together and keeps the outputs
byte-reproducible.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import zlib

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT_OUT = os.path.join(REPO, "content")
AUDIO_OUT = os.path.join(CONTENT_OUT, "audio")

# Vorbis quality 3 keeps speech and effects clear at roughly 40-50 kbit/s; the
# music uses a slightly higher setting (see gen_music.py).
VORBIS_QUALITY = "3"
SAMPLE_RATE = "22050"


def need(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        sys.exit("missing tools: %s (apt-get install espeak-ng sox libsox-fmt-base timidity fluid-soundfont-gm; see docs/content-tools.md)" % ", ".join(missing))


def run(cmd):
    if cmd[0] == "sox":
        # -R: repeatable mode; sox otherwise seeds its dither from the clock,
        # which changes the bytes of every clip on every run.
        cmd = ["sox", "-R"] + cmd[1:]
    res = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if res.returncode != 0:
        sys.exit("command failed (%d): %s\n%s" % (res.returncode, " ".join(cmd), res.stderr))
    return res.stdout


def tmpdir():
    return tempfile.TemporaryDirectory(prefix="slate-audio-")


# --- Ogg page CRC (polynomial 0x04C11DB7, not reflected, init 0) -------------
def _crc_table():
    table = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
        table.append(r & 0xFFFFFFFF)
    return table


_CRC = _crc_table()


def _ogg_crc(data):
    crc = 0
    for b in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ _CRC[((crc >> 24) & 0xFF) ^ b]
    return crc


def fix_ogg_serial(path, key):
    """sox seeds the Ogg stream serial from the clock, so every run would produce
    different bytes and a regenerate would touch every committed clip. Rewrite
    the serial to a value derived from the file's name and re-sign each page."""
    serial = zlib.crc32(key.encode("utf-8")) & 0x7FFFFFFF
    data = bytearray(open(path, "rb").read())
    pos = 0
    while pos < len(data):
        if data[pos:pos + 4] != b"OggS":
            raise ValueError("%s: not an Ogg page at byte %d" % (path, pos))
        nseg = data[pos + 26]
        body = sum(data[pos + 27:pos + 27 + nseg])
        end = pos + 27 + nseg + body
        data[pos + 14:pos + 18] = serial.to_bytes(4, "little")
        data[pos + 22:pos + 26] = b"\0\0\0\0"
        crc = _ogg_crc(data[pos:end])
        data[pos + 22:pos + 26] = crc.to_bytes(4, "little")
        pos = end
    with open(path, "wb") as f:
        f.write(data)


def to_ogg(src_wav, dst_ogg, quality=VORBIS_QUALITY, effects=()):
    """Encode a wav to Vorbis (optionally with extra sox effects) reproducibly."""
    os.makedirs(os.path.dirname(dst_ogg), exist_ok=True)
    run(["sox", src_wav, "-C", quality, dst_ogg] + list(effects))
    fix_ogg_serial(dst_ogg, os.path.relpath(dst_ogg, REPO))


def duration(path):
    return float(run(["soxi", "-D", path]).strip())


# Speech: trimming threshold low enough to keep soft onsets ("f" of "four", "h" of "hundred")
# and the natural decay of the last vowel; short fades so clips start and end without a click.
SPEECH_TRIM = ["silence", "1", "0.005", "0.15%", "reverse", "silence", "1", "0.005", "0.15%", "reverse"]
SPEECH_FADE = "0.005"


def speak(text, dst, voice, min_seconds=0.05):
    """espeak-ng -> mono SAMPLE_RATE, trimmed both ends, normalised to -1 dB, faded, as OGG."""
    with tmpdir() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        trimmed = os.path.join(tmp, "trim.wav")
        run(["espeak-ng"] + voice + ["-w", raw, text])
        run(["sox", raw, "-c", "1", "-r", SAMPLE_RATE, trimmed] + SPEECH_TRIM)
        if duration(trimmed) < min_seconds:
            raise SystemExit("clip for %r came out empty after trimming" % text)
        # fade needs a known length, so it runs on the trimmed file.
        to_ogg(trimmed, dst, effects=["norm", "-1", "fade", "t", SPEECH_FADE, "-0", SPEECH_FADE])

