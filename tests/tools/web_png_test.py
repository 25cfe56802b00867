#!/usr/bin/python3
"""The page's smaller pictures: fewer bytes, the very same pixels, and what cannot be made smaller
safely goes in as it was."""
import io
import os
import random
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "web"))

from PIL import Image, ImageDraw  # noqa: E402

import png  # noqa: E402


def encoded(im):
    out = io.BytesIO()
    im.save(out, "PNG")  # Pillow's quick settings, as our picture tools write them
    return out.getvalue()


def pixels(raw):
    with Image.open(io.BytesIO(raw)) as im:
        return im.size, im.convert("RGBA").tobytes()


def opaque_background():
    im = Image.new("RGBA", (300, 200), (143, 211, 255, 255))
    d = ImageDraw.Draw(im)
    for i in range(12):
        d.ellipse([i * 25, 40 + i * 7, i * 25 + 60, 100 + i * 7], fill=(255, 255 - i * 9, 120, 255))
    return im


def soft_edged_sticker():
    # Few colours but many alpha levels: a palette with transparency must keep every one.
    im = Image.new("RGBA", (120, 120), (0, 0, 0, 0))
    for r in range(60, 0, -1):
        ImageDraw.Draw(im).ellipse([60 - r, 60 - r, 60 + r, 60 + r], fill=(230, 40, 90, min(255, 255 * (60 - r) // 20)))
    return im


def noise():
    rnd = random.Random(7)
    return Image.frombytes("RGB", (64, 64), bytes(rnd.randrange(256) for _ in range(64 * 64 * 3)))


@unittest.skipUnless(shutil.which("optipng"), "optipng is not installed (tools/web/install.sh)")
class Pictures(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.cache = Path(self.tmp.name, "cache")

    def tearDown(self):
        self.tmp.cleanup()

    def test_pictures_get_smaller_with_the_same_pixels(self):
        for name, im in [("opaque background kept as RGBA", opaque_background()),
                         ("soft-edged sticker", soft_edged_sticker()),
                         ("grey picture", opaque_background().convert("LA"))]:
            raw = encoded(im)
            out = png.optimised(raw, self.cache)
            with self.subTest(name):
                self.assertLess(len(out), len(raw))
                self.assertEqual(pixels(out), pixels(raw))

    def test_what_cannot_shrink_or_is_no_picture_goes_in_unchanged(self):
        raw = encoded(noise())
        self.assertEqual(png.optimised(raw, self.cache), raw)
        broken = encoded(opaque_background())[:300]  # cut off in its picture data
        self.assertEqual(png.optimised(broken, self.cache), broken)
        self.assertEqual(png.optimised(b"not a picture", self.cache), b"not a picture")

    def test_a_second_build_reads_the_kept_copy(self):
        raw = encoded(opaque_background())
        first = png.optimised(raw, self.cache)
        path = os.environ["PATH"]
        os.environ["PATH"] = ""  # no optipng to be found: the copy can only come from the cache
        try:
            self.assertEqual(png.optimised(raw, self.cache), first)
            other = encoded(soft_edged_sticker())
            self.assertEqual(png.optimised(other, self.cache), other)  # not kept: goes in as it is
        finally:
            os.environ["PATH"] = path
        self.assertLess(len(first), len(raw))


if __name__ == "__main__":
    unittest.main()
