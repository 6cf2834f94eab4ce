#!/usr/bin/env python3
"""Draws the room's vector art into content/art/ (python3 standard library only).

One flat style: rounded shapes, a 6 px ink outline, the palette below. No text is drawn into
any picture; the game's text displays carry every word. The hot-spot rectangles of each view
live here too (SPOTS), beside the drawing that puts something there, and tools/make_room.py
reads them to place the scenes' hot-spots, so the two never drift apart.

Usage: tools/make_art.py [CONTENT_DIR]   (default: content/ next to tools/)
"""
import math
import os
import sys

INK = "#1d1b2a"
WALL, WALL2, WALL3 = "#2e3152", "#3a3f66", "#464c78"
FLOOR, FLOOR2 = "#5a3e36", "#6b4a3f"
WOOD, WOOD2, WOOD3 = "#8a5a3c", "#b07a4f", "#6e452e"
PAPER, BRASS, AMBER = "#efe4cc", "#d9a441", "#f5c15a"
TEAL, BRICK, SKY, LEAF, BONE = "#3f8f8b", "#c4493b", "#4f86c6", "#5aa35a", "#f4f1e8"
STEEL, STEEL2, GLASS = "#9aa3b5", "#c9cfdb", "#bfe3e8"
STONE, STONE2 = "#8d8a85", "#a7a39c"
# The five puzzle colours: red, yellow, blue, green, white.
PUZ = ["#d8453b", "#f2c53d", "#3f7fd0", "#4caa5a", "#f4f1e8"]
RED, YELLOW, BLUE, GREEN, WHITE = range(5)

VIEW_W, VIEW_H = 1080, 1440

# Hot-spot rectangles (x, y, w, h) in view pixels, top-left origin.
SPOTS = {}


def spot(view, name, x, y, w, h):
    SPOTS.setdefault(view, {})[name] = (x, y, w, h)
    return (x, y, w, h)


class Svg:
    def __init__(self, w, h):
        self.w, self.h, self.parts = w, h, []

    def add(self, s):
        self.parts.append(s)
        return self

    def rect(self, x, y, w, h, fill, rx=14, sw=6, stroke=INK, extra=""):
        st = f' stroke="{stroke}" stroke-width="{sw}"' if sw else ""
        return self.add(f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" rx="{rx:g}" '
                        f'fill="{fill}"{st}{extra}/>')

    def circle(self, cx, cy, r, fill, sw=6, stroke=INK, extra=""):
        st = f' stroke="{stroke}" stroke-width="{sw}"' if sw else ""
        return self.add(f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="{fill}"{st}{extra}/>')

    def ellipse(self, cx, cy, rx, ry, fill, sw=6, stroke=INK, extra=""):
        st = f' stroke="{stroke}" stroke-width="{sw}"' if sw else ""
        return self.add(f'<ellipse cx="{cx:g}" cy="{cy:g}" rx="{rx:g}" ry="{ry:g}" '
                        f'fill="{fill}"{st}{extra}/>')

    def poly(self, pts, fill, sw=6, stroke=INK, extra=""):
        p = " ".join(f"{x:g},{y:g}" for x, y in pts)
        st = f' stroke="{stroke}" stroke-width="{sw}" stroke-linejoin="round"' if sw else ""
        return self.add(f'<polygon points="{p}" fill="{fill}"{st}{extra}/>')

    def path(self, d, fill="none", sw=6, stroke=INK, extra=""):
        st = (f' stroke="{stroke}" stroke-width="{sw}" stroke-linecap="round" '
              f'stroke-linejoin="round"') if sw else ""
        return self.add(f'<path d="{d}" fill="{fill}"{st}{extra}/>')

    def line(self, x1, y1, x2, y2, sw=6, stroke=INK):
        return self.add(f'<line x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}" '
                        f'stroke="{stroke}" stroke-width="{sw}" stroke-linecap="round"/>')

    def group(self, transform, fn):
        self.add(f'<g transform="{transform}">')
        fn(self)
        return self.add("</g>")

    def text(self):
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">' + "".join(self.parts) + "</svg>\n")


OUT = {}


def save(name, svg):
    OUT[name] = svg.text()


# ---- shared shapes -------------------------------------------------------------------------

def star_pts(cx, cy, r, n=5, inner=0.45, rot=-90):
    pts = []
    for i in range(n * 2):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def shape(s, kind, cx, cy, r, fill, sw=6):
    """The five shapes: circle, triangle, square, star, diamond."""
    if kind == 0:
        s.circle(cx, cy, r, fill, sw)
    elif kind == 1:
        s.poly([(cx, cy - r), (cx + r * 0.95, cy + r * 0.8), (cx - r * 0.95, cy + r * 0.8)], fill, sw)
    elif kind == 2:
        s.rect(cx - r * 0.8, cy - r * 0.8, r * 1.6, r * 1.6, fill, 6, sw)
    elif kind == 3:
        s.poly(star_pts(cx, cy, r), fill, sw)
    else:
        s.poly([(cx, cy - r), (cx + r * 0.75, cy), (cx, cy + r), (cx - r * 0.75, cy)], fill, sw)


def moon(s, phase, cx, cy, r):
    """Moon phases 0 new, 1 crescent, 2 half, 3 gibbous, 4 full."""
    s.circle(cx, cy, r, "#3b3a55")
    lit = "#f6e7a8"
    if phase == 4:
        s.circle(cx, cy, r, lit)
    elif phase == 2:
        s.path(f"M{cx},{cy - r} A{r},{r} 0 0 1 {cx},{cy + r} Z", lit, 0)
    elif phase in (1, 3):
        k = r * (0.55 if phase == 1 else -0.55)
        sweep = 0 if phase == 1 else 1
        s.path(f"M{cx},{cy - r} A{r},{r} 0 0 1 {cx},{cy + r} "
               f"A{abs(k)},{r} 0 0 {sweep} {cx},{cy - r} Z", lit, 0)
    s.circle(cx, cy, r, "none")


def moth(s, cx, cy, size, wing="#c9b38a", body="#5b4636", mark=None, pattern=0):
    """A moth seen from above; `mark` a moon phase on each forewing; `pattern` 0 plain,
    1 spots, 2 stripes, 3 eye spots."""
    k = size / 100
    for side in (-1, 1):
        s.path(f"M{cx},{cy - 10 * k} C{cx + side * 40 * k},{cy - 90 * k} {cx + side * 115 * k},"
               f"{cy - 70 * k} {cx + side * 105 * k},{cy - 5 * k} C{cx + side * 95 * k},{cy + 20 * k} "
               f"{cx + side * 40 * k},{cy + 15 * k} {cx},{cy + 5 * k} Z", wing, 5)
        s.path(f"M{cx},{cy + 5 * k} C{cx + side * 30 * k},{cy + 20 * k} {cx + side * 80 * k},"
               f"{cy + 40 * k} {cx + side * 60 * k},{cy + 75 * k} C{cx + side * 40 * k},{cy + 90 * k} "
               f"{cx + side * 12 * k},{cy + 50 * k} {cx},{cy + 30 * k} Z", wing, 5)
        wx, wy = cx + side * 62 * k, cy - 32 * k
        if pattern == 1:
            for dx, dy in ((-12, -8), (10, 4), (-4, 16)):
                s.circle(wx + side * dx * k, wy + dy * k, 7 * k, INK, 0)
        elif pattern == 2:
            for d in (-18, 0, 18):
                s.line(wx - 22 * k, wy + d * k - 8 * k, wx + 22 * k, wy + d * k + 8 * k, 5 * k)
        elif pattern == 3:
            s.circle(wx, wy, 18 * k, "#f4f1e8", 4)
            s.circle(wx, wy, 9 * k, INK, 0)
        if mark is not None:
            moon(s, mark, wx, wy, 20 * k)
    s.ellipse(cx, cy + 12 * k, 11 * k, 42 * k, body, 5)
    s.path(f"M{cx - 4 * k},{cy - 28 * k} Q{cx - 20 * k},{cy - 60 * k} {cx - 30 * k},{cy - 64 * k}", sw=4)
    s.path(f"M{cx + 4 * k},{cy - 28 * k} Q{cx + 20 * k},{cy - 60 * k} {cx + 30 * k},{cy - 64 * k}", sw=4)


def wall(s, color=WALL, floor_y=1120):
    s.rect(0, 0, VIEW_W, VIEW_H, color, 0, 0)
    for x in range(0, VIEW_W, 180):
        s.rect(x, 0, 90, floor_y, WALL2 if color == WALL else color, 0, 0, extra=' opacity="0.35"')
    s.rect(-10, floor_y, VIEW_W + 20, VIEW_H - floor_y + 10, FLOOR, 0, 6)
    for y in range(floor_y + 60, VIEW_H, 80):
        s.line(0, y, VIEW_W, y, 3, FLOOR2)
    s.rect(-10, floor_y - 30, VIEW_W + 20, 34, WOOD3, 0, 6)


def closeup(s, color=WALL2):
    s.rect(0, 0, VIEW_W, VIEW_H, color, 0, 0)
    s.circle(540, 640, 620, WALL3, 0, extra=' opacity="0.5"')
    s.rect(0, 1240, VIEW_W, 200, WALL, 0, 0, extra=' opacity="0.6"')


def key_shape(s, cx, cy, tag, scale=1.0, metal=BRASS):
    k = scale
    s.circle(cx - 40 * k, cy, 26 * k, metal)
    s.circle(cx - 40 * k, cy, 10 * k, WALL2, 4)
    s.rect(cx - 16 * k, cy - 8 * k, 80 * k, 16 * k, metal, 4, 5)
    s.rect(cx + 40 * k, cy + 4 * k, 10 * k, 22 * k, metal, 2, 5)
    s.rect(cx + 56 * k, cy + 4 * k, 10 * k, 16 * k, metal, 2, 5)
    s.rect(cx - 66 * k, cy - 50 * k, 34 * k, 26 * k, tag, 6, 4)


def drawer_front(s, x, y, w, h, color, knob=True):
    s.rect(x, y, w, h, WOOD2, 10)
    s.rect(x + w / 2 - 30, y + h / 2 - 22, 60, 44, BRASS, 8, 5)
    s.rect(x + w / 2 - 8, y + h / 2 - 14, 16, 26, INK, 4, 0)
    s.circle(x + 34, y + h / 2, 14, color, 4)


# ---- items (160 x 160) --------------------------------------------------------------------

KEY_TAGS = {"KeyD1": PUZ[RED], "KeyD2": PUZ[YELLOW], "KeyD3": PUZ[BLUE], "KeyReizoU": TEAL,
            "KeyReizoD": PUZ[GREEN], "KeyDoor": WOOD2, "KeyLast": STEEL2}
# The board pieces' shapes: Board1 moon, Board2 star, Board3 triangle, Board4 circle.
BOARD_SHAPES = {"Board1": "moon", "Board2": 3, "Board3": 1, "Board4": 0}


def board_piece(s, cx, cy, kind, r=46):
    s.rect(cx - r - 18, cy - r - 18, 2 * r + 36, 2 * r + 36, WOOD2, 18)
    if kind == "moon":
        s.path(f"M{cx + 10},{cy - r} A{r},{r} 0 1 0 {cx + 10},{cy + r} "
               f"A{r * 0.75},{r} 0 1 1 {cx + 10},{cy - r} Z", AMBER, 6)
    else:
        shape(s, kind, cx, cy, r, AMBER)


def memo(s, pics):
    s.poly([(16, 14), (144, 8), (150, 150), (10, 146)], PAPER, 5)
    n = len(pics)
    for i, fn in enumerate(pics):
        cx = 80 if n == 1 else 30 + i * (100 / (n - 1))
        fn(s, cx, 80)
        if i < n - 1:
            ax = cx + 50 / (n - 1) * 1.3 if n > 1 else cx
            s.path(f"M{ax - 4},{112} l10,0 m-5,-5 l5,5 l-5,5", sw=3)


def eye_item(s, which):
    s.ellipse(80, 66, 58, 40, BONE)
    s.circle(80, 66, 24, TEAL if which == 1 else BRICK)
    s.circle(80, 66, 10, INK, 0)
    s.circle(72, 58, 5, BONE, 0)
    # The back of the eye: two stones with dots to count.
    stones = [(0, 1), (2, 2)] if which == 1 else [(1, 3), (0, 4)]
    for i, (st, dots) in enumerate(stones):
        x = 44 + i * 72
        stone_glyph(s, st, x, 128, 16)
        for d in range(dots):
            s.circle(x - 18 + d * 12 if dots > 1 else x, 152, 4, INK, 0)


def stone_glyph(s, kind, cx, cy, r, fill="#f6e7a8"):
    """Statue stones: 0 moon, 1 sun, 2 star."""
    if kind == 0:
        s.path(f"M{cx + r * 0.3},{cy - r} A{r},{r} 0 1 0 {cx + r * 0.3},{cy + r} "
               f"A{r * 0.7},{r} 0 1 1 {cx + r * 0.3},{cy - r} Z", fill, 4)
    elif kind == 1:
        for i in range(8):
            a = math.radians(i * 45)
            s.line(cx + r * 0.7 * math.cos(a), cy + r * 0.7 * math.sin(a),
                   cx + r * 1.15 * math.cos(a), cy + r * 1.15 * math.sin(a), 4)
        s.circle(cx, cy, r * 0.6, fill, 4)
    else:
        s.poly(star_pts(cx, cy, r), fill, 4)


def veg(s, kind, cx, cy, r):
    """Vegetables: 0 tomato, 1 carrot, 2 eggplant, 3 onion."""
    if kind == 0:
        s.circle(cx, cy + 4, r, "#d8453b")
        s.poly(star_pts(cx, cy - r + 8, r * 0.4, 5, 0.4), LEAF, 4)
    elif kind == 1:
        s.poly([(cx - r * 0.5, cy - r * 0.6), (cx + r * 0.5, cy - r * 0.6), (cx, cy + r)], "#ec8a2f")
        s.path(f"M{cx},{cy - r * 0.6} l-10,-22 M{cx},{cy - r * 0.6} l10,-22", sw=6, stroke=LEAF)
    elif kind == 2:
        s.ellipse(cx, cy + 8, r * 0.6, r * 0.95, "#6b3f8f")
        s.rect(cx - 14, cy - r - 4, 28, 22, LEAF, 8, 4)
    else:
        s.path(f"M{cx},{cy - r} C{cx + r * 1.2},{cy - r * 0.2} {cx + r},{cy + r} {cx},{cy + r} "
               f"C{cx - r},{cy + r} {cx - r * 1.2},{cy - r * 0.2} {cx},{cy - r} Z", "#e8d6a0")
        s.line(cx, cy - r * 0.6, cx, cy + r * 0.8, 3)


def make_items():
    for name, tag in KEY_TAGS.items():
        s = Svg(160, 160)
        key_shape(s, 84, 86, tag, 1.0, STEEL if name == "KeyLast" else BRASS)
        save(f"items/{name}.svg", s)
    for name, kind in BOARD_SHAPES.items():
        s = Svg(160, 160)
        board_piece(s, 80, 80, kind)
        save(f"items/{name}.svg", s)
    s = Svg(160, 160)  # Lamp: a small moth lantern.
    s.rect(70, 10, 20, 18, BRASS, 4, 5)
    s.path("M58,30 Q80,6 102,30", sw=6)
    s.rect(46, 30, 68, 18, BRASS, 6)
    s.rect(52, 48, 56, 74, GLASS, 8)
    s.ellipse(80, 86, 14, 22, AMBER, 4)
    s.rect(42, 122, 76, 22, BRASS, 8)
    save("items/Lamp.svg", s)
    s = Svg(160, 160)
    s.group("rotate(-40 80 80)", lambda g: (g.rect(20, 62, 60, 36, PUZ[RED], 14),
                                           g.rect(80, 72, 60, 16, STEEL2, 4, 5),
                                           g.rect(138, 74, 10, 12, STEEL, 2, 4)))
    save("items/ScrewDriver.svg", s)
    s = Svg(160, 160)
    s.rect(44, 30, 72, 110, "#2f6d3f", 12)
    s.rect(44, 30, 72, 40, BRASS, 12)
    s.rect(68, 16, 24, 16, STEEL2, 4, 5)
    s.path("M80,88 v30 M66,104 h28", sw=6, stroke=BONE)
    save("items/Battery.svg", s)
    s = Svg(160, 160)  # Card: a slide for the projector.
    s.rect(22, 22, 116, 116, PAPER, 10)
    s.rect(44, 44, 72, 72, "#2b2b3a", 4)
    for i, d in enumerate((3, 7, 2)):
        s.circle(60 + i * 20, 80, 6, AMBER, 0)
    save("items/Card.svg", s)
    s = Svg(160, 160)
    s.rect(30, 56, 100, 28, PUZ[BLUE], 10)
    s.rect(40, 80, 28, 50, WOOD2, 8)
    s.rect(126, 60, 18, 20, "#c8a27a", 6, 5)
    s.path("M70,84 q8,18 20,4", sw=5)
    save("items/Gun.svg", s)
    s = Svg(160, 160)
    s.group("rotate(-35 80 80)", lambda g: (g.rect(20, 70, 120, 18, PUZ[RED], 6),
                                           g.path("M140,79 q20,-4 14,-28 l-10,4", sw=8),
                                           g.path("M20,79 l-8,-10 m8,10 l-8,10", sw=6)))
    save("items/Baar.svg", s)
    s = Svg(160, 160)
    memo(s, [lambda g, x, y: veg(g, 1, x, y, 20), lambda g, x, y: veg(g, 3, x, y, 20),
             lambda g, x, y: veg(g, 2, x, y, 20)])
    save("items/Memo1.svg", s)
    s = Svg(160, 160)
    memo(s, [lambda g, x, y, k=k: shape(g, k, x, y, 15, BRASS, 4) for k in (4, 0, 3, 1)])
    save("items/Memo2.svg", s)
    for i in (1, 2):
        s = Svg(160, 160)
        eye_item(s, i)
        save(f"items/Eye{i}.svg", s)


# ---- dial pictures (160 x 160) -------------------------------------------------------------

def dial_face(s, fill=PAPER):
    s.rect(8, 8, 144, 144, fill, 22)


def make_dials():
    for p in range(5):
        s = Svg(160, 160)
        dial_face(s, "#2b2d48")
        moon(s, p, 80, 80, 50)
        save(f"dials/moon{p}.svg", s)
    for c in range(5):
        s = Svg(160, 160)  # a can seen from the front, its label in one colour
        s.rect(30, 14, 100, 132, STEEL2, 16)
        s.rect(30, 44, 100, 72, PUZ[c], 4)
        s.ellipse(80, 18, 50, 10, STEEL, 5)
        save(f"dials/can{c}.svg", s)
        s = Svg(160, 160)  # an ice cube
        s.rect(20, 20, 120, 120, GLASS, 18)
        s.rect(34, 34, 92, 92, PUZ[c], 14, 4, extra=' opacity="0.85"')
        s.path("M44,48 l18,-8", sw=6, stroke=BONE)
        save(f"dials/cube{c}.svg", s)
        s = Svg(160, 160)  # a jar lid seen from above
        s.circle(80, 80, 64, PUZ[c])
        s.circle(80, 80, 44, "none", 4)
        save(f"dials/lid{c}.svg", s)
        s = Svg(160, 160)  # a jumper on the circuit board
        s.rect(10, 10, 140, 140, "#2f6d3f", 16)
        s.rect(44, 40, 72, 80, PUZ[c], 10)
        for x in (62, 98):
            s.circle(x, 80, 9, BRASS, 4)
        save(f"dials/jumper{c}.svg", s)
        s = Svg(160, 160)  # a bomb wire
        s.rect(10, 10, 140, 140, "#3b3b48", 16)
        s.path("M20,80 C60,30 100,130 140,80", sw=22)
        s.path("M20,80 C60,30 100,130 140,80", sw=14, stroke=PUZ[c])
        save(f"dials/wire{c}.svg", s)
    for d in range(10):
        s = Svg(160, 160)
        dial_face(s, "#22243a")
        segs = digit_segments(d)
        draw_segments(s, segs, 48, 24, 64, 112, AMBER)
        save(f"dials/digit{d}.svg", s)
    for k in range(5):
        s = Svg(160, 160)  # glowing symbols on the fridge's back panel
        dial_face(s, "#1c2433")
        shape(s, k, 80, 80, 48, "#9ff0c8", 5)
        save(f"dials/glyph{k}.svg", s)
        s = Svg(160, 160)  # brass shapes of the final hatch
        dial_face(s, "#6e452e")
        shape(s, k, 80, 80, 48, BRASS, 5)
        save(f"dials/shape{k}.svg", s)
    for k in range(4):
        s = Svg(160, 160)
        dial_face(s, "#efe4cc")
        moth(s, 80, 90, 58, pattern=k)
        save(f"dials/wing{k}.svg", s)
        s = Svg(160, 160)
        dial_face(s, "#d9efe3")
        veg(s, k, 80, 84, 44)
        save(f"dials/veg{k}.svg", s)
    for k in range(5):
        s = Svg(160, 160)
        flag(s, k, 20, 16, 120, 128)
        save(f"dials/flag{k}.svg", s)
    # The picture puzzle: four quarter tiles of a moth, each list starting at its own turn.
    for t, start in enumerate(PICPIC_START):
        for k in range(4):
            s = Svg(160, 160)
            angle = (start + 90 * k) % 360
            s.add(f'<g transform="rotate({angle} 80 80)">')
            s.rect(0, 0, 160, 160, "#4a5a8a", 0, 0)
            s.add('<clipPath id="c"><rect x="0" y="0" width="160" height="160"/></clipPath>')
            s.add(f'<g clip-path="url(#c)"><g transform="translate({-160 * (t % 2)} {-160 * (t // 2)})">')
            s.circle(250, 60, 40, "#f6e7a8", 0)
            moth(s, 160, 170, 130, wing="#e8d6a0", body="#6b4a3f", pattern=3)
            s.add("</g></g></g>")
            s.rect(3, 3, 154, 154, "none", 4, 6)
            save(f"dials/tile{t}_{k}.svg", s)
    for name, kind in (("moon", 0), ("sun", 1), ("star", 2)):
        s = Svg(200, 200)
        s.ellipse(100, 110, 86, 70, STONE)
        stone_glyph(s, kind, 100, 104, 40, STONE2)
        save(f"panels/stone_{name}.svg", s)
        s = Svg(200, 200)
        s.ellipse(100, 110, 86, 70, "none", 10, AMBER)
        save("panels/stone_on.svg", s)
        s = Svg(160, 160)
        s.circle(80, 80, 70, "#1c2433")
        stone_glyph(s, kind, 80, 80, 40, "#9ff0c8")
        save(f"panels/glyph_{name}.svg", s)


PICPIC_START = [180, 270, 90, 180]

SEGMENTS = {0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd", 6: "afgedc",
            7: "abc", 8: "abcdefg", 9: "abcdfg"}


def digit_segments(d):
    return SEGMENTS[d]


def draw_segments(s, segs, x, y, w, h, color, t=14):
    m = h / 2
    pos = {"a": (x, y, w, t), "d": (x, y + h - t, w, t), "g": (x, y + m - t / 2, w, t),
           "f": (x, y, t, m), "b": (x + w - t, y, t, m), "e": (x, y + m, t, m),
           "c": (x + w - t, y + m, t, m)}
    for seg in segs:
        sx, sy, sw_, sh = pos[seg]
        s.rect(sx, sy, sw_, sh, color, t / 2, 0)


def flag(s, k, x, y, w, h):
    """Signal flags: 0 red over white, 1 blue cross, 2 yellow/black diagonal, 3 checker,
    4 blue disc on white."""
    s.rect(x - 8, y - 4, 8, h + 8, WOOD3, 2, 3)
    if k == 0:
        s.rect(x, y, w, h / 2, PUZ[RED], 0, 0)
        s.rect(x, y + h / 2, w, h / 2, BONE, 0, 0)
    elif k == 1:
        s.rect(x, y, w, h, BONE, 0, 0)
        s.rect(x + w / 2 - 14, y, 28, h, PUZ[BLUE], 0, 0)
        s.rect(x, y + h / 2 - 14, w, 28, PUZ[BLUE], 0, 0)
    elif k == 2:
        s.rect(x, y, w, h, PUZ[YELLOW], 0, 0)
        s.poly([(x, y + h), (x + w, y), (x + w, y + h)], INK, 0)
    elif k == 3:
        for i in range(4):
            for j in range(4):
                s.rect(x + i * w / 4, y + j * h / 4, w / 4, h / 4,
                       INK if (i + j) % 2 else BONE, 0, 0)
    else:
        s.rect(x, y, w, h, BONE, 0, 0)
        s.circle(x + w / 2, y + h / 2, min(w, h) * 0.3, PUZ[BLUE], 0)
    s.rect(x, y, w, h, "none", 0, 6)


# ---- panel pieces, props, UI --------------------------------------------------------------

def make_pieces():
    s = Svg(80, 80)
    s.circle(40, 40, 30, "#7be07b")
    s.circle(30, 30, 8, BONE, 0, extra=' opacity="0.7"')
    save("panels/lamp_ok.svg", s)
    s = Svg(80, 80)
    s.circle(40, 40, 30, "#7a2a2a")
    save("panels/lamp_ng.svg", s)
    for d in list(range(10)) + ["ok"]:
        s = Svg(160, 160)
        s.rect(10, 10, 140, 140, "#dedbd2" if d != "ok" else "#7be07b", 24)
        if d == "ok":
            s.path("M48,82 l22,22 l44,-48", sw=14)
        else:
            draw_segments(s, digit_segments(d), 58, 38, 44, 84, INK, 11)
        save(f"panels/key_{d}.svg", s)
    s = Svg(160, 160)
    s.rect(10, 10, 140, 140, "#f5c15a", 24, 8)
    save("panels/key_on.svg", s)
    s = Svg(160, 160)
    s.rect(10, 10, 140, 140, "none", 24, 10, AMBER)
    save("panels/dial_on.svg", s)
    s = Svg(120, 120)
    s.poly([(60, 14), (110, 96), (10, 96)], AMBER)
    save("panels/arrow_up.svg", s)
    s = Svg(120, 120)
    s.poly([(60, 106), (110, 24), (10, 24)], AMBER)
    save("panels/arrow_down.svg", s)
    s = Svg(240, 120)
    s.rect(6, 6, 228, 108, "#7be07b", 30)
    s.path("M84,62 l22,22 l44,-48", sw=14)
    save("panels/ok.svg", s)
    s = Svg(240, 120)
    s.rect(6, 6, 228, 108, AMBER, 30, 10)
    save("panels/ok_on.svg", s)
    s = Svg(320, 320)  # the knob of wood box 2
    s.circle(160, 160, 140, BRASS)
    s.circle(160, 160, 100, "#b8862f", 4)
    s.rect(146, 30, 28, 110, INK, 10, 0)
    save("panels/knob.svg", s)
    for side, sweep in (("left", 0), ("right", 1)):
        s = Svg(160, 160)
        s.circle(80, 80, 70, WOOD2)
        if side == "left":
            s.path("M112,100 A40,40 0 1 0 80,120", sw=12)
            s.poly([(66, 104), (86, 134), (96, 106)], INK, 0)
        else:
            s.path("M48,100 A40,40 0 1 1 80,120", sw=12)
            s.poly([(94, 104), (74, 134), (64, 106)], INK, 0)
        save(f"panels/turn_{side}.svg", s)
    s = Svg(200, 200)
    s.circle(100, 100, 80, PUZ[RED])
    s.circle(100, 100, 56, "#f06a5f", 4)
    save("panels/stop.svg", s)
    s = Svg(200, 200)
    s.circle(100, 100, 86, "none", 12, AMBER)
    save("panels/stop_on.svg", s)
    s = Svg(120, 120)  # screw head
    s.circle(60, 60, 40, STEEL2)
    s.path("M36,60 h48 M60,36 v48", sw=8)
    save("props/screw.svg", s)
    s = Svg(120, 120)  # nail head
    s.circle(60, 60, 30, STEEL)
    s.circle(60, 60, 12, STEEL2, 4)
    save("props/nail.svg", s)
    s = Svg(400, 220)  # the car's display with three lit LEDs: yellow, blue, green
    s.rect(10, 10, 380, 200, "#10261a", 20)
    for i, c in enumerate((YELLOW, BLUE, GREEN)):
        s.circle(90 + i * 110, 110, 40, PUZ[c], 5)
        s.circle(78 + i * 110, 96, 10, BONE, 0, extra=' opacity="0.6"')
    save("props/car_display.svg", s)
    s = Svg(200, 200)
    s.circle(100, 100, 70, PUZ[RED])
    s.circle(100, 100, 80, "none", 10, AMBER)
    save("props/car_button_on.svg", s)
    s = Svg(240, 140)
    s.rect(10, 20, 220, 100, "#2f6d3f", 16)
    s.rect(40, 30, 160, 80, BRASS, 10)
    save("props/battery_set.svg", s)
    s = Svg(300, 300)
    s.circle(150, 150, 140, AMBER, 0, extra=' opacity="0.35"')
    s.circle(150, 150, 90, AMBER, 0, extra=' opacity="0.45"')
    s.circle(150, 150, 46, "#fff3c4", 0)
    save("props/lamp_glow.svg", s)
    s = Svg(200, 300)  # the lamp hanging on its hook
    s.path("M100,0 v40", sw=8)
    s.rect(60, 40, 80, 26, BRASS, 8)
    s.rect(68, 66, 64, 150, GLASS, 10)
    s.ellipse(100, 140, 18, 36, "#8a7a52", 4)
    s.rect(54, 216, 92, 30, BRASS, 10)
    save("props/lamp_hung.svg", s)
    s = Svg(160, 160)
    s.rect(40, 20, 80, 120, "#e8e4da", 12)
    s.rect(62, 40, 36, 40, "#9aa3b5", 6)
    save("props/switch_on.svg", s)
    for i in (1, 2):
        s = Svg(120, 120)
        s.ellipse(60, 60, 46, 32, BONE)
        s.circle(60, 60, 20, TEAL if i == 1 else BRICK)
        s.circle(60, 60, 8, INK, 0)
        save(f"props/eye_set{i}.svg", s)
    s = Svg(180, 180)  # a sprite of the board's placed piece
    for name, kind in BOARD_SHAPES.items():
        s = Svg(180, 180)
        board_piece(s, 90, 90, kind, 52)
        save(f"props/{name}_set.svg", s)
    s = Svg(180, 180)  # an empty socket: only a faint rim, so the cut shape shows through
    s.rect(8, 8, 164, 164, "none", 20, 4, "#4a3524", extra=' opacity="0.4"')
    save("props/socket_empty.svg", s)
    s = Svg(420, 520)  # the card's image projected on the wall: three digits
    s.rect(0, 0, 420, 520, "#fff6d6", 30, 0, extra=' opacity="0.9"')
    for i, d in enumerate((3, 7, 2)):
        draw_segments(s, digit_segments(d), 40 + i * 130, 170, 84, 180, "#2b2b3a", 18)
    save("props/projection.svg", s)
    s = Svg(600, 600)
    for i in range(12):
        a = math.radians(i * 30)
        s.poly([(300, 300), (300 + 280 * math.cos(a - 0.15), 300 + 280 * math.sin(a - 0.15)),
                (300 + 280 * math.cos(a + 0.15), 300 + 280 * math.sin(a + 0.15))],
               AMBER if i % 2 else PUZ[RED], 0)
    s.circle(300, 300, 150, "#fff3c4", 0)
    save("props/explosion.svg", s)
    s = Svg(700, 300)
    s.rect(10, 10, 680, 220, BONE, 60)
    s.poly([(120, 226), (200, 226), (90, 296)], BONE)
    s.rect(14, 14, 672, 212, BONE, 56, 0)
    save("props/fukidashi.svg", s)
    s = Svg(200, 200)
    moth(s, 100, 110, 80, wing=BRASS, body="#8a5a14", pattern=3)
    save("props/golden_moth.svg", s)
    statue(False)
    statue(True)


def statue(second):
    s = Svg(420, 700)
    body = "#7f7b74" if not second else "#8e8a82"
    s.path("M90,690 L110,160 Q112,40 210,30 Q320,40 318,160 L340,690 Z", body)
    s.rect(96, 130, 236, 40, "#6d6a64", 14)
    s.path("M170,250 q40,-30 80,0", sw=8)
    s.path("M210,260 L196,390 Q210,410 236,392 Z", "#6d6a64")
    s.rect(150, 440, 130, 26, "#5f5c57", 10)
    for i, x in enumerate((150, 270)):
        s.ellipse(x, 230, 30, 20, BONE, 5)
        s.circle(x, 230, 12, INK if second else (TEAL, BRICK)[i], 0 if second else 4)
    save("props/moai2.svg" if second else "props/moai.svg", s)
    if second:
        return
    s = Svg(200, 300)  # a stone arm, raised to wave
    s.path("M60,290 L80,80 Q100,20 140,40 L150,110 L110,120 L120,290 Z", body)
    s.path("M100,40 l-10,-30 m30,26 l0,-32 m20,40 l14,-26", sw=8)
    save("props/moai_arm.svg", s)
    for n, lift in ((1, 40), (2, 140)):
        s = Svg(300, 260)  # the statue's hat lid, lifted
        s.rect(40, 160 - lift, 220, 80, "#a0522d", 24)
        s.ellipse(150, 160 - lift, 110, 26, "#b5653a")
        if n == 2:
            s.poly(star_pts(150, 200, 40), AMBER, 4)
        save(f"props/moai_lid{n}.svg", s)
    s = Svg(1080, 1920)  # the stage of the statue's walk: the W wall in the night
    s.rect(0, 0, 1080, 1920, WALL, 0, 0)
    for x in range(0, 1080, 180):
        s.rect(x, 0, 90, 1400, WALL2, 0, 0, extra=' opacity="0.35"')
    s.rect(0, 1400, 1080, 520, FLOOR, 0, 0)
    for y in range(1460, 1920, 80):
        s.line(0, y, 1080, y, 3, FLOOR2)
    s.circle(860, 260, 90, "#f6e7a8", 0, extra=' opacity="0.5"')
    save("screens/statue_stage.svg", s)


def make_ui():
    s = Svg(170, 170)
    s.rect(6, 6, 158, 158, "#2a2740", 22)
    save("ui/slot.svg", s)
    s = Svg(170, 170)
    s.rect(6, 6, 158, 158, "none", 22, 12, AMBER)
    save("ui/slot_frame.svg", s)
    s = Svg(1080, 200)
    s.rect(0, 0, 1080, 200, "#1b1a2b", 0, 0)
    s.rect(0, 0, 1080, 8, AMBER, 0, 0, extra=' opacity="0.6"')
    save("ui/bar.svg", s)
    s = Svg(1080, 280)
    s.rect(0, 0, 1080, 280, "#14131f", 0, 0)
    save("ui/bottom.svg", s)
    for name, draw in (("back", lambda g: (g.poly([(85, 26), (132, 66), (38, 66)], AMBER, 5),
                                           g.rect(50, 64, 70, 52, AMBER, 4, 5),
                                           g.rect(76, 84, 20, 32, "#2a2740", 3, 0))),
                       ("hint", lambda g: (g.path("M58,40 q30,-30 60,0 q10,30 -30,44 v14", sw=12,
                                                 stroke=AMBER), g.circle(88, 116, 8, AMBER, 0))),
                       ("detail", lambda g: (g.circle(80, 62, 30, "none", 12, AMBER),
                                             g.line(100, 84, 124, 110, 14, AMBER)))):
        s = Svg(170, 140)
        s.rect(6, 6, 158, 128, "#2a2740", 30)
        draw(s)
        save(f"ui/btn_{name}.svg", s)
    for name, pts in (("left", [(20, 70), (90, 20), (90, 120)]),
                      ("right", [(100, 70), (30, 20), (30, 120)]),
                      ("down", [(60, 100), (10, 30), (110, 30)])):
        s = Svg(120, 140)
        s.poly(pts, AMBER, 6, extra=' opacity="0.9"')
        save(f"ui/arrow_{name}.svg", s)
    s = Svg(900, 900)
    s.rect(10, 10, 880, 880, "#f4efe2", 40, 8)
    save("ui/detail_bg.svg", s)
    s = Svg(120, 120)
    s.circle(60, 60, 50, PUZ[RED])
    s.path("M40,40 l40,40 M80,40 l-40,40", sw=12, stroke=BONE)
    save("ui/close.svg", s)
    s = Svg(600, 140)
    s.rect(8, 8, 584, 124, "#3a3f66", 60, 6)
    s.rect(20, 20, 560, 100, "none", 50, 4, AMBER)
    save("ui/button.svg", s)
    s = Svg(300, 140)
    s.rect(8, 8, 284, 124, "#3a3f66", 60, 6)
    save("ui/button_small.svg", s)
    s = Svg(960, 1300)
    s.rect(8, 8, 944, 1284, "#f4efe2", 40, 8)
    s.rect(30, 30, 900, 1240, "none", 30, 4, BRASS)
    save("ui/hint_bg.svg", s)
    s = Svg(900, 620)
    s.rect(8, 8, 884, 604, "#f4efe2", 40, 8)
    save("ui/msgbox.svg", s)
    s = Svg(1080, 1920)
    s.rect(0, 0, 1080, 1920, "#000000", 0, 0, extra=' opacity="0.65"')
    save("ui/dim.svg", s)
    s = Svg(1080, 1920)
    s.rect(0, 0, 1080, 1920, "#ffffff", 0, 0)
    save("ui/white.svg", s)
    s = Svg(200, 200)
    moth(s, 100, 110, 70, wing=AMBER)
    save("ui/loading_moth.svg", s)
    s = Svg(1080, 1920)
    s.rect(0, 0, 1080, 1920, "#14131f", 0, 0, extra=' opacity="0.85"')
    save("ui/nowloading.svg", s)
    for lang in ("en", "ja"):
        s = Svg(363, 57)
        s.rect(0, 0, 363, 57, "#2e3152", 0, 0)
        moth(s, 40, 32, 24, wing=AMBER)
        for i in range(5):
            s.circle(110 + i * 50, 28, 14, PUZ[i], 3)
        save(f"ui/banner_{lang}.svg", s)


def make_screens():
    s = Svg(1080, 1920)  # title
    s.rect(0, 0, 1080, 1920, "#1c1d33", 0, 0)
    s.circle(850, 560, 100, "#f6e7a8", 0)
    s.circle(890, 530, 86, "#1c1d33", 0)
    for i in range(40):
        x, y = (i * 137) % 1080, (i * 251) % 900
        s.circle(x, y, 3 + i % 3, BONE, 0, extra=' opacity="0.6"')
    s.circle(540, 900, 400, AMBER, 0, extra=' opacity="0.18"')
    s.circle(540, 900, 250, AMBER, 0, extra=' opacity="0.25"')
    s.rect(470, 700, 140, 40, BRASS, 10)
    s.rect(440, 740, 200, 330, GLASS, 30)
    s.ellipse(540, 900, 50, 90, AMBER, 5)
    s.rect(420, 1070, 240, 60, BRASS, 20)
    for (x, y, r) in ((300, 700, 60), (790, 780, 50), (700, 600, 40), (330, 1010, 45)):
        moth(s, x, y, r * 2, wing="#e8d6a0")
    s.rect(0, 1600, 1080, 320, "#121222", 0, 0)
    save("screens/title.svg", s)
    s = Svg(1080, 1920)
    s.rect(0, 0, 1080, 1920, "#1c1d33", 0, 0)
    s.rect(60, 150, 960, 1370, "#f4efe2", 40, 8)
    for i, (x, y) in enumerate(((240, 460), (540, 460), (840, 460))):
        s.circle(x, y, 90, [AMBER, TEAL, BRICK][i])
    s.path("M200,470 l30,30 l50,-60", sw=14)
    moth(s, 540, 470, 70, wing=BONE)
    key_shape(s, 860, 470, PUZ[RED])
    save("screens/howto.svg", s)
    s = Svg(1080, 1920)
    s.rect(0, 0, 1080, 1920, "#1c1d33", 0, 0)
    s.rect(60, 150, 960, 1370, "#f4efe2", 40, 8)
    moth(s, 540, 430, 110, wing=AMBER)
    save("screens/info.svg", s)
    s = Svg(1080, 1920)  # ending: the night sky above the roof, the moths flying free
    s.rect(0, 0, 1080, 1920, "#24284a", 0, 0)
    s.circle(540, 860, 260, "#f6e7a8", 0)
    for i in range(60):
        x, y = (i * 173) % 1080, (i * 389) % 1400
        s.circle(x, y, 2 + i % 3, BONE, 0, extra=' opacity="0.7"')
    s.poly([(0, 1500), (540, 1150), (1080, 1500), (1080, 1920), (0, 1920)], "#3a2a2a")
    s.rect(700, 1180, 90, 200, "#3a2a2a", 6)
    s.rect(420, 1500, 240, 240, AMBER, 10, extra=' opacity="0.9"')
    for (x, y, r) in ((330, 780, 50), (740, 700, 60), (520, 1040, 45), (840, 960, 40)):
        moth(s, x, y, r * 2, wing="#e8d6a0")
    save("screens/ending.svg", s)


# ---- views (1080 x 1440) ------------------------------------------------------------------

def back_spot(view):
    spot(view, "Back", 20, 1290, 150, 140)


def wall_arrows(view):
    spot(view, "ToLeft", 0, 560, 110, 200)
    spot(view, "ToRight", 970, 560, 110, 200)


def view_N():
    s = Svg(VIEW_W, VIEW_H)
    wall(s)
    wall_arrows("N")
    x, y, w, h = spot("N", "Window", 390, 110, 300, 330)
    s.rect(x, y, w, h, "#1a2a4a", 10)
    s.circle(x + 210, y + 90, 40, "#f6e7a8", 0)
    s.line(x + w / 2, y, x + w / 2, y + h)
    s.line(x, y + h / 2, x + w, y + h / 2)
    s.rect(x - 20, y + h - 6, w + 40, 30, WOOD2, 6)
    x, y, w, h = spot("N", "Chart", 130, 150, 210, 260)
    s.rect(x, y, w, h, PAPER, 8)
    for i in range(3):
        moth(s, x + 105, y + 50 + i * 80, 34, wing="#c9b38a")
    x, y, w, h = spot("N", "CorkBoard", 740, 140, 260, 320)
    s.rect(x, y, w, h, "#b98b5a", 12)
    s.rect(x + 16, y + 16, w - 32, h - 32, "#c9a06b", 8, 4)
    for i, (dx, dy) in enumerate(((60, 80), (180, 80), (60, 220), (180, 220))):
        spot("N", f"BoardPiece{i}", x + dx - 45, y + dy - 45, 90, 90)
        s.rect(x + dx - 40, y + dy - 40, 80, 80, "#8a6a48", 12, 4)
    s.rect(60, 620, 960, 40, WOOD2, 10)  # the bench top
    s.rect(100, 660, 40, 430, WOOD3, 8)
    s.rect(600, 660, 40, 430, WOOD3, 8)
    x, y, w, h = spot("N", "Desk", 180, 470, 360, 150)
    s.rect(x + 80, y + 30, 200, 120, "#5b3b68", 12)  # the moth box
    s.rect(x + 70, y + 20, 220, 30, "#6e4a7e", 10)
    moth(s, x + 180, y + 100, 36, wing=AMBER)
    s.rect(x - 20, y + 90, 60, 60, AMBER, 8)  # a candle stub
    x, y, w, h = spot("N", "Cabinet", 680, 680, 320, 420)
    s.rect(x, y, w, h, WOOD, 12)
    for i in range(3):
        drawer_front(s, x + 20, y + 20 + i * 132, w - 40, 116, PUZ[[RED, YELLOW, BLUE][i]])
    s.rect(660, 660, 360, 30, WOOD2, 8)
    save("views/N.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WOOD3)
    back_spot("Desk")
    s.rect(0, 900, VIEW_W, 540, WOOD2, 0, 0)
    x, y, w, h = spot("Desk", "Box", 240, 460, 600, 440)
    s.rect(x, y + 80, w, h - 80, "#5b3b68", 24)
    s.rect(x - 20, y, w + 40, 110, "#6e4a7e", 24)
    moth(s, x + w / 2, y + 270, 130, wing=AMBER)
    save("views/Desk.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#4a2f55")
    back_spot("MahoPanel")
    s.rect(100, 300, 880, 760, "#5b3b68", 40)
    s.rect(150, 560, 780, 260, "#3a2444", 24)
    for i in range(3):
        spot("MahoPanel", f"Dial{i}", 190 + i * 250, 600, 200, 200)
    spot("MahoPanel", "Lamp", 500, 900, 80, 80)
    save("views/MahoPanel.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#4a2f55")
    back_spot("MahoOpen")
    s.rect(100, 500, 880, 560, "#5b3b68", 40)
    s.rect(160, 560, 760, 440, "#2b1a33", 24)
    s.poly([(100, 500), (980, 500), (900, 200), (180, 200)], "#6e4a7e")
    spot("MahoOpen", "Board1", 440, 680, 200, 200)
    save("views/MahoOpen.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WOOD3)
    back_spot("Cabinet")
    s.rect(160, 120, 760, 1120, WOOD, 30)
    for i, c in enumerate((RED, YELLOW, BLUE)):
        x, y = 200, 160 + i * 360
        drawer_front(s, x, y, 680, 320, PUZ[c])
        spot("Cabinet", f"D{i + 1}", x, y, 680, 320)
    save("views/Cabinet.svg", s)

    for n, item in ((1, "KeyReizoU"), (2, "KeyReizoD"), (3, "Jar")):
        s = Svg(VIEW_W, VIEW_H)
        closeup(s, WOOD3)
        back_spot(f"D{n}Open")
        s.poly([(120, 380), (960, 380), (1040, 1180), (40, 1180)], WOOD2)
        s.poly([(200, 460), (880, 460), (940, 1100), (140, 1100)], "#4a3024")
        s.circle(120, 300, 26, PUZ[[RED, YELLOW, BLUE][n - 1]], 5)
        if n == 3:
            x, y, w, h = spot("D3Open", "Jar", 380, 540, 320, 420)
            s.rect(x + 20, y + 80, w - 40, h - 80, GLASS, 50, 6, extra=' opacity="0.9"')
            s.rect(x, y, w, 100, "#ded9cc", 30)
            for i in range(4):
                s.circle(x + 50 + i * 73, y + 50, 22, "#b8b3a6", 4)
        else:
            spot(f"D{n}Open", item, 440, 700, 200, 200)
        save(f"views/D{n}Open.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#3f5560")
    back_spot("BinPanel")
    s.rect(200, 380, 680, 700, GLASS, 90, 8, extra=' opacity="0.9"')
    s.rect(140, 300, 800, 360, "#ded9cc", 60)
    for i in range(4):
        spot("BinPanel", f"Dial{i}", 170 + i * 190, 400, 170, 170)
    save("views/BinPanel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#3f5560")
    back_spot("BinOpen")
    s.rect(200, 380, 680, 700, GLASS, 90, 8, extra=' opacity="0.9"')
    s.ellipse(540, 380, 340, 60, "#2b3b44")
    spot("BinOpen", "ScrewDriver", 440, 640, 200, 200)
    save("views/BinOpen.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#5a4530")
    back_spot("BoardPanel")
    s.rect(90, 200, 900, 1000, "#b98b5a", 30)
    s.rect(130, 240, 820, 920, "#c9a06b", 20, 4)
    for i, kind in enumerate((3, 0, "moon", 1)):  # the sockets' cut shapes
        cx, cy = 340 + (i % 2) * 400, 480 + (i // 2) * 440
        spot("BoardPanel", f"Socket{i}", cx - 130, cy - 130, 260, 260)
        s.rect(cx - 130, cy - 130, 260, 260, "#8a6a48", 30, 5)
        if kind == "moon":
            s.path(f"M{cx + 10},{cy - 80} A80,80 0 1 0 {cx + 10},{cy + 80} A60,80 0 1 1 "
                   f"{cx + 10},{cy - 80} Z", "#4a3524", 5)
        else:
            shape(s, kind, cx, cy, 80, "#4a3524")
    spot("BoardPanel", "Lamp", 500, 1070, 80, 80)
    save("views/BoardPanel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#5a4530")
    back_spot("BoardOpen")
    s.rect(130, 240, 820, 920, "#2b1f18", 20)
    s.poly([(90, 200), (300, 240), (300, 1160), (90, 1200)], "#b98b5a")
    spot("BoardOpen", "KeyD1", 480, 600, 200, 200)
    save("views/BoardOpen.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#1a2a4a")
    back_spot("Window")
    s.rect(140, 100, 800, 820, "#14203a", 20)
    s.circle(700, 330, 110, "#f6e7a8", 0)
    for i in range(14):
        s.circle((i * 211) % 760 + 170, (i * 137) % 700 + 140, 4, BONE, 0)
    s.line(540, 100, 540, 920, 14)
    s.line(140, 510, 940, 510, 14)
    s.rect(80, 900, 920, 120, WOOD2, 14)
    spot("Window", "Board4", 240, 760, 200, 200)
    save("views/Window.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL2)
    back_spot("Chart")
    s.rect(160, 80, 760, 1160, PAPER, 20)
    # Moon marks full, crescent, half; bodies green, red, blue.
    for i, (mark, body) in enumerate(((4, GREEN), (1, RED), (2, BLUE))):
        moth(s, 540, 290 + i * 360, 250, wing="#c9b38a", body=PUZ[body], mark=mark)
        s.circle(540, 200 + i * 360, 10, BRICK, 4)
    save("views/Chart.svg", s)


def view_E():
    s = Svg(VIEW_W, VIEW_H)
    wall(s, WALL)
    wall_arrows("E")
    x, y, w, h = spot("E", "Tiles", 160, 330, 330, 240)
    s.rect(x, y, w, h, BONE, 6)
    tiles = [RED, WHITE, BLUE, WHITE, YELLOW, WHITE, BLUE, WHITE, RED]
    for i, c in enumerate(tiles):
        s.rect(x + 20 + (i % 3) * 98, y + 14 + (i // 3) * 72, 92, 66, PUZ[c], 4, 3)
    s.rect(140, 620, 620, 40, "#d7d2c4", 8)  # counter
    s.rect(160, 660, 580, 440, "#9c6b48", 10)
    s.rect(190, 690, 240, 380, "#b07a4f", 10)
    s.rect(470, 690, 240, 380, "#b07a4f", 10)
    x, y, w, h = spot("E", "Shelf", 140, 110, 420, 180)
    s.rect(x, y + h - 30, w, 30, WOOD2, 6)
    for i in range(8):
        s.rect(x + 10 + i * 50, y + 70, 42, 80, STEEL2, 8, 4)
    x, y, w, h = spot("E", "Clock", 600, 130, 150, 150)
    s.circle(x + 75, y + 75, 70, BONE)
    s.line(x + 75, y + 75, x + 75 + 50 * math.sin(math.radians(150)), y + 75 - 50 * math.cos(math.radians(150)), 6)
    s.line(x + 75, y + 75, x + 75 + 35 * math.sin(math.radians(282.5)), y + 75 - 35 * math.cos(math.radians(282.5)), 8)
    x, y, w, h = spot("E", "LampStand", 560, 420, 180, 200)
    s.path(f"M{x + 90},{y + 200} v-170 h60", sw=10)
    s.rect(x + 60, y + 150, 60, 50, BRASS, 8)
    # The fridge: upper door and lower door.
    s.rect(780, 200, 260, 900, "#dfe6ea", 30)
    spot("E", "FridgeU", 790, 210, 240, 420)
    spot("E", "FridgeD", 790, 650, 240, 440)
    s.line(780, 640, 1040, 640, 8)
    s.rect(800, 300, 20, 140, STEEL, 8, 4)
    s.rect(800, 700, 20, 140, STEEL, 8, 4)
    s.circle(960, 360, 16, TEAL, 4)
    s.circle(960, 760, 16, PUZ[GREEN], 4)
    save("views/E.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("Shelf")
    s.rect(60, 640, 960, 40, WOOD2, 8)
    x, y, w, h = spot("Shelf", "Cans", 80, 300, 920, 340)
    for i in range(8):
        s.rect(x + 10 + i * 114, y + 120, 96, 210, STEEL2, 12)
        s.rect(x + 10 + i * 114, y + 180, 96, 90, "#8890a2", 4, 4)
    s.rect(60, 1100, 960, 40, WOOD2, 8)
    x, y, w, h = spot("Shelf", "SmallSafe", 110, 760, 400, 340)
    s.rect(x, y, w, h, "#4d5566", 24)
    s.rect(x + 30, y + 30, w - 60, h - 60, "#5d677b", 16, 4)
    s.circle(x + w - 80, y + h / 2, 40, STEEL2)
    # The spice jars: green, red, white, yellow lids.
    for i, c in enumerate((GREEN, RED, WHITE, YELLOW)):
        jx = 600 + i * 100
        s.rect(jx, 900, 80, 200, GLASS, 16, 5, extra=' opacity="0.9"')
        s.rect(jx - 6, 870, 92, 44, PUZ[c], 10)
    save("views/Shelf.svg", s)

    for name, count, kind in (("CanPanel", 8, "can"), ("SmallSafePanel", 4, "digit")):
        s = Svg(VIEW_W, VIEW_H)
        closeup(s, WALL if kind == "can" else "#3c4352")
        back_spot(name)
        if kind == "can":
            s.rect(60, 760, 960, 40, WOOD2, 8)
            for i in range(count):
                spot(name, f"Dial{i}", 60 + (i % 4) * 245, 300 + (i // 4) * 240, 220, 220)
        else:
            s.rect(120, 280, 840, 760, "#4d5566", 40)
            s.rect(170, 330, 740, 660, "#5d677b", 30, 4)
            for i in range(count):
                spot(name, f"Dial{i}", 190 + i * 180, 520, 160, 160)
        spot(name, "Lamp", 500, 1100, 80, 80)
        save(f"views/{name}.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("CanOpen")
    s.rect(140, 300, 800, 500, "#241c18", 20)
    s.rect(60, 800, 960, 40, WOOD2, 8)
    spot("CanOpen", "Board2", 440, 460, 200, 200)
    save("views/CanOpen.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#3c4352")
    back_spot("SmallSafeOpen")
    s.rect(120, 280, 840, 760, "#4d5566", 40)
    s.rect(200, 360, 680, 600, "#20242d", 20)
    s.poly([(120, 280), (40, 340), (40, 1000), (120, 1040)], "#5d677b")
    spot("SmallSafeOpen", "Board3", 440, 560, 200, 200)
    save("views/SmallSafeOpen.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("Clock")
    s.circle(540, 560, 380, BONE, 10)
    for i in range(12):
        a = math.radians(i * 30)
        s.line(540 + 320 * math.sin(a), 560 - 320 * math.cos(a), 540 + 350 * math.sin(a),
               560 - 350 * math.cos(a), 10)
    # 9:25: the hour hand just past nine, the minute hand on five.
    ah, am = math.radians(282.5), math.radians(150)
    s.line(540, 560, 540 + 200 * math.sin(ah), 560 - 200 * math.cos(ah), 22)
    s.line(540, 560, 540 + 300 * math.sin(am), 560 - 300 * math.cos(am), 14)
    s.circle(540, 560, 24, INK, 0)
    save("views/Clock.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, BONE)
    back_spot("Tiles")
    for i, c in enumerate(tiles):
        s.rect(150 + (i % 3) * 270, 200 + (i // 3) * 270, 240, 240, PUZ[c], 10)
    save("views/Tiles.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("LampStand")
    s.rect(100, 1000, 880, 50, "#d7d2c4", 10)
    s.path("M340,1000 v-760 h200 v60", sw=22)
    spot("LampStand", "Hook", 440, 300, 200, 300)
    spot("LampStand", "Glow", 390, 300, 300, 300)
    x, y, w, h = spot("LampStand", "Switch", 760, 560, 160, 160)
    s.rect(x + 40, y + 20, 80, 120, "#e8e4da", 12)
    s.rect(x + 62, y + 80, 36, 40, "#9aa3b5", 6)
    save("views/LampStand.svg", s)

    for lit in (False, True):
        name = "ReizoULit" if lit else "ReizoUDark"
        s = Svg(VIEW_W, VIEW_H)
        s.rect(0, 0, VIEW_W, VIEW_H, "#dfe6ea", 0, 0)
        s.rect(90, 90, 900, 1120, "#b9c6cf" if not lit else "#e9eef0", 30)
        s.rect(130, 130, 820, 360, "#9fb0bb" if not lit else "#d4dde2", 20, 4)
        back_spot(name)
        x, y, w, h = spot(name, "Tray", 180, 160, 720, 300)
        s.rect(x, y + 40, w, h - 80, "#cfe8ef", 20)
        for i in range(9):
            s.rect(x + 30 + (i % 9) * 76, y + 100, 60, 100, "#e9f6fa", 10, 4)
        x, y, w, h = spot(name, "BackPanel", 200, 620, 680, 520)
        if lit:
            s.rect(x, y, w, h, "#1c2433", 20)
            # The glowing marks that only the lamp shows: triangle, star, circle, square.
            for i, k in enumerate((1, 3, 0, 2)):
                shape(s, k, x + 100 + i * 160, y + 140, 50, "#9ff0c8", 5)
        else:
            s.rect(x, y, w, h, "#7f8c95", 20)
        save(f"views/{name}.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#dfe6ea", 0, 0)
    back_spot("ReizoUPanel")
    s.rect(90, 220, 900, 900, "#cfe8ef", 40)
    for i in range(9):
        spot("ReizoUPanel", f"Dial{i}", 170 + (i % 3) * 260, 280 + (i // 3) * 260, 220, 220)
    spot("ReizoUPanel", "Lamp", 500, 1140, 80, 80)
    save("views/ReizoUPanel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#dfe6ea", 0, 0)
    back_spot("ReizoUOpen")
    s.rect(90, 220, 900, 900, "#9fb0bb", 40)
    s.rect(140, 270, 800, 800, "#e9f6fa", 30, 4)
    spot("ReizoUOpen", "Lamp", 440, 560, 200, 200)
    save("views/ReizoUOpen.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#1c2433", 0, 0)
    back_spot("ReizoU2Panel")
    s.rect(90, 300, 900, 700, "#243044", 40, 6, "#9ff0c8")
    for i in range(4):
        spot("ReizoU2Panel", f"Dial{i}", 150 + i * 200, 560, 180, 180)
    spot("ReizoU2Panel", "Lamp", 500, 1060, 80, 80)
    save("views/ReizoU2Panel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#1c2433", 0, 0)
    back_spot("ReizoU2Open")
    s.rect(200, 360, 680, 560, "#0e121a", 30)
    spot("ReizoU2Open", "KeyD3", 440, 540, 200, 200)
    save("views/ReizoU2Open.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#dfe6ea", 0, 0)
    s.rect(90, 90, 900, 1120, "#e9eef0", 30)
    back_spot("ReizoDIn")
    x, y, w, h = spot("ReizoDIn", "Crisper", 140, 720, 800, 440)
    s.rect(x, y, w, h, "#cfe8ef", 30, 6, extra=' opacity="0.95"')
    for i in range(3):
        s.rect(x + 60 + i * 250, y + 160, 180, 160, "#b6d9c6", 20, 4)
    x, y, w, h = spot("ReizoDIn", "Hatch", 600, 180, 300, 300)
    s.rect(x, y, w, h, "#c3ccd2", 16)
    s.circle(x + w - 50, y + h / 2, 18, STEEL)
    spot("ReizoDIn", "Memo1", 200, 260, 200, 200)
    save("views/ReizoDIn.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#dfe6ea", 0, 0)
    back_spot("ReizoDPanel")
    s.rect(90, 360, 900, 640, "#cfe8ef", 40)
    for i in range(3):
        spot("ReizoDPanel", f"Dial{i}", 160 + i * 270, 560, 220, 220)
    spot("ReizoDPanel", "Lamp", 500, 1060, 80, 80)
    save("views/ReizoDPanel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#dfe6ea", 0, 0)
    back_spot("ReizoDOpen")
    s.rect(90, 360, 900, 640, "#b6d9c6", 40)
    spot("ReizoDOpen", "Baar", 440, 580, 200, 200)
    save("views/ReizoDOpen.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#2a2420", 0, 0)
    back_spot("HatchIn")
    s.poly([(0, 0), (300, 200), (300, 1000), (0, 1200)], "#c3ccd2")
    # Three arrows scratched inside the hatch door: right, right, left.
    for i, cw in enumerate((True, True, False)):
        cy = 320 + i * 260
        if cw:
            s.path(f"M110,{cy + 50} A60,60 0 1 1 200,{cy + 40}", sw=10, stroke="#6a737a")
            s.poly([(186, cy + 10), (222, cy + 44), (180, cy + 62)], "#6a737a", 0)
        else:
            s.path(f"M200,{cy + 50} A60,60 0 1 0 110,{cy + 40}", sw=10, stroke="#6a737a")
            s.poly([(124, cy + 10), (88, cy + 44), (130, cy + 62)], "#6a737a", 0)
    x, y, w, h = spot("HatchIn", "Box", 420, 520, 520, 420)
    s.rect(x, y, w, h, WOOD, 20)
    s.circle(x + w / 2, y + h / 2, 80, BRASS)
    save("views/HatchIn.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#2a2420")
    back_spot("Woodbox2Panel")
    s.rect(100, 260, 880, 880, WOOD, 40)
    spot("Woodbox2Panel", "Knob", 380, 460, 320, 320)
    spot("Woodbox2Panel", "Left", 160, 880, 160, 160)
    spot("Woodbox2Panel", "Right", 760, 880, 160, 160)
    spot("Woodbox2Panel", "Lid", 380, 880, 320, 160)
    spot("Woodbox2Panel", "Lamp", 500, 1060, 80, 80)
    save("views/Woodbox2Panel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#2a2420")
    back_spot("Woodbox2Open")
    s.rect(100, 460, 880, 680, WOOD, 40)
    s.rect(160, 520, 760, 560, "#3a2418", 24)
    s.poly([(100, 460), (980, 460), (900, 160), (180, 160)], WOOD2)
    spot("Woodbox2Open", "Eye1", 440, 680, 200, 200)
    save("views/Woodbox2Open.svg", s)


def view_S():
    s = Svg(VIEW_W, VIEW_H)
    wall(s, WALL)
    wall_arrows("S")
    x, y, w, h = spot("S", "Closet", 130, 180, 330, 910)
    s.rect(x, y, w, h, WOOD, 14)
    s.rect(x + 30, y + 30, w - 60, h / 2 - 50, WOOD2, 10, 4)
    s.rect(x + 30, y + h / 2 + 10, w - 60, h / 2 - 50, WOOD2, 10, 4)
    s.rect(x + w - 60, y + h / 2 - 30, 30, 60, BRASS, 6, 4)
    x, y, w, h = spot("S", "Boat", 560, 160, 260, 220)
    s.rect(x, y, w, h, "#e8e0cc", 10)
    s.path(f"M{x + 40},{y + 160} h180 l-30,34 h-120 Z", WOOD)
    s.line(x + 130, y + 160, x + 130, y + 30, 5)
    for i, k in enumerate((3, 1, 4, 2)):
        s.rect(x + 134, y + 34 + i * 30, 36, 26, [INK, PUZ[BLUE], PUZ[BLUE], PUZ[YELLOW]][i], 2, 3)
    x, y, w, h = spot("S", "Books", 560, 440, 420, 220)
    s.rect(x, y + h - 20, w, 24, WOOD2, 6)
    for i, c in enumerate((BLUE, RED, RED, YELLOW, GREEN, WHITE, BLUE, YELLOW)):
        s.rect(x + 14 + i * 50, y + 30, 44, h - 50, PUZ[c], 6, 4)
    x, y, w, h = spot("S", "Projector", 850, 800, 200, 260)
    s.rect(x + 40, y + 120, 140, 20, WOOD3, 4)
    s.rect(x + 60, y + 140, 20, 120, WOOD3, 4)
    s.rect(x + 140, y + 140, 20, 120, WOOD3, 4)
    s.rect(x + 30, y + 40, 150, 80, "#4d5566", 12)
    s.circle(x + 40, y + 80, 26, STEEL2)
    x, y, w, h = spot("S", "Car", 480, 960, 340, 200)
    s.rect(x + 20, y + 50, 300, 100, PUZ[RED], 30)
    s.rect(x + 80, y + 10, 160, 60, PUZ[RED], 24)
    s.rect(x + 100, y + 20, 120, 40, GLASS, 10, 4)
    for wx in (x + 80, x + 260):
        s.circle(wx, y + 150, 36, INK, 0)
        s.circle(wx, y + 150, 16, STEEL2, 4)
    save("views/S.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("Books")
    s.rect(60, 1060, 960, 40, WOOD2, 8)
    for i, c in enumerate((BLUE, RED, RED, YELLOW, GREEN, WHITE, BLUE, YELLOW)):
        s.rect(80 + i * 115, 360, 100, 700, PUZ[c], 12)
        s.rect(80 + i * 115, 440, 100, 24, "#00000033", 0, 0)
    save("views/Books.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#e8e0cc")
    back_spot("Boat")
    s.path("M160,900 h760 l-120,160 h-520 Z", WOOD)
    s.line(540, 900, 540, 140, 14)
    for i, k in enumerate((3, 1, 4, 2)):  # top to bottom: checker, cross, disc, diagonal
        flag(s, k, 556, 160 + i * 180, 220, 150)
    s.poly([(520, 180), (520, 860), (200, 860)], BONE)
    save("views/Boat.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, FLOOR)
    back_spot("CarClosed")
    s.rect(120, 300, 840, 700, PUZ[RED], 60)
    x, y, w, h = spot("CarClosed", "Plate", 220, 420, 640, 460)
    s.rect(x, y, w, h, STEEL, 30)
    spot("CarClosed", "Screw0", 250, 450, 120, 120)
    spot("CarClosed", "Screw1", 710, 730, 120, 120)
    save("views/CarClosed.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, FLOOR)
    back_spot("CarOpen")
    s.rect(120, 200, 840, 900, PUZ[RED], 60)
    s.rect(180, 260, 720, 780, "#3a2a2a", 40)
    x, y, w, h = spot("CarOpen", "Holder", 220, 300, 280, 200)
    s.rect(x + 10, y + 20, w - 20, h - 60, "#2a2a2a", 16, 4)
    s.path(f"M{x + 30},{y + 40} h{w - 60}", sw=6, stroke=BRASS)
    spot("CarOpen", "Battery", 560, 830, 200, 200)
    x, y, w, h = spot("CarOpen", "Display", 540, 300, 340, 190)
    s.rect(x, y, w, h, "#10261a", 20)
    x, y, w, h = spot("CarOpen", "Button", 240, 560, 200, 200)
    s.circle(x + 100, y + 100, 70, "#a0302a")
    x, y, w, h = spot("CarOpen", "Board", 500, 540, 380, 280)
    s.rect(x, y, w, h, "#2f6d3f", 20)
    for i in range(6):
        s.line(x + 30, y + 40 + i * 40, x + w - 30, y + 40 + i * 40, 4, BRASS)
    save("views/CarOpen.svg", s)
    for name in ("KibanPanel", "KibanDone", "KibanOff"):
        s = Svg(VIEW_W, VIEW_H)
        closeup(s, "#3a2a2a")
        back_spot(name)
        if name == "KibanOff":
            s.rect(120, 260, 840, 840, "#2a1f1f", 40)
            s.rect(700, 200, 300, 500, "#2f6d3f", 20)
            spot(name, "KeyDoor", 360, 560, 200, 200)
        else:
            s.rect(120, 260, 840, 840, "#2f6d3f", 40)
            for i in range(10):
                s.line(160, 320 + i * 76, 920, 320 + i * 76, 5, BRASS)
            if name == "KibanPanel":
                for i in range(3):
                    spot(name, f"Dial{i}", 170 + i * 260, 560, 220, 220)
                spot(name, "Lamp", 500, 1000, 80, 80)
            else:
                for i in range(3):
                    s.rect(190 + i * 260, 600, 180, 140, PUZ[(YELLOW, BLUE, GREEN)[i]], 10)
                spot(name, "Screw0", 150, 290, 120, 120)
                spot(name, "Screw1", 810, 950, 120, 120)
                spot(name, "Lift", 300, 800, 480, 160)
        save(f"views/{name}.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("Projector")
    s.rect(200, 500, 680, 360, "#4d5566", 40)
    s.circle(260, 680, 110, STEEL2)
    s.circle(260, 680, 60, "#2b2b3a", 5)
    x, y, w, h = spot("Projector", "Slot", 520, 460, 260, 120)
    s.rect(x, y + 30, w, 50, "#1d1b2a", 10)
    spot("Projector", "CardSet", 560, 380, 180, 180)
    s.rect(300, 860, 60, 300, WOOD3, 8)
    s.rect(720, 860, 60, 300, WOOD3, 8)
    save("views/Projector.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#171726", 0, 0)
    back_spot("Projection")
    s.poly([(1080, 1300), (120, 140), (960, 140)], "#fff6d6", 0, extra=' opacity="0.12"')
    spot("Projection", "Image", 330, 220, 420, 520)
    save("views/Projection.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#2a2030", 0, 0)
    back_spot("Closet")
    s.rect(60, 420, 960, 30, WOOD2, 6)
    s.rect(60, 860, 960, 30, WOOD2, 6)
    x, y, w, h = spot("Closet", "Specimens", 100, 100, 420, 300)
    s.rect(x, y, w, h, PAPER, 10)
    for i, p in enumerate((3, 2, 1, 3)):  # eyes, stripes, spots, eyes
        moth(s, x + 60 + i * 100, y + 160, 56, pattern=p)
    x, y, w, h = spot("Closet", "Safe", 600, 120, 360, 300)
    s.rect(x, y, w, h, "#4d5566", 20)
    s.rect(x + 40, y + 60, 180, 180, "#5d677b", 10, 4)
    s.circle(x + 290, y + 150, 30, STEEL2)
    x, y, w, h = spot("Closet", "Woodbox1", 120, 600, 380, 260)
    s.rect(x, y, w, h, WOOD, 20)
    s.rect(x + 40, y + 100, w - 80, 80, WOOD3, 10)
    x, y, w, h = spot("Closet", "Bunting", 560, 480, 460, 220)
    s.path(f"M{x},{y + 20} Q{x + w / 2},{y + 80} {x + w},{y + 20}", sw=6)
    for i in range(4):
        s.poly([(x + 30 + i * 110, y + 40 + (12 if i in (1, 2) else 0)),
                (x + 110 + i * 110, y + 40 + (12 if i in (1, 2) else 0)),
                (x + 70 + i * 110, y + 180)], [BONE, PAPER, BONE, PAPER][i])
    x, y, w, h = spot("Closet", "Bomb", 600, 940, 260, 240)
    s.circle(x + 130, y + 130, 100, "#3b3b48")
    s.rect(x + 70, y + 90, 120, 70, "#10261a", 8, 4)
    for bx in (x + 60, x + 200):
        s.circle(bx, y + 24, 30, BRASS)
    x, y, w, h = spot("Closet", "BackPanel", 120, 940, 380, 240)
    s.rect(x, y, w, h, "#3a2a3a", 10)
    s.rect(x + 20, y + 20, w - 40, h - 40, "#463446", 8, 4)
    save("views/Closet.svg", s)

    for name, n, kind in (("Woodbox1Panel", 4, "wing"), ("FlagPanel", 4, "flag"),
                          ("BombPanel", 3, "wire")):
        s = Svg(VIEW_W, VIEW_H)
        closeup(s, "#2a2030")
        back_spot(name)
        if kind == "wing":
            s.rect(100, 300, 880, 780, WOOD, 40)
        elif kind == "flag":
            s.path("M60,420 Q540,560 1020,420", sw=8)
        else:
            s.circle(540, 620, 460, "#3b3b48")
            spot(name, "Timer", 340, 220, 400, 140)
            s.rect(340, 220, 400, 140, "#10261a", 16)
            spot(name, "Stop", 440, 900, 200, 200)
        for i in range(n):
            if kind == "wire":
                spot(name, f"Dial{i}", 180 + i * 250, 500, 220, 220)
            elif kind == "flag":
                spot(name, f"Dial{i}", 90 + i * 240, 480, 200, 200)
            else:
                spot(name, f"Dial{i}", 130 + i * 210, 560, 190, 190)
        spot(name, "Lamp", 500, 1140, 80, 80)
        save(f"views/{name}.svg", s)
    for name, item in (("Woodbox1Open", "Card"), ("SafeOpen", "Gun"), ("FlagOpen", "Eye2")):
        s = Svg(VIEW_W, VIEW_H)
        closeup(s, "#2a2030")
        back_spot(name)
        s.rect(140, 360, 800, 700, WOOD if item == "Card" else "#4d5566", 40)
        s.rect(200, 420, 680, 580, "#1d1620", 24)
        spot(name, item, 440, 620, 200, 200)
        save(f"views/{name}.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#3c4352")
    back_spot("SafePanel")
    s.rect(140, 160, 800, 1060, "#4d5566", 40)
    spot("SafePanel", "Display", 240, 220, 600, 150)
    s.rect(240, 220, 600, 150, "#10261a", 16)
    keys = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "ok"]
    for i, k in enumerate(keys):
        col, row = (i % 3, i // 3) if i < 9 else (i - 9, 3)
        if k == "ok":
            col = 2
        spot("SafePanel", f"Key{k}", 250 + col * 200, 420 + row * 190, 170, 170)
    spot("SafePanel", "Lamp", 810, 1110, 80, 80)
    save("views/SafePanel.svg", s)
    for name in ("BlownWall", "Niche"):
        s = Svg(VIEW_W, VIEW_H)
        s.rect(0, 0, VIEW_W, VIEW_H, "#2a2030", 0, 0)
        back_spot(name)
        if name == "BlownWall":
            s.poly([(200, 300), (420, 200), (700, 280), (900, 520), (860, 900), (520, 1060),
                    (240, 900), (140, 600)], "#140f18")
            for (x, y) in ((120, 1150), (700, 1180), (900, 1100), (400, 1200)):
                s.rect(x, y, 120, 50, "#463446", 6)
        else:
            s.rect(240, 300, 600, 700, "#140f18", 30)
        spot(name, "GoldenMoth", 440, 520, 200, 200)
        save(f"views/{name}.svg", s)


def view_W():
    s = Svg(VIEW_W, VIEW_H)
    wall(s, WALL)
    wall_arrows("W")
    x, y, w, h = spot("W", "Moai", 360, 200, 360, 700)
    s.rect(x, y, w, h, "#24273f", 180)
    s.path(f"M{x + 90},{y + 690} L{x + 100},{y + 200} Q{x + 110},{y + 90} {x + 180},{y + 80} "
           f"Q{x + 250},{y + 90} {x + 260},{y + 200} L{x + 270},{y + 690} Z", "#7f7b74")
    for ex in (x + 145, x + 215):
        s.ellipse(ex, y + 220, 20, 14, "#2a2a30", 4)
    s.rect(x - 20, y + 690, w + 40, 40, STONE, 10)
    x, y, w, h = spot("W", "Painting", 110, 240, 220, 280)
    s.rect(x, y, w, h, WOOD2, 10)
    s.rect(x + 20, y + 20, w - 40, h - 40, "#4a5a8a", 6, 4)
    s.rect(x - 10, y + 80, w + 20, 60, WOOD, 6)
    s.rect(x - 10, y + 170, w + 20, 60, WOOD, 6)
    x, y, w, h = spot("W", "Cuckoo", 800, 100, 200, 300)
    s.poly([(x, y + 100), (x + 100, y), (x + 200, y + 100)], WOOD3)
    s.rect(x + 20, y + 100, 160, 160, WOOD, 10)
    s.circle(x + 100, y + 180, 46, BONE)
    x, y, w, h = spot("W", "Trapdoor", 300, 1160, 480, 240)
    s.poly([(x + 40, y), (x + w - 40, y), (x + w, y + h), (x, y + h)], WOOD3)
    s.rect(x + w / 2 - 30, y + 90, 60, 60, STEEL, 10)
    save("views/W.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("CuckooShelf")
    s.poly([(240, 400), (540, 120), (840, 400)], WOOD3)
    s.rect(300, 400, 480, 520, WOOD, 20)
    s.circle(540, 640, 140, BONE)
    x, y, w, h = spot("CuckooShelf", "Bird", 440, 260, 200, 160)
    s.ellipse(x + 100, y + 100, 70, 50, PUZ[YELLOW])
    s.circle(x + 150, y + 70, 30, PUZ[YELLOW])
    s.poly([(x + 176, y + 70), (x + 210, y + 82), (x + 176, y + 92)], AMBER, 4)
    key_shape(s, x + 230, y + 130, PUZ[YELLOW], 0.6)
    save("views/CuckooShelf.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("CuckooDown")
    s.poly([(240, 300), (540, 20), (840, 300)], WOOD3)
    s.rect(300, 300, 480, 520, WOOD, 20)
    s.circle(540, 540, 140, BONE)
    s.rect(0, 1000, VIEW_W, 440, FLOOR, 0, 0)
    s.ellipse(300, 1100, 80, 40, PUZ[YELLOW])
    spot("CuckooDown", "KeyD2", 560, 1000, 200, 200)
    save("views/CuckooDown.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("Planks")
    s.rect(160, 140, 760, 980, WOOD2, 20)
    s.rect(200, 180, 680, 900, "#4a5a8a", 10, 4)
    x, y, w, h = spot("Planks", "Plank", 100, 420, 880, 400)
    s.rect(x, y, w, 170, WOOD, 10)
    s.rect(x, y + 230, w, 170, WOOD, 10)
    for i, (nx, ny) in enumerate(((150, 445), (810, 445), (150, 675), (810, 675))):
        spot("Planks", f"Nail{i}", nx, ny, 120, 120)
    save("views/Planks.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("PicPicPanel")
    s.rect(160, 200, 760, 840, WOOD2, 20)
    for i in range(4):
        spot("PicPicPanel", f"Dial{i}", 220 + (i % 2) * 320, 260 + (i // 2) * 320, 320, 320)
    spot("PicPicPanel", "Lamp", 500, 1100, 80, 80)
    # Under the tiles, the picture's theme: a moth resting on a little open door.
    s.rect(420, 940, 240, 80, "#c3ccd2", 10)
    save("views/PicPicPanel.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#24273f")
    back_spot("MoaiAlcove")
    s.rect(190, 1000, 700, 80, STONE, 16)
    s.path("M300,1000 L330,300 Q340,140 540,120 Q740,140 750,300 L780,1000 Z", "#7f7b74")
    s.rect(320, 260, 440, 60, "#6d6a64", 18)
    s.path("M540,420 L510,640 Q540,670 580,640 Z", "#6d6a64")
    s.rect(420, 720, 240, 40, "#5f5c57", 12)
    spot("MoaiAlcove", "Eye1", 370, 330, 140, 110)
    spot("MoaiAlcove", "Eye2", 570, 330, 140, 110)
    for ex in (440, 640):
        s.ellipse(ex, 385, 60, 40, "#2a2a30", 5)
    for i in range(3):
        spot("MoaiAlcove", f"Stone{i}", 190 + i * 250, 1090, 200, 200)
    spot("MoaiAlcove", "Glyph", 470, 820, 140, 140)
    s.circle(540, 890, 76, "#1c2433")
    spot("MoaiAlcove", "Lamp", 920, 1120, 80, 80)
    save("views/MoaiAlcove.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#24273f", 0, 0)
    s.rect(0, 1100, VIEW_W, 340, FLOOR, 0, 0)
    back_spot("MoaiWalk")
    save("views/MoaiWalk.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#24273f")
    back_spot("MoaiAfter")
    s.rect(190, 1000, 700, 80, STONE, 16)
    s.rect(250, 140, 580, 860, "#1a1c2e", 260)
    spot("MoaiAfter", "KeyLast", 440, 780, 200, 200)
    save("views/MoaiAfter.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, FLOOR, 0, 0)
    for y in range(80, VIEW_H, 120):
        s.line(0, y, VIEW_W, y, 4, FLOOR2)
    back_spot("Trapdoor")
    s.rect(160, 260, 760, 760, WOOD3, 20)
    x, y, w, h = spot("Trapdoor", "Padlock", 400, 520, 280, 300)
    s.rect(x + 40, y + 110, 200, 180, STEEL, 24)
    spot("Trapdoor", "Shackle", 420, 500, 240, 160)
    save("views/Trapdoor.svg", s)
    s = Svg(160, 160)
    s.path("M40,140 V70 A40,40 0 0 1 120,70 V140", sw=22, stroke=STEEL2)
    save("props/shackle_locked.svg", s)
    s = Svg(160, 160)
    s.path("M40,140 V50 A40,40 0 0 1 120,50 V80", sw=22, stroke=STEEL2)
    save("props/shackle_open.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, FLOOR, 0, 0)
    back_spot("TrapOpen")
    s.poly([(160, 260), (920, 260), (1000, 60), (80, 60)], WOOD3)
    s.rect(160, 260, 760, 760, "#1a1414", 20)
    x, y, w, h = spot("TrapOpen", "Hatch", 300, 440, 480, 420)
    s.circle(x + w / 2, y + h / 2, 200, BRASS)
    s.circle(x + w / 2, y + h / 2, 150, "#b8862f", 5)
    spot("TrapOpen", "Memo2", 180, 1040, 200, 200)
    save("views/TrapOpen.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#1a1414", 0, 0)
    back_spot("HacchiPanel")
    s.circle(540, 640, 480, BRASS)
    s.circle(540, 640, 420, "#b8862f", 6)
    for i in range(4):
        spot("HacchiPanel", f"Dial{i}", 150 + i * 200, 560, 180, 180)
    spot("HacchiPanel", "Lamp", 500, 960, 80, 80)
    save("views/HacchiPanel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#1a1414", 0, 0)
    back_spot("Exit")
    s.circle(540, 640, 480, "#0c0a0a", 8)
    s.circle(540, 640, 300, AMBER, 0, extra=' opacity="0.25"')
    x, y, w, h = spot("Exit", "Ladder", 380, 300, 320, 800)
    s.rect(x + 20, y, 30, h, WOOD2, 8)
    s.rect(x + w - 50, y, 30, h, WOOD2, 8)
    for i in range(7):
        s.rect(x + 20, y + 60 + i * 110, w - 40, 26, WOOD2, 8)
    save("views/Exit.svg", s)


def make_feedback_ui():
    """The room's small signs: the padlock a locked thing shakes, and the four dots that say
    which wall the player faces (N, E, S, W; the lit dot is the current wall)."""
    s = Svg(120, 120)
    s.path("M38,56 v-14 a22,22 0 0 1 44,0 v14", sw=12, stroke=STEEL2)
    s.path("M38,56 v-14 a22,22 0 0 1 44,0 v14", sw=4, stroke=INK)
    s.rect(22, 52, 76, 58, BRASS, 12, 6)
    s.circle(60, 76, 8, INK, 0)
    s.rect(56, 78, 8, 18, INK, 3, 0)
    save("ui/locked.svg", s)
    s = Svg(120, 120)  # the padlock of an opened lock: its shackle up and turned aside
    s.path("M38,54 v-34 a22,22 0 0 1 44,0 v4", sw=12, stroke=STEEL2)
    s.path("M38,54 v-34 a22,22 0 0 1 44,0 v4", sw=4, stroke=INK)
    s.rect(22, 52, 76, 58, LEAF, 12, 6)
    s.circle(60, 76, 8, INK, 0)
    s.rect(56, 78, 8, 18, INK, 3, 0)
    save("ui/unlocked.svg", s)
    s = Svg(200, 44)  # four marks under the statue's mouth: the stones are pressed four times
    for k in range(4):
        s.circle(28 + k * 48, 22, 12, "#9ff0c8", 4, extra=' opacity="0.8"')
    save("panels/seq_marks.svg", s)
    s = Svg(960, 120)  # the strip a short message of the room is written on
    s.rect(6, 6, 948, 108, "#1b1a2b", 40, 4, AMBER, extra=' opacity="0.92"')
    save("ui/toast.svg", s)
    for i, wall in enumerate("NESW"):
        s = Svg(200, 44)
        for k in range(4):
            if k == i:
                s.circle(28 + k * 48, 22, 15, AMBER, 4)
            else:
                s.circle(28 + k * 48, 22, 9, "#6e6a8e", 0, extra=' opacity="0.7"')
        save(f"ui/compass_{wall}.svg", s)


def draw_all():
    OUT.clear()
    SPOTS.clear()
    make_items()
    make_dials()
    make_pieces()
    make_ui()
    make_feedback_ui()
    make_screens()
    view_N()
    view_E()
    view_S()
    view_W()
    return OUT


def build(content_dir):
    draw_all()
    for name, text in OUT.items():
        path = os.path.join(content_dir, "art", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return len(OUT)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content")
    n = build(target)
    print(f"make_art: {n} pictures in {os.path.join(target, 'art')}")
