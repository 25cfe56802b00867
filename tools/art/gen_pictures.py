#!/usr/bin/python3
"""UI pictures: backgrounds, buttons, panel, frame, icons, activity and class
pictures, the transition square. Everything goes flat into content/pictures/
with a prefix per kind (bg_, button_, icon_, act_, class_).

Run gen_cards.py first: the memory activity picture reuses two card pictures.

Usage: tools/art/gen_pictures.py [--only bg|ui|icons|act] [--sheet DIR]
"""
import argparse
import glob
import os

import activities
import artlib as L
import backgrounds
import ui

OUT = os.path.join(L.CONTENT, "pictures")
CARDS = os.path.join(L.CONTENT, "cards")
PREFIXES = ("bg_", "button_", "icon_", "act_", "class_", "panel", "frame", "transition_square")


def build_bg():
    out = {}
    for name, fn in backgrounds.BACKGROUNDS.items():
        for orient, (w, h) in backgrounds.SIZES.items():
            out["%s_%s" % (name, orient)] = fn(w, h)
    return out


def build_ui():
    return {
        "button_rounded": ui.button_rounded(),
        "button_round": ui.button_round(),
        "panel": ui.panel(),
        "frame": ui.frame(),
        "transition_square": ui.transition_square(),
    }


def build_icons():
    return ui.icons()


def build_act():
    if not os.path.exists(os.path.join(CARDS, "card_back.png")):
        raise SystemExit("content/cards/card_back.png missing: run tools/art/gen_cards.py first")
    return activities.pictures(CARDS)


GROUPS = {"bg": build_bg, "ui": build_ui, "icons": build_icons, "act": build_act}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--only", choices=list(GROUPS))
    ap.add_argument("--sheet", help="write contact sheets (on light and on blue) into this folder")
    args = ap.parse_args()
    L.check_env()
    os.makedirs(OUT, exist_ok=True)
    made = {}
    for group, fn in GROUPS.items():
        if args.only not in (None, group):
            continue
        pics = fn()
        for name, img in pics.items():
            path = os.path.join(OUT, name + ".png")
            L.save(img, path)
            made.setdefault(group, []).append(path)
        print("pictures: %-5s %2d files" % (group, len(pics)))
    if args.only is None:
        # drop pictures an earlier recipe made that this one no longer does
        keep = {p for paths in made.values() for p in paths}
        for p in glob.glob(os.path.join(OUT, "*.png")):
            if os.path.basename(p).startswith(PREFIXES) and p not in keep:
                os.remove(p)
                print("pictures: removed stale %s" % os.path.relpath(p, L.REPO))
    if args.sheet:
        os.makedirs(args.sheet, exist_ok=True)
        for group, paths in made.items():
            cell = 300 if group == "bg" else 180 if group != "act" else 260
            for bg in ("#F3F4F6", "#4B7BEC"):
                L.contact_sheet(paths, 4 if group == "bg" else 6, cell,
                                os.path.join(args.sheet, "pictures_%s_%s.png" % (group, bg.strip("#"))), bg=bg)


if __name__ == "__main__":
    main()
