#!/usr/bin/env python3
"""Checks a screenshot of BRUX's editor in a real host, pixel by pixel.

    editor_pixels.py SCREEN.ppm X Y [--min-cells N] [--language sv|en]

X, Y is where the editor's top-left corner lies on the screen. The checks
follow the panel's fixed 1260 x 820 layout and palette, so JUCE's generic
editor (a grey list of sliders), a blank or half-painted window, an editor at
the wrong place or of the wrong size all fail:

  ground    the 14-pixel margin around the panel and the gaps between its
            bands are the window colour 0x121314;
  header    the logo is drawn in sodium, the NEW IDEA button in sodiumDk;
  language  the language button lights the stored language in sodium;
  tracks    the tracks panel is the panel colour, and each of the six rows
            has its name, LOCK button, pattern cells, sound button and M1-M4
            buttons where the layout puts them.

Exit status 0 when every check passes; the report lists each check.
"""

import argparse
import sys

GROUND = (0x12, 0x13, 0x14)
PANEL = (0x1A, 0x1C, 0x1E)
RAISED = (0x23, 0x25, 0x27)
LINE = (0x2C, 0x2F, 0x32)
LINE2 = (0x34, 0x38, 0x3B)
SODIUM = (0xFF, 0x8A, 0x1F)
SODIUM_DK = (0xC9, 0x6A, 0x16)
COLD_DK = (0x2E, 0xA7, 0xB5)

WIDTH, HEIGHT = 1260, 820


def read_ppm(path):
    data = open(path, "rb").read()
    fields, i = [], 0
    while len(fields) < 4:
        while data[i : i + 1].isspace():
            i += 1
        if data[i : i + 1] == b"#":
            while data[i : i + 1] != b"\n":
                i += 1
            continue
        j = i
        while not data[j : j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    if fields[0] != b"P6":
        raise SystemExit(f"{path}: not a binary PPM")
    w, h, maxval = int(fields[1]), int(fields[2]), int(fields[3])
    pixels = data[i + 1 :]
    if maxval > 255:  # 16 bits per channel: keep the high bytes
        pixels = bytes(pixels[k] for k in range(0, len(pixels), 2))
    return w, h, pixels


class Editor:
    def __init__(self, screen, x0, y0):
        self.w, self.h, self.px = screen
        self.x0, self.y0 = x0, y0

    def at(self, x, y):
        o = ((self.y0 + y) * self.w + self.x0 + x) * 3
        return tuple(self.px[o : o + 3])

    def inside_screen(self):
        return self.x0 >= 0 and self.y0 >= 0 and self.x0 + WIDTH <= self.w and self.y0 + HEIGHT <= self.h

    def share(self, rect, test):
        x, y, w, h = rect
        n = sum(1 for yy in range(y, y + h) for xx in range(x, x + w) if test(self.at(xx, yy)))
        return n / float(w * h)

    def count(self, rect, test):
        x, y, w, h = rect
        return sum(1 for yy in range(y, y + h) for xx in range(x, x + w) if test(self.at(xx, yy)))


def near(colour, tolerance):
    return lambda p: max(abs(a - b) for a, b in zip(p, colour)) <= tolerance


def any_of(colours, tolerance):
    tests = [near(c, tolerance) for c in colours]
    return lambda p: any(t(p) for t in tests)


def darker(colour, factor):
    return tuple(int(c / factor) for c in colour)


def lit(p):
    """Text or an accent: clearly brighter than every panel colour."""
    return max(p) >= 60


def orange(p):
    """Sodium or its darker shades (text edges fading into the ground)."""
    r, g, b = p
    return r > 90 and r > g * 1.45 and g > b * 1.8


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("screen")
    ap.add_argument("x", type=int)
    ap.add_argument("y", type=int)
    ap.add_argument("--min-cells", type=int, default=1, help="pattern cells every track row must show")
    ap.add_argument("--language", choices=["sv", "en"], default="sv")
    args = ap.parse_args()

    ed = Editor(read_ppm(args.screen), args.x, args.y)
    if not ed.inside_screen():
        print(f"FAIL editor at ({args.x}, {args.y}) does not fit on the {ed.w}x{ed.h} screen")
        return 1

    results = []

    def check(name, ok, detail):
        results.append((name, ok, detail))

    ground = near(GROUND, 4)
    panel = near(PANEL, 4)

    # Ground: the margin ring and the gaps between header, arc, tracks and tabs.
    ring = [(0, 0, WIDTH, 14), (0, HEIGHT - 14, WIDTH, 14), (0, 14, 14, HEIGHT - 28), (WIDTH - 14, 14, 14, HEIGHT - 28)]
    gaps = [(14, 79, 1232, 6), (14, 145, 1232, 8), (14, 447, 1232, 8)]
    for rect in ring + gaps:
        s = ed.share(rect, ground)
        check(f"ground {rect}", s >= 0.97, f"{s:.1%} of 0x121314")

    # Header: the logo in sodium, NEW IDEA in sodiumDk.
    logo = ed.count((14, 14, 120, 64), orange)
    check("header logo BRUX in sodium", logo >= 300, f"{logo} sodium pixels in (14,14,120,64)")
    logo_ground = ed.share((14, 14, 120, 64), lambda p: ground(p) or orange(p))
    check("header logo area is ground + sodium", logo_ground >= 0.97, f"{logo_ground:.1%}")
    idea = ed.share((480, 30, 92, 8), near(SODIUM_DK, 6))
    check("header NEW IDEA button", idea >= 0.9, f"{idea:.1%} sodiumDk in its top band")

    # Language button at (430, 22, 38, 14): "SV" left, "EN" right.
    sv = ed.count((432, 24, 16, 10), orange)
    en = ed.count((450, 24, 16, 10), orange)
    shown, other = (sv, en) if args.language == "sv" else (en, sv)
    check(f"language button lights {args.language.upper()}", shown >= 5 and other == 0, f"SV {sv}, EN {en} sodium pixels")

    # Tracks panel (14, 154, 1232, 292): panel colour right of the rows.
    s = ed.share((1238, 162, 6, 276), panel)
    check("tracks panel colour", s >= 0.95, f"{s:.1%} of 0x1a1c1e")

    for t in range(6):
        y = 162 + 46 * t
        row = f"track row {t}"
        name = ed.count((24, y + 8, 40, 30), lit)
        check(f"{row} name", name >= 15, f"{name} text pixels")
        lock = ed.share((92, y + 14, 36, 4), near(RAISED, 6))
        check(f"{row} LOCK button", lock >= 0.9, f"{lock:.1%} raised")
        above = ed.share((140, y + 2, 508, 8), panel)
        check(f"{row} above the pattern cells", above >= 0.97, f"{above:.1%} panel")

        # Pattern cells along the middle of the strip: runs of cell colour
        # (line or line2, a lane colour where a step is on, the playhead's
        # outline) separated by panel-coloured gaps.
        cell = lambda p: near(LINE, 5)(p) or near(LINE2, 5)(p) or lit(p)
        cells, run, stray = 0, 0, 0
        for x in range(140, 648):
            p = ed.at(x, y + 23)
            if cell(p):
                run += 1
                continue
            if run >= 6:
                cells += 1
            run = 0
            if not panel(p):
                stray += 1
        if run >= 6:
            cells += 1
        check(
            f"{row} pattern cells",
            cells >= args.min_cells and cell(ed.at(142, y + 23)) and stray <= 3 * cells + 8,
            f"{cells} cells, {stray} pixels neither cell nor panel",
        )

        # Sound button: raised, or tinted for an own sound or a hosted plug-in.
        sound_colours = any_of([RAISED, darker(SODIUM_DK, 1.6), darker(COLD_DK, 1.5)], 6)
        sound = ed.share((774, y + 14, 140, 4), sound_colours)
        check(f"{row} sound button", sound >= 0.9, f"{sound:.1%} button colour")
        macro_colours = any_of([RAISED, COLD_DK, SODIUM, SODIUM_DK], 6)
        macros = min(ed.share((1072 + 42 * m, y + 13, 34, 3), macro_colours) for m in range(4))
        check(f"{row} M1-M4 buttons", macros >= 0.9, f"least filled {macros:.1%}")

    failed = [r for r in results if not r[1]]
    for name, ok, detail in results:
        print(f"{'ok  ' if ok else 'FAIL'} {name}: {detail}")
    print(f"{len(results) - len(failed)} of {len(results)} checks passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
