#!/usr/bin/python3
"""Synthetic camera videos of the printed picture cards, for tests and screenshots.

A virtual phone camera (portrait, 288 x 512, 15 pictures a second, the 60 degree field of view
the app assumes without a calibration) looks at a table. Two cards from tools/ar/cards.py come
and go on it, drawn with true perspective: a card slides in, a thumb covers part of its marker,
the camera shakes (motion blur), a second card arrives, the first leaves the picture and comes
back, and the second moves far away. Every run writes the same files (fixed seeds, MJPEG).

    /usr/bin/python3 tools/ar/gen_videos.py OUT_DIR               # all videos
    /usr/bin/python3 tools/ar/gen_videos.py OUT_DIR --only nursery

Writes OUT_DIR/<name>.avi, and OUT_DIR/<name>.json with what each picture shows.
"""
from __future__ import annotations

import argparse
import json
import math
import pathlib
import sys

import cv2
import numpy as np

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import gen_cards  # noqa: E402
from cards import CARDS  # noqa: E402

W, H, FPS = 288, 512, 15
FOV = 60.0  # horizontal degrees
FX = W / 2 / math.tan(math.radians(FOV / 2))
K = np.array([[FX, 0, W / 2], [0, FX, H / 2], [0, 0, 1]], dtype=np.float64)

# Card sizes in marker sides (the unit of the app's poses).
CARD_W = gen_cards.CARD[0] / gen_cards.MARKER
CARD_H = gen_cards.CARD[1] / gen_cards.MARKER
# Marker centre inside the card picture, in card pixels.
MARKER_CX = gen_cards.CARD[0] / 2
MARKER_CY = gen_cards.MARKER_TOP + gen_cards.MARKER / 2

VIDEOS = {
    "nursery": ("Duck", "Pig"),
    "lkg": ("Apple", "Car"),
    "ukg": ("Earth", "Cube"),
}
SECONDS = 6.0


def lerp(a, b, t):
    return a + (b - a) * max(0.0, min(1.0, t))


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def timeline(t: float) -> dict:
    """Where each card is at time t (camera frame, OpenCV axes: x right, y down, z ahead), and
    the effects on the picture. Card A is on the left, card B on the right."""
    a = {"x": -0.8, "y": 0.6, "z": 4.6, "tilt": 38, "yaw": 8, "shown": True}
    b = {"x": 0.85, "y": -0.9, "z": 5.2, "tilt": 42, "yaw": -10, "shown": False}
    fx = {"blur": 0, "thumb": False}
    # A slides in from the left.
    if t < 0.4:
        a["shown"] = False
    a["x"] = lerp(-3.6, -0.8, smooth((t - 0.4) / 0.8)) if t < 1.4 else a["x"]
    # A thumb over part of A's marker for a moment.
    fx["thumb"] = 1.5 <= t < 1.85
    # The camera shakes: a quick sideways jerk with motion blur.
    if 2.0 <= t < 2.25:
        fx["blur"] = 7
        a["x"] += 0.15 * math.sin((t - 2.0) * 40)
    # B arrives from the right.
    if t >= 2.4:
        b["shown"] = True
        b["x"] = lerp(3.8, 0.85, smooth((t - 2.4) / 0.6))
    # A leaves the picture to the left and comes back.
    if 3.2 <= t < 4.6:
        a["x"] = lerp(-0.8, -4.2, smooth((t - 3.2) / 0.4))
    elif t >= 4.6:
        a["x"] = lerp(-4.2, -0.8, smooth((t - 4.6) / 0.5))
    # B goes far away.
    if t >= 5.2:
        b["z"] = lerp(5.2, 9.5, smooth((t - 5.2) / 0.5))
        b["y"] = lerp(-0.9, -2.0, smooth((t - 5.2) / 0.5))
    return {"a": a, "b": b, "fx": fx}


def table(rng) -> np.ndarray:
    """A warm wooden table top, lit from above."""
    y = np.linspace(0, 1, H)[:, None]
    x = np.linspace(0, 1, W)[None, :]
    grain = np.sin((x * 40 + np.sin(y * 9) * 2.0) * 2.2) * 10
    base = np.stack([np.full((H, W), c, dtype=np.float64) for c in (78, 132, 190)], axis=-1)  # BGR wood
    shade = (0.75 + 0.35 * (1 - y)) * (0.9 + 0.1 * np.cos((x - 0.5) * 3))
    img = base * shade[..., None] + grain[..., None]
    img += rng.normal(0, 3, img.shape)
    return np.clip(img, 0, 255).astype(np.uint8)


def card_corners(pose: dict) -> np.ndarray:
    """Image points of the card picture's corners (top-left, top-right, bottom-right, bottom-left)."""
    tilt, yaw = math.radians(pose["tilt"]), math.radians(pose["yaw"])
    x_axis = np.array([1.0, 0, 0])
    up = np.array([0, -math.cos(tilt), math.sin(tilt)])  # towards the card's top edge: up and away
    # The yaw turns the card about its own normal.
    r = math.cos(yaw) * x_axis + math.sin(yaw) * up
    u = -math.sin(yaw) * x_axis + math.cos(yaw) * up
    centre = np.array([pose["x"], pose["y"], pose["z"]])
    # Card picture corners relative to the marker centre, in marker sides.
    s = 1 / gen_cards.MARKER
    pts = []
    for px, py in [(0, 0), (gen_cards.CARD[0], 0), (gen_cards.CARD[0], gen_cards.CARD[1]), (0, gen_cards.CARD[1])]:
        dx, dy = (px - MARKER_CX) * s, (MARKER_CY - py) * s
        p = centre + r * dx + u * dy
        q = K @ p
        pts.append((q[0] / q[2], q[1] / q[2]))
    return np.array(pts, dtype=np.float32)


def draw_card(frame: np.ndarray, card_bgr: np.ndarray, pose: dict) -> list:
    h, w = card_bgr.shape[:2]
    src = np.array([[0, 0], [w, 0], [w, h], [0, h]], dtype=np.float32)
    dst = card_corners(pose)
    m = cv2.getPerspectiveTransform(src, dst)
    warped = cv2.warpPerspective(card_bgr, m, (W, H), flags=cv2.INTER_AREA)
    mask = cv2.warpPerspective(np.full((h, w), 255, np.uint8), m, (W, H), flags=cv2.INTER_AREA)
    a = (mask.astype(np.float32) / 255)[..., None]
    # Paper under the table's light: a touch darker away from the camera.
    frame[:] = (frame * (1 - a) + warped * a * 0.93).astype(np.uint8)
    return dst.tolist()


def thumb(frame: np.ndarray, pose: dict):
    """A thumb over the lower part of the card's marker."""
    c = card_corners(pose)
    cx = float(c[:, 0].mean())
    cy = float(c[0, 1] + (c[3, 1] - c[0, 1]) * 0.5)
    wide = float(abs(c[1, 0] - c[0, 0]))
    cv2.ellipse(frame, (int(cx + wide * 0.1), int(cy)), (int(wide * 0.5), int(wide * 0.26)), -20, 0, 360,
                (120, 160, 225), -1, cv2.LINE_AA)
    cv2.ellipse(frame, (int(cx + wide * 0.3), int(cy - wide * 0.08)), (int(wide * 0.15), int(wide * 0.1)), -20, 0,
                360, (170, 200, 240), -1, cv2.LINE_AA)


def blur(frame: np.ndarray, length: int) -> np.ndarray:
    k = np.zeros((length, length), np.float32)
    k[length // 2, :] = 1 / length
    return cv2.filter2D(frame, -1, k)


def make(name: str, out: pathlib.Path) -> pathlib.Path:
    labels = VIDEOS[name]
    pictures = {}
    for c in CARDS:
        if c["label"] in labels:
            img = gen_cards.card_image(c).convert("RGB")
            pictures[c["label"]] = (cv2.cvtColor(np.array(img), cv2.COLOR_RGB2BGR), c["marker"])
    rng = np.random.default_rng(11)
    background = table(rng)
    path = out / f"{name}.avi"
    writer = cv2.VideoWriter(str(path), cv2.VideoWriter_fourcc(*"MJPG"), FPS, (W, H))
    if not writer.isOpened():
        raise SystemExit(f"cannot write {path}")
    truth = []
    for i in range(int(SECONDS * FPS)):
        t = i / FPS
        s = timeline(t)
        frame = background.copy()
        shown = {}
        for key, label in (("b", labels[1]), ("a", labels[0])):
            pose = s[key]
            if pose["shown"]:
                corners = draw_card(frame, pictures[label][0], pose)
                shown[label] = {"marker": pictures[label][1], "corners": corners, "z": pose["z"]}
        if s["fx"]["thumb"]:
            thumb(frame, s["a"])
        if s["fx"]["blur"]:
            frame = blur(frame, s["fx"]["blur"])
        noise = rng.normal(0, 2.0, frame.shape)
        frame = np.clip(frame + noise, 0, 255).astype(np.uint8)
        writer.write(frame)
        truth.append({"index": i, "time": round(t, 4), "cards": shown, "thumb": s["fx"]["thumb"],
                      "blur": s["fx"]["blur"]})
    writer.release()
    (out / f"{name}.json").write_text(json.dumps({"fps": FPS, "size": [W, H], "fov": FOV, "frames": truth},
                                                 indent=1))
    return path


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("out")
    ap.add_argument("--only", choices=sorted(VIDEOS))
    args = ap.parse_args()
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for name in ([args.only] if args.only else VIDEOS):
        print("wrote:", make(name, out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
