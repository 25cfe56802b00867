#!/usr/bin/python3
"""Writes the AR scenes "NurseryAR", "LKGAR" and "UKGAR" (content/scenes/<name>.json).

Each scene: a perspective main camera with the camera picture behind everything
(`CameraBackground`), one `ARModelController`, and per printed card a marker object
(`MarkerObserver` + `MarkerDetection`) whose child is the card's model (`ModelRenderer`, a box
collider for taps, `PinchScale` and `ZoomLimit`). `ARShowcase` lines the models up when there
is no camera. The models come from tools/ar/gen_models.py, the cards from tools/ar/gen_cards.py
(both share CARDS below).

    /usr/bin/python3 tools/ar/gen_scenes.py          # write the scenes
    /usr/bin/python3 tools/ar/gen_scenes.py --check  # exit 1 if a file would change
"""
from __future__ import annotations

import argparse
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(0, str(HERE.parent / "scenes"))

import scenelib as sl  # noqa: E402
from scenelib import comp, obj  # noqa: E402
import gen_scenes as shell  # noqa: E402
import gen_models  # noqa: E402
from cards import CARDS, SCENES  # noqa: E402

P = sl.PALETTE


def model_object(name: str, model: str) -> dict:
    mesh = gen_models.normalise(gen_models.MODELS[model][0]())
    lo, hi = mesh.bounds()
    size = [round(hi[i] - lo[i], 3) for i in range(3)]
    # glTF's +z is mirrored onto -z on loading (see engine/render/model.h).
    center = [round((lo[0] + hi[0]) / 2, 3), round((lo[1] + hi[1]) / 2, 3), round(-(lo[2] + hi[2]) / 2, 3)]
    return obj(name, [
        comp("ModelRenderer", model=f"models/{model}.glb"),
        comp("BoxCollider3D", center=center, size=size),
        comp("PinchScale", sensitivity=1, requireTouchOnObject=True),
        comp("ZoomLimit", minScale=0.5, maxScale=2, sensitivity=1),
    ])


def note_panel(name: str, text: str, active: bool, height: int, colour: str) -> dict:
    return obj(name, [sl.rect((0, 0), (1, 0), (0, 40), (-80, height), (0.5, 0)),
                      sl.rounded("#FFFFFFEE", 48, outline=colour, outline_width=8, raycast=False),
                      sl.shadow((0, -10), "#00000030")], [
        sl.label("Text", text, size=44, rect_c=sl.stretch(left=40, right=40, top=20, bottom=20)),
    ], active=active)


def ar_scene(name: str) -> dict:
    title, things, accent = SCENES[name]
    cards = [c for c in CARDS if c["scene"] == name]
    markers = []
    for i, c in enumerate(cards):
        markers.append(obj(f"Card {c['label']}", [
            comp("MarkerObserver", markerId=c["marker"], markerSize=1),
            comp("MarkerDetection", modelIndex=i),
        ], [model_object(c["label"], c["model"])]))
    controller = obj("AR", [
        comp("ARModelController", models=[f"Cards/Card {c['label']}/{c['label']}" for c in cards]),
        comp("ARShowcase", controller="AR", note="Canvas/Note", cameraTip="Canvas/Tip", title="Canvas/Title"),
    ])
    note = note_panel("Note", f"Tap {things} to choose it, then pinch with two fingers to make it bigger or "
                      "smaller. With a camera, hold up a printed picture card and it comes alive on the card!",
                      True, 380, accent)
    tip = note_panel("Tip", "Hold a picture card in front of the camera.", False, 150, accent)
    doc = shell.screen(name, title, [note, tip], bg=None, instruction="ar", listen_rect=sl.corner_rect())
    objs = doc["objects"]
    canvas = objs[-1]
    canvas["children"] = [k for k in canvas["children"] if k and k.get("name") != "Background"]
    objs[0] = obj("Main Camera", [
        comp(sl.UI["Camera"], perspective=True, fieldOfView=50, backgroundColor=sl.BG_COLOR),
        comp("CameraBackground", portrait="pictures/bg_sky_portrait.png",
             landscape="pictures/bg_sky_landscape.png", color=sl.BG_COLOR),
    ], position=(0, 0, 0))
    # The controller first (cards report to it), then the cards, then the screen's canvas.
    objs[-1:-1] = [controller, obj("Cards", [], markers)]
    return doc


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    return sl.write_scenes(((name, ar_scene(name)) for name in SCENES), args.check)


if __name__ == "__main__":
    sys.exit(main())
