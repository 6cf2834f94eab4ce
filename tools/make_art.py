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


# Pictures of a view shown by the room's state (x, y, w, h in view pixels, as SPOTS): an opened
# safe, a placed eye, a can's label as its dial is set. tools/make_room.py gives each one a
# conditional prop that shows it while every (key, value) of its requirement holds, so a wall
# draws what its close-ups show. Later entries draw over earlier ones of the same order.
STATES = {}


def state(view, name, rect, req, picture=None, draw=None, order=8, lock=None):
    """`draw(svg, w, h)` draws the picture in its own w x h box; or `picture` names one. With
    `lock`, the picture is that lock's unlocked look where its key hole stands in the view
    (shown the moment the key turns), and a conditional prop elsewhere."""
    x, y, w, h = rect
    if draw:
        s = Svg(w, h)
        draw(s, w, h)
        picture = f"props/{view}_{name}.svg"
        save(picture, s)
    STATES.setdefault(view, []).append({"name": name, "picture": picture, "rect": rect,
                                        "req": list(req), "order": order, "lock": lock})


def mirror(view, name, rect, panel, i, pictures, order=8, req=()):
    """The picture of dial i of `panel` as it is set now, at `rect`: one prop per setting."""
    for k, p in enumerate(pictures):
        state(view, f"{name}_{k}", rect, [(f"{panel}_Num{i}", k)] + list(req), picture=p, order=order)


class Fit:
    """Puts a close-up's piece, small, on the view it belongs to: the point (sx, sy) of the
    close-up lands at (x, y) and everything is scaled by k, so the two pictures agree."""

    def __init__(self, src, x, y, k):
        self.sx, self.sy, self.x, self.y, self.k = src[0], src[1], x, y, k

    def r(self, rect):
        rx, ry, rw, rh = rect
        k = self.k
        return (round(self.x + (rx - self.sx) * k, 1), round(self.y + (ry - self.sy) * k, 1),
                round(rw * k, 1), round(rh * k, 1))

    def draw(self, s, fn):
        s.group(f"translate({self.x:g} {self.y:g}) scale({self.k:g}) "
                f"translate({-self.sx:g} {-self.sy:g})", fn)


def state_fit(view, name, fit, src_rect, req, fn, order=8, lock=None):
    """A state picture drawn by `fn` in close-up pixels (the part `src_rect`), placed by `fit`."""
    def draw(s, w, h):
        s.group(f"scale({fit.k:g}) translate({-src_rect[0]:g} {-src_rect[1]:g})", fn)
    state(view, name, fit.r(src_rect), req, draw=draw, order=order, lock=lock)


def inset(wall, name, closeup, parts, src, box, req, rect=None, under=None, order=9, lock=None):
    """The close-up `closeup` drawn small in `box` of `wall` while `req` holds: the part `src` of
    its picture (`parts`, without its background) fitted and centred, and every state picture of
    the close-up over it at the same place, so the wall shows what the close-up shows. The
    picture covers `rect` (by default `box`); `under(g, w, h)` draws first in it (an open door,
    the lining inside); with `lock`, it is that lock's unlocked look."""
    x, y, w, h = rect or box
    k = min(box[2] / src[2], box[3] / src[3])
    ox, oy = box[0] + (box[2] - src[2] * k) / 2, box[1] + (box[3] - src[3] * k) / 2
    fit = Fit(src, ox, oy, k)

    def draw(g, gw, gh):
        if under:
            under(g, gw, gh)
        g.add(f'<g transform="translate({ox - x:g} {oy - y:g}) scale({k:g}) '
              f'translate({-src[0]:g} {-src[1]:g})">')
        g.parts += parts
        g.add("</g>")

    state(wall, name, (x, y, w, h), req, draw=draw, order=order, lock=lock)
    for st in list(STATES.get(closeup, [])):
        # What is solved or opened inside can be so only once the inside is open: such a state
        # keeps its own requirement, as the same thing drawn anywhere else does.
        inside = any(key.endswith(("_isCleared", "_isOpened")) and v == 1 for key, v in st["req"])
        own = list(st["req"]) + ([] if inside else list(req))
        state(wall, f"{name}_{st['name']}", fit.r(st["rect"]), own, picture=st["picture"],
              order=order + 1 + st["order"] - 7)
    return fit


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


CABINET_SRC = (160, 120, 760, 1120)
DRAWER_KEYS = ("KeyD1", "KeyD2", "KeyD3")


def key_left_in(s, cx, cy, tag, k=1.0):
    """A key turned in its lock and left there: its bow stands out of the keyhole."""
    s.rect(cx - 7 * k, cy - 30 * k, 14 * k, 30 * k, BRASS, 4 * k, 4)
    s.circle(cx, cy - 52 * k, 26 * k, BRASS, 5)
    s.circle(cx, cy - 52 * k, 10 * k, tag, 4)


def cabinet_on(s, view, fit):
    """The three-drawer cabinet; a drawer whose key has been used stands pulled out, the key in
    it."""
    def body(g):
        g.rect(160, 120, 760, 1120, WOOD, 30)
        for i, c in enumerate((RED, YELLOW, BLUE)):
            drawer_front(g, 200, 160 + i * 360, 680, 320, PUZ[c])

    fit.draw(s, body)
    for i, c in enumerate((RED, YELLOW, BLUE)):
        if view == "Cabinet":
            spot("Cabinet", f"D{i + 1}", 200, 160 + i * 360, 680, 320)

        def ajar(g, c=c, i=i):
            # Pulled out towards the player: the dark inside and the drawer's sides show over
            # its front, which stands lower and wider, the key still in it.
            y0, out = 160 + i * 360, 44
            g.rect(196, y0, 688, 320, "#1d1620", 10, 0)
            g.poly([(200, y0), (880, y0), (896, y0 + out), (184, y0 + out)], "#1d1620", 4)
            g.poly([(200, y0), (218, y0), (206, y0 + out), (184, y0 + out)], WOOD3, 3)
            g.poly([(862, y0), (880, y0), (896, y0 + out), (874, y0 + out)], WOOD3, 3)
            drawer_front(g, 184, y0 + out, 712, 316, PUZ[c])
            key_left_in(g, 540, y0 + out + 170, KEY_TAGS[DRAWER_KEYS[i]])

        state_fit(view, f"D{i + 1}Ajar", fit, (180, 150 + i * 360, 720, 366),
                  [(f"D{i + 1}_isUnlocked", 1)], ajar, lock=f"D{i + 1}")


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


# Both eyes look alike from the front (either fits either hole); their backs differ.
EYE_IRIS = TEAL


def eye_clue(s, which, x, y, w, h):
    """The clue on an eye's back, light on a dark plate: two stones with dots to count."""
    k = w / 140
    s.rect(x, y, w, h, "#24273f", 14 * k, 4)
    stones = [(0, 1), (2, 2)] if which == 1 else [(1, 3), (0, 4)]
    for i, (st, dots) in enumerate(stones):
        cx = x + (36 + i * 68) * k
        stone_glyph(s, st, cx, y + 21 * k, 13 * k, "#f6e7a8", stroke="#f6e7a8")
        for d in range(dots):
            s.circle(cx + (d - (dots - 1) / 2) * 12 * k, y + 51 * k, 4.5 * k, BONE, 0)


def eye_item(s, which):
    s.ellipse(80, 48, 56, 34, BONE)
    s.circle(80, 48, 22, EYE_IRIS)
    s.circle(80, 48, 9, INK, 0)
    s.circle(73, 41, 5, BONE, 0)
    # The back of the eye.
    eye_clue(s, which, 10, 90, 140, 64)


def stone_glyph(s, kind, cx, cy, r, fill="#f6e7a8", stroke=INK):
    """Statue stones: 0 moon, 1 sun, 2 star."""
    if kind == 0:
        s.path(f"M{cx + r * 0.3},{cy - r} A{r},{r} 0 1 0 {cx + r * 0.3},{cy + r} "
               f"A{r * 0.7},{r} 0 1 1 {cx + r * 0.3},{cy - r} Z", fill, 4, stroke)
    elif kind == 1:
        for i in range(8):
            a = math.radians(i * 45)
            s.line(cx + r * 0.7 * math.cos(a), cy + r * 0.7 * math.sin(a),
                   cx + r * 1.15 * math.cos(a), cy + r * 1.15 * math.sin(a), 4, stroke)
        s.circle(cx, cy, r * 0.6, fill, 4, stroke)
    else:
        s.poly(star_pts(cx, cy, r), fill, 4, stroke)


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
        s = Svg(160, 160)  # a bomb wire: the body of a dim moth, as the chart's moths have theirs
        s.rect(10, 10, 140, 140, "#3b3b48", 16)
        moth(s, 80, 78, 58, wing="#5a5c70", body="#3b3b48")
        s.path("M80,22 C58,52 102,100 80,138", sw=22)
        s.path("M80,22 C58,52 102,100 80,138", sw=14, stroke=PUZ[c])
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
    # The picture puzzle: four quarter tiles of one picture, each list starting at its own
    # turn. Put right, it shows a moth resting on a little open door, the grey door with the
    # round knob of the hatch in the lower fridge: that is what the picture opens.
    for t, start in enumerate(PICPIC_START):
        for k in range(4):
            s = Svg(160, 160)
            angle = (start + 90 * k) % 360
            s.add(f'<g transform="rotate({angle} 80 80)">')
            s.rect(0, 0, 160, 160, "#4a5a8a", 0, 0)
            # The picture's own edge cuts the quarter out: the renderer draws no clip paths.
            s.add(f'<g transform="translate({-160 * (t % 2)} {-160 * (t // 2)})">')
            picpic_picture(s)
            s.add("</g></g>")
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


def picpic_picture(s):
    """The whole 320 x 320 picture the four tiles make."""
    s.circle(272, 46, 28, "#f6e7a8", 0)
    s.rect(96, 70, 180, 214, "#c3ccd2", 14, 6)  # the hatch's frame in the fridge wall
    s.rect(116, 90, 140, 174, "#2a2420", 8, 5)  # its opening
    s.poly([(116, 90), (46, 56), (46, 304), (116, 264)], "#dfe6ea")  # the door swung open
    s.circle(66, 180, 10, STEEL, 4)
    moth(s, 190, 178, 58, wing="#e8d6a0", body="#6b4a3f", pattern=3)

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

def key_face(s, d):
    """A keypad key in a 160 x 160 box: a digit, or the green tick of "ok"."""
    s.rect(10, 10, 140, 140, "#dedbd2" if d != "ok" else "#7be07b", 24)
    if d == "ok":
        s.path("M48,82 l22,22 l44,-48", sw=14)
    else:
        draw_segments(s, digit_segments(int(d)), 58, 38, 44, 84, INK, 11)


def turn_arrow(s, cx, cy, r, clockwise, color, sw):
    """A turn: three quarters of a circle from the bottom with a big head at its end, pointing
    the way the knob turns (right = clockwise). The buttons and the hatch's scratches share it."""
    d = 1 if clockwise else -1
    a0, a1 = math.radians(90 + d * 40), math.radians(90 + d * 40 + d * 250)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    s.path(f"M{x0:.1f},{y0:.1f} A{r},{r} 0 1 {1 if clockwise else 0} {x1:.1f},{y1:.1f}", sw=sw, stroke=color)
    tx, ty = -math.sin(a1) * d, math.cos(a1) * d  # the way the arc runs at its end
    nx, ny = -ty, tx
    head = sw * 2.2
    s.poly([(x1 + tx * head * 1.3, y1 + ty * head * 1.3), (x1 + nx * head, y1 + ny * head),
            (x1 - nx * head, y1 - ny * head)], color, 0)


def screw_head(s):
    """A cross-head screw in a 120 x 120 box."""
    s.circle(60, 60, 40, STEEL2)
    s.path("M36,60 h48 M60,36 v48", sw=8)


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
        key_face(s, str(d))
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
    knob_face(s, 160, 160)
    save("panels/knob.svg", s)
    for side in ("left", "right"):
        s = Svg(160, 160)
        s.circle(80, 80, 72, WOOD2)
        turn_arrow(s, 80, 84, 42, side == "right", INK, 13)
        save(f"panels/turn_{side}.svg", s)
    s = Svg(200, 200)
    s.circle(100, 100, 80, PUZ[RED])
    s.circle(100, 100, 56, "#f06a5f", 4)
    save("panels/stop.svg", s)
    s = Svg(200, 200)
    s.circle(100, 100, 86, "none", 12, AMBER)
    save("panels/stop_on.svg", s)
    s = Svg(120, 120)
    screw_head(s)
    save("props/screw.svg", s)
    s = Svg(120, 120)  # a nail driven half in, seen from the side: a crowbar's job
    s.ellipse(52, 104, 20, 8, "#3a2418", 0)
    s.poly([(46, 104), (58, 104), (68, 34), (58, 32)], STEEL, 4)
    s.ellipse(64, 30, 30, 11, STEEL2, 5)
    s.line(44, 27, 82, 24, 3, BONE)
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
    s = Svg(240, 140)  # the battery lying in its holder, plus end to the right, as the item
    s.rect(32, 40, 168, 60, "#2f6d3f", 12)
    s.rect(160, 40, 40, 60, BRASS, 12)
    s.rect(198, 58, 12, 24, STEEL2, 3, 4)
    s.path("M118,70 h26 M131,57 v26", sw=6, stroke=BONE)
    save("props/battery_set.svg", s)
    s = Svg(300, 300)
    s.circle(150, 150, 140, AMBER, 0, extra=' opacity="0.35"')
    s.circle(150, 150, 90, AMBER, 0, extra=' opacity="0.45"')
    s.circle(150, 150, 46, "#fff3c4", 0)
    save("props/lamp_glow.svg", s)
    s = Svg(*LAMP_BEAM[2:])
    lamp_beam(s, *LAMP_BEAM[2:])
    save("props/lamp_beam.svg", s)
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
        s.circle(60, 60, 20, EYE_IRIS)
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
        s.circle(x, 230, 12, INK if second else EYE_IRIS, 0 if second else 4)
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
    s = Svg(60, 60)  # the mark of a newly received item: a glowing amber dot
    s.circle(30, 30, 28, AMBER, 0, extra=' opacity="0.35"')
    s.circle(30, 30, 17, AMBER, 4, "#fff6d8")
    save("ui/slot_new.svg", s)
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
    # The roof stays low, below the ending's buttons.
    s.poly([(0, 1900), (540, 1846), (1080, 1900), (1080, 1920), (0, 1920)], "#3a2a2a")
    s.rect(930, 1800, 60, 100, "#3a2a2a", 6)
    s.rect(60, 1860, 70, 50, AMBER, 8, extra=' opacity="0.9"')
    for (x, y, r) in ((330, 780, 50), (740, 700, 60), (520, 1040, 45), (840, 960, 40)):
        moth(s, x, y, r * 2, wing="#e8d6a0")
    save("screens/ending.svg", s)


# ---- views (1080 x 1440) ------------------------------------------------------------------

def back_spot(view):
    spot(view, "Back", 20, 1290, 150, 140)


def wall_arrows(view):
    # Low in the floor's corners: nothing stands there, so an arrow never sits on a cupboard.
    spot(view, "ToLeft", 0, 1200, 110, 200)
    spot(view, "ToRight", 970, 1200, 110, 200)


MAHO_SRC = (80, 280, 920, 780)
MAHO_OPEN_SRC = (76, 150, 928, 914)
MAHO_ITEM = (440, 700, 200, 200)


def maho_dial(i):
    return (190 + i * 250, 600, 200, 200)


def maho_closed(s):
    s.rect(100, 400, 880, 660, "#5b3b68", 40)
    s.rect(100, 280, 880, 160, "#6e4a7e", 36)
    moth(s, 540, 366, 70, wing=AMBER)
    s.rect(150, 560, 780, 260, "#3a2444", 24)


def maho_open(s):
    s.rect(100, 500, 880, 560, "#5b3b68", 40)
    s.rect(160, 560, 760, 440, "#2b1a33", 24)
    s.poly([(100, 500), (980, 500), (1000, 160), (80, 160)], "#6e4a7e")
    moth(s, 540, 330, 70, wing=AMBER)


def maho_on(s, view, fit):
    """The moth box on a view that shows it small: its dials as set, open once solved."""
    if view != "N":
        spot(view, "Box", *fit.r(MAHO_SRC))
    fit.draw(s, maho_closed)
    for i in range(3):
        mirror(view, f"Moon{i}", fit.r(maho_dial(i)), "Maho", i, [f"dials/moon{p}.svg" for p in range(5)])
    state_fit(view, "BoxOpen", fit, MAHO_OPEN_SRC, [("Maho_isCleared", 1)], maho_open, 9)
    state(view, "BoxBoard1", fit.r(MAHO_ITEM), [("Maho_isCleared", 1), ("isvBoard1", 1)],
          picture="items/Board1.svg", order=10)


WINDOW_SRC = (80, 100, 920, 1020)
WINDOW_ITEM = (260, 780, 160, 160)  # Board4's picture on the sill
CHART_SRC = (160, 80, 760, 1160)
BOARD_SRC = (90, 200, 900, 1000)
BOARD_OPEN_SRC = (90, 200, 900, 1000)
BOARD_ITEM = (480, 600, 200, 200)
BOARD_CUTS = (3, 0, "moon", 1)  # the sockets' cut shapes: star, circle, moon, triangle


def board_socket(i):
    return 340 + (i % 2) * 400, 480 + (i // 2) * 440


def cork_board(s):
    s.rect(90, 200, 900, 1000, "#b98b5a", 30)
    s.rect(130, 240, 820, 920, "#c9a06b", 20, 4)
    for i, kind in enumerate(BOARD_CUTS):
        cx, cy = board_socket(i)
        s.rect(cx - 130, cy - 130, 260, 260, "#8a6a48", 30, 5)
        if kind == "moon":
            s.path(f"M{cx + 10},{cy - 80} A80,80 0 1 0 {cx + 10},{cy + 80} A60,80 0 1 1 "
                   f"{cx + 10},{cy - 80} Z", "#4a3524", 5)
        else:
            shape(s, kind, cx, cy, 80, "#4a3524")


def cork_board_open(s):
    s.rect(90, 200, 900, 1000, "#5a4530", 30, 0)
    s.rect(130, 240, 820, 920, "#2b1f18", 20)
    s.poly([(90, 200), (300, 240), (300, 1160), (90, 1200)], "#b98b5a")


def window_view(s):
    s.rect(140, 100, 800, 820, "#14203a", 20)
    s.circle(700, 330, 110, "#f6e7a8", 0)
    for i in range(14):
        s.circle((i * 211) % 760 + 170, (i * 137) % 700 + 140, 4, BONE, 0)
    s.line(540, 100, 540, 920, 14)
    s.line(140, 510, 940, 510, 14)
    s.rect(80, 900, 920, 120, WOOD2, 14)


def chart(s):
    s.rect(160, 80, 760, 1160, PAPER, 20)
    # Moon marks full, crescent, half; bodies green, red, blue.
    for i, (mark, body) in enumerate(((4, GREEN), (1, RED), (2, BLUE))):
        moth(s, 540, 290 + i * 360, 250, wing="#c9b38a", body=PUZ[body], mark=mark)
        s.circle(540, 200 + i * 360, 10, BRICK, 4)


JAR_SRC = (140, 300, 800, 780)
JAR_ITEM = (440, 640, 200, 200)


def lid_dial(i):
    return (170 + i * 190, 400, 170, 170)


def jar(s):
    s.rect(200, 380, 680, 700, GLASS, 90, 8, extra=' opacity="0.9"')
    s.rect(140, 300, 800, 360, "#ded9cc", 60)


def jar_open(s, cover=False):
    """The jar with its lid off; `cover` paints the drawer's floor behind it, where the jar
    is drawn small over its shut self."""
    if cover:
        s.rect(140, 300, 800, 780, "#4a3024", 0, 0)
    s.rect(200, 380, 680, 700, GLASS, 90, 8, extra=' opacity="0.9"')
    s.ellipse(540, 380, 340, 60, "#2b3b44")


def view_N():
    s = Svg(VIEW_W, VIEW_H)
    wall(s)
    wall_arrows("N")
    fit = Fit(WINDOW_SRC, 385, 96, 0.326)
    spot("N", "Window", *fit.r(WINDOW_SRC))
    fit.draw(s, window_view)
    state("N", "Board4", fit.r(WINDOW_ITEM), [("isvBoard4", 1)], picture="items/Board4.svg")
    fit = Fit(CHART_SRC, 136, 104, 0.26)
    spot("N", "Chart", *fit.r(CHART_SRC))
    fit.draw(s, chart)
    fit = Fit(BOARD_SRC, 740, 150, 0.289)
    spot("N", "CorkBoard", *fit.r(BOARD_SRC))
    fit.draw(s, cork_board)
    for i in range(4):
        # where the board's item panel draws a placed piece (2.2 x 2.2 units on its socket)
        cx, cy = board_socket(i)
        spot("N", f"BoardPiece{i}", *fit.r((cx - 110, cy - 110, 220, 220)))
    state_fit("N", "BoardOpen", fit, BOARD_OPEN_SRC, [("Board_isCleared", 1)], cork_board_open, 13)
    state("N", "BoardKeyD1", fit.r(BOARD_ITEM), [("Board_isCleared", 1), ("isvKeyD1", 1)],
          picture="items/KeyD1.svg", order=14)
    s.rect(60, 620, 960, 40, WOOD2, 10)  # the bench top
    s.rect(100, 660, 40, 430, WOOD3, 8)
    s.rect(600, 660, 40, 430, WOOD3, 8)
    spot("N", "Desk", 180, 420, 360, 200)
    maho_on(s, "N", Fit(MAHO_SRC, 250, 434, 0.239))
    fit = Fit(CABINET_SRC, 680, 640, 0.421)
    spot("N", "Cabinet", *fit.r(CABINET_SRC))
    cabinet_on(s, "N", fit)
    s.rect(660, 660, 360, 30, WOOD2, 8)
    save("views/N.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WOOD3)
    back_spot("Desk")
    s.rect(0, 900, VIEW_W, 540, WOOD2, 0, 0)
    maho_on(s, "Desk", Fit(MAHO_SRC, 240, 391, 0.652))
    save("views/Desk.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#4a2f55")
    back_spot("MahoPanel")
    maho_closed(s)
    for i in range(3):
        spot("MahoPanel", f"Dial{i}", *maho_dial(i))
    spot("MahoPanel", "Lamp", 500, 900, 80, 80)
    save("views/MahoPanel.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#4a2f55")
    back_spot("MahoOpen")
    maho_open(s)
    spot("MahoOpen", "Board1", *MAHO_ITEM)
    save("views/MahoOpen.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WOOD3)
    back_spot("Cabinet")
    cabinet_on(s, "Cabinet", ONE)
    save("views/Cabinet.svg", s)

    for n, item in ((1, "KeyReizoU"), (2, "KeyReizoD"), (3, "Jar")):
        s = Svg(VIEW_W, VIEW_H)
        closeup(s, WOOD3)
        back_spot(f"D{n}Open")
        s.poly([(120, 380), (960, 380), (1040, 1180), (40, 1180)], WOOD2)
        s.poly([(200, 460), (880, 460), (940, 1100), (140, 1100)], "#4a3024")
        s.circle(120, 300, 26, PUZ[[RED, YELLOW, BLUE][n - 1]], 5)
        if n == 3:
            fit = Fit(JAR_SRC, 380, 560, 0.4)
            spot("D3Open", "Jar", *fit.r(JAR_SRC))
            fit.draw(s, jar)
            for i in range(4):
                mirror("D3Open", f"Lid{i}", fit.r(lid_dial(i)), "Bin", i,
                       [f"dials/lid{c}.svg" for c in range(5)])
            state_fit("D3Open", "JarOpen", fit, JAR_SRC, [("Bin_isCleared", 1)],
                      lambda g: jar_open(g, True), 9)
            state("D3Open", "JarScrewDriver", fit.r(JAR_ITEM), [("Bin_isCleared", 1), ("isvScrewDriver", 1)],
                  picture="items/ScrewDriver.svg", order=10)
        else:
            spot(f"D{n}Open", item, 440, 700, 200, 200)
        save(f"views/D{n}Open.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#3f5560")
    back_spot("BinPanel")
    jar(s)
    for i in range(4):
        spot("BinPanel", f"Dial{i}", *lid_dial(i))
    save("views/BinPanel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#3f5560")
    back_spot("BinOpen")
    jar_open(s)
    spot("BinOpen", "ScrewDriver", *JAR_ITEM)
    save("views/BinOpen.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#5a4530")
    back_spot("BoardPanel")
    cork_board(s)
    for i in range(4):
        cx, cy = board_socket(i)
        spot("BoardPanel", f"Socket{i}", cx - 130, cy - 130, 260, 260)
    spot("BoardPanel", "Lamp", 500, 1070, 80, 80)
    save("views/BoardPanel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#5a4530")
    back_spot("BoardOpen")
    cork_board_open(s)
    spot("BoardOpen", "KeyD1", *BOARD_ITEM)
    save("views/BoardOpen.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#1a2a4a")
    back_spot("Window")
    window_view(s)
    spot("Window", "Board4", 240, 760, 200, 200)
    save("views/Window.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL2)
    back_spot("Chart")
    chart(s)
    save("views/Chart.svg", s)


WB2_SRC = (100, 260, 880, 880)
WB2_OPEN_SRC = (76, 150, 928, 994)
WB2_ITEM = (440, 700, 200, 200)


def knob_face(s, cx, cy):
    s.circle(cx, cy, 140, BRASS)
    s.circle(cx, cy, 100, "#b8862f", 4)
    s.rect(cx - 14, cy - 130, 28, 110, INK, 10, 0)


def woodbox2_closed(s, buttons=True):
    """Wood box 2 as its close-up draws it; the knob and buttons are the panel's own pictures
    there, drawn here for the views that show the box small."""
    s.rect(100, 260, 880, 880, WOOD, 40)
    if buttons:
        knob_face(s, 540, 620)
        for x, cw in ((240, False), (840, True)):
            s.circle(x, 960, 72, WOOD2)
            turn_arrow(s, x, 964, 42, cw, INK, 13)


def woodbox2_open(s):
    s.rect(100, 460, 880, 680, WOOD, 40)
    s.rect(160, 520, 760, 560, "#3a2418", 24)
    s.poly([(100, 460), (980, 460), (1000, 160), (80, 160)], WOOD2)


def compose(outer, inner):
    """`inner` placed, then the whole placed again by `outer`."""
    return Fit((inner.sx, inner.sy), outer.x + (inner.x - outer.sx) * outer.k,
               outer.y + (inner.y - outer.sy) * outer.k, outer.k * inner.k)


ONE = Fit((0, 0), 0, 0, 1)
TILES = [RED, WHITE, BLUE, WHITE, YELLOW, WHITE, BLUE, WHITE, RED]
# The cans stand in two rows of four on a board with a drawer, as their panel shows them.
CAN_SRC = (60, 300, 960, 600)
CAN_DRAWER = (300, 800, 480, 90)
CAN_DRAWER_OPEN = (240, 800, 600, 260)
CAN_ITEM = (440, 830, 200, 200)
SSAFE_SRC = (120, 280, 840, 760)
SSAFE_OPEN_SRC = (40, 280, 920, 760)
SSAFE_ITEM = (440, 560, 200, 200)
SHELF_SRC = (60, 120, 980, 1000)


def can_dial(i):
    return (60 + (i % 4) * 245, 300 + (i // 4) * 240, 220, 220)


def can_board(s):
    s.rect(60, 760, 960, 40, WOOD2, 8)
    x, y, w, h = CAN_DRAWER
    s.rect(x, y, w, h, WOOD, 10)
    s.rect(x + w / 2 - 50, y + 30, 100, 24, BRASS, 8, 4)


def can_drawer_open(s):
    x, y, w, h = CAN_DRAWER_OPEN
    s.rect(x, y, w, h, WOOD, 14)
    s.rect(x + 24, y + 20, w - 48, h - 60, "#241c18", 10)
    s.rect(x + w / 2 - 50, y + h - 34, 100, 24, BRASS, 8, 4)


def ssafe_dial(i):
    return (190 + i * 180, 520, 160, 160)


def ssafe_closed(s):
    s.rect(120, 280, 840, 760, "#4d5566", 40)
    s.rect(170, 330, 740, 660, "#5d677b", 30, 4)


def ssafe_open(s):
    s.rect(120, 280, 840, 760, "#4d5566", 40)
    s.rect(200, 360, 680, 600, "#20242d", 20)
    s.poly([(120, 280), (40, 340), (40, 1000), (120, 1040)], "#5d677b")


def shelf_on(s, view, outer):
    """The shelf close-up's contents (drawn small on the E wall): the cans, the small safe, the
    spice jars; cans and safe in their state."""
    def boards(g):
        g.rect(60, 1100, 960, 40, WOOD2, 8)
        # The spice jars: green, red, white, yellow lids.
        for i, c in enumerate((GREEN, RED, WHITE, YELLOW)):
            jx = 600 + i * 100
            g.rect(jx, 900, 80, 200, GLASS, 16, 5, extra=' opacity="0.9"')
            g.rect(jx - 6, 870, 92, 44, PUZ[c], 10)

    outer.draw(s, boards)
    fit = compose(outer, Fit(CAN_SRC, 150, 130, 0.8))
    fit.draw(s, can_board)
    for i in range(8):
        mirror(view, f"Can{i}", fit.r(can_dial(i)), "Can", i, [f"dials/can{c}.svg" for c in range(5)])
    state_fit(view, "CanDrawer", fit, CAN_DRAWER_OPEN, [("Can_isCleared", 1)], can_drawer_open, 9)
    state(view, "CanBoard2", fit.r(CAN_ITEM), [("Can_isCleared", 1), ("isvBoard2", 1)],
          picture="items/Board2.svg", order=10)
    if view == "Shelf":
        spot(view, "Cans", *fit.r(CAN_SRC))
    fit = compose(outer, Fit(SSAFE_SRC, 110, 738, 0.476))
    fit.draw(s, ssafe_closed)
    for i in range(4):
        mirror(view, f"Digit{i}", fit.r(ssafe_dial(i)), "SmallSafe", i,
               [f"dials/digit{d}.svg" for d in range(10)])
    state_fit(view, "SmallSafeOpen", fit, SSAFE_OPEN_SRC, [("SmallSafe_isCleared", 1)], ssafe_open, 9)
    state(view, "SmallSafeBoard3", fit.r(SSAFE_ITEM), [("SmallSafe_isCleared", 1), ("isvBoard3", 1)],
          picture="items/Board3.svg", order=10)
    if view == "Shelf":
        spot(view, "SmallSafe", *fit.r(SSAFE_SRC))


def clock_face(s):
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


def tiles_mosaic(s):
    s.rect(120, 170, 840, 840, BONE, 20, 6)
    for i, c in enumerate(TILES):
        s.rect(150 + (i % 3) * 270, 200 + (i // 3) * 270, 240, 240, PUZ[c], 10)


LAMP_SRC = (100, 200, 880, 850)
# The hook's hot-spot takes the whole drawn hook and the place the lamp hangs; the hung lamp's
# picture (2 x 3 units) and its glow (3 x 3) are centred on it.
LAMP_HOOK = (410, 200, 260, 440)
LAMP_HUNG = (440, 270, 200, 300)
LAMP_GLOW = (390, 270, 300, 300)


def lamp_stand(s):
    s.rect(100, 1000, 880, 50, "#d7d2c4", 10)
    s.path("M340,1000 V236 H540", sw=22)
    # a hook, curled up at its end to hold the lamp's ring
    s.path("M540,236 v46 q0,34 -30,34 q-28,0 -28,-26", sw=16)
    s.rect(800, 580, 80, 120, "#e8e4da", 12)
    s.rect(822, 640, 36, 40, "#9aa3b5", 6)


# The lit lamp's light falling up and to the right, where the fridge stands: in the lamp's
# close-up (view pixels; the beam hangs under the glow, so it shows the moment the lamp is lit)
# and on the kitchen wall, where it reaches the fridge's upper door and that door glows.
LAMP_BEAM = (600, 130, 480, 330)
LAMP_BEAM_AT = [round((LAMP_BEAM[0] + LAMP_BEAM[2] / 2 - LAMP_GLOW[0] - LAMP_GLOW[2] / 2) / 100, 3),
                round(-(LAMP_BEAM[1] + LAMP_BEAM[3] / 2 - LAMP_GLOW[1] - LAMP_GLOW[3] / 2) / 100, 3)]
LAMP_BEAM_SIZE = (LAMP_BEAM[2] / 100, LAMP_BEAM[3] / 100)
GLOW_GREEN = "#9ff0c8"


def lamp_beam(s, w, h):
    s.poly([(0, h * 0.86), (w, 0), (w, h * 0.62)], AMBER, 0, extra=' opacity="0.28"')
    s.poly([(0, h * 0.86), (w, h * 0.16), (w, h * 0.46)], "#fff3c4", 0, extra=' opacity="0.3"')
    for fx, fy in ((0.78, 0.3), (0.9, 0.12), (0.94, 0.5)):
        s.poly(star_pts(w * fx, h * fy, h * 0.06, 4, 0.35), GLOW_GREEN, 0)


def fridge_glow(s, w, h):
    s.rect(6, 6, w - 12, h - 12, "none", 24, 10, GLOW_GREEN, extra=' opacity="0.85"')
    for fx, fy in ((0.2, 0.1), (0.85, 0.2), (0.15, 0.85), (0.8, 0.9)):
        s.poly(star_pts(w * fx, h * fy, 16, 4, 0.35), GLOW_GREEN, 0)


REIZOU_SRC = (90, 220, 900, 900)
REIZOU2_SRC = (90, 300, 900, 700)
REIZOU_ITEM = (440, 560, 200, 200)
REIZOU2_ITEM = (440, 540, 200, 200)
GLYPH_CLUE = (1, 3, 0, 2)  # triangle, star, circle, square


def cube_dial(i):
    return (170 + (i % 3) * 260, 280 + (i // 3) * 260, 220, 220)


def tray(s):
    s.rect(90, 220, 900, 900, "#cfe8ef", 40)


def tray_open(s):
    s.rect(90, 220, 900, 900, "#9fb0bb", 40)
    s.rect(140, 270, 800, 800, "#e9f6fa", 30, 4)


def glyph_dial(i):
    return (150 + i * 200, 620, 180, 180)


def back_panel(s):
    """The fridge's back panel in lamp light: the glowing marks above its four dials."""
    s.rect(90, 300, 900, 700, "#243044", 40, 6, "#9ff0c8")
    for i, k in enumerate(GLYPH_CLUE):
        shape(s, k, 240 + i * 200, 440, 50, "#9ff0c8", 5)


def back_panel_open(s):
    s.rect(90, 300, 900, 700, "#1c2433", 40, 6, "#9ff0c8")
    s.rect(200, 360, 680, 560, "#0e121a", 30)


CRISPER_SRC = (90, 360, 900, 640)
CRISPER_ITEM = (440, 790, 200, 200)  # below the three vegetables
HATCH = (600, 180, 300, 300)


def veg_dial(i):
    return (160 + i * 270, 560, 220, 220)


def crisper(s, opened=False):
    s.rect(90, 360, 900, 640, "#b6d9c6" if opened else "#cfe8ef", 40)


FRIDGE_U, FRIDGE_D = (790, 210, 240, 420), (790, 650, 240, 440)
FRIDGE_SRC = (90, 90, 900, 1120)  # a fridge close-up without its margins


def fridge_inside(name, closeup, parts, door, lock, req, order=9):
    """An unlocked fridge door stands wide on its right hinge, seen edge on beside the fridge,
    and the inside is its close-up drawn small, with every state it shows. Only the look shown
    first (`order` 9) is the lock's own; a later one covers it while its `req` holds."""
    x, y, w, h = door
    e = 16  # the open door's outer edge stands nearer, so it reaches higher and lower

    def opened(g, gw, gh):
        g.rect(4, e + 4, w - 8, h - 8, "#dfe6ea", 18, 5)
        g.poly([(w + 4, e), (gw - 4, 3), (gw - 4, gh - 3), (w + 4, e + h)], "#cfd8dd", 5)
        g.rect(w + 16, e + h * 0.3, 10, h * 0.3, STEEL, 4, 3)

    inset("E", name, closeup, parts, FRIDGE_SRC, (x + 8, y + 8, w - 16, h - 16),
          [(f"{lock}_isUnlocked", 1)] + req, rect=(x, y - e, w + 44, h + 2 * e), under=opened,
          order=order, lock=lock if order == 9 else None)


def view_E():
    s = Svg(VIEW_W, VIEW_H)
    wall(s, WALL)
    wall_arrows("E")
    fit = Fit(TILES_SRC := (120, 170, 840, 840), 205, 352, 0.286)
    spot("E", "Tiles", *fit.r(TILES_SRC))
    fit.draw(s, tiles_mosaic)
    s.rect(140, 620, 620, 40, "#d7d2c4", 8)  # counter
    s.rect(160, 660, 580, 440, "#9c6b48", 10)
    s.rect(190, 690, 240, 380, "#b07a4f", 10)
    s.rect(470, 690, 240, 380, "#b07a4f", 10)
    fit = Fit(SHELF_SRC, 120, 34, 0.31)
    spot("E", "Shelf", *fit.r(SHELF_SRC))
    shelf_on(s, "E", fit)
    fit = Fit((160, 180, 760, 760), 600, 130, 0.197)
    spot("E", "Clock", *fit.r((160, 180, 760, 760)))
    fit.draw(s, clock_face)
    fit = Fit(LAMP_SRC, 560, 620 - 850 * 0.2, 0.2)
    spot("E", "LampStand", *fit.r(LAMP_SRC))
    fit.draw(s, lamp_stand)
    state("E", "LampHung", fit.r(LAMP_HUNG), [("issLamp", 1)], picture="props/lamp_hung.svg")
    state("E", "LampGlow", fit.r(LAMP_GLOW), [("isOnLamp", 1)], picture="props/lamp_glow.svg", order=7)
    lx, ly = fit.r(LAMP_GLOW)[0] + 30, fit.r(LAMP_GLOW)[1] + 10
    state("E", "LampBeam", (lx, ly - 250, 790 - lx, 300), [("isOnLamp", 1)], draw=lamp_beam, order=7)
    # The fridge: upper door and lower door.
    s.rect(780, 200, 260, 900, "#dfe6ea", 30)
    spot("E", "FridgeU", *FRIDGE_U)
    spot("E", "FridgeD", *FRIDGE_D)
    s.line(780, 640, 1040, 640, 8)
    s.rect(800, 300, 20, 140, STEEL, 8, 4)
    s.rect(800, 700, 20, 140, STEEL, 8, 4)
    s.circle(960, 360, 16, TEAL, 4)
    s.circle(960, 760, 16, PUZ[GREEN], 4)

    # In the lamp's light the upper door glows at its edges: something inside answers it.
    state("E", "FridgeUGlow", (780, 200, 260, 440), [("isOnLamp", 1), ("ReizoU2_isCleared", 0)],
          draw=fridge_glow, order=9)
    save("views/E.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("Shelf")
    shelf_on(s, "Shelf", ONE)
    save("views/Shelf.svg", s)

    for name, count, kind in (("CanPanel", 8, "can"), ("SmallSafePanel", 4, "digit")):
        s = Svg(VIEW_W, VIEW_H)
        closeup(s, WALL if kind == "can" else "#3c4352")
        back_spot(name)
        if kind == "can":
            can_board(s)
            for i in range(count):
                spot(name, f"Dial{i}", *can_dial(i))
        else:
            ssafe_closed(s)
            for i in range(count):
                spot(name, f"Dial{i}", *ssafe_dial(i))
        spot(name, "Lamp", 500, 1100 if kind == "digit" else 1140, 80, 80)
        save(f"views/{name}.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("CanOpen")
    can_board(s)
    for i in range(8):
        mirror("CanOpen", f"Can{i}", can_dial(i), "Can", i, [f"dials/can{c}.svg" for c in range(5)])
    can_drawer_open(s)
    spot("CanOpen", "Board2", *CAN_ITEM)
    save("views/CanOpen.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#3c4352")
    back_spot("SmallSafeOpen")
    ssafe_open(s)
    spot("SmallSafeOpen", "Board3", *SSAFE_ITEM)
    save("views/SmallSafeOpen.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("Clock")
    clock_face(s)
    save("views/Clock.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("Tiles")
    tiles_mosaic(s)
    save("views/Tiles.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("LampStand")
    lamp_stand(s)
    spot("LampStand", "Hook", *LAMP_HOOK)
    spot("LampStand", "Glow", *LAMP_GLOW)
    spot("LampStand", "Switch", 760, 560, 160, 160)
    save("views/LampStand.svg", s)

    for lit in (False, True):
        name = "ReizoULit" if lit else "ReizoUDark"
        s = Svg(VIEW_W, VIEW_H)
        s.rect(0, 0, VIEW_W, VIEW_H, "#dfe6ea", 0, 0)
        s.rect(90, 90, 900, 1120, "#b9c6cf" if not lit else "#e9eef0", 30)
        s.rect(130, 130, 820, 360, "#9fb0bb" if not lit else "#d4dde2", 20, 4)
        back_spot(name)
        fit = Fit(REIZOU_SRC, 378, 146, 0.36)
        spot(name, "Tray", *fit.r(REIZOU_SRC))
        fit.draw(s, tray)
        for i in range(9):
            mirror(name, f"Cube{i}", fit.r(cube_dial(i)), "ReizoU", i,
                   [f"dials/cube{c}.svg" for c in range(5)])
        state_fit(name, "TrayOpen", fit, REIZOU_SRC, [("ReizoU_isCleared", 1)], tray_open, 9)
        state(name, "TrayLamp", fit.r(REIZOU_ITEM), [("ReizoU_isCleared", 1), ("isvLamp", 1)],
              picture="items/Lamp.svg", order=10)
        fit = Fit(REIZOU2_SRC, 200, 620, 680 / 900)
        spot(name, "BackPanel", *fit.r(REIZOU2_SRC))
        if lit:
            fit.draw(s, back_panel)
            for i in range(4):
                mirror(name, f"Glyph{i}", fit.r(glyph_dial(i)), "ReizoU2", i,
                       [f"dials/glyph{k}.svg" for k in range(5)])
            state_fit(name, "BackPanelOpen", fit, REIZOU2_SRC, [("ReizoU2_isCleared", 1)],
                      back_panel_open, 9)
            state(name, "BackPanelKeyD3", fit.r(REIZOU2_ITEM), [("ReizoU2_isCleared", 1), ("isvKeyD3", 1)],
                  picture="items/KeyD3.svg", order=10)
        else:
            # Without the lamp the back panel is only a dull plate.
            s.rect(*fit.r(REIZOU2_SRC), "#7f8c95", 20)
        save(f"views/{name}.svg", s)
        fridge_inside(f"FridgeU{'Lit' if lit else 'Dark'}", name, s.parts[1:], FRIDGE_U, "ReizoU",
                      [("isOnLamp", int(lit))], 10 if lit else 9)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#dfe6ea", 0, 0)
    back_spot("ReizoUPanel")
    tray(s)
    for i in range(9):
        spot("ReizoUPanel", f"Dial{i}", *cube_dial(i))
    spot("ReizoUPanel", "Lamp", 500, 1140, 80, 80)
    save("views/ReizoUPanel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#dfe6ea", 0, 0)
    back_spot("ReizoUOpen")
    tray_open(s)
    spot("ReizoUOpen", "Lamp", *REIZOU_ITEM)
    save("views/ReizoUOpen.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#1c2433", 0, 0)
    back_spot("ReizoU2Panel")
    back_panel(s)
    for i in range(4):
        spot("ReizoU2Panel", f"Dial{i}", *glyph_dial(i))
    spot("ReizoU2Panel", "Lamp", 500, 1060, 80, 80)
    save("views/ReizoU2Panel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#1c2433", 0, 0)
    back_spot("ReizoU2Open")
    back_panel_open(s)
    spot("ReizoU2Open", "KeyD3", *REIZOU2_ITEM)
    save("views/ReizoU2Open.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#dfe6ea", 0, 0)
    s.rect(90, 90, 900, 1120, "#e9eef0", 30)
    back_spot("ReizoDIn")
    fit = Fit(CRISPER_SRC, 234, 722, 0.68)
    spot("ReizoDIn", "Crisper", *fit.r(CRISPER_SRC))
    fit.draw(s, crisper)
    for i in range(3):
        mirror("ReizoDIn", f"Veg{i}", fit.r(veg_dial(i)), "ReizoD", i, [f"dials/veg{k}.svg" for k in range(4)])
    state_fit("ReizoDIn", "CrisperOpen", fit, CRISPER_SRC, [("ReizoD_isCleared", 1)],
              lambda g: crisper(g, True), 7)
    state("ReizoDIn", "CrisperBaar", fit.r(CRISPER_ITEM), [("ReizoD_isCleared", 1), ("isvBaar", 1)],
          picture="items/Baar.svg", order=10)
    x, y, w, h = spot("ReizoDIn", "Hatch", *HATCH)
    s.rect(x, y, w, h, "#c3ccd2", 16)
    s.circle(x + w - 50, y + h / 2, 18, STEEL)

    def hatch_open(g, w, h):
        # As the finished picture draws it: the door swung open on its left, the box inside.
        g.rect(40, 10, w - 50, h - 20, "#2a2420", 10, 5)
        g.rect(80, 120, w - 120, h - 160, WOOD, 10, 4)
        g.circle(80 + (w - 120) / 2, 120 + (h - 160) / 2, 30, BRASS, 4)
        g.poly([(40, 10), (4, 40), (4, h - 40), (40, h - 10)], "#dfe6ea", 5)
        g.circle(16, h / 2, 8, STEEL, 3)

    state("ReizoDIn", "HatchOpen", (x, y, w, h), [("ReizoDHacchi_isOpened", 1)], draw=hatch_open)

    def hatch_unlatched(g, w, h):
        # Once the picture is solved the hatch has sprung free: standing a finger's width open.
        g.rect(0, 0, w, h, "#2a2420", 16, 0)
        g.rect(44, 0, w - 44, h, "#c3ccd2", 16)
        g.circle(w - 50, h / 2, 18, STEEL)
        g.path(f"M10,{h / 2 - 40} l-8,-10 M10,{h / 2} h-10 M10,{h / 2 + 40} l-8,10", sw=4, stroke=AMBER)

    state("ReizoDIn", "HatchUnlatched", (x, y, w, h), [("PicPic_isCleared", 1), ("ReizoDHacchi_isOpened", 0)],
          draw=hatch_unlatched)

    def hatch_box_open(g, w, h):
        g.rect(80, 160, w - 120, h - 200, WOOD, 10, 4)
        g.rect(92, 172, w - 144, h - 230, "#3a2418", 8, 0)
        g.poly([(80, 160), (w - 40, 160), (w - 30, 110), (70, 110)], WOOD2, 4)

    state("ReizoDIn", "HatchBoxOpen", (x, y, w, h), [("ReizoDHacchi_isOpened", 1), ("Woodbox2_isCleared", 1)],
          draw=hatch_box_open, order=9)
    spot("ReizoDIn", "Memo1", 200, 260, 200, 200)
    save("views/ReizoDIn.svg", s)
    fridge_inside("FridgeDOpen", "ReizoDIn", s.parts[1:], FRIDGE_D, "ReizoD", [])
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#dfe6ea", 0, 0)
    back_spot("ReizoDPanel")
    crisper(s)
    for i in range(3):
        spot("ReizoDPanel", f"Dial{i}", *veg_dial(i))
    spot("ReizoDPanel", "Lamp", 500, 1060, 80, 80)
    save("views/ReizoDPanel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#dfe6ea", 0, 0)
    back_spot("ReizoDOpen")
    crisper(s, True)
    for i in range(3):
        mirror("ReizoDOpen", f"Veg{i}", veg_dial(i), "ReizoD", i, [f"dials/veg{k}.svg" for k in range(4)])
    spot("ReizoDOpen", "Baar", *CRISPER_ITEM)
    save("views/ReizoDOpen.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#2a2420", 0, 0)
    back_spot("HatchIn")
    s.poly([(0, 0), (300, 200), (300, 1000), (0, 1200)], "#c3ccd2")
    # Three arrows scratched inside the hatch door, as the box's buttons draw them: right,
    # right, left.
    for i, cw in enumerate((True, True, False)):
        turn_arrow(s, 150, 330 + i * 260, 62, cw, "#5a636a", 12)
    fit = Fit(WB2_SRC, 470, 500, 0.477)
    spot("HatchIn", "Box", *fit.r(WB2_SRC))
    fit.draw(s, woodbox2_closed)
    state_fit("HatchIn", "BoxOpen", fit, WB2_OPEN_SRC, [("Woodbox2_isCleared", 1)], woodbox2_open, 9)
    state("HatchIn", "BoxEye1", fit.r(WB2_ITEM), [("Woodbox2_isCleared", 1), ("isvEye1", 1)],
          picture="items/Eye1.svg", order=10)
    save("views/HatchIn.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#2a2420")
    back_spot("Woodbox2Panel")
    woodbox2_closed(s, buttons=False)
    spot("Woodbox2Panel", "Knob", 380, 460, 320, 320)
    spot("Woodbox2Panel", "Left", 160, 880, 160, 160)
    spot("Woodbox2Panel", "Right", 760, 880, 160, 160)
    spot("Woodbox2Panel", "Lid", 380, 880, 320, 160)
    spot("Woodbox2Panel", "Lamp", 500, 1060, 80, 80)
    save("views/Woodbox2Panel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#2a2420")
    back_spot("Woodbox2Open")
    woodbox2_open(s)
    spot("Woodbox2Open", "Eye1", *WB2_ITEM)
    save("views/Woodbox2Open.svg", s)


# The closet's pieces, in the pixels of their own close-ups.
SAFE_SRC = (140, 160, 800, 1060)
SAFE_OPEN_SRC = (40, 160, 900, 1060)
SAFE_ITEM = (440, 640, 200, 200)
SAFE_KEYS = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "ok"]


def safe_key_rect(i):
    col, row = (i % 3, i // 3) if i < 9 else (i - 9, 3)
    if SAFE_KEYS[i] == "ok":
        col = 2
    return (250 + col * 200, 420 + row * 190, 170, 170)


def safe_closed(s):
    s.rect(140, 160, 800, 1060, "#4d5566", 40)
    s.rect(240, 220, 600, 150, "#10261a", 16)


def safe_keys(s):
    """The keypad's keys as the panel's key pictures draw them."""
    for i, k in enumerate(SAFE_KEYS):
        x, y, w, h = safe_key_rect(i)
        s.group(f"translate({x} {y}) scale({w / 160:g})", lambda g, k=k: key_face(g, k))


def safe_open(s):
    s.rect(140, 160, 800, 1060, "#4d5566", 40)
    s.rect(200, 220, 680, 940, "#1d1620", 24)
    # The door swung open to the left, its keypad turned away.
    s.poly([(140, 170), (40, 250), (40, 1130), (140, 1210)], "#5d677b")
    s.rect(250, 900, 580, 30, "#4d5566", 6)


WB1_SRC = (100, 300, 880, 780)
WB1_OPEN_SRC = (76, 100, 928, 984)
WB1_ITEM = (440, 720, 200, 200)


def wb1_dial(i):
    return (130 + i * 210, 560, 190, 190)


def woodbox1_closed(s):
    s.rect(100, 300, 880, 780, WOOD, 40)
    s.rect(100, 300, 880, 120, WOOD2, 40)


def woodbox1_open(s):
    s.rect(100, 420, 880, 660, WOOD, 40)
    s.rect(160, 480, 760, 540, "#1d1620", 24)
    s.poly([(100, 420), (980, 420), (1000, 110), (80, 110)], WOOD2)


FLAG_SRC = (60, 400, 960, 710)
POCKET = (250, 800, 580, 300)
POCKET_ITEM = (440, 880, 200, 200)


def flag_dial(i):
    return (90 + i * 240, 480, 200, 200)


def bunting_line(s):
    s.path("M60,440 Q540,500 1020,440", sw=8)


def pocket(s, opened):
    x, y, w, h = POCKET
    s.rect(x, y, w, h, "#6b4a5a", 30)
    for d in range(8):
        s.line(x + 30 + d * 74, y + 20, x + 60 + d * 74, y + 20, 4, "#8a6a78")
    if opened:
        s.rect(x + 30, y + 40, w - 60, h - 70, "#1d1620", 20)
        s.poly([(x, y + 40), (x + w, y + 40), (x + w / 2, y - 50)], "#7d5a6c")
    else:
        s.poly([(x, y + 10), (x + w, y + 10), (x + w / 2, y + 150)], "#7d5a6c")
        s.circle(x + w / 2, y + 130, 20, BRASS, 5)


def bunting_state(view, fit, s=None):
    """The flags as their dials are set; with the view's picture `s`, also the pocket under
    them, buttoned until the flags are right."""
    for i in range(4):
        mirror(view, f"Flag{i}", fit.r(flag_dial(i)), "Flag", i, [f"dials/flag{k}.svg" for k in range(5)])
    if s:
        fit.draw(s, lambda g: pocket(g, False))
        state_fit(view, "PocketOpen", fit, (POCKET[0], POCKET[1] - 60, POCKET[2], POCKET[3] + 60),
                  [("Flag_isCleared", 1)], lambda g: pocket(g, True), 9)
        state(view, "PocketEye2", fit.r(POCKET_ITEM), [("Flag_isCleared", 1), ("isvEye2", 1)],
              picture="items/Eye2.svg", order=10)


BOMB_SRC = (80, 100, 920, 1000)
BOMB_DISPLAY = (340, 220, 400, 140)


def bomb_dial(i):
    return (180 + i * 250, 500, 220, 220)


def bomb_body(s):
    for bx in (250, 830):
        s.circle(bx, 200, 90, BRASS)
    s.circle(540, 620, 460, "#3b3b48")
    s.rect(340, 220, 400, 140, "#10261a", 16)
    s.circle(540, 1000, 80, PUZ[RED])


def specimen_frame(s, x, y, w, h):
    """The pinned specimens: four moths side by side, wings apart (eyes, stripes, spots, eyes)."""
    s.rect(x, y, w, h, PAPER, 10 if w < 600 else 24)
    s.rect(x + w * 0.03, y + h * 0.04, w * 0.94, h * 0.92, "none", 6 if w < 600 else 14, 3, "#c9b38a")
    cell = w / 4
    for i, p in enumerate((3, 2, 1, 3)):
        cx = x + cell * (i + 0.5)
        moth(s, cx, y + h * 0.5, min(cell / 3.0, h / 2.6), pattern=p)
        s.circle(cx, y + h * 0.5 - cell / 11, max(4, cell / 24), BRICK, 3)


BOAT_SRC = (120, 110, 840, 960)
BOOKS_SRC = (60, 340, 960, 760)
PROJECTOR_SRC = (180, 380, 720, 780)
PROJECTOR_CARD = (570, 440, 160, 160)  # the set card's picture in the slot


def boat_painting(s):
    s.rect(120, 110, 840, 960, "#e8e0cc", 20, 6)
    s.path("M160,900 h760 l-120,160 h-520 Z", WOOD)
    s.line(540, 900, 540, 140, 14)
    for i, k in enumerate((3, 1, 4, 2)):  # top to bottom: checker, cross, disc, diagonal
        flag(s, k, 556, 160 + i * 180, 220, 150)
    s.poly([(520, 180), (520, 860), (200, 860)], BONE)


def books(s):
    s.rect(60, 1060, 960, 40, WOOD2, 8)
    for i, c in enumerate((BLUE, RED, RED, YELLOW, GREEN, WHITE, BLUE, YELLOW)):
        s.rect(80 + i * 115, 360, 100, 700, PUZ[c], 12)
        s.rect(80 + i * 115, 440, 100, 24, "#00000033", 0, 0)


def projector(s):
    s.rect(200, 500, 680, 360, "#4d5566", 40)
    s.circle(260, 680, 110, STEEL2)
    s.circle(260, 680, 60, "#2b2b3a", 5)
    s.rect(520, 490, 260, 50, "#1d1b2a", 10)
    # engraved beside the slot: the slide card it takes
    s.rect(600, 600, 100, 100, "none", 10, 5, PAPER)
    s.rect(622, 622, 56, 56, "none", 4, 4, PAPER)
    s.path("M650,586 v-30 m-14,14 l14,-14 l14,14", sw=5, stroke=PAPER)
    s.rect(300, 860, 60, 300, WOOD3, 8)
    s.rect(720, 860, 60, 300, WOOD3, 8)


KIBAN_SRC = (120, 260, 840, 840)
KIBAN_OFF_SRC = (120, 200, 880, 900)
KIBAN_ITEM = (360, 560, 200, 200)
KIBAN_SCREWS = ((150, 290), (810, 950))


def jumper_dial(i):
    return (170 + i * 260, 560, 220, 220)


def kiban(s):
    s.rect(120, 260, 840, 840, "#2f6d3f", 40)
    for i in range(10):
        s.line(160, 320 + i * 76, 920, 320 + i * 76, 5, BRASS)


def kiban_lit(s):
    """Solved, the board has power: its traces glow and its lamp shines green."""
    s.rect(110, 250, 860, 860, "none", 46, 16, AMBER, extra=' opacity="0.45"')
    for i in range(10):
        s.path(f"M160,{320 + i * 76} H920", sw=18, stroke=AMBER, extra=' opacity="0.35"')
        s.line(160, 320 + i * 76, 920, 320 + i * 76, 7, "#ffe9a0")
    s.circle(540, 1040, 44, "#7be07b", 0, extra=' opacity="0.4"')
    s.circle(540, 1040, 30, "#7be07b")
    s.circle(530, 1030, 8, BONE, 0, extra=' opacity="0.7"')


def kiban_off(s):
    """The board lifted aside: the bare tray under it."""
    s.rect(120, 260, 840, 840, "#2a1f1f", 40)
    s.rect(700, 200, 300, 500, "#2f6d3f", 20)


def battery_holder(s, x, y, w, h):
    """The toy car's empty battery holder: a cradle the battery's shape, a coil spring at its
    minus end, a contact plate at its plus end, the signs over each, and the outline of the
    battery it wants."""
    cy = y + h / 2
    s.rect(x + 6, cy - 64, w - 12, 128, "#26262e", 16, 5)
    s.rect(x + 40, cy - 44, w - 80, 88, "#15151b", 10, 4)
    coil = f"M{x + 16},{cy - 34}" + "".join(
        f" L{x + (36 if k % 2 == 0 else 16)},{cy - 34 + 8 * (k + 1)}" for k in range(8))
    s.path(coil, sw=5, stroke=STEEL2)
    s.rect(x + w - 38, cy - 34, 14, 68, STEEL2, 3, 4)
    s.rect(x + 52, cy - 30, w - 118, 60, "none", 10, 4, BONE,
           extra=' stroke-dasharray="14 10" opacity="0.7"')
    s.rect(x + w - 66, cy - 12, 12, 24, "none", 3, 4, BONE, extra=' stroke-dasharray="6 6" opacity="0.7"')
    s.line(x + 16, y + 16, x + 40, y + 16, 6, BONE)
    s.line(x + w - 44, y + 16, x + w - 20, y + 16, 6, BONE)
    s.line(x + w - 32, y + 4, x + w - 32, y + 28, 6, BONE)


def car_wheels(s, top, bottom):
    """The toy car lies on its back in its close-ups: its four wheels stick out at the sides."""
    for y in (top + 70, bottom - 250):
        for x in (66, 934):
            s.rect(x, y, 80, 180, INK, 24, 0)
            s.rect(x + 20, y + 50, 40, 80, STEEL2, 10, 4)


CLOSET_RECT = (100, 660, 370, 420)
CLOSET_SRC = (40, 80, 1000, 1120)  # the closet's close-up without its margins


def closet_inside(parts):
    """Unlocked, the cupboard's door stands wide on its left hinge, the key in its lock, and its
    inside is the closet's close-up, drawn small with every state it shows."""
    x, y, w, h = CLOSET_RECT
    d = 90  # how far the open door reaches left of the frame

    def door(g, gw, gh):
        g.rect(d, 20, gw - d, gh - 40, WOOD, 14, 6)
        g.rect(d + 20, 40, gw - d - 40, gh - 80, "#2a2030", 8, 4)
        g.poly([(d, 20), (d, gh - 20), (6, gh - 2), (6, 2)], WOOD)
        g.poly([(d - 14, 64), (d - 14, gh / 2 - 16), (22, gh / 2 - 30), (22, 44)], WOOD2, 4)
        g.poly([(d - 14, gh / 2 + 16), (d - 14, gh - 64), (22, gh - 44), (22, gh / 2 + 30)], WOOD2, 4)
        g.rect(12, gh / 2 - 30, 20, 60, BRASS, 6, 4)
        key_left_in(g, 22, gh / 2 + 44, KEY_TAGS["KeyDoor"], 0.5)

    inset("S", "ClosetOpen", "Closet", parts, CLOSET_SRC, (x + 20, y + 20, w - 40, h - 40),
          [("Door_isUnlocked", 1)], rect=(x - d, y - 20, w + d, h + 40), under=door, lock="Door")


def view_S():
    s = Svg(VIEW_W, VIEW_H)
    wall(s, WALL)
    wall_arrows("S")
    # A low cupboard: its inside is the closet's close-up drawn small (see closet_inside).
    x, y, w, h = spot("S", "Closet", *CLOSET_RECT)
    s.rect(x + 30, y + h, 24, 24, WOOD3, 4, 4)
    s.rect(x + w - 54, y + h, 24, 24, WOOD3, 4, 4)
    s.rect(x, y, w, h, WOOD, 14)
    s.rect(x + 30, y + 30, w - 60, h / 2 - 50, WOOD2, 10, 4)
    s.rect(x + 30, y + h / 2 + 10, w - 60, h / 2 - 50, WOOD2, 10, 4)
    s.rect(x + w - 60, y + h / 2 - 30, 30, 60, BRASS, 6, 4)
    fit = Fit(BOAT_SRC, 190, 230, 0.229)
    spot("S", "Boat", *fit.r(BOAT_SRC))
    fit.draw(s, boat_painting)
    fit = Fit(BOOKS_SRC, 560, 430, 0.4375)
    spot("S", "Books", *fit.r(BOOKS_SRC))
    fit.draw(s, books)
    fit = Fit(PROJECTOR_SRC, 846, 820, 0.278)
    spot("S", "Projector", *fit.r(PROJECTOR_SRC))
    fit.draw(s, projector)
    state("S", "Card", fit.r(PROJECTOR_CARD), [("issCard", 1)], picture="items/Card.svg")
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
    books(s)
    save("views/Books.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#e8e0cc")
    back_spot("Boat")
    boat_painting(s)
    save("views/Boat.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, FLOOR)
    back_spot("CarClosed")
    car_wheels(s, 300, 1000)
    s.rect(120, 300, 840, 700, PUZ[RED], 60)
    x, y, w, h = spot("CarClosed", "Plate", 220, 420, 640, 460)
    s.rect(x, y, w, h, STEEL, 30)
    spot("CarClosed", "Screw0", 250, 450, 120, 120)
    spot("CarClosed", "Screw1", 710, 730, 120, 120)
    save("views/CarClosed.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, FLOOR)
    back_spot("CarOpen")
    car_wheels(s, 200, 1100)
    s.rect(120, 200, 840, 900, PUZ[RED], 60)
    s.rect(180, 260, 720, 780, "#3a2a2a", 40)
    x, y, w, h = spot("CarOpen", "Holder", 220, 300, 280, 200)
    battery_holder(s, x, y, w, h)
    spot("CarOpen", "Battery", 560, 830, 200, 200)
    x, y, w, h = spot("CarOpen", "Display", 540, 300, 340, 190)
    s.rect(x, y, w, h, "#10261a", 20)
    x, y, w, h = spot("CarOpen", "Button", 240, 560, 200, 200)
    s.circle(x + 100, y + 100, 70, "#a0302a")
    spot("CarOpen", "Board", 500, 540, 380, 280)
    fit = Fit(KIBAN_SRC, 550, 540, 0.3333)
    fit.draw(s, kiban)
    state_fit("CarOpen", "BoardLit", fit, (100, 230, 880, 890), [("Kiban_isCleared", 1)], kiban_lit)
    for i in range(3):
        mirror("CarOpen", f"Jumper{i}", fit.r(jumper_dial(i)), "Kiban", i,
               [f"dials/jumper{c}.svg" for c in range(5)])
    for i, (sx, sy) in enumerate(KIBAN_SCREWS):
        # the screw's picture is 1.0 x 1.0 units, centred on its 120 px hot-spot
        state("CarOpen", f"Screw{i}", fit.r((sx + 10, sy + 10, 100, 100)), [(f"isvScrew2{i}", 1)],
              picture="props/screw.svg", order=9)
    state_fit("CarOpen", "BoardOff", fit, KIBAN_OFF_SRC, [("Kiban_isDetached", 1)], kiban_off, 10)
    state("CarOpen", "BoardKeyDoor", fit.r(KIBAN_ITEM), [("Kiban_isDetached", 1), ("isvKeyDoor", 1)],
          picture="items/KeyDoor.svg", order=11)
    save("views/CarOpen.svg", s)
    for name in ("KibanPanel", "KibanDone", "KibanOff"):
        s = Svg(VIEW_W, VIEW_H)
        closeup(s, "#3a2a2a")
        back_spot(name)
        if name == "KibanOff":
            kiban_off(s)
            spot(name, "KeyDoor", *KIBAN_ITEM)
        else:
            kiban(s)
            if name == "KibanDone":
                kiban_lit(s)
            if name == "KibanPanel":
                for i in range(3):
                    spot(name, f"Dial{i}", *jumper_dial(i))
                spot(name, "Lamp", 500, 1000, 80, 80)
                # The screws hold the board from the start; they come out once it is set.
                for sx, sy in KIBAN_SCREWS:
                    s.group(f"translate({sx + 10} {sy + 10}) scale({100 / 120:g})", screw_head)
            else:
                for i in range(3):
                    mirror(name, f"Jumper{i}", jumper_dial(i), "Kiban", i,
                           [f"dials/jumper{c}.svg" for c in range(5)])
                for i, (sx, sy) in enumerate(KIBAN_SCREWS):
                    spot(name, f"Screw{i}", sx, sy, 120, 120)
                spot(name, "Lift", 300, 800, 480, 160)
        save(f"views/{name}.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("Projector")
    projector(s)
    spot("Projector", "Slot", 520, 460, 260, 120)
    spot("Projector", "CardSet", 560, 380, 180, 180)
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
    specimen_frame(s, *spot("Closet", "Specimens", 100, 100, 420, 300))
    # Each piece of the closet is its close-up drawn small, in the same state.
    fit = Fit(SAFE_SRC, 667, 120, 0.283)
    spot("Closet", "Safe", *fit.r(SAFE_SRC))
    fit.draw(s, lambda g: (safe_closed(g), safe_keys(g)))
    state_fit("Closet", "SafeOpen", fit, SAFE_OPEN_SRC, [("Safe_isCleared", 1)], safe_open, 9)
    state("Closet", "SafeGun", fit.r(SAFE_ITEM), [("Safe_isCleared", 1), ("isvGun", 1)],
          picture="items/Gun.svg", order=10)
    fit = Fit(WB1_SRC, 120, 523, 0.4318)
    spot("Closet", "Woodbox1", *fit.r(WB1_SRC))
    fit.draw(s, woodbox1_closed)
    for i in range(4):
        mirror("Closet", f"Wing{i}", fit.r(wb1_dial(i)), "Woodbox1", i,
               [f"dials/wing{k}.svg" for k in range(4)])
    state_fit("Closet", "Woodbox1Open", fit, WB1_OPEN_SRC, [("Woodbox1_isCleared", 1)], woodbox1_open, 9)
    state("Closet", "Woodbox1Card", fit.r(WB1_ITEM), [("Woodbox1_isCleared", 1), ("isvCard", 1)],
          picture="items/Card.svg", order=10)
    fit = Fit(FLAG_SRC, 560, 480, 0.479)
    spot("Closet", "Bunting", *fit.r(FLAG_SRC))
    fit.draw(s, bunting_line)
    bunting_state("Closet", fit, s)
    fit = Fit(BOMB_SRC, 617, 936, 0.245)
    spot("Closet", "Bomb", *fit.r(BOMB_SRC))
    fit.draw(s, bomb_body)
    spot("Closet", "BombDisplay", *fit.r(BOMB_DISPLAY))
    for i in range(3):
        mirror("Closet", f"Wire{i}", fit.r(bomb_dial(i)), "Bomb", i,
               [f"dials/wire{c}.svg" for c in range(5)])
    x, y, w, h = spot("Closet", "BackPanel", 120, 940, 380, 240)
    s.rect(x, y, w, h, "#3a2a3a", 10)
    s.rect(x + 20, y + 20, w - 40, h - 40, "#463446", 8, 4)

    def slid_open(g, w, h):
        g.rect(0, 0, w, h, "#3a2a3a", 10)
        g.rect(20, 20, w - 80, h - 40, "#140f18", 8, 4)
        g.rect(w - 60, 14, 50, h - 28, "#463446", 8, 4)

    def blown(g, w, h):
        g.poly([(30, 30), (150, 8), (290, 24), (360, 110), (330, 220), (180, 236), (40, 200),
                (10, 110)], "#140f18")

    # The moth shows in the opening only until it is taken.
    def moth_at(cx):
        return lambda g, w, h: moth(g, cx(w), h / 2 + 6, 70, wing=BRASS, body="#8a5a14", pattern=3)

    state("Closet", "BackPanelOpen", (x, y, w, h), [("Bomb_isCleared", 1)], draw=slid_open)
    state("Closet", "BackPanelBlown", (x, y, w, h), [("BlownWall_isOpened", 1)], draw=blown)
    state("Closet", "BackPanelOpenMoth", (x, y, w, h), [("Bomb_isCleared", 1), ("GoldenMoth_isFound", 0)],
          draw=moth_at(lambda w: (w - 60) / 2 + 10), order=9)
    state("Closet", "BackPanelBlownMoth", (x, y, w, h),
          [("BlownWall_isOpened", 1), ("GoldenMoth_isFound", 0)], draw=moth_at(lambda w: w / 2), order=9)
    save("views/Closet.svg", s)
    closet_inside(s.parts[1:])

    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#2a2030", 0, 0)
    back_spot("Specimens")
    specimen_frame(s, *spot("Specimens", "Frame", 60, 420, 960, 686))
    save("views/Specimens.svg", s)

    one = Fit((0, 0), 0, 0, 1)
    for name, n, kind in (("Woodbox1Panel", 4, "wing"), ("FlagPanel", 4, "flag"),
                          ("BombPanel", 3, "wire")):
        s = Svg(VIEW_W, VIEW_H)
        closeup(s, "#2a2030")
        back_spot(name)
        if kind == "wing":
            woodbox1_closed(s)
        elif kind == "flag":
            bunting_line(s)
            pocket(s, False)
        else:
            bomb_body(s)
            spot(name, "Timer", *BOMB_DISPLAY)
            spot(name, "Stop", 440, 900, 200, 200)
        for i in range(n):
            if kind == "wire":
                spot(name, f"Dial{i}", *bomb_dial(i))
            elif kind == "flag":
                spot(name, f"Dial{i}", *flag_dial(i))
            else:
                spot(name, f"Dial{i}", *wb1_dial(i))
        spot(name, "Lamp", 500, 1140, 80, 80)
        save(f"views/{name}.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#2a2030")
    back_spot("Woodbox1Open")
    woodbox1_open(s)
    spot("Woodbox1Open", "Card", *WB1_ITEM)
    save("views/Woodbox1Open.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#2a2030")
    back_spot("SafeOpen")
    safe_open(s)
    spot("SafeOpen", "Gun", *SAFE_ITEM)
    save("views/SafeOpen.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#2a2030")
    back_spot("FlagOpen")
    bunting_line(s)
    pocket(s, True)
    bunting_state("FlagOpen", one)
    spot("FlagOpen", "Eye2", *POCKET_ITEM)
    save("views/FlagOpen.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#3c4352")
    back_spot("SafePanel")
    safe_closed(s)
    spot("SafePanel", "Display", 240, 220, 600, 150)
    for i, k in enumerate(SAFE_KEYS):
        spot("SafePanel", f"Key{k}", *safe_key_rect(i))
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
            s.rect(860, 280, 130, 740, "#463446", 16, 5)  # the back panel, slid aside
        spot(name, "GoldenMoth", 440, 520, 200, 200)
        save(f"views/{name}.svg", s)
    # The golden moth held up close once found, its light all round it.
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#2a2030", 0, 0)
    back_spot("GoldenMoth")
    s.circle(540, 560, 380, AMBER, 0, extra=' opacity="0.16"')
    s.circle(540, 560, 250, AMBER, 0, extra=' opacity="0.22"')
    moth(s, 540, 560, 300, wing=AMBER, body="#8a5a1c", mark=None, pattern=3)
    save("views/GoldenMoth.svg", s)


MOAI_SRC = (190, 110, 700, 970)
MOAI_EYE1_SPOT, MOAI_EYE2_SPOT = (370, 330, 140, 110), (570, 330, 140, 110)
# Where a placed eye's picture (1.2 x 1.2 units, centred on its hole) lies.
MOAI_EYE1, MOAI_EYE2 = (380, 325, 120, 120), (580, 325, 120, 120)
MOAI_KEY = (440, 780, 200, 200)


# Once both eyes are in, their backs' clues show on the statue's cheeks (the eyes are no longer
# in the inventory to be read there). Either eye fits either hole, so both plates show together.
MOAI_CLUES = ((1, (300, 450, 210, 96)), (2, (580, 450, 210, 96)))


def moai_clues(view, fit):
    for which, rect in MOAI_CLUES:
        state_fit(view, f"EyeClue{which}", fit, rect,
                  [("issEye1", 1), ("issEye2", 1), ("Moai_isCleared", 0)],
                  lambda g, which=which, rect=rect: eye_clue(g, which, *rect), 9)


def moai_alcove(s):
    s.rect(190, 1000, 700, 80, STONE, 16)
    s.path("M300,1000 L330,300 Q340,140 540,120 Q740,140 750,300 L780,1000 Z", "#7f7b74")
    s.rect(320, 260, 440, 60, "#6d6a64", 18)
    s.path("M540,420 L510,640 Q540,670 580,640 Z", "#6d6a64")
    s.rect(420, 720, 240, 40, "#5f5c57", 12)
    for ex in (440, 640):
        s.ellipse(ex, 385, 60, 40, "#2a2a30", 5)
    s.circle(540, 890, 76, "#1c2433")


def moai_gone(s, cover=False):
    """The alcove once the statue has walked off (the same niche, empty); `cover` paints the
    niche's back over the statue where the alcove is drawn small."""
    if cover:
        s.rect(190, 110, 700, 970, "#24273f", 0, 0)
    s.rect(190, 1000, 700, 80, STONE, 16)
    s.rect(250, 140, 580, 860, "#1a1c2e", 260)


PICPIC_SRC = (160, 200, 760, 840)
PLANKS_SRC = (100, 420, 880, 400)
NAILS = ((150, 445), (810, 445), (150, 675), (810, 675))


def picpic_tile(i):
    return (220 + (i % 2) * 320, 260 + (i // 2) * 320, 320, 320)


def picpic_plaque(s):
    """The brass plaque under the picture's tiles: the whole picture small and upright, with
    an up mark each side, so the picture's right way up can be read in the room."""
    s.rect(420, 912, 240, 116, BRASS, 14, 5)
    s.rect(488, 920, 104, 100, "#4a5a8a", 6, 4)
    s.group("translate(492 924) scale(0.3)", picpic_picture)
    for ux in (452, 628):
        s.poly([(ux, 946), (ux + 18, 978), (ux - 18, 978)], INK, 0)
        s.rect(ux - 6, 976, 12, 24, INK, 2, 0)


PLAQUE_SPOT = (390, 896, 300, 148)


def plaque_large(s):
    """The plaque as a tap on it shows it: the same picture and up marks, big enough to read."""
    s.rect(80, 380, 920, 520, BRASS, 40, 8)
    s.rect(332, 420, 416, 416, "#4a5a8a", 16, 6)
    s.group("translate(340 428) scale(1.25)", picpic_picture)
    for ux in (205, 875):
        s.poly([(ux, 520), (ux + 70, 640), (ux - 70, 640)], INK, 0)
        s.rect(ux - 22, 632, 44, 110, INK, 8, 0)


def painting_on(s, view, fit):
    """The boarded painting: its four tiles as turned, the planks and each nail still in."""
    fit.draw(s, lambda g: g.rect(*PICPIC_SRC, WOOD2, 20))
    fit.draw(s, picpic_plaque)
    for t in range(4):
        mirror(view, f"Tile{t}", fit.r(picpic_tile(t)), "PicPic", t,
               [f"dials/tile{t}_{k}.svg" for k in range(4)], order=6)

    def planks(g):
        x, y, w, h = PLANKS_SRC
        g.rect(x, y, w, 170, WOOD, 10)
        g.rect(x, y + 230, w, 170, WOOD, 10)

    if view == "Planks":  # the nails are the view's own hot-spots there
        state_fit(view, "Planks", fit, PLANKS_SRC, [], planks, 7)
    else:
        state_fit(view, "Planks", fit, PLANKS_SRC, [("Nail_isAllDetached", 0)], planks, 7)
        for i, (nx, ny) in enumerate(NAILS):
            # the nail's picture is 1.0 x 1.0 units, centred on its 120 px hot-spot
            state(view, f"Nail{i}", fit.r((nx + 10, ny + 10, 100, 100)), [(f"isvNail{i}", 1)],
                  picture="props/nail.svg", order=8)


CUCKOO_SRC = (240, 120, 600, 900)
CUCKOO_BIRD = (430, 250, 340, 190)
CUCKOO_LEDGE = (200, 880, 680, 140)
CUCKOO_KEY = (560, 800, 200, 200)


def keyhole_mark(s, cx, cy, k):
    """A keyhole: a round top over a slot."""
    s.circle(cx, cy - 10 * k, 16 * k, INK, 0)
    s.poly([(cx - 9 * k, cy - 6 * k), (cx + 9 * k, cy - 6 * k), (cx + 14 * k, cy + 34 * k),
            (cx - 14 * k, cy + 34 * k)], INK, 0)


def cuckoo_clock(s):
    s.poly([(240, 400), (540, 120), (840, 400)], WOOD3)
    s.rect(300, 400, 480, 520, WOOD, 20)
    s.circle(540, 640, 140, BONE)
    # Its face carries the lamp-maker's moth and two hands that have stopped together.
    moth(s, 540, 660, 80, wing="#e8d6a0", body=WOOD3)
    s.line(540, 640, 540, 540, 10)
    s.circle(540, 640, 12, INK, 0)
    s.rect(240, 960, 600, 40, WOOD2, 10)  # the ledge the clock stands on


def cuckoo_bird(s):
    x, y = 440, 260
    s.ellipse(x + 100, y + 100, 70, 50, PUZ[YELLOW])
    # A fairground target painted on its breast: something to aim at, from below.
    s.circle(x + 92, y + 108, 30, BONE, 4)
    s.circle(x + 92, y + 108, 19, PUZ[RED], 0)
    s.circle(x + 92, y + 108, 9, BONE, 0)
    s.circle(x + 150, y + 70, 30, PUZ[YELLOW])
    s.poly([(x + 176, y + 70), (x + 210, y + 82), (x + 176, y + 92)], AMBER, 4)
    key_shape(s, x + 230, y + 130, PUZ[YELLOW], 0.6)


def cuckoo_fallen(s):
    """The bird knocked off its perch, lying on the ledge (the key beside it is a pick-up)."""
    s.ellipse(380, 930, 80, 36, PUZ[YELLOW])
    s.circle(310, 922, 26, PUZ[YELLOW])
    s.poly([(288, 918), (256, 930), (288, 940)], AMBER, 4)


HACCHI_SRC = (60, 160, 960, 960)
LADDER = (380, 300, 320, 800)


def hacchi_dial(i):
    return (150 + i * 200, 560, 180, 180)


def hacchi(s):
    s.circle(540, 640, 480, BRASS)
    s.circle(540, 640, 420, "#b8862f", 6)


def hacchi_open(s):
    """The brass hatch swung away: the shaft and the ladder down."""
    s.circle(540, 640, 480, "#0c0a0a", 8)
    s.circle(540, 640, 300, AMBER, 0, extra=' opacity="0.25"')
    x, y, w, h = LADDER
    s.rect(x + 20, y, 30, h, WOOD2, 8)
    s.rect(x + w - 50, y, 30, h, WOOD2, 8)
    for i in range(7):
        s.rect(x + 20, y + 60 + i * 110, w - 40, 26, WOOD2, 8)


def view_W():
    s = Svg(VIEW_W, VIEW_H)
    wall(s, WALL)
    wall_arrows("W")
    x, y, w, h = spot("W", "Moai", 360, 200, 360, 720)
    s.rect(x, y, w, h, "#24273f", 180)
    fit = Fit(MOAI_SRC, 373, 400, 0.5)
    fit.draw(s, moai_alcove)
    for i, eye in ((1, MOAI_EYE1), (2, MOAI_EYE2)):
        state("W", f"Eye{i}", fit.r(eye), [(f"issEye{i}", 1), ("Moai_isCleared", 0)],
              picture=f"props/eye_set{i}.svg")
    moai_clues("W", fit)
    state_fit("W", "MoaiGone", fit, MOAI_SRC, [("Moai_isCleared", 1)],
              lambda g: moai_gone(g, True), 9)
    state("W", "MoaiKeyLast", fit.r(MOAI_KEY), [("Moai_isCleared", 1), ("isvKeyLast", 1)],
          picture="items/KeyLast.svg", order=10)
    fit = Fit(PICPIC_SRC, 110, 240, 0.289)
    spot("W", "Painting", *fit.r(PICPIC_SRC))
    painting_on(s, "W", fit)
    fit = Fit(CUCKOO_SRC, 800, 60, 0.3333)
    spot("W", "Cuckoo", *fit.r(CUCKOO_SRC))
    fit.draw(s, cuckoo_clock)
    state_fit("W", "Bird", fit, CUCKOO_BIRD, [("issGun", 0)], cuckoo_bird)
    state_fit("W", "BirdDown", fit, CUCKOO_LEDGE, [("issGun", 1)], cuckoo_fallen)
    state("W", "KeyD2", fit.r(CUCKOO_KEY), [("issGun", 1), ("isvKeyD2", 1)],
          picture="items/KeyD2.svg", order=10)
    x, y, w, h = spot("W", "Trapdoor", 300, 1160, 480, 240)
    s.poly([(x + 40, y), (x + w - 40, y), (x + w, y + h), (x, y + h)], WOOD3)
    s.rect(x + w / 2 - 30, y + 90, 60, 60, STEEL, 10)
    keyhole_mark(s, x + w / 2, y + 116, 0.45)
    s.path(f"M{x + w / 2 - 18},{y + 92} v-22 a18,18 0 0 1 36,0 v22", sw=10, stroke=STEEL2)
    lid = 200  # the opened lid stands up against the wall behind the hole

    def trap_open(g, w, h, shaft):
        # Unlocked, as in its close-up: the lid up, the brass hatch in the dark hole; once
        # the hatch is solved it has swung away over the lit shaft and the ladder's top.
        hh = h - lid
        g.poly([(40, lid), (w - 40, lid), (w - 10, 8), (10, 8)], WOOD3)
        g.poly([(70, lid - 20), (w - 70, lid - 20), (w - 46, 34), (46, 34)], "none", 4, FLOOR2)
        g.poly([(40, lid), (w - 40, lid), (w, h), (0, h)], "#140f0f")
        cx, cy = w / 2, lid + hh * 0.55
        if shaft:
            g.ellipse(cx, cy, w * 0.3, hh * 0.32, "#0c0a0a", 5)
            g.ellipse(cx, cy, w * 0.2, hh * 0.2, AMBER, 0, extra=' opacity="0.3"')
            for rx in (-40, 40):
                g.rect(cx + rx - 8, cy - hh * 0.24, 16, hh * 0.5, WOOD2, 4, 3)
            g.rect(cx - 48, cy - 8, 96, 14, WOOD2, 4, 3)
        else:
            g.ellipse(cx, cy, w * 0.3, hh * 0.32, BRASS, 5)
            g.ellipse(cx, cy, w * 0.24, hh * 0.24, "#b8862f", 4)

    for name, shaft, req in (("TrapLid", False, [("Last_isUnlocked", 1)]),
                             ("TrapShaft", True, [("Hacchi_isCleared", 1)])):
        state("W", name, (x, y - lid, w, h + lid), req,
              draw=lambda g, w, h, shaft=shaft: trap_open(g, w, h, shaft), order=9 if shaft else 8)
    # The hatch's dials as set, lying flat with it: its close-up squeezed to the floor's ellipse.
    cx, cy, kx, ky = x + w / 2, y + h * 0.55, 0.3 * w / 480, 0.32 * h / 480
    for i in range(4):
        dx, dy, dw, dh = hacchi_dial(i)
        mirror("W", f"Shape{i}", (round(cx + (dx - 540) * kx, 1), round(cy + (dy - 640) * ky, 1),
                                  round(dw * kx, 1), round(dh * ky, 1)), "Hacchi", i,
               [f"dials/shape{k}.svg" for k in range(5)], req=[("Last_isUnlocked", 1)])
    save("views/W.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("CuckooShelf")
    cuckoo_clock(s)
    spot("CuckooShelf", "Bird", 440, 260, 200, 160)
    cuckoo_bird(s)
    save("views/CuckooShelf.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("CuckooDown")
    cuckoo_clock(s)
    cuckoo_fallen(s)
    spot("CuckooDown", "KeyD2", *CUCKOO_KEY)
    save("views/CuckooDown.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("Planks")
    painting_on(s, "Planks", Fit((0, 0), 0, 0, 1))
    spot("Planks", "Plank", *PLANKS_SRC)
    for i, (nx, ny) in enumerate(NAILS):
        spot("Planks", f"Nail{i}", nx, ny, 120, 120)
    spot("Planks", "Plaque", *PLAQUE_SPOT)
    save("views/Planks.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("PicPicPanel")
    s.rect(*PICPIC_SRC, WOOD2, 20)
    picpic_plaque(s)
    spot("PicPicPanel", "Plaque", *PLAQUE_SPOT)
    for i in range(4):
        spot("PicPicPanel", f"Dial{i}", *picpic_tile(i))
    spot("PicPicPanel", "Lamp", 500, 1100, 80, 80)
    save("views/PicPicPanel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    closeup(s, WALL)
    back_spot("Plaque")
    plaque_large(s)
    save("views/Plaque.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    closeup(s, "#24273f")
    back_spot("MoaiAlcove")
    moai_alcove(s)
    spot("MoaiAlcove", "Eye1", *MOAI_EYE1_SPOT)
    spot("MoaiAlcove", "Eye2", *MOAI_EYE2_SPOT)
    for i in range(3):
        spot("MoaiAlcove", f"Stone{i}", 190 + i * 250, 1090, 200, 200)
    spot("MoaiAlcove", "Glyph", 470, 820, 140, 140)
    # The eyes' clues, readable where the stones are pressed: tools/make_room.py shows them
    # the moment the second eye goes in.
    for which, (cx, cy, cw, ch) in MOAI_CLUES:
        c = Svg(cw, ch)
        eye_clue(c, which, 0, 0, cw, ch)
        save(f"props/eye_clue{which}.svg", c)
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
    moai_gone(s)
    spot("MoaiAfter", "KeyLast", *MOAI_KEY)
    save("views/MoaiAfter.svg", s)

    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, FLOOR, 0, 0)
    for y in range(80, VIEW_H, 120):
        s.line(0, y, VIEW_W, y, 4, FLOOR2)
    back_spot("Trapdoor")
    s.rect(160, 260, 760, 760, WOOD3, 20)
    x, y, w, h = spot("Trapdoor", "Padlock", 400, 520, 280, 300)
    s.rect(x + 40, y + 110, 200, 180, STEEL, 24)
    keyhole_mark(s, x + 140, y + 190, 1.4)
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
    fit = Fit(HACCHI_SRC, 340, 444, 0.4167)
    spot("TrapOpen", "Hatch", *fit.r(HACCHI_SRC))
    fit.draw(s, hacchi)
    for i in range(4):
        mirror("TrapOpen", f"Shape{i}", fit.r(hacchi_dial(i)), "Hacchi", i,
               [f"dials/shape{k}.svg" for k in range(5)])
    state_fit("TrapOpen", "HatchOpen", fit, HACCHI_SRC, [("Hacchi_isCleared", 1)], hacchi_open, 9)
    spot("TrapOpen", "Memo2", 180, 1040, 200, 200)
    save("views/TrapOpen.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#1a1414", 0, 0)
    back_spot("HacchiPanel")
    hacchi(s)
    for i in range(4):
        spot("HacchiPanel", f"Dial{i}", *hacchi_dial(i))
    spot("HacchiPanel", "Lamp", 500, 960, 80, 80)
    save("views/HacchiPanel.svg", s)
    s = Svg(VIEW_W, VIEW_H)
    s.rect(0, 0, VIEW_W, VIEW_H, "#1a1414", 0, 0)
    back_spot("Exit")
    hacchi_open(s)
    spot("Exit", "Ladder", *LADDER)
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
        s.circle(28 + k * 48, 22, 12, "#1c2433", 4, "#9ff0c8", extra=' opacity="0.8"')
    save("panels/seq_marks.svg", s)
    s = Svg(44, 44)  # one mark lit: a stone pressed
    s.circle(22, 22, 17, "#9ff0c8", 0, extra=' opacity="0.35"')
    s.circle(22, 22, 12, "#9ff0c8", 4)
    save("panels/seq_mark_lit.svg", s)
    s = Svg(200, 44)  # the row spent without opening: the next press starts again
    for k in range(4):
        s.circle(28 + k * 48, 22, 12, PUZ[RED], 4)
    save("panels/seq_marks_spent.svg", s)
    s = Svg(400, 400)  # the flash of a solve: a light that flares over the view
    s.add('<defs><radialGradient id="f"><stop offset="0" stop-color="#fff6d6" stop-opacity="0.9"/>'
          '<stop offset="0.45" stop-color="#f5c15a" stop-opacity="0.45"/>'
          '<stop offset="1" stop-color="#f5c15a" stop-opacity="0"/></radialGradient></defs>')
    s.circle(200, 200, 200, "url(#f)", 0)
    for k in range(8):
        a = k * 45
        s.add(f'<rect x="194" y="16" width="12" height="70" rx="6" fill="#fff6d6" opacity="0.8" '
              f'transform="rotate({a} 200 200)"/>')
    save("ui/solve_flash.svg", s)
    s = Svg(960, 120)  # the strip a short message of the room is written on
    s.rect(6, 6, 948, 108, "#1b1a2b", 40, 4, AMBER, extra=' opacity="0.92"')
    save("ui/toast.svg", s)
    s = Svg(330, 62)  # the dark plate the compass stands on, readable on a light wall
    s.rect(3, 3, 324, 56, "#1b1a2b", 28, 3, "#6e6a8e", extra=' opacity="0.85"')
    save("ui/compass_plate.svg", s)
    s = Svg(240, 60)  # the "saved" mark's plate, with a tick before its word
    s.rect(3, 3, 234, 54, "#1b1a2b", 27, 3, "#3f8f6b", extra=' opacity="0.88"')
    s.path("M18,31 l8,8 l14,-16", sw=6, stroke="#9ff0c8")
    save("ui/saved_mark.svg", s)
    for on in (True, False):  # the sound switch: a speaker with its waves, or crossed out
        s = Svg(120, 120)
        s.rect(6, 6, 108, 108, "#2a2940", 24, 4, "#6e6a8e")
        s.poly([(26, 48), (44, 48), (64, 30), (64, 90), (44, 72), (26, 72)], AMBER, 4)
        if on:
            s.path("M76,46 q10,14 0,28", sw=6, stroke=AMBER)
            s.path("M86,36 q20,24 0,48", sw=6, stroke=AMBER)
        else:
            s.path("M76,44 l24,32 M100,44 l-24,32", sw=7, stroke="#e07a6a")
        save(f"ui/sound_{'on' if on else 'off'}.svg", s)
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
    STATES.clear()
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
    art = os.path.join(content_dir, "art")
    for name, text in OUT.items():
        path = os.path.join(art, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    # Every picture here is drawn by this script: one it no longer draws is stale.
    for base, _, files in os.walk(art):
        for f in files:
            rel = os.path.relpath(os.path.join(base, f), art).replace(os.sep, "/")
            if f.endswith(".svg") and rel not in OUT:
                os.remove(os.path.join(base, f))
    return len(OUT)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content")
    n = build(target)
    print(f"make_art: {n} pictures in {os.path.join(target, 'art')}")
