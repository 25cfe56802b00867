#!/usr/bin/python3
"""The puzzle pictures' content check: it finds a piece that looks the same turned, and every
committed level picture passes it."""
import os
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "puzzle"))

from PIL import Image, ImageDraw  # noqa: E402

import gen_pictures as G  # noqa: E402
from pictures import PICTURES, SQUARE, WIDE  # noqa: E402


class PieceCheck(unittest.TestCase):
    def test_a_plain_corner_is_found_and_a_marked_one_passes(self):
        # A wall with a little vertical shading, and a big arrow pointing up in every piece but
        # the top right one.
        img = Image.new("RGB", SQUARE, "#FFE8D2")
        d = ImageDraw.Draw(img)
        for y in range(SQUARE[1]):
            d.line([(0, y), (SQUARE[0], y)], fill=(255, 232 - y // 60, 210 - y // 60))
        for r in range(3):
            for c in range(3):
                if (r, c) == (0, 2):
                    continue
                x, y = c * 240, r * 240
                d.polygon([(x + 120, y + 20), (x + 220, y + 130), (x + 150, y + 130), (x + 150, y + 220),
                           (x + 90, y + 220), (x + 90, y + 130), (x + 20, y + 130)], fill="#2F8FE0")
        problems = G.check_picture("Test", img, SQUARE)
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("row 1, column 3", problems[0])

    def test_a_wide_picture_is_cut_in_two_rows_of_three(self):
        self.assertEqual(len(G.turn_differences(Image.new("RGB", WIDE, "white"), WIDE)), 6)
        self.assertTrue(G.check_picture("Wrong size", Image.new("RGB", (10, 10)), WIDE))

    def test_every_committed_level_picture_shows_which_way_is_up(self):
        problems = []
        for name, _, _, size in PICTURES:
            with Image.open(os.path.join(ROOT, "content", "puzzle", name + ".png")) as img:
                problems += G.check_picture(name, img, size)
        self.assertEqual(problems, [])


if __name__ == "__main__":
    unittest.main()
