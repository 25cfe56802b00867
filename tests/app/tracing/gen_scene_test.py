#!/usr/bin/python3
"""Checks tools/tracing/gen_scene.py: the committed scene is its output for the committed data,
and stroke data that breaks the tracing rules is refused with the item and stroke named."""
import copy
import json
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[3]
GEN = ROOT / "tools" / "tracing" / "gen_scene.py"
STROKES = ROOT / "content" / "tracing" / "strokes.json"
PICTURES = ROOT / "content" / "tracing" / "pictures.json"
SCENE = ROOT / "content" / "scenes" / "Alphabet Tracing MainGame.json"


def run(*args):
    return subprocess.run([sys.executable, str(GEN), *map(str, args)], capture_output=True, text=True)


class GenScene(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = pathlib.Path(self.tmp.name)
        self.strokes = json.loads(STROKES.read_text())

    def tearDown(self):
        self.tmp.cleanup()

    def broken(self, change):
        data = copy.deepcopy(self.strokes)
        change(data["items"])
        path = self.dir / "strokes.json"
        path.write_text(json.dumps(data))
        out = self.dir / "scene.json"
        r = run("--strokes", path, "--out", out)
        return r, out

    def test_committed_scene_is_the_generators_output(self):
        out = self.dir / "scene.json"
        r = run("--out", out)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(out.read_text(), SCENE.read_text(),
                         "content/scenes is stale: rerun tools/tracing/gen_scene.py")

    def test_scene_layout(self):
        scene = json.loads(SCENE.read_text())
        roots = {o["name"]: o for o in scene["objects"]}
        trace = roots["Item_Trace"]
        groups = {g["name"]: g for g in trace["children"]}
        self.assertEqual([len(groups[n]["children"]) for n in ("Item_Sprite", "Item_Sprite_Small", "Item_Sprite_Number")],
                         [26, 26, 101])
        m = groups["Item_Sprite"]["children"][12]
        self.assertEqual(m["name"], "M")
        self.assertFalse(m["active"])
        kids = {k["name"]: k for k in m["children"]}
        self.assertIn("Tracing Fill (15)", kids)
        paths = [k for k in m["children"] if k.get("tag") == "myPath"]
        self.assertEqual(len(paths), len(self.strokes["items"]["capital"][12]["strokes"]))
        for p in paths:
            self.assertNotIn("position", p)  # at the world origin
            comps = {c["type"]: c for c in p["components"]}
            self.assertEqual(comps["PathDrawer"]["path"], comps["EdgeCollider2D"]["points"])
        self.assertEqual(len(kids["Guides"]["children"]), len(paths))
        for name in ("Masks", "Hand Guide", "Main Camera", "Canvas", "Tracing"):
            self.assertIn(name, roots)

    def test_refuses_a_stroke_with_one_point(self):
        r, out = self.broken(lambda items: items["small"][6]["strokes"][1].__delitem__(slice(1, None)))
        self.assertEqual(r.returncode, 1)
        self.assertIn("small g stroke 2: 1 point(s); a stroke needs at least 2", r.stderr)
        self.assertFalse(out.exists())

    def test_refuses_points_out_of_reach(self):
        def gap(items):
            s = items["capital"][0]["strokes"][2]
            del s[3:8]
        r, _ = self.broken(gap)
        self.assertEqual(r.returncode, 1)
        self.assertIn("capital A stroke 3: points 2 and 3 are", r.stderr)

    def test_refuses_a_long_two_point_stroke_and_bad_numbers(self):
        def damage(items):
            items["numbers"][42]["strokes"][0] = [[0, 0], [0.5, 0]]
            items["numbers"][7]["strokes"][0][3] = [float("nan"), 1]
        r, _ = self.broken(damage)
        self.assertEqual(r.returncode, 1)
        self.assertIn("numbers 42 stroke 1: a two-point stroke", r.stderr)
        self.assertIn("numbers 7 stroke 1: a point is not [x, y]", r.stderr)

    def test_refuses_missing_or_reordered_items_and_corrupt_files(self):
        r, _ = self.broken(lambda items: items["capital"].pop(3))
        self.assertEqual(r.returncode, 1)
        self.assertIn("group capital", r.stderr)
        bad = self.dir / "bad.json"
        bad.write_text("{ not json")
        r = run("--strokes", bad, "--out", self.dir / "x.json")
        self.assertEqual(r.returncode, 1)
        self.assertIn("is not valid JSON", r.stderr)
        r = run("--strokes", self.dir / "absent.json", "--out", self.dir / "x.json")
        self.assertEqual(r.returncode, 1)
        self.assertIn("is missing", r.stderr)


class Layout(unittest.TestCase):
    """What the child sees of the data: small letters on one ruled baseline, and start dots that
    neither sit on each other nor leave their stroke's reach."""

    @classmethod
    def setUpClass(cls):
        cls.strokes = json.loads(STROKES.read_text())
        sys.path.insert(0, str(ROOT / "tools" / "tracing"))
        import check_strokes  # noqa: E402
        cls.lines = check_strokes.SMALL_LINES

    def bottom(self, name):
        item = next(i for i in self.strokes["items"]["small"] if i["name"] == name)
        return min(p[1] for s in item["strokes"] for p in s)

    def test_small_letters_share_the_baseline_and_descenders_go_below(self):
        for name in "abcehkmnorsuvxz":
            self.assertAlmostEqual(self.bottom(name), self.lines["baseline"], delta=0.03, msg=name)
        for name in "gjpqy":
            self.assertAlmostEqual(self.bottom(name), self.lines["descender"], delta=0.03, msg=name)
        scene = json.loads(SCENE.read_text())
        trace = next(o for o in scene["objects"] if o["name"] == "Item_Trace")
        groups = {g["name"]: g for g in trace["children"]}
        for item in groups["Item_Sprite_Small"]["children"]:
            self.assertIn("Ruled Lines", [k["name"] for k in item["children"]], item["name"])
        for item in groups["Item_Sprite"]["children"]:
            self.assertNotIn("Ruled Lines", [k["name"] for k in item["children"]], item["name"])

    def test_dots_of_i_and_j_stand_clear_of_the_stem(self):
        for name in "ij":
            item = next(i for i in self.strokes["items"]["small"] if i["name"] == name)
            stem, dot = item["strokes"]
            gap = min(dot[1][1] - p[1] for p in stem)
            self.assertGreater(gap, 0.9, name)  # the bodies are 0.7 wide: a clear space between

    def test_start_dots_never_overlap_and_stay_within_reach(self):
        import render_pictures as rp  # noqa: E402
        for group, items in self.strokes["items"].items():
            for item in items:
                marks = rp.place_markers(item["strokes"])
                where = f"{group} {item['name']}"
                for i, (c, _) in enumerate(marks):
                    start = item["strokes"][i][0]
                    self.assertLess(rp.seg_len(c, start), 1.0, f"{where} stroke {i + 1}: out of reach")
                    for j in range(i):
                        self.assertGreaterEqual(rp.seg_len(c, marks[j][0]), 2 * rp.START_RADIUS,
                                                f"{where}: start dots {j + 1} and {i + 1} overlap")


if __name__ == "__main__":
    unittest.main(verbosity=1)
