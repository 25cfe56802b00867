#!/usr/bin/python3
"""The printed AR card sheet: every page fits A4 with its words as real text, and each marker is
found by the detector at the size the grown-ups' page promises."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "ar"))

import cv2  # noqa: E402
import numpy as np  # noqa: E402

import gen_cards as G  # noqa: E402
from cards import CARDS, SCENES  # noqa: E402

SHEET = os.path.join(ROOT, "docs", "ar-cards.pdf")
A4_POINTS = (595.28, 841.89)


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class Layout(unittest.TestCase):
    def test_every_page_keeps_its_words_and_cards_inside_the_printable_area(self):
        for scene in SCENES:
            with self.subTest(scene=scene):
                page = G.layout(scene)  # refuses a page that does not fit
                texts = [what for kind, what, _ in page.items if kind == "text"]
                self.assertIn("cut along the dotted lines", " ".join(texts))
                cards = [box for kind, _, box in page.items if kind == "card"]
                self.assertEqual(len(cards), len([c for c in CARDS if c["scene"] == scene]))
                for i, a in enumerate(cards):
                    for b in cards[i + 1:]:
                        self.assertFalse(overlaps(a, b), (a, b))
                for kind, what, (x, y, w, h) in page.items:
                    self.assertGreaterEqual(x, G.PRINTABLE_MM - 0.01, what)
                    self.assertLessEqual(x + w, G.PAGE_MM[0] - G.PRINTABLE_MM + 0.01, what)
                    self.assertGreaterEqual(y, G.PRINTABLE_MM - 0.01, what)
                    self.assertLessEqual(y + h, G.PAGE_MM[1] - G.PRINTABLE_MM + 0.01, what)
                    if kind == "marker":
                        self.assertAlmostEqual(w, 66.0, places=3)
                        self.assertAlmostEqual(h, 66.0, places=3)

    def test_a_note_too_long_for_one_line_is_wrapped_within_the_width(self):
        import cairo
        ctx = cairo.Context(cairo.RecordingSurface(cairo.CONTENT_COLOR_ALPHA, None))
        G.set_font(ctx, G.NOTE_MM, False)
        width = G.PAGE_MM[0] - 2 * G.TEXT_MARGIN_MM
        lines = G.wrap(ctx, G.NOTE * 2, width)
        self.assertGreater(len(lines), 1)
        self.assertEqual(" ".join(lines), " ".join((G.NOTE * 2).split()))
        for line in lines:
            self.assertLessEqual(ctx.text_extents(line).x_advance, width)

    def test_printed_markers_are_found_with_their_ids_at_six_point_six_centimetres(self):
        dpi = 150
        for scene in SCENES:
            with self.subTest(scene=scene):
                gray = cv2.cvtColor(np.asarray(G.render_page(scene, dpi)), cv2.COLOR_RGB2GRAY)
                corners, ids, _ = cv2.aruco.detectMarkers(gray, G.DICT)
                self.assertIsNotNone(ids)
                want = sorted(c["marker"] for c in CARDS if c["scene"] == scene)
                self.assertEqual(sorted(int(i) for i in ids.flatten()), want)
                for quad in corners:
                    q = quad.reshape(4, 2)
                    side = np.mean([np.linalg.norm(q[k] - q[(k + 1) % 4]) for k in range(4)])
                    self.assertAlmostEqual(side / dpi * 2.54, 6.6, delta=0.05)


class CommittedSheet(unittest.TestCase):
    """docs/ar-cards.pdf as shipped: written by the tool, three A4 pages of text and drawings."""

    @classmethod
    def setUpClass(cls):
        with open(SHEET, "rb") as f:
            cls.pdf = f.read()

    def test_three_a4_pages(self):
        boxes = re.findall(rb"/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]", self.pdf)
        self.assertEqual(len(boxes), len(SCENES))
        for w, h in boxes:
            self.assertAlmostEqual(float(w), A4_POINTS[0], delta=0.5)
            self.assertAlmostEqual(float(h), A4_POINTS[1], delta=0.5)

    def test_words_are_text_in_an_embedded_font_and_pictures_are_only_the_small_ones(self):
        self.assertRegex(self.pdf, rb"/FontFile2?")
        self.assertIn(b"Andika", self.pdf)
        widths = [int(w) for w in re.findall(rb"/Subtype\s*/Image.*?/Width\s+(\d+)", self.pdf, re.S)]
        self.assertTrue(widths)
        self.assertLess(max(widths), 600, "a picture as wide as a page: the page was printed as one picture")

    @unittest.skipUnless(shutil.which("pdftotext"), "pdftotext (poppler-utils) is not installed")
    def test_the_note_reads_back_from_every_page(self):
        text = subprocess.run(["pdftotext", SHEET, "-"], capture_output=True, text=True, check=True).stdout
        flat = " ".join(text.split())
        self.assertEqual(flat.count("cut along the dotted lines"), len(SCENES))
        for card in CARDS:
            self.assertIn(card["label"], flat)

    def test_it_is_what_the_tool_writes_now(self):
        # Pages drawn again from the tool have the same content streams (the dates differ).
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "cards.pdf")
            G.write_pdf(path)
            with open(path, "rb") as f:
                fresh = f.read()
        self.assertEqual(streams(fresh), streams(self.pdf), "docs/ar-cards.pdf is stale: run tools/ar/gen_cards.py")


def streams(pdf):
    out = []
    for m in re.finditer(rb"stream\r?\n(.*?)\r?\nendstream", pdf, re.S):
        data = m.group(1)
        try:
            data = zlib.decompress(data)
        except zlib.error:
            pass
        out.append(data)
    return out


if __name__ == "__main__":
    unittest.main()
