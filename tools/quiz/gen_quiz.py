#!/usr/bin/python3
"""Quiz content: data files, question pictures and spoken clips for the four quiz scenes.

Writes, for each set (english, hindi, numbers, rhymes):
    content/quiz/<set>.json                     games -> levels -> questions (GameManager data file)
    content/quiz/pictures/<set>/<id>.png        the question's picture (Noto Color Emoji on a tile)
    content/quiz/audio/<set>/<id>.ogg           the question read aloud (espeak-ng, sox)
    content/quiz/audio/<set>/answers/<a>.ogg    each answer said on its own (read after the question
                                                and again when its button is pressed)
The questions themselves are in quizdata.py. Each set's picture and clip folders are rebuilt from
scratch, so a renamed question leaves nothing stale behind. Reruns write identical bytes.

Usage: tools/quiz/gen_quiz.py [--only SET ...] [--no-audio] [--sheet DIR]
"""
import argparse
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "art"))
sys.path.insert(0, os.path.join(HERE, "..", "audio"))

from PIL import Image, ImageDraw  # noqa: E402

import artlib as L  # noqa: E402
import audiolib as A  # noqa: E402
import quizdata as Q  # noqa: E402

OUT = os.path.join(L.CONTENT, "quiz")


# ------------------------------------------------------------------------------------- pictures
_NOTDEF = None


def emoji(ch, scale):
    """One Noto emoji cropped to its ink and scaled. Pillow hands the colour bitmap back with
    premultiplied colours; it is read (and scaled) as such, or every edge gets a dark fringe."""
    global _NOTDEF
    f = L.font(L.EMOJI_FONT, L.EMOJI_SIZE)

    def raw(c):
        im = Image.new("RGBA", (200, 200), (0, 0, 0, 0))
        ImageDraw.Draw(im).text((20, 20), c, font=f, embedded_color=True)
        return im

    if _NOTDEF is None:
        _NOTDEF = raw("\U0010FFFD").tobytes()
    im = raw(ch)
    if im.tobytes() == _NOTDEF or im.getbbox() is None:
        raise SystemExit("emoji %r is not in %s" % (ch, L.EMOJI_FONT))
    pm = Image.frombytes("RGBa", im.size, im.tobytes())
    pm = pm.crop(pm.getbbox())
    if abs(scale - 1) > 1e-3:
        pm = pm.resize((max(1, round(pm.width * scale)), max(1, round(pm.height * scale))), Image.LANCZOS)
    return pm.convert("RGBA")


def tile(w, h, pastel):
    """A soft pastel rounded tile with a white rim and a faint shadow, like the card faces."""
    b = L.Big(w, h)
    b.rrect([6, 4, w - 6, h - 10], 40, fill="#FFFFFF")
    b.rrect([16, 14, w - 16, h - 20], 30, fill=pastel)
    return L.with_shadow(b.result(), blur=5, offset=(0, 4), opacity=0.25)


def darkened(im):
    """The emoji with its white and pale parts (a sheep's wool) turned a soft black; darker parts
    (face, legs) keep their colour, so it still reads as the same animal."""
    px = im.load()
    for y in range(im.height):
        for x in range(im.width):
            r, g, b, a = px[x, y]
            light = (r + g + b) / 3
            if a and light > 150 and max(r, g, b) - min(r, g, b) < 60:
                k = (light - 150) / 105  # 0 at the edge of the wool, 1 at pure white
                v = int(70 - 30 * k)
                px[x, y] = (v, v, v + 8, a)
    return im


def picture(design, index):
    kind = design[0]
    pastel = L.PASTELS[index % len(L.PASTELS)]
    if kind == "dark":
        img = tile(400, 400, pastel)
        L.paste_center(img, darkened(emoji(design[1], 2.0)), 200, 196)
        return img
    if kind == "on":
        # Drops on a leaf: the big emoji, and the small one twice over its upper half.
        img = tile(400, 400, pastel)
        L.paste_center(img, emoji(design[1], 2.0), 200, 200)
        L.paste_center(img, emoji(design[2], 0.55), 168, 150)
        L.paste_center(img, emoji(design[2], 0.4), 240, 205)
        return img
    if kind == "one":
        emos = design[1:]
        if len(emos) == 1:
            img = tile(400, 400, pastel)
            e = emoji(emos[0], 2.0)
            L.paste_center(img, e, 200, 196)
            return img
        img = tile(560, 400, pastel)
        es = [emoji(c, 1.6) for c in emos]
        gap = 30
        total = sum(e.width for e in es) + gap * (len(es) - 1)
        x = (560 - total) / 2
        for e in es:
            L.paste_center(img, e, x + e.width / 2, 196)
            x += e.width + gap
        return img
    if kind == "count":
        ch, n = design[1], design[2]
        per_row = n if n <= 5 else (n + 1) // 2
        rows = 1 if n <= 5 else 2
        w, h = 640, 400
        img = tile(w, h, pastel)
        cell = min((w - 60) / per_row, (h - 70) / rows)
        e = emoji(ch, min(1.5, (cell - 12) / 136))
        placed = 0
        for r in range(rows):
            k = min(per_row, n - placed)
            y = (h - 6) / 2 + (r - (rows - 1) / 2) * cell
            for c in range(k):
                x = w / 2 + (c - (k - 1) / 2) * cell
                L.paste_center(img, e, x, y)
            placed += k
        return img
    if kind == "add":
        ch, a, b = design[1], design[2], design[3]
        w, h = 760, 400
        img = tile(w, h, pastel)
        plus_w = 120
        group_w = (w - 60 - plus_w) / 2

        def shape(n):
            cols = 1 if n == 1 else 2 if n <= 4 else 3
            return cols, (n + cols - 1) // cols

        # One size for both groups, so the picture compares the numbers fairly.
        cell = min(min(group_w / shape(n)[0], (h - 70) / shape(n)[1]) for n in (a, b))
        e = emoji(ch, min(1.5, (cell - 10) / 136))

        def group(n, cx):
            cols, rows = shape(n)
            for i in range(n):
                r, c = divmod(i, cols)
                k = min(cols, n - r * cols)
                x = cx + (c - (k - 1) / 2) * cell
                y = (h - 6) / 2 + (r - (rows - 1) / 2) * cell
                L.paste_center(img, e, x, y)

        group(a, 30 + group_w / 2)
        group(b, w - 30 - group_w / 2)
        plus = L.bubbly_text("+", L.ANDIKA_BOLD, plus_w, 110, "#F97316", "#C2410C")
        L.paste_center(img, plus, w / 2, (h - 6) / 2)
        return img
    raise ValueError("unknown picture kind %r" % (kind,))


# ------------------------------------------------------------------------------------- speech
def speak(text, voice, dst):
    A.speak(text, dst, voice, min_seconds=0.1)


def answer_stem(text):
    """A file name for an answer: lower-case letters and digits as they are, a capital as "_"
    and its small letter (A and a differ on case-blind file systems too), anything else as its
    code point."""
    out = []
    for c in text:
        if c.isascii() and (c.islower() or c.isdigit()):
            out.append(c)
        elif c.isascii() and c.isupper():
            out.append("_" + c.lower())
        elif c == " ":
            out.append("-")
        else:
            out.append("u%04x" % ord(c))
    return "".join(out)


# ------------------------------------------------------------------------------------- sets
def rel(path):
    return os.path.relpath(path, L.CONTENT).replace(os.sep, "/")


def generate(name, audio, sheet_dir):
    games, voice = Q.build(name)
    pic_dir = os.path.join(OUT, "pictures", name)
    clip_dir = os.path.join(OUT, "audio", name)
    shutil.rmtree(pic_dir, ignore_errors=True)
    if audio:
        shutil.rmtree(clip_dir, ignore_errors=True)
    seen = set()
    spoken = set()
    data = {"_": "Generated by tools/quiz/gen_quiz.py from tools/quiz/quizdata.py; do not edit by hand.",
            "games": []}
    pictures = []
    drawn = {}
    index = 0
    stats = []
    for g in games:
        levels = []
        for level in g["levels"]:
            questions = []
            for q in level:
                if q["id"] in seen:
                    raise SystemExit("%s: question id %s used twice" % (name, q["id"]))
                seen.add(q["id"])
                png = os.path.join(pic_dir, q.get("pic_id", q["id"]) + ".png")
                ogg = os.path.join(clip_dir, q["id"] + ".ogg")
                if png not in drawn:
                    L.save(picture(q["pic"], index), png)
                    drawn[png] = q["pic"]
                    pictures.append(png)
                    index += 1
                elif drawn[png] != q["pic"]:
                    raise SystemExit("%s: picture %s stands for two different pictures" % (name, png))
                if audio:
                    speak(q["say"], voice, ogg)
                opts = q["options"]
                # Every answer is heard as well as seen; one clip per distinct answer text.
                answer_clips = []
                for o in opts:
                    clip = os.path.join(clip_dir, "answers", answer_stem(o) + ".ogg")
                    if audio and clip not in spoken:
                        speak(o, voice, clip)  # espeak says a lone letter by its name
                        spoken.add(clip)
                    answer_clips.append(rel(clip))
                if not (0 <= q["correct"] < len(opts)) or len(set(opts)) != len(opts):
                    raise SystemExit("%s/%s: bad options %r" % (name, q["id"], opts))
                if len(opts) > 4:
                    raise SystemExit("%s/%s: more options than the scene's four buttons" % (name, q["id"]))
                questions.append({"questionText": q["text"], "questionAudio": rel(ogg), "questionImage": rel(png),
                                  "options": opts, "optionAudio": answer_clips, "correctOptionIndex": q["correct"]})
            if not 5 <= len(questions) <= 10:
                raise SystemExit("%s: a level of %s has %d questions" % (name, g["title"], len(questions)))
            levels.append({"questions": questions})
        data["games"].append({"_": g["title"], "category": g["category"], "gameType": g["gameType"],
                              "levels": levels})
        stats.append("%s: %d levels, %d questions" % (g["title"], len(levels),
                                                      sum(len(l["questions"]) for l in levels)))
    os.makedirs(OUT, exist_ok=True)
    text = json.dumps(data, indent=1, ensure_ascii=False) + "\n"
    path = os.path.join(OUT, name + ".json")
    if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    if sheet_dir:
        os.makedirs(sheet_dir, exist_ok=True)
        L.contact_sheet(pictures, 6, 220, os.path.join(sheet_dir, "quiz-%s.png" % name))
    print("quiz %s: %s" % (name, "; ".join(stats)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--only", nargs="*", choices=sorted(Q.SETS))
    ap.add_argument("--no-audio", action="store_true", help="leave the clips as they are")
    ap.add_argument("--sheet", help="also write contact sheets of the pictures to this folder")
    args = ap.parse_args()
    L.check_env()
    if not args.no_audio:
        A.need("espeak-ng", "sox", "soxi")
    for name in Q.SETS:
        if args.only and name not in args.only:
            continue
        generate(name, not args.no_audio, args.sheet)


if __name__ == "__main__":
    main()
