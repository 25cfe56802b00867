#!/usr/bin/python3
"""The page's cut-down fonts: every text the app writes comes out on the same pixels as with the
whole face (Devanagari's conjuncts, reph and marks included), nothing the app or a parent writes
loses its letter, and a face whose licence reserves its name no longer carries it."""
import io
import json
import os
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "web"))

from fontTools.ttLib import TTFont  # noqa: E402
from PIL import Image, ImageChops, ImageDraw, ImageFont  # noqa: E402

import fonts  # noqa: E402

FONTS = ROOT / "content" / "fonts"
LATIN = ["Andika-Regular.ttf", "Andika-Bold.ttf"]
DEVANAGARI = ["NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf", "Lohit-Devanagari.ttf"]

# What a parent may type as well as what the app writes: names with marks, money, quotes, and
# Hindi that leans on shaping (half forms, conjuncts, reph, nukta, matras before their letter).
TYPED_LATIN = ["Ānanya D'Souza – “Zoë” … ₹1,250.50 × 2 ± 1 · Łukasz Šimić", "0123456789 @#%&*()[]{}<>?!"]
TYPED_HINDI = ["क्षत्रिय श्री हिन्दी पढ़ें", "र्क द्ध ट्र प्र्य ज़्यादा कृष्ण", "अंक १२३४५६७८९० ₹५००। ॐ", "ि ्"]


def messages(lang):
    return [v for v in json.loads((ROOT / "content" / "messages" / f"{lang}.json").read_text()).values()
            if isinstance(v, str)]


def draw(raw, text, size):
    font = ImageFont.truetype(io.BytesIO(raw), size, layout_engine=ImageFont.Layout.RAQM)
    left, top, right, bottom = font.getbbox(text)
    im = Image.new("L", (max(1, right - left + 4), max(1, bottom - top + 4)))
    ImageDraw.Draw(im).text((2 - left, 2 - top), text, font=font, fill=255)
    return im


class Subsets(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        want = fonts.wanted()
        cls.whole = {n: (FONTS / n).read_bytes() for n in LATIN + DEVANAGARI}
        cls.cut = {n: fonts.subset_bytes(raw, want) for n, raw in cls.whole.items()}

    def test_every_text_draws_the_same_pixels_as_the_whole_face(self):
        cases = [(n, t) for n in LATIN for t in TYPED_LATIN + messages("en")]
        cases += [(n, t) for n in DEVANAGARI for t in TYPED_HINDI + messages("hi")]
        cases += [("Lohit-Devanagari.ttf", t) for t in TYPED_LATIN]  # the face for mixed lines
        for name, text in cases:
            for size in (17, 48):
                a, b = draw(self.whole[name], text, size), draw(self.cut[name], text, size)
                with self.subTest(face=name, text=text, size=size):
                    self.assertEqual(a.size, b.size)
                    self.assertIsNone(ImageChops.difference(a, b).getbbox())

    def test_nothing_the_whole_face_had_for_the_app_or_a_parent_is_lost(self):
        want = fonts.wanted()
        for name in self.whole:
            lost = (fonts.covered(self.whole[name]) & want) - fonts.covered(self.cut[name])
            with self.subTest(face=name):
                self.assertFalse(lost, ", ".join(f"U+{cp:04X}" for cp in sorted(lost)[:20]))
            self.assertLess(len(self.cut[name]), len(self.whole[name]), name)

    def test_a_letter_a_new_content_text_uses_is_kept(self):
        # Greek is none of the typed ranges: only the content's own texts bring it in.
        with tempfile.TemporaryDirectory() as tmp:
            Path(tmp, "quiz").mkdir()
            Path(tmp, "quiz", "q.json").write_text(json.dumps({"question": "Ω is omega", "bad": [1]}))
            Path(tmp, "broken.json").write_text("{not json")
            want = fonts.wanted(Path(tmp))
        self.assertIn(ord("Ω"), want)
        raw = self.whole["Andika-Regular.ttf"]
        self.assertIn(ord("Ω"), fonts.covered(raw))
        self.assertIn(ord("Ω"), fonts.covered(fonts.subset_bytes(raw, want)))
        self.assertNotIn(ord("Ω"), fonts.covered(self.cut["Andika-Regular.ttf"]))

    def test_reserved_names_leave_a_changed_face_and_its_licence_stays(self):
        for name in LATIN:
            whole, cut = (TTFont(io.BytesIO(r)) for r in (self.whole[name], self.cut[name]))
            self.assertEqual(fonts.reserved_names(whole), {"Andika", "SIL"})
            shown = [r.toUnicode() for r in cut["name"].names if r.nameID in (1, 3, 4, 6, 16, 17, 18, 21, 22)]
            self.assertTrue(shown)
            for text in shown:
                with self.subTest(face=name, name=text):
                    self.assertNotIn("Andika", text)
                    self.assertNotIn("SIL", text)
            for nid in (0, 13, 14):
                self.assertEqual(whole["name"].getDebugName(nid), cut["name"].getDebugName(nid), (name, nid))
        # A face that reserves nothing keeps its own name.
        noto = TTFont(io.BytesIO(self.cut["NotoSansDevanagari-Regular.ttf"]))
        self.assertEqual(noto["name"].getDebugName(1), "Noto Sans Devanagari")

    def test_the_same_face_gives_the_same_bytes(self):
        raw = self.whole["Andika-Bold.ttf"]
        self.assertEqual(fonts.subset_bytes(raw, fonts.wanted()), self.cut["Andika-Bold.ttf"])


if __name__ == "__main__":
    os.chdir(ROOT)
    unittest.main()
