#!/usr/bin/python3
"""Copies the app's fonts from the Debian font packages into content/fonts/,
with the licence text each package ships, and checks they are the faces we
expect (a renamed or missing file fails loudly instead of shipping junk).

Usage: tools/art/copy_fonts.py
"""
import os
import shutil
import sys

from PIL import ImageFont

import artlib as L

OUT = os.path.join(L.CONTENT, "fonts")

FONTS = [
    # (source, expected family, expected style, licence file written next to it, Debian copyright file)
    ("/usr/share/fonts/truetype/andika/Andika-Regular.ttf", "Andika", "Regular", "OFL-Andika.txt",
     "/usr/share/doc/fonts-sil-andika/copyright"),
    ("/usr/share/fonts/truetype/andika/Andika-Bold.ttf", "Andika", "Bold", "OFL-Andika.txt",
     "/usr/share/doc/fonts-sil-andika/copyright"),
    ("/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", "Noto Sans Devanagari", "Regular",
     "OFL-NotoSansDevanagari.txt", "/usr/share/doc/fonts-noto-core/copyright"),
    ("/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf", "Noto Sans Devanagari", "Bold",
     "OFL-NotoSansDevanagari.txt", "/usr/share/doc/fonts-noto-core/copyright"),
    # Covers Latin and Devanagari in one face, for texts that mix the two (a Hindi name typed
    # next to an English word); Noto Sans Devanagari has no Latin letters.
    ("/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf", "Lohit Devanagari", "Regular",
     "OFL-LohitDevanagari.txt", "/usr/share/doc/fonts-lohit-deva/copyright"),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for src, family, style, lic_name, copyright_file in FONTS:
        if not os.path.exists(src):
            sys.exit("missing %s (apt-get install fonts-sil-andika fonts-noto-core)" % src)
        got = ImageFont.truetype(src, 20).getname()
        if got != (family, style):
            sys.exit("%s is %s %s, expected %s %s" % (src, got[0], got[1], family, style))
        dst = os.path.join(OUT, os.path.basename(src))
        shutil.copyfile(src, dst)
        os.chmod(dst, 0o644)
        # the package's machine-readable copyright file holds the OFL text and
        # the copyright lines; ship it as the font's licence note
        text = open(copyright_file, encoding="utf-8").read()
        with open(os.path.join(OUT, lic_name), "w", encoding="utf-8") as f:
            f.write("Licence of %s (from Debian's %s)\n\n" % (family, copyright_file))
            f.write(text)
        print("fonts: %-32s %7d bytes  (%s %s)" % (os.path.basename(src), os.path.getsize(dst), family, style))


if __name__ == "__main__":
    main()
