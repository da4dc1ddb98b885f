#!/usr/bin/env python3
"""Checks screenshots of BRUX's slot row in the stand-alone program.

    slot_pixels.py menu BEFORE.ppm MENU.ppm X Y
    slot_pixels.py window SCREEN.ppm X Y WX WY WW WH

X, Y is where the editor's top-left corner lies on the screen.

menu: KICK's sound menu, opened below its sound button (editor 770..918 x
      172..198). Below the button, where the next rows' sound buttons were,
      the menu covers them: its background is the panel colour, its items are
      rows of text, and the raised button faces of the rows under it are gone.
window: the hosted fixture instrument's own window (WX, WY, WW x WH on the
      screen), the fixture's 240 x 120 editor painted dark slate grey; and in
      the editor BAS's sound button in the hosted plug-in's colour, coldDk
      darkened.

Exit status 0 when every check passes; the report lists each check.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from editor_pixels import COLD_DK, PANEL, RAISED, Editor, darker, lit, near, read_ppm  # noqa: E402

SLATE = (0x2F, 0x4F, 0x4F)  # the fixture editor's fill (dark slate grey)


def row_y(track):
    return 162 + 46 * track


def check_menu(args, check):
    before = Editor(read_ppm(args.before), args.x, args.y)
    after = Editor(read_ppm(args.menu), args.x, args.y)
    # Rows HAT, CLICK and PERC under KICK's button: their sound buttons' top bands.
    bands = [(780, row_y(t) + 14, 128, 4) for t in (1, 2, 3)]
    raised = near(RAISED, 6)
    for rect in bands:
        s = before.share(rect, raised)
        check(f"before: sound button {rect} raised", s >= 0.9, f"{s:.1%}")
    for rect in bands:
        s = after.share(rect, raised)
        check(f"menu covers sound button {rect}", s <= 0.2, f"{s:.1%} still raised")

    area = (780, 205, 128, 130)
    background = near(PANEL, 4)
    s = after.share(area, lambda p: background(p) or lit(p) or max(p) >= 30)
    check(f"menu background in {area}", s >= 0.95, f"{s:.1%} panel colour or text")
    s = after.share(area, background)
    check(f"menu is mostly its background {area}", s >= 0.6, f"{s:.1%} panel colour")

    # Items: separate runs of text rows down the area.
    x, y, w, h = area
    runs, inside = 0, False
    for yy in range(y, y + h):
        text = sum(1 for xx in range(x, x + w) if lit(after.at(xx, yy))) >= 2
        if text and not inside:
            runs += 1
        inside = text
    check("menu items", runs >= 4, f"{runs} text rows in {area}")

    diff = sum(
        1
        for yy in range(y, y + h)
        for xx in range(x, x + w)
        if max(abs(a - b) for a, b in zip(before.at(xx, yy), after.at(xx, yy))) > 8
    ) / float(w * h)
    check("the picture changed below the button", diff >= 0.2, f"{diff:.1%} of {area} differs")


def check_window(args, check):
    screen = read_ppm(args.screen)
    editor = Editor(screen, args.x, args.y)
    window = Editor(screen, 0, 0)
    check("window size", 230 <= args.ww <= 260 and 110 <= args.wh <= 150, f"{args.ww}x{args.wh}")
    inside = args.wx >= 0 and args.wy >= 0 and args.wx + args.ww <= window.w and args.wy + args.wh <= window.h
    check("window on the screen", inside, f"({args.wx}, {args.wy})")
    if inside:
        s = window.share((args.wx, args.wy, args.ww, args.wh), near(SLATE, 6))
        check("the plug-in's editor paints the window", s >= 0.8, f"{s:.1%} dark slate grey")
    hosted = near(darker(COLD_DK, 1.5), 6)
    s = editor.share((780, row_y(4) + 14, 128, 4), hosted)
    check("BAS's sound button shows a hosted plug-in", s >= 0.9, f"{s:.1%} coldDk darkened")


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="mode", required=True)
    m = sub.add_parser("menu")
    m.add_argument("before")
    m.add_argument("menu")
    m.add_argument("x", type=int)
    m.add_argument("y", type=int)
    w = sub.add_parser("window")
    w.add_argument("screen")
    for name in ("x", "y", "wx", "wy", "ww", "wh"):
        w.add_argument(name, type=int)
    args = ap.parse_args()

    results = []

    def check(name, ok, detail):
        results.append((name, ok, detail))

    (check_menu if args.mode == "menu" else check_window)(args, check)

    failed = [r for r in results if not r[1]]
    for name, ok, detail in results:
        print(f"{'ok  ' if ok else 'FAIL'} {name}: {detail}")
    print(f"{len(results) - len(failed)} of {len(results)} checks passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
