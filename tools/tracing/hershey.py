"""Reader for the Hershey plotter fonts in James Hurt's .jhf text format.

One glyph per line: a 5-character id, a 3-character vertex count, then pairs
of characters whose value is (char - 'R'), y growing downwards. The first pair
holds the left and right margins; the pair " R" lifts the pen. Long glyphs may
be continued on following lines, so lines are joined until the count is met.
"""

import os

DEFAULT_FONT = "/usr/share/hershey-fonts/rowmans.jhf"

# Font metrics of the Roman simplex faces: capitals and digits stand on y = 9
# and reach up to y = -12; small letters reach y = -5.
BASELINE = 9
CAP_TOP = -12


class HersheyFont:
    def __init__(self, path=DEFAULT_FONT):
        if not os.path.exists(path):
            raise FileNotFoundError(
                f"{path} is missing: install the Debian package hershey-fonts-data")
        self.path = path
        self.glyphs = []  # in file order; rowmans holds ASCII 32..126
        with open(path, encoding="ascii") as f:
            pending = ""
            for raw in f:
                pending += raw.rstrip("\n")
                count = int(pending[5:8])
                if len(pending) - 8 < 2 * count:
                    continue
                self.glyphs.append(self._parse(pending, count))
                pending = ""

    @staticmethod
    def _parse(text, count):
        body = text[8:8 + 2 * count]
        pairs = [body[i:i + 2] for i in range(0, len(body), 2)]
        left, right = ord(pairs[0][0]) - 82, ord(pairs[0][1]) - 82
        strokes = [[]]
        for p in pairs[1:]:
            if p == " R":
                strokes.append([])
                continue
            strokes[-1].append((ord(p[0]) - 82, ord(p[1]) - 82))
        return {"left": left, "right": right, "strokes": [s for s in strokes if s]}

    def glyph(self, ch):
        index = ord(ch) - 32
        if not 0 <= index < len(self.glyphs):
            raise KeyError(f"glyph {ch!r} is not in {self.path}")
        return self.glyphs[index]

    def strokes(self, ch, cap_height=10.0):
        """The glyph's strokes as lists of (x, y), y up, baseline 0, capitals cap_height tall."""
        s = cap_height / (BASELINE - CAP_TOP)
        return [[(x * s, (BASELINE - y) * s) for x, y in stroke]
                for stroke in self.glyph(ch)["strokes"]]
