#!/usr/bin/env python3
"""Writes the scenes of the game (content/scenes/title.json, main.json, ed.json) and their
templates (content/templates/) from the room's plan in docs/room-design.md.

Hot-spots take their rectangles from tools/make_art.py, which draws the pictures they stand
on. The scenes use only component types the game's code registers: the script reads the
ENG_COMPONENT registrations under src/, builds every piece whose components exist, and prints
the pieces it had to leave out, so the room grows as the code does.

Usage: tools/make_room.py [CONTENT_DIR]
"""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_art  # noqa: E402

ROOT = os.path.join(HERE, "..")
MAIN = "/FrameManager/Main"
VIEW_CY = 2.4  # world y of the view pictures' centre
# A dimming centred on a view still covers the whole design picture, the buttons below included,
# and takes every tap on it.
DIM_HEIGHT = 19.2 + 2 * VIEW_CY
LEFT_OUT = []
# Which shown thing the back key reaches first (the highest): an overlay before a view's own
# back arrow, which comes before the wall's way out of the room.
BACK_ORDER = {"room": 0, "view": 10, "item": 300, "hint": 400, "box": 430}


def registered_types():
    found = set()
    for base, _, files in os.walk(os.path.join(ROOT, "src")):
        for f in files:
            if f.endswith(".cpp"):
                with open(os.path.join(base, f), encoding="utf-8") as fh:
                    found.update(re.findall(r"^ENG_COMPONENT\((\w+)\)", fh.read(), re.M))
    return found


TYPES = set()


def have(*types):
    return all(t in TYPES for t in types)


def need(what, *types):
    if have(*types):
        return True
    missing = sorted(t for t in types if t not in TYPES)
    LEFT_OUT.append(f"{what} (needs {', '.join(missing)})")
    return False


# ---- geometry --------------------------------------------------------------------------------

def spot(view, name):
    return make_art.SPOTS[view][name]


def at(view, name):
    x, y, w, h = spot(view, name)
    return [round((x + w / 2) / 100 - 5.4, 3), round(9.6 - (y + h / 2) / 100, 3)]


def size(view, name):
    x, y, w, h = spot(view, name)
    return [round(w / 100, 3), round(h / 100, 3)]


def V(view):
    return f"{MAIN}/{view}"


def snd(name):
    return f"/SoundManager/{name}"


def item(name):
    return f"/ItemManager/Items/{name}"


def sprite(path, w, h, order=10, **extra):
    c = {"type": "SpriteRenderer", "sprite": f"art/{path}", "size": [w, h], "sortingOrder": order}
    c.update(extra)
    return c


def collider(view, name):
    return {"type": "BoxCollider2D", "size": size(view, name)}


# ---- templates ---------------------------------------------------------------------------------

SOUNDS = ["Button", "Get", "ItemSelect", "Arrow", "KeyOpen", "Fall", "Slash", "Screw", "Switch",
          "Weeen", "Zenmai", "Pi", "Bomb_Long", "Bomb", "Move", "Back", "Locked", "Dial", "Key",
          "Solved", "Wrong", "Open", "Set", "Knob", "Stone"]

TEMPLATES = {
    "sound_object.json": {
        "name": "SoundManager",
        "comment": "Every sound the code plays by name, and the move and set sounds of the scenes.",
        "components": [{"type": "SoundManager"}],
        "children": [{"name": "BGM", "components": [
            {"type": "AudioSource", "clip": "sounds/BGM.wav", "loop": True, "volume": 0.5,
             "playOnAwake": True}]}] +
        [{"name": n, "components": [{"type": "AudioSource", "clip": f"sounds/{n}.wav"}]}
         for n in SOUNDS],
    },
    "view.json": {
        "name": "$name",
        "comment": "A view: its picture fills the view band above the inventory bar.",
        "children": [{"name": "Picture", "position": [0, VIEW_CY],
                      "components": [{"type": "SpriteRenderer", "sprite": "$picture", "size": [10.8, 14.4], "sortingOrder": 0}]}],
    },
    "move.json": {
        "name": "Move",
        "comment": "A hot-spot that walks to another view.",
        "position": "$pos",
        "components": [{"type": "BoxCollider2D", "size": "$size"},
                       {"type": "FrameMover", "nextFrame": "$to", "soundMove": snd("Move")}],
    },
    "back.json": {
        "name": "Back",
        "comment": "The back arrow of a close-up.",
        "position": [-4.45, -3.95],
        "components": [{"type": "BoxCollider2D", "size": [1.5, 1.4]},
                       sprite("ui/arrow_down.svg", 1.2, 1.4, 20),
                       {"type": "FrameMover", "nextFrame": "$to", "soundMove": snd("Back")},
                       # The back key goes one step back, as this arrow does.
                       {"type": "BackStep", "order": BACK_ORDER["view"]}],
    },
    "arrow.json": {
        "name": "Arrow",
        "comment": "The arrow at a wall's edge to the next wall.",
        "position": "$pos",
        "components": [{"type": "BoxCollider2D", "size": [1.1, 2.0]},
                       {"type": "SpriteRenderer", "sprite": "$picture", "size": [1.2, 1.4], "sortingOrder": 20},
                       {"type": "FrameMover", "nextFrame": "$to", "soundMove": snd("Move")}],
    },
    "pickup.json": {
        "name": "Pickup",
        "comment": "An item lying in a view; its first child is its picture.",
        "position": "$pos",
        "components": [{"type": "BoxCollider2D", "size": [2, 2]},
                       {"type": "GetItem", "_item": "$item"}],
        "children": [{"name": "Picture",
                      "components": [{"type": "SpriteRenderer", "sprite": "$picture", "size": [1.6, 1.6], "sortingOrder": 15}]}],
    },
    "item.json": {
        "name": "Item",
        "components": [{"type": "ItemData", "sprite": "$picture", "idx": "$idx",
                        "detailScale": "$scale", "name_en": "$name_en", "name_ja": "$name_ja",
                        "description_en": "$description_en", "description_ja": "$description_ja"}],
    },
    "slot.json": {
        "name": "slot",
        "position": "$pos",
        "components": [{"type": "BoxCollider2D", "size": [1.6, 1.6]},
                       sprite("ui/slot.svg", 1.7, 1.7, 60),
                       {"type": "ItemOnClick", "idx": "$idx"}],
        "children": [
            {"name": "item_img", "components": [{"type": "SpriteRenderer", "size": [1.4, 1.4],
                                                 "sortingOrder": 61}]},
            {"name": "frame", "active": False, "components": [sprite("ui/slot_frame.svg", 1.7, 1.7, 62)]},
            # An item received and not yet selected.
            {"name": "new", "active": False, "position": [0.58, 0.58],
             "components": [sprite("ui/slot_new.svg", 0.6, 0.6, 63)]},
        ],
    },
    "dial.json": {
        "name": "Dial",
        "comment": "A picture dial of a panel; a tap steps it on. $kind is the dial component.",
        "position": "$pos",
        "components": [{"type": "BoxCollider2D", "size": "$size"},
                       {"type": "SpriteRenderer", "size": "$size", "sortingOrder": 20},
                       {"type": "$kind", "_sprites": "$sprites"}],
    },
    "lamps.json": {
        "name": "Lamps",
        "comment": "A panel's lamp: green once solved, dark red before.",
        "position": "$pos",
        "children": [
            {"name": "LampOK", "components": [sprite("panels/lamp_ok.svg", 0.8, 0.8, 20)]},
            {"name": "LampNG", "components": [sprite("panels/lamp_ng.svg", 0.8, 0.8, 20)]},
        ],
    },
    "key.json": {
        "name": "Key",
        "comment": "A keypad key.",
        "position": "$pos",
        "components": [{"type": "BoxCollider2D", "size": [1.6, 1.6]},
                       {"type": "SpriteRenderer", "sprite": "$picture", "size": [1.6, 1.6], "sortingOrder": 20},
                       {"type": "InputPanelNumButton", "v": "$v"}],
    },
    "camera.json": {
        "name": "MainCamera",
        "comment": "Shows the whole 9:16 design picture on a screen of any shape, with bars around it.",
        "position": [0, 0, -10],
        "components": [{"type": "Camera", "orthographicSize": 9.6,
                        "backgroundColor": [0.08, 0.07, 0.12, 1]},
                       {"type": "AspectCamera", "aspect": [9, 16], "backgroundColor": [12, 11, 18, 255]}],
    },
    "solve_flash.json": {
        "name": "SolveFlash",
        "comment": "The light that flares over the view when a panel is solved or a lock opens.",
        "position": [0, VIEW_CY],
        "components": [{"type": "Animator", "states": [{"name": "Rest", "clip": "anims/solve_flash_rest.json"},
                                                       {"name": "Flash", "clip": "anims/solve_flash.json"}]},
                       {"type": "SolveFlash"}],
        "children": [{"name": "Glow", "active": False,
                      "components": [sprite("ui/solve_flash.svg", 6, 6, 190)]}],
    },
    "gui_button.json": {
        "name": "$name",
        "comment": "An on-screen button with an English and a Japanese label.",
        "position": "$pos",
        "components": [{"type": "BoxCollider2D", "size": [6, 1.4]},
                       {"type": "Image", "sprite": "art/ui/button.svg", "size": [6, 1.4], "sortingOrder": 150},
                       {"type": "TapHandlerGUI", "txEn": "En", "txJa": "Ja"}],
        "children": [
            {"name": "En", "components": [{"type": "Text", "text": "$en", "fontSize": 56,
                                           "color": [0.96, 0.93, 0.85, 1], "sortingOrder": 160}]},
            {"name": "Ja", "components": [{"type": "Text", "text": "$ja", "fontSize": 52,
                                           "color": [0.96, 0.93, 0.85, 1], "sortingOrder": 160}]},
        ],
    },
}


def tpl(name, obj_name=None, patch=None, **params):
    o = {"template": f"templates/{name}.json", "params": params}
    if obj_name:
        o["name"] = obj_name
    if patch:
        o["patch"] = patch
    return o


def view(name, *children):
    kids = list(children)
    attached = attach_unlocked(name, kids)
    return {"template": "templates/view.json", "params": {"name": name, "picture": f"art/views/{name}.svg"},
            "children": kids + state_props(name, attached)}


def attach_unlocked(view_name, kids):
    """Gives a key hole of the view its unlocked look (make_art.STATES entries with `lock`), so
    the drawer or door shows open the moment the key turns; gives the names attached."""
    done = set()
    for st in make_art.STATES.get(view_name, []):
        for k in kids:
            holes = [c for c in k.get("components", []) if c.get("type") == "KeyHole"
                     and c.get("_name") == st.get("lock")]
            if not st.get("lock") or not holes:
                continue
            # The lock's opened look (its "<hot-spot>Open" sibling, at the hot-spot's place)
            # carries the ajar picture too, so both show the moment the key turns.
            opened = next(o for o in kids if o.get("name") == f"{k['name']}Open")
            # The open door says it is open; a padlock badge over it would read as locked.
            opened["children"] = [c for c in opened.get("children", []) if c.get("name") != "Badge"]
            x, y, w, h = st["rect"]
            kx, ky = k["position"]
            opened.setdefault("children", []).append({
                "name": "Unlocked",
                "position": [round((x + w / 2) / 100 - 5.4 - kx, 3), round(9.6 - (y + h / 2) / 100 - ky, 3)],
                "components": [sprite(st["picture"], round(w / 100, 3), round(h / 100, 3), st["order"])]})
            done.add(st["name"])
    return done


def state_props(view_name, attached=()):
    """The view's pictures that follow the room's state (make_art.STATES), each shown by a
    conditional prop while its requirement holds; they take no taps."""
    out = []
    for st in make_art.STATES.get(view_name, []):
        if st["name"] in attached:
            continue
        x, y, w, h = st["rect"]
        pos = [round((x + w / 2) / 100 - 5.4, 3), round(9.6 - (y + h / 2) / 100, 3)]
        out.append({"name": f"State_{st['name']}", "components": [
            {"type": "ShowItem", "spSet": f"{V(view_name)}/State_{st['name']}/Pic",
             "requirement": [{"key": k, "v": v} for k, v in st["req"]]}],
            "children": [{"name": "Pic", "position": pos, "components": [
                sprite(st["picture"], round(w / 100, 3), round(h / 100, 3), st["order"])]}]})
    return out


def move(view_name, spot_name, to, obj_name=None):
    return tpl("move", obj_name or f"To{spot_name}", pos=at(view_name, spot_name),
               size=size(view_name, spot_name), to=V(to))


def back(to):
    return tpl("back", to=V(to))


def pickup(view_name, spot_name, item_name, **extra):
    o = tpl("pickup", f"Get{item_name}", item=item(item_name), picture=f"art/items/{item_name}.svg",
            pos=at(view_name, spot_name))
    if extra:
        o["patch"] = {".": {"components": [dict({"type": "GetItem"}, **extra)]}}
    return o


def door(view_name, spot_name, panel, cleared, not_cleared, obj_name=None):
    return {"name": obj_name or f"To{spot_name}", "position": at(view_name, spot_name),
            "components": [collider(view_name, spot_name),
                           {"type": "Door", "_name": panel, "targetObject_Cleared": V(cleared),
                            "targetObject_NotCleared": V(not_cleared), "soundMove": snd("Open")}]}


def redirect(name, *choices):
    frames = [{"frame": V(f), "requirement": [{"key": k, "v": v} for k, v in req]} for f, req in choices]
    return {"name": name, "children": [{"name": "Auto", "components": [
        {"type": "FrameMoverAuto", "frames": frames}]}]}


def rattle(view_name, spot_name, obj_name, children=(), say="locked", welcomes=()):
    """What a tap on something locked shows besides its locked sound: a small padlock that
    shakes for a moment over the hot-spot. It lies in "<hot-spot>Locked", a sibling of the
    hot-spot (a picture inside a hot-spot would lift the hot-spot over its neighbours), which
    is shown only while the thing is locked, so the tap that opens it or goes through it shows
    nothing. The hot-spot's tap handler comes after its lock component, which has hidden the
    group by then when the tap unlocked it. The group also holds the line of SAYS named `say`,
    which the tap shows. Returns the group and the tap handlers."""
    group = f"{V(view_name)}/{obj_name}Locked"
    shaker = {"name": "Rattle", "components": [
        {"type": "Animator", "states": [{"name": "Rest", "clip": "anims/locked_rest.json"},
                                        {"name": "Shake", "clip": "anims/locked_shake.json"}],
         "transitions": [{"from": "Shake", "to": "Rest", "atEnd": True}]}],
        "children": [{"name": "Badge", "active": False,
                      "components": [sprite("ui/locked.svg", 1.2, 1.2, 40)]}]}
    handlers = [{"type": "TapHandlerGUI", "kind": "Option", "callObject": f"{group}/Rattle",
                 "callFunction": "Play", "useVariable": True, "callVariable": "Shake"},
                say_on_tap(f"{group}/Says")]
    hx, hy = at(view_name, spot_name)
    line = says("Says", say, position=(round(-hx, 3), round(-2.6 - hy, 3)), welcomes=welcomes)
    return {"name": f"{obj_name}Locked", "position": at(view_name, spot_name),
            "children": list(children) + [shaker, line]}, handlers


def toast(name, en, ja, states=None, refuse_selected=False, welcomes=(), **extra):
    """A short message of the room on a strip low in the view, in the player's language; its
    animator shows it for 2.5 s when it plays "Say" (with `states`, first as those say). One
    line shows at a time: it gives way to the next ("Rest"). With `refuse_selected`, it is a
    thing's answer to a tap, and an item tried on the thing says that it does not fit instead."""
    words = label("Words", en, ja, [0, 0], 40, order=251, box=[8.8, 1.1])
    rest = {"name": "Rest", "clip": "anims/toast_rest.json"}
    strip = {"type": "MessageStrip"}
    if refuse_selected:
        strip["refuseSelected"] = True
    if welcomes:
        strip["welcomes"] = list(welcomes)
    o = {"name": name, "position": [0, -2.6], "components": [
        {"type": "Animator", "states": (states + [rest]) if states else [rest, {"name": "Say", "clip": "anims/toast_say.json"}],
         "transitions": [{"from": "Say", "to": "Rest", "atEnd": True}]}, strip],
        "children": [{"name": "Strip", "active": False, "components": [sprite("ui/toast.svg", 9.6, 1.2, 250)]},
                     dict(words, active=False)]}
    o.update(extra)
    return o


# What a tap on a thing that does nothing yet says: what the player can learn of it, never
# the way through.
SAYS = {
    "locked": ("It's locked. A key must fit it.", "鍵がかかっている。\n合う鍵がありそうだ。"),
    # Each lock of a colour says its colour, which its key's tag shares.
    "locked_red": ("Locked. The drawer with the red mark.", "鍵がかかっている。\n赤い印の引き出しだ。"),
    "locked_yellow": ("Locked. The drawer with the yellow mark.", "鍵がかかっている。\n黄色い印の引き出しだ。"),
    "locked_blue": ("Locked. The drawer with the blue mark.", "鍵がかかっている。\n青い印の引き出しだ。"),
    "locked_teal": ("Locked. The door with the teal mark.", "鍵がかかっている。\n青緑の印の扉だ。"),
    "locked_green": ("Locked. The door with the green mark.", "鍵がかかっている。\n緑の印の扉だ。"),
    "locked_door": ("The door is locked. A key must fit it.", "ドアには鍵がかかっている。\n合う鍵がありそうだ。"),
    "padlock": ("A padlock holds the hatch. It needs a key.", "南京錠でふたが閉じている。\n鍵がいりそうだ。"),
    "hatch": ("A small door, shut fast. It won't open.", "小さな扉はしっかり閉じている。\nここからは開かない。"),
    "plate": ("The plate is screwed down.", "板がネジでとめてある。"),
    "board": ("The board is screwed down.", "基板がネジでとめてある。"),
    "planks": ("Boards are nailed over the picture, a nail at each corner.",
               "絵の上に板が釘で打ちつけてある。\n四すみに釘が一本ずつ。"),
    "nails": ("The nails hold fast. Bare hands can't pull them.", "釘はかたい。\n素手では抜けない。"),
    "back_panel": ("A dark panel, shut tight from this side.", "暗い板がぴったり閉じている。\nこちらからは動かない。"),
    "switch": ("The switch clicks, but there's no lamp to light.", "スイッチは動くが、\n灯すランプがない。"),
    "lamp": ("The lamp lights by itself once the puzzle is right.", "正しくそろうと、\nこのランプがひとりでにつく。"),
    "jars": ("Spice jars with coloured lids, screwed on tight.", "色つきのふたのスパイスびん。\nふたはかたくて開かない。"),
    "tiles": ("Painted tiles, set in the wall.", "壁にはめこまれた、絵つきのタイル。"),
    "books": ("Old books. Nothing is hidden behind them.", "古い本が並んでいる。\nうしろには何もない。"),
    "clock": ("The kitchen clock. Its hands don't move.", "台所の時計。\n針は動いていない。"),
    "chart": ("A poster of moths and the moon.", "蛾と月のポスター。"),
    "boat": ("A picture of a sailboat with its flags up.", "旗をかかげた帆船の絵。"),
    "specimens": ("Moths pinned in a frame.", "額にとめられた蛾の標本。"),
    "screws": ("The screws hold fast. Fingers can't turn them.", "ネジはかたい。\n指では回せない。"),
    "hook": ("An empty hook above the sink.", "流しの上に、空のフックがある。"),
    "eye_hole": ("An empty hollow where an eye should be.", "目があるはずのくぼみが空っぽだ。"),
    "stones": ("The stones won't press in yet.", "石はまだ押しこめない。"),
}


def say_while(target, *req):
    """A tap handed on to the strip `target` while every key of `req` has its value."""
    return {"type": "SendOnTap", "target": target, "req": [{"key": k, "v": v} for k, v in req],
            "func": "Play", "text": "Say"}


def says(name, key, position=(0, -2.6), welcomes=(), **extra):
    """The strip of one answer of SAYS; the items named in `welcomes` hear it too."""
    en, ja = SAYS[key]
    return toast(name, en, ja, refuse_selected=True, welcomes=welcomes, position=list(position),
                 **extra)


def say_on_tap(path):
    return {"type": "TapHandlerGUI", "kind": "Option", "callObject": path, "callFunction": "Play",
            "useVariable": True, "callVariable": "Say"}


def look(view_name, key=None, line=None):
    """A close-up of a clue that takes nothing: a tap anywhere under its hot-spots says what it
    is (the line of SAYS named `key`, or the view's strip `line`). It comes first among the
    view's children, so every hot-spot lies over it."""
    tap = {"name": "Look", "position": [0, VIEW_CY], "components": [
        {"type": "BoxCollider2D", "size": [10.8, 14.4]},
        say_on_tap(f"{V(view_name)}/{line or 'LookSays'}")]}
    return [tap] if line else [tap, says("LookSays", key)]


def keyhole(view_name, spot_name, lock, key_item, to, locked_look=(), unlocked_look=None,
            say="locked", **fields):
    """A lock. While locked it shows `locked_look` (pictures) with its padlock; once unlocked,
    `unlocked_look` (by default a small opened padlock), in a sibling "<hot-spot>Open". The tap
    that unlocks it also leads through a moment later, as the next tap would: a clip in the
    opened look taps the lock, and the hot-spot's `ShowObject` takes that clip away whenever the
    view is entered, so only the unlocking tap is followed."""
    name = f"Lock{lock}"
    path = f"{V(view_name)}/{name}"
    group, handlers = rattle(view_name, spot_name, name, locked_look, say)
    # The opened padlock stands at the hot-spot's right end, off the key plate it opened.
    badge_x = round(max(0.0, size(view_name, spot_name)[0] / 2 - 0.65), 3)
    opened = {"name": f"{name}Open", "position": at(view_name, spot_name), "children": [
        unlocked_look or {"name": "Badge", "position": [badge_x, 0],
                          "components": [sprite("ui/unlocked.svg", 1.1, 1.1, 40)]},
        {"name": "GoSoon", "components": [
            {"type": "Animator", "states": [{"name": "Wait", "clip": "anims/open_soon.json"}]},
            {"type": "AnimationSub", "sms": [{"obj": path, "func": "OnTapRelease"}]}]}]}
    comp = {"type": "KeyHole", "_name": lock, "key": item(key_item), "nextFrame": V(to),
            "soundLocked": snd("Locked"), "soundMove": snd("Open"),
            "spLocked": f"{path}Locked", "spUnlocked": f"{path}Open"}
    comp.update(fields)
    once = {"type": "ShowObject", "obj": f"{path}Open/GoSoon",
            "preRequestment": [{"key": f"{lock}_isUnlocked", "v": 0}]}
    hole = {"name": name, "position": at(view_name, spot_name),
            "components": [collider(view_name, spot_name), once, comp, *handlers]}
    return [hole, group, opened]


def locked_mover(view_name, spot_name, obj_name, requirement, to, say="locked", welcomes=(),
                 **fields):
    """A hot-spot that leads on once `requirement` (one key and its value) holds, and until
    then plays the locked sound and shakes its padlock."""
    group, handlers = rattle(view_name, spot_name, obj_name, say=say, welcomes=welcomes)
    key, v = requirement
    comp = {"type": "FrameMoverReq", "requirement": [{"key": key, "v": v}], "nextFrame": V(to),
            "soundMove": snd("Open"), "soundMove_NC": snd("Locked")}
    comp.update(fields)
    # The padlock is there while the requirement does not hold (all these keys go 0 to 1).
    gate = {"type": "ShowObject", "obj": f"{V(view_name)}/{obj_name}Locked",
            "preRequestment": [{"key": key, "v": 1 - v}]}
    return [{"name": obj_name, "position": at(view_name, spot_name),
             "components": [collider(view_name, spot_name), gate, comp, *handlers]}, group]


def step_back_arrow(dial_size):
    """A tap on a dial steps it on; this arrow just under it steps it back, clear of the
    picture it would otherwise cover."""
    return {"name": "down", "position": [0, round(-dial_size[1] / 2 - 0.3, 3)],
            "components": [{"type": "BoxCollider2D", "size": [0.7, 0.5]},
                           sprite("panels/arrow_down.svg", 0.44, 0.44, 21), {"type": "ButtonUpDown"}]}


def lamps(view_name):
    """A panel's lamp at the view's spot "Lamp". Players take the lamp for a button to press:
    a tap on it says that it lights by itself."""
    x, y = at(view_name, "Lamp")
    line = says("Says", "lamp", position=(round(-x, 3), round(-2.6 - y, 3)))
    return tpl("lamps", pos=[x, y], patch={".": {
        "components": [{"type": "BoxCollider2D", "size": [1.0, 1.0]},
                       say_on_tap(f"{V(view_name)}/Panel/Lamps/Says")],
        "children": [line]}})


def image_panel(view_name, panel, sprites, answer, to=None, dial_size=None, pre=None, lamp=True,
                extra_children=(), step_back=True, **fields):
    """An image panel on a view; dial i takes spot "Dial<i>"; its sprite list is shared. Dials
    of more than two pictures get an arrow under them that steps back (`step_back=False` for
    tiles that touch each other, such as a picture cut in pieces)."""
    ppath = f"{V(view_name)}/Panel"
    buttons, dials = [], []
    for i, a in enumerate(answer):
        sp = spot(view_name, f"Dial{i}")
        dsize = dial_size or [round(sp[2] / 100, 3), round(sp[3] / 100, 3)]
        lists = sprites(i) if callable(sprites) else sprites
        holder = f"Sprites{i}" if callable(sprites) else "Sprites"
        dial = tpl("dial", f"D{i}", pos=at(view_name, f"Dial{i}"), size=dsize,
                   kind="InputPanelImageButton", sprites=f"{ppath}/{holder}")
        if step_back and len(lists) > 2:
            dial["children"] = [step_back_arrow(dsize)]
        dials.append(dial)
        buttons.append({"button": f"{ppath}/D{i}", "ans": a})
    holders = []
    if callable(sprites):
        for i in range(len(answer)):
            holders.append({"name": f"Sprites{i}", "components": [
                {"type": "ButtonSprites", "sprites": [f"art/dials/{s}.svg" for s in sprites(i)]}]})
    else:
        holders.append({"name": "Sprites", "components": [
            {"type": "ButtonSprites", "sprites": [f"art/dials/{s}.svg" for s in sprites]}]})
    comp = {"type": "InputPanelImage", "_name": panel, "okButton": False, "buttons": buttons,
            "soundSwitch": snd("Dial"), "soundOK": snd("Solved"), "soundNG": snd("Wrong"),
            "soundOpen": snd("Open")}
    if to:
        comp.update({"OpenWithClear": True, "nextFrame": V(to)})
    if pre:
        comp["preRequestment"] = [{"key": k, "v": v} for k, v in pre]
    children = holders + dials + list(extra_children)
    if lamp:
        comp.update({"lampOK": f"{ppath}/Lamps/LampOK", "lampNG": f"{ppath}/Lamps/LampNG"})
        children.append(lamps(view_name))
    comp.update(fields)
    return {"name": "Panel", "components": [comp], "children": children}


def opening_lamps(view_name, ppath):
    """The lamp of a panel that stays in its view once solved (the keypad, the sockets, the
    knob): the green light carries a short clip whose end sends the panel "Open", so the
    solved panel opens by itself a moment after the player sees it light up."""
    return {"name": "Lamps", "position": at(view_name, "Lamp"), "children": [
        {"name": "LampOK", "components": [sprite("panels/lamp_ok.svg", 0.8, 0.8, 20)], "children": [
            {"name": "OpenSoon", "components": [
                {"type": "Animator", "states": [{"name": "Wait", "clip": "anims/open_soon.json"}]},
                {"type": "AnimationSub", "sms": [{"obj": ppath, "func": "Open"}]}]}]},
        {"name": "LampNG", "components": [sprite("panels/lamp_ng.svg", 0.8, 0.8, 20)]}]}


def colours(kind):
    return [f"{kind}{c}" for c in range(5)]


# ---- the room ----------------------------------------------------------------------------------

ITEMS = [  # name, slot, detail scale
    ("Board1", 0, 3), ("KeyD1", 0, 3), ("KeyReizoU", 0, 3), ("Lamp", 0, 3), ("KeyD3", 0, 3),
    ("KeyDoor", 0, 3), ("Card", 0, 3),
    ("Board2", 1, 3), ("ScrewDriver", 1, 3), ("Gun", 1, 3), ("Eye1", 1, 4),
    ("Board3", 2, 3), ("Battery", 2, 3), ("KeyD2", 2, 3), ("KeyReizoD", 2, 3), ("Baar", 2, 3),
    ("KeyLast", 2, 3),
    ("Board4", 3, 3), ("Eye2", 3, 4),
    ("Memo2", 4, 5),
    ("Memo1", 5, 5),
]

# What the item's detail view says of it: name and one line, in English and Japanese.
ITEM_TEXTS = {
    "Board1": ("Moon piece", "A wooden piece shaped like a crescent moon.",
               "月のピース", "三日月の形をした木のピース。"),
    "Board2": ("Star piece", "A wooden piece shaped like a star.",
               "星のピース", "星の形をした木のピース。"),
    "Board3": ("Triangle piece", "A wooden piece shaped like a triangle.",
               "三角のピース", "三角の形をした木のピース。"),
    "Board4": ("Circle piece", "A round wooden piece.",
               "丸のピース", "丸い形をした木のピース。"),
    "KeyD1": ("Red key", "A small key with a red tag.",
              "赤い鍵", "赤い札のついた小さな鍵。"),
    "KeyReizoU": ("Teal key", "A key with a teal tag.",
                  "青緑の鍵", "青緑の札がついた鍵。"),
    "Lamp": ("Lantern", "A little lantern with a ring to hang it by.",
             "ランタン", "小さなランタン。吊るすための輪がついている。"),
    "KeyD3": ("Blue key", "A small key with a blue tag.",
              "青い鍵", "青い札のついた小さな鍵。"),
    "KeyDoor": ("Wooden-tag key", "A key with a wooden tag, found under the circuit board.",
                "木の札の鍵", "基板の下にあった、木の札のついた鍵。"),
    "Card": ("Slide card", "A picture slide. It fits a projector.",
             "スライドカード", "映写機に差せそうなスライド。"),
    "ScrewDriver": ("Screwdriver", "A small screwdriver for cross-head screws.",
                    "ドライバー", "十字ねじ用の小さなドライバー。"),
    "Gun": ("Cork gun", "A toy gun that shoots a cork.",
            "コルク銃", "コルクを撃つおもちゃの銃。"),
    "Eye1": ("Glass eye", "A glass eye. Something is drawn on its back.",
             "ガラスの目", "ガラスの目。裏に何か描いてある。"),
    "Eye2": ("Glass eye", "A second glass eye. Something is drawn on its back.",
             "ガラスの目", "もう一つのガラスの目。裏に何か描いてある。"),
    "Battery": ("Battery", "A battery that fell out of the toy car's holder.",
                "電池", "おもちゃの車の電池ケースから外れた電池。"),
    "KeyD2": ("Cuckoo's key", "The key the cuckoo bird held in its beak.",
              "鳩時計の鍵", "鳩時計の鳥がくわえていた鍵。"),
    "KeyReizoD": ("Green key", "A key with a green tag.",
                  "緑の鍵", "緑の札がついた鍵。"),
    "Baar": ("Crowbar", "A short crowbar. It could pull out nails.",
             "バール", "短いバール。釘が抜けそうだ。"),
    "KeyLast": ("Silver key", "The key the statue left behind.",
                "銀の鍵", "像が残していった鍵。"),
    "Memo1": ("Note 1", "A note with three vegetables drawn on it.",
              "メモ1", "野菜が3つ描かれたメモ。"),
    "Memo2": ("Note 2", "A note with four shapes drawn on it.",
              "メモ2", "形が4つ描かれたメモ。"),
}


WALL_LETTERS = {"N": "北", "E": "東", "S": "南", "W": "西"}


def compass(name):
    """Which wall the player faces: its letter and four dots, the current one lit, small at
    the top of the wall. Nothing to tap: it has no collider."""
    return {"name": "Compass", "position": [0, 9.26], "children": [
        {"name": "Plate", "position": [-0.2, 0], "components": [sprite("ui/compass_plate.svg", 3.3, 0.62, 24)]},
        {"name": "Dots", "position": [0.35, 0], "components": [sprite(f"ui/compass_{name}.svg", 2.0, 0.44, 25)]},
        label("Letter", name, WALL_LETTERS[name], [-1.05, 0], 42, (0.98, 0.8, 0.4, 1), order=26)]}


def close_ups_show_their_wall(views):
    """Gives every close-up the compass of the wall it belongs to: the wall its back arrows
    lead to in the end (a redirect's versions belong to the wall of the view that opens it)."""
    back_to = {}
    for v in views:
        name = v.get("params", {}).get("name", v.get("name"))
        for c in v.get("children", []):
            if c.get("template") == "templates/back.json":
                back_to[name] = c["params"]["to"].rsplit("/", 1)[1]
    redirected = {}
    for v in views:
        for c in v.get("children", []):
            for comp in c.get("components", []):
                for f in comp.get("frames", []):
                    redirected[f["frame"].rsplit("/", 1)[1]] = v["name"]
                    # A back arrow to the redirect leads where its versions' arrows lead.
                    back_to.setdefault(v["name"], back_to.get(f["frame"].rsplit("/", 1)[1]))
    for v in views:
        name = v.get("params", {}).get("name")
        if not name or name in WALL_LETTERS:
            continue
        wall_of, seen = name, set()
        while wall_of not in WALL_LETTERS and wall_of not in seen:
            seen.add(wall_of)
            wall_of = back_to.get(wall_of) or redirected.get(wall_of, wall_of)
        if wall_of in WALL_LETTERS:
            v["children"].append(compass(wall_of))


def wall(name, left, right, *children):
    w = view(name,
                tpl("arrow", "ToLeft", pos=at(name, "ToLeft"), picture="art/ui/arrow_left.svg", to=V(left)),
                tpl("arrow", "ToRight", pos=at(name, "ToRight"), picture="art/ui/arrow_right.svg", to=V(right)),
                compass(name), *children)
    w["components"] = [{"type": "SwipeTurns", "toLeft": f"{V(name)}/ToLeft", "toRight": f"{V(name)}/ToRight"}]
    return w


def views_north():
    out = []
    board_props = []
    for i in range(4):
        board_props.append({"name": f"Piece{i}", "components": [
            {"type": "ShowItem_Board", "spSet": f"{V('N')}/Pieces/Piece{i}/Pic", "no": i}],
            "children": [{"name": "Pic", "position": at("N", f"BoardPiece{i}"), "components": [
                sprite(f"props/Board{ANSWER_BOARD_ITEM[i]}_set.svg", *size("N", f"BoardPiece{i}"), 12)]}]})
    out.append(wall("N", "W", "E",
                    move("N", "Window", "Window"), move("N", "Chart", "Chart"),
                    move("N", "Desk", "Desk"), move("N", "Cabinet", "Cabinet"),
                    door("N", "CorkBoard", "Board", "BoardOpen", "BoardPanel"),
                    {"name": "Pieces", "children": board_props}))
    out.append(view("Desk", back("N"), door("Desk", "Box", "Maho", "MahoOpen", "MahoPanel")))
    out.append(view("MahoPanel", back("Desk"),
                    image_panel("MahoPanel", "Maho", [f"moon{p}" for p in range(5)], [4, 1, 2],
                                to="MahoOpen")))
    out.append(view("MahoOpen", back("Desk"), pickup("MahoOpen", "Board1", "Board1")))
    out.append(view("Cabinet", back("N"),
                    *keyhole("Cabinet", "D1", "D1", "KeyD1", "D1Open", say="locked_red"),
                    *keyhole("Cabinet", "D2", "D2", "KeyD2", "D2Open", say="locked_yellow"),
                    *keyhole("Cabinet", "D3", "D3", "KeyD3", "D3Open", say="locked_blue")))
    out.append(view("D1Open", back("Cabinet"), pickup("D1Open", "KeyReizoU", "KeyReizoU")))
    out.append(view("D2Open", back("Cabinet"), pickup("D2Open", "KeyReizoD", "KeyReizoD")))
    out.append(view("D3Open", back("Cabinet"), door("D3Open", "Jar", "Bin", "BinOpen", "BinPanel")))
    out.append(view("BinPanel", back("D3Open"),
                    image_panel("BinPanel", "Bin", colours("lid"), [3, 0, 4, 1], to="BinOpen",
                                lamp=False)))
    out.append(view("BinOpen", back("D3Open"), pickup("BinOpen", "ScrewDriver", "ScrewDriver")))
    ppath = f"{V('BoardPanel')}/Panel"
    sockets = []
    for i in range(4):
        sockets.append({"name": f"S{i}", "position": at("BoardPanel", f"Socket{i}"), "components": [
            collider("BoardPanel", f"Socket{i}"),
            {"type": "SpriteRenderer", "size": [2.2, 2.2], "sortingOrder": 20},
            {"type": "InputPanelItemButton", "_sprites": f"{ppath}/Sprites"}]})
    out.append(view("BoardPanel", back("N"), {"name": "Panel", "components": [
        {"type": "InputPanelItem", "_name": "Board",
         "buttons": [{"button": f"{ppath}/S{i}", "ans": a} for i, a in enumerate(ANSWER_BOARD)],
         "_items": [item(f"Board{k}") for k in range(1, 5)],
         "OpenAfterClear": True, "nextFrame": V("BoardOpen"),
         "lampOK": f"{ppath}/Lamps/LampOK", "lampNG": f"{ppath}/Lamps/LampNG",
         "soundSwitch": snd("Set"), "soundOK": snd("Solved"), "soundOpen": snd("Open")}],
        "children": [{"name": "Sprites", "components": [{"type": "ButtonSprites", "sprites":
                      ["art/props/socket_empty.svg"] + [f"art/props/Board{k}_set.svg" for k in range(1, 5)]}]}]
        + sockets + [opening_lamps("BoardPanel", ppath)]}))
    out.append(view("BoardOpen", back("N"), pickup("BoardOpen", "KeyD1", "KeyD1")))
    out.append(view("Window", back("N"), pickup("Window", "Board4", "Board4")))
    out.append(view("Chart", *look("Chart", "chart"), back("N")))
    return out


# Socket i takes the piece of this number (Board1 moon, Board2 star, Board3 triangle, Board4
# circle; the sockets are cut star, circle, moon, triangle).
ANSWER_BOARD = [2, 4, 1, 3]
ANSWER_BOARD_ITEM = ANSWER_BOARD


# The two doors under the kitchen counter (view pixels of the E wall): they hold nothing of
# the puzzle, and a tap says so rather than nothing at all.
CUPBOARD = (190, 690, 520, 380)


def cupboard():
    x, y, w, h = CUPBOARD
    return [{"name": "Cupboard", "position": [round((x + w / 2) / 100 - 5.4, 3), round(9.6 - (y + h / 2) / 100, 3)],
             "components": [{"type": "BoxCollider2D", "size": [w / 100, h / 100]},
                            {"type": "TapHandlerGUI", "kind": "Option", "callObject": f"{V('E')}/CupboardSays",
                             "callFunction": "Play", "useVariable": True, "callVariable": "Say"}]},
            toast("CupboardSays", "Only pots and pans in here.", "中は鍋とフライパンだけ。",
                  refuse_selected=True)]


def views_east():
    out = []
    out.append(wall("E", "N", "S",
                    move("E", "Shelf", "Shelf"), move("E", "Clock", "Clock"),
                    move("E", "Tiles", "Tiles"), move("E", "LampStand", "LampStand"),
                    *keyhole("E", "FridgeU", "ReizoU", "KeyReizoU", "ReizoU", say="locked_teal"),
                    *keyhole("E", "FridgeD", "ReizoD", "KeyReizoD", "ReizoDIn", say="locked_green"),
                    *cupboard()))
    out.append(view("Shelf", *look("Shelf", "jars"), back("E"), door("Shelf", "Cans", "Can", "CanOpen", "CanPanel"),
                    door("Shelf", "SmallSafe", "SmallSafe", "SmallSafeOpen", "SmallSafePanel")))
    out.append(view("CanPanel", back("Shelf"),
                    image_panel("CanPanel", "Can", colours("can"), [2, 0, 0, 1, 3, 4, 2, 1],
                                to="CanOpen")))
    out.append(view("CanOpen", back("Shelf"), pickup("CanOpen", "Board2", "Board2")))
    out.append(view("SmallSafePanel", back("Shelf"),
                    image_panel("SmallSafePanel", "SmallSafe", [f"digit{d}" for d in range(10)],
                                [0, 9, 2, 5], to="SmallSafeOpen")))
    out.append(view("SmallSafeOpen", back("Shelf"), pickup("SmallSafeOpen", "Board3", "Board3")))
    out.append(view("Clock", *look("Clock", "clock"), back("E")))
    out.append(view("Tiles", *look("Tiles", "tiles"), back("E")))
    stand = [back("E"),
             {"name": "Hook", "position": at("LampStand", "Hook"), "components": [
                 collider("LampStand", "Hook"),
                 {"type": "SetItem", "_item": item("Lamp"), "soundSet": snd("Set"),
                  "spSet": f"{V('LampStand')}/Hook/Hung"},
                 say_while(f"{V('LampStand')}/HookSays", ("issLamp", 0))],
              "children": [{"name": "Hung", "components": [sprite("props/lamp_hung.svg", 2, 3, 12)]}]},
             # The switch's "Show" reaches both conditional props: the glow, and the first time
             # the lamp is lit, a message of what it lights.
             {"name": "Light", "components": [
                 {"type": "ShowItem", "spSet": f"{V('LampStand')}/Light/Glow",
                  "requirement": [{"key": "isOnLamp", "v": 1}]},
                 {"type": "ShowItem", "spSet": f"{V('LampStand')}/Light/Notice",
                  "requirement": [{"key": "isOnLamp", "v": 1}]}],
              "children": [{"name": "Glow", "position": at("LampStand", "Glow"),
                            "components": [sprite("props/lamp_glow.svg", 3, 3, 11)],
                            # its light falls towards the fridge, up and to the right
                            "children": [{"name": "Beam", "position": make_art.LAMP_BEAM_AT,
                                          "components": [sprite("props/lamp_beam.svg",
                                                                *make_art.LAMP_BEAM_SIZE, 10)]}]},
                           toast("Notice", "The lamp is lit. A glow shows through the upper fridge door.",
                                 "冷蔵庫の上の扉から光がもれている。",
                                 states=[{"name": "Say", "clip": "anims/toast_say.json"}], active=False)]}]
    if need("the lamp's wall switch", "LampSwitch"):
        stand.append({"name": "Switch", "position": at("LampStand", "Switch"), "components": [
            collider("LampStand", "Switch"),
            {"type": "LampSwitch", "spriteON": f"{V('LampStand')}/Switch/On",
             "objLamp": f"{V('LampStand')}/Light", "_sound": snd("Switch")},
            {"type": "SendOnTap", "target": f"{V('LampStand')}/SwitchSays",
             "req": [{"key": "issLamp", "v": 0}], "func": "Play", "text": "Say"}],
            "children": [{"name": "On", "components": [sprite("props/switch_on.svg", 1.6, 1.6, 15)]}]})
        stand.append(says("SwitchSays", "switch"))
    stand.append(says("HookSays", "hook"))
    out.append(view("LampStand", *stand))
    out.append(redirect("ReizoU", ("ReizoULit", [("isOnLamp", 1)]), ("ReizoUDark", [])))
    for name in ("ReizoUDark", "ReizoULit"):
        kids = [back("E"), door(name, "Tray", "ReizoU", "ReizoUOpen", "ReizoUPanel")]
        if name == "ReizoULit":
            kids.append(door(name, "BackPanel", "ReizoU2", "ReizoU2Open", "ReizoU2Panel"))
        out.append(view(name, *kids))
    out.append(view("ReizoUPanel", back("ReizoU"),
                    image_panel("ReizoUPanel", "ReizoU", colours("cube"),
                                [0, 4, 2, 4, 1, 4, 2, 4, 0], to="ReizoUOpen")))
    out.append(view("ReizoUOpen", back("ReizoU"), pickup("ReizoUOpen", "Lamp", "Lamp")))
    out.append(view("ReizoU2Panel", back("ReizoU"),
                    image_panel("ReizoU2Panel", "ReizoU2", [f"glyph{k}" for k in range(5)],
                                [1, 3, 0, 2], to="ReizoU2Open", pre=[("isOnLamp", 1)])))
    out.append(view("ReizoU2Open", back("ReizoU"), pickup("ReizoU2Open", "KeyD3", "KeyD3")))
    out.append(view("ReizoDIn", back("E"), pickup("ReizoDIn", "Memo1", "Memo1"),
                    door("ReizoDIn", "Crisper", "ReizoD", "ReizoDOpen", "ReizoDPanel"),
                    *locked_mover("ReizoDIn", "Hatch", "ToHatch", ("PicPic_isCleared", 1), "HatchIn", say="hatch",
                                 ChangeValueWithFrameMove=True, variable="ReizoDHacchi_isOpened",
                                 _value=1)))
    out.append(view("ReizoDPanel", back("ReizoDIn"),
                    image_panel("ReizoDPanel", "ReizoD", [f"veg{k}" for k in range(4)], [1, 3, 2],
                                to="ReizoDOpen")))
    out.append(view("ReizoDOpen", back("ReizoDIn"), pickup("ReizoDOpen", "Baar", "Baar")))
    out.append(view("HatchIn", back("ReizoDIn"),
                    door("HatchIn", "Box", "Woodbox2", "Woodbox2Open", "Woodbox2Panel")))
    ppath = f"{V('Woodbox2Panel')}/Panel"
    out.append(view("Woodbox2Panel", back("HatchIn"), {"name": "Panel", "components": [
        {"type": "InputPanelTsumami", "_name": "Woodbox2",
         "buttons": [{"button": f"{ppath}/Left"}, {"button": f"{ppath}/Right"}],
         "ans": [1, 1, 0], "tsumami": f"{ppath}/Knob", "OpenAfterClear": True,
         "nextFrame": V("Woodbox2Open"), "lampOK": f"{ppath}/Lamps/LampOK",
         "lampNG": f"{ppath}/Lamps/LampNG", "soundSwitch": snd("Knob"), "soundOK": snd("Solved"),
         "soundNG": snd("Wrong"), "soundOpen": snd("Open")}],
        "children": [
            {"name": "Knob", "position": at("Woodbox2Panel", "Knob"),
             "components": [sprite("panels/knob.svg", 3.2, 3.2, 20)]},
            {"name": "Left", "position": at("Woodbox2Panel", "Left"), "components": [
                collider("Woodbox2Panel", "Left"), sprite("panels/turn_left.svg", 1.6, 1.6, 20),
                {"type": "InputPanelTsumamiButton"}]},
            {"name": "Right", "position": at("Woodbox2Panel", "Right"), "components": [
                collider("Woodbox2Panel", "Right"), sprite("panels/turn_right.svg", 1.6, 1.6, 20),
                {"type": "InputPanelTsumamiButton"}]},
            opening_lamps("Woodbox2Panel", ppath)]}))
    out.append(view("Woodbox2Open", back("HatchIn"), pickup("Woodbox2Open", "Eye1", "Eye1")))
    return out


def views_south():
    out = []
    out.append(wall("S", "E", "W",
                    move("S", "Books", "Books"), move("S", "Boat", "Boat"),
                    move("S", "Car", "Car"), move("S", "Projector", "Projector"),
                    *keyhole("S", "Closet", "Door", "KeyDoor", "Closet", say="locked_door")))
    out.append(view("Books", *look("Books", "books"), back("S")))
    out.append(view("Boat", *look("Boat", "boat"), back("S")))
    out.append(redirect("Car", ("CarOpen", [("Shassis_isDetached", 1)]), ("CarClosed", [])))
    # The plate is part of the view's picture, under the screws drawn on it: its hot-spot
    # comes before them.
    closed = [back("S"), *locked_mover("CarClosed", "Plate", "Plate", ("Screw_isAllDetached", 1),
                                      "CarOpen", say="plate", ChangeValueWithFrameMove=True,
                                      variable="Shassis_isDetached", _value=1)]
    if need("the chassis screws", "ScrewManager", "Screw"):
        closed.append(screws("CarClosed", "Screw", 2, False, "Plate"))
    out.append(view("CarClosed", *closed))
    car = [back("S"), pickup("CarOpen", "Battery", "Battery"),
           {"name": "Holder", "position": at("CarOpen", "Holder"), "components": [
               collider("CarOpen", "Holder"),
               {"type": "SetItem", "_item": item("Battery"), "soundSet": snd("Set"),
                "spSet": f"{V('CarOpen')}/Holder/Set"},
               # A tap that does not set the battery says what the holder wants.
               {"type": "SendOnTap", "target": f"{V('CarOpen')}/HolderSays/Toast",
                "req": [{"key": "issBattery", "v": 0}], "func": "Play", "text": "Say"}],
            "children": [{"name": "Set", "components": [sprite("props/battery_set.svg", 2.4, 1.4, 12)]}]},
           {"name": "HolderSays", "children": [toast("Toast", "A battery holder, empty. The car needs its battery put back.",
                               "空の電池ケースだ。\n車に電池を戻せば動きそう。",
                               # above the strip that says a wrong item does not fit here
                               position=[0, -1.2])]},
           {"name": "ToBoard", "position": at("CarOpen", "Board"), "components": [
               collider("CarOpen", "Board"), {"type": "FrameMover", "nextFrame": V("Kiban"),
                                              "soundMove": snd("Move")}]}]
    if need("the car's push button", "CarPushButton"):
        car.append({"name": "Button", "position": at("CarOpen", "Button"), "components": [
            collider("CarOpen", "Button"),
            {"type": "CarPushButton", "spriteON": f"{V('CarOpen')}/Button/On",
             "ekisyou": f"{V('CarOpen')}/Display"}],
            "children": [{"name": "On", "components": [sprite("props/car_button_on.svg", 2, 2, 15)]}]})
    car.append({"name": "Display", "active": False, "position": at("CarOpen", "Display"),
                "components": [sprite("props/car_display.svg", 3.4, 1.9, 12)]})
    out.append(view("CarOpen", *car))
    out.append(redirect("Kiban", ("KibanOff", [("Kiban_isDetached", 1)]),
                        ("KibanDone", [("Kiban_isCleared", 1)]), ("KibanPanel", [])))
    out.append(view("KibanPanel", back("CarOpen"),
                    image_panel("KibanPanel", "Kiban", colours("jumper"), [1, 2, 3], to="KibanDone",
                                pre=[("CarSwitch_isPushed", 1)])))
    done = [back("CarOpen")]
    if need("the circuit board screws", "ScrewManager", "Screw"):
        done.append(screws("KibanDone", "Screw2", 2, True, "Lift"))
    done += locked_mover("KibanDone", "Lift", "Lift", ("Screw2_isAllDetached", 1), "KibanOff", say="board",
                         ChangeValueWithFrameMove=True, variable="Kiban_isDetached", _value=1)
    out.append(view("KibanDone", *done))
    out.append(view("KibanOff", back("CarOpen"), pickup("KibanOff", "KeyDoor", "KeyDoor")))
    out.append(view("Projector", back("S"), {
        "name": "Slot", "position": at("Projector", "Slot"), "components": [
            # The slot's mark (the square with its arrow, under the slot) takes the slide too.
            {"type": "BoxCollider2D", "size": [size("Projector", "Slot")[0], 2.2], "offset": [0, -0.5]},
            {"type": "SetProjector", "_item": item("Card"), "soundSet": snd("Set"),
             "soundMove": snd("Switch"), "nextFrame": V("Projection"), "nextFrame2": V("Projection"),
             "spSet": f"{V('Projector')}/Slot/Card"},
            # Until the slide is in, a tap also says what the slot takes.
            {"type": "ShowObject", "obj": f"{V('Projector')}/SlotSays",
             "preRequestment": [{"key": "issCard", "v": 0}]},
            {"type": "TapHandlerGUI", "kind": "Option", "callObject": f"{V('Projector')}/SlotSays/Toast",
             "callFunction": "Play", "useVariable": True, "callVariable": "Say"}],
        # Once the slide is in, the projector runs it: a moment later the wall lights up, as
        # the set projector's own tap would do.
        "children": [{"name": "Card", "components": [sprite("items/Card.svg", 1.6, 1.6, 12)],
                      "children": [{"name": "RunSoon", "components": [
                          {"type": "Animator", "states": [{"name": "Wait", "clip": "anims/open_soon.json"}]},
                          {"type": "AnimationSub", "sms": [{"obj": f"{V('Projector')}/Slot",
                                                            "func": "OnTapRelease"}]}]}]}]}))
    out[-1]["children"].append({"name": "SlotSays", "children": [
        toast("Toast", "A slot for a slide. The projector has nothing to show yet.",
              "スライドを差しこむ口だ。\nまだ何も映せない。")]})
    # The first time the wall is lit, the projector's own run is done: a player who tapped the
    # slot before it ran is not sent back here when they return to the projector.
    run = f"{V('Projector')}/Slot/Card/RunSoon"
    out.append(view("Projection", back("Projector"),
                    {"name": "Image", "position": at("Projection", "Image"),
                     "components": [sprite("props/projection.svg", 4.2, 5.2, 10)]},
                    # The wall is lit only with the slide in, so this hides the run for good.
                    {"name": "RunDone", "components": [
                        {"type": "ShowObject", "obj": run, "preRequestment": [{"key": "issCard", "v": 0}]}]}))
    closet = [back("S"), door("Closet", "Woodbox1", "Woodbox1", "Woodbox1Open", "Woodbox1Panel"),
              door("Closet", "Safe", "Safe", "SafeOpen", "SafePanel"),
              door("Closet", "Bunting", "Flag", "FlagOpen", "FlagPanel")]
    closet.append(move("Closet", "Bomb", "BombPanel"))
    closet.append(move("Closet", "Specimens", "Specimens"))
    closet.append({"name": "BombDisplay", "position": at("Closet", "BombDisplay"),
                   "components": [text("", 25, (0.6, 1, 0.6, 1), 30)]})
    closet += locked_mover("Closet", "BackPanel", "ToNiche", ("Bomb_isCleared", 1), "Niche",
                           say="back_panel")
    # Once blown open, the back wall stays open: across a restart it leads to the blown wall.
    closet.append({"name": "BlownWallGate", "components": [
        {"type": "ShowObject", "obj": f"{V('Closet')}/ToBlownWall",
         "preRequestment": [{"key": "BlownWall_isOpened", "v": 1}]}]})
    closet.append({"name": "ToBlownWall", "active": False, "position": at("Closet", "BackPanel"),
                   "components": [collider("Closet", "BackPanel"),
                                  {"type": "FrameMover", "nextFrame": V("BlownWall"),
                                   "soundMove": snd("Move")}]})
    out.append(view("Closet", *closet))
    out.append(view("Specimens", *look("Specimens", "specimens"), back("Closet")))
    out.append(view("Woodbox1Panel", back("Closet"),
                    image_panel("Woodbox1Panel", "Woodbox1", [f"wing{k}" for k in range(4)],
                                [3, 2, 1, 3], to="Woodbox1Open")))
    out.append(view("Woodbox1Open", back("Closet"), pickup("Woodbox1Open", "Card", "Card")))
    out.append(view("FlagPanel", back("Closet"),
                    image_panel("FlagPanel", "Flag", [f"flag{k}" for k in range(5)], [3, 1, 4, 2],
                                to="FlagOpen")))
    out.append(view("FlagOpen", back("Closet"), pickup("FlagOpen", "Eye2", "Eye2")))
    out.append(view("SafePanel", back("Closet"), safe_panel()))
    out.append(view("SafeOpen", back("Closet"), pickup("SafeOpen", "Gun", "Gun")))
    # The countdown starts as the bomb's view opens: the first time, words say so; once it has
    # gone off, the blown wall says what happened.
    warn = toast("Warning", "A countdown has started! Set the three wires and press the red button before it ends.",
                 "カウントダウンが始まった！ 時間内に3本の線を合わせて、赤いボタンを押そう。",
                 states=[{"name": "Say", "clip": "anims/toast_say.json"}], active=False)
    bomb_says = {"name": "Says", "components": [
        {"type": "ShowItem", "spSet": f"{V('BombPanel')}/Says/Warning",
         "requirement": [{"key": "Bomb_isCleared", "v": 0}, {"key": "BlownWall_isOpened", "v": 0}]}],
        "children": [warn]}
    blown = toast("Blown", "The bomb went off and blew a hole in the closet's back wall.",
                  "爆弾が爆発して、クローゼットの奥の壁に穴があいた。",
                  states=[{"name": "Say", "clip": "anims/toast_say.json"}], active=False)
    blown_says = {"name": "Says", "components": [
        {"type": "ShowItem", "spSet": f"{V('BlownWall')}/Says/Blown",
         "requirement": [{"key": "BlownWall_isOpened", "v": 0}]}], "children": [blown]}
    out.append(view("BombPanel", back("Closet"), bomb_panel(), bomb_says,
                    {"name": "Timer", "position": at("BombPanel", "Timer"), "components": [
                        text("", 100, (0.6, 1, 0.6, 1), 30)]}))
    out.append(view("BlownWall", back("Closet"), *golden_moth("BlownWall"), blown_says,
                    {"name": "Remember", "components": [
                        {"type": "SetVariable", "_variable": "BlownWall_isOpened", "_value": 1}]}))
    out.append(view("Niche", back("Closet"), *golden_moth("Niche")))
    out.append(view("GoldenMoth", back("Closet"),
                    label("Found", "The golden moth! The room's hidden treasure is yours.",
                          "金色の蛾を見つけた！\nこの部屋のかくれた宝物だ。", [0, -1.4], 50, box=[9.4, 1.6])))
    return out


def golden_moth(view_name):
    """The room's hidden treasure, behind the closet's back wall: a tap takes it (a find the
    ending counts) and shows it close up; once found it is gone from the wall."""
    path = f"{V(view_name)}/GoldenMoth"
    return [{"name": "GoldenMoth", "position": at(view_name, "GoldenMoth"), "components": [
        collider(view_name, "GoldenMoth"), sprite("props/golden_moth.svg", 2, 2, 12),
        {"type": "FrameMoverReq", "requirement": [{"key": "GoldenMoth_isFound", "v": 0}],
         "nextFrame": V("GoldenMoth"), "soundMove": snd("Get"), "ChangeValueWithFrameMove": True,
         "variable": "GoldenMoth_isFound", "_value": 1}]},
        {"name": "MothGate", "components": [
            {"type": "ShowObject", "obj": path, "preRequestment": [{"key": "GoldenMoth_isFound", "v": 0}]}]}]


def safe_panel():
    ppath = f"{V('SafePanel')}/Panel"
    keys = [tpl("key", f"K{k}", v=k, picture=f"art/panels/key_{k}.svg", pos=at("SafePanel", f"Key{k}"))
            for k in ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "ok"]]
    cx, cy = at("SafePanel", "Display")
    digits = [{"name": f"Digit{i}", "position": [cx - 1.4 + 1.4 * i, cy], "components": [
        {"type": "Text", "text": "", "fontSize": 110, "color": [0.96, 0.76, 0.35, 1],
         "sortingOrder": 30}]} for i in range(3)]
    return {"name": "Panel", "components": [
        {"type": "InputPanelNum", "_name": "Safe", "ans": "372",
         "_text": [f"{ppath}/Digit{i}" for i in range(3)], "OpenAfterClear": True,
         "nextFrame": V("SafeOpen"), "lampOK": f"{ppath}/Lamps/LampOK",
         "lampNG": f"{ppath}/Lamps/LampNG", "soundSwitch": snd("Key"), "soundNG": snd("Wrong"),
         "soundOK": snd("Solved"), "soundOpen": snd("Open")}],
        "children": keys + digits + [opening_lamps("SafePanel", ppath)]}


def bomb_panel():
    ppath = f"{V('BombPanel')}/Panel"
    dials = [tpl("dial", f"D{i}", pos=at("BombPanel", f"Dial{i}"), size=size("BombPanel", f"Dial{i}"),
                 kind="InputPanelBombButton", sprites=f"{ppath}/Sprites") for i in range(3)]
    for d in dials:
        d["children"] = [step_back_arrow(size("BombPanel", "Dial0"))]
    return {"name": "Panel", "components": [
        {"type": "InputPanelBomb", "_name": "Bomb",
         "buttons": [{"button": f"{ppath}/D{i}", "ans": a} for i, a in enumerate([3, 0, 2])],
         "buttonOk": f"{ppath}/Stop", "objBomb": "/BombTimer", "lampOK": f"{ppath}/Lamps/LampOK",
         "lampNG": f"{ppath}/Lamps/LampNG", "soundSwitch": snd("Dial"), "soundOK": snd("Solved")}],
        "children": [{"name": "Sprites", "components": [
            {"type": "ButtonSprites", "sprites": [f"art/dials/wire{c}.svg" for c in range(5)]}]}]
        + dials + [
            {"name": "Stop", "position": at("BombPanel", "Stop"), "components": [
                collider("BombPanel", "Stop"), sprite("panels/stop.svg", 2, 2, 20),
                {"type": "ButtonStop", "spriteON": f"{ppath}/Stop/On"}],
             "children": [{"name": "On", "components": [sprite("panels/stop_on.svg", 2, 2, 21)]}]},
            defused_lamps()]}


def defused_lamps():
    """The bomb's lamps. Defusing it opens the closet's back panel, behind the player: the
    green lamp says so in words, until the find behind the panel is taken."""
    lamp_x, lamp_y = at("BombPanel", "Lamp")
    lamps_ = lamps("BombPanel")
    opened = toast("Opened", "Defused! Something slid open at the back of the closet.",
                   "解除した！ クローゼットの奥で何かがスライドして開いた。",
                   states=[{"name": "Say", "clip": "anims/toast_say.json"}], active=False,
                   position=[round(-lamp_x, 3), round(-2.6 - lamp_y, 3)])
    lamps_["patch"]["LampOK"] = {"components": [
        {"type": "ShowItem", "spSet": f"{V('BombPanel')}/Panel/Lamps/LampOK/Opened",
         "requirement": [{"key": "Bomb_isCleared", "v": 1}, {"key": "GoldenMoth_isFound", "v": 0}]},
        # and the countdown's warning, if it still shows, gives way to it
        {"type": "ShowObject", "obj": f"{V('BombPanel')}/Says/Warning",
         "preRequestment": [{"key": "Bomb_isCleared", "v": 0}]}],
        "children": [opened]}
    return lamps_


def screws(view_name, group, count, hide_tool, open_button):
    tool = "Baar" if group == "Nail" else "ScrewDriver"
    pic = "nail" if group == "Nail" else "screw"
    base = f"{V(view_name)}/{group}"
    # The tap that takes out the last screw also lifts what the screws held: each screw's tap
    # goes on to a gate that taps the plate once all are out.
    lift = {"type": "TapHandlerGUI", "kind": "Option", "callObject": f"{base}/LiftWhenOut",
            "callFunction": "OnTapRelease"}
    return {"name": group, "components": [
        {"type": "ScrewManager", "_name": group, "driver": item(tool),
         "screws": [f"{base}/{group}{i}" for i in range(count)], "isDriverHide": hide_tool,
         "OpenButton": f"{V(view_name)}/{open_button}", "soundDetach": snd("Screw")}],
        "children": [{"name": f"{group}{i}", "position": at(view_name, f"{'Nail' if group == 'Nail' else 'Screw'}{i}"),
                      "components": [{"type": "BoxCollider2D", "size": [1.2, 1.2]},
                                     sprite(f"props/{pic}.svg", 1.0, 1.0, 15), {"type": "Screw"}, lift,
                                     {"type": "SendOnTap", "target": f"{base}/Says",
                                      "req": [{"key": f"isv{group}{i}", "v": 1}], "func": "Play",
                                      "text": "Say"}]}
                     for i in range(count)] + [says("Says", "nails" if group == "Nail" else "screws"),
            {"name": "LiftWhenOut", "components": [
                {"type": "SendOnTap", "target": f"{V(view_name)}/{open_button}",
                 "req": [{"key": f"{group}_isAllDetached", "v": 1}]}]}]}


def views_west():
    out = []
    out.append(wall("W", "S", "N",
                    move("W", "Moai", "Moai"), move("W", "Painting", "Painting"),
                    move("W", "Cuckoo", "Cuckoo"), move("W", "Trapdoor", "Hatchway")))
    out.append(redirect("Cuckoo", ("CuckooDown", [("issGun", 1)]), ("CuckooShelf", [])))
    # The bird's key is out of reach; a tap without the cork gun says so.
    out.append(view("CuckooShelf", *look("CuckooShelf", line="BirdSays"), back("W"), {
        "name": "Bird", "position": at("CuckooShelf", "Bird"), "components": [
            collider("CuckooShelf", "Bird"),
            {"type": "SetGun", "_item": item("Gun"), "soundSet": snd("Fall"),
             "spSet": f"{V('CuckooShelf')}/Bird/Hit", "nextFrame": V("CuckooDown")},
            {"type": "TapHandlerGUI", "kind": "Option", "callObject": f"{V('CuckooShelf')}/BirdSays",
             "callFunction": "Play", "useVariable": True, "callVariable": "Say"}],
        "children": [{"name": "Hit", "active": False}]},
        toast("BirdSays", "The bird holds its key too high to reach. Something could knock it down.",
              "鳥の鍵は高くて手が届かない。\n何かで落とせそう。", refuse_selected=True)))
    out.append(view("CuckooDown", back("W"), {
        "name": "GetKeyD2", "position": at("CuckooDown", "KeyD2"), "components": [
            {"type": "BoxCollider2D", "size": [2, 2]},
            {"type": "GetItemReq", "_item": item("KeyD2"), "sp": f"{V('CuckooDown')}/GetKeyD2/Picture",
             "requirement": [{"key": "issGun", "v": 1}]}],
        "children": [{"name": "Picture", "components": [sprite("items/KeyD2.svg", 1.6, 1.6, 15)]}]}))
    out.append(redirect("Painting", ("PicPicPanel", [("Nail_isAllDetached", 1)]), ("Planks", [])))
    planks = [back("W"), move("Planks", "Plaque", "Plaque"),
              # The crowbar is for the nails: tried on the boards, it hears where they are.
              *locked_mover("Planks", "Plank", "Plank", ("Nail_isAllDetached", 1), "PicPicPanel",
                            say="planks", welcomes=["Baar"])]
    if need("the four nails", "ScrewManager", "Screw"):
        planks.append(screws("Planks", "Nail", 4, True, "Plank"))
    out.append(view("Planks", *planks))
    # The solve opens the fridge's hatch, out of sight: its lamp lighting says so in words.
    lamp_x, lamp_y = at("PicPicPanel", "Lamp")
    heard = toast("Heard", "Something clicked open in the kitchen.", "台所のほうで、何かがカチッと開いた。",
                  states=[{"name": "Say", "clip": "anims/toast_say.json"}], active=False,
                  position=[round(-lamp_x, 3), round(-2.6 - lamp_y, 3)])
    picpic = image_panel("PicPicPanel", "PicPic", lambda t: [f"tile{t}_{k}" for k in range(4)],
                         [2, 1, 3, 2], step_back=False)
    picpic_lamps = next(c for c in picpic["children"] if c.get("template") == "templates/lamps.json")
    picpic_lamps["patch"]["LampOK"] = {"components": [
        {"type": "ShowItem", "spSet": f"{V('PicPicPanel')}/Panel/Lamps/LampOK/Heard",
         "requirement": [{"key": "ReizoDHacchi_isOpened", "v": 0}]}], "children": [heard]}
    out.append(view("PicPicPanel", back("W"), move("PicPicPanel", "Plaque", "Plaque"), picpic))
    # The plaque's picture, large; its back arrow returns to the painting as it stands.
    out.append(view("Plaque", back("Painting")))
    out.append(redirect("Moai", ("MoaiAfter", [("Moai_isCleared", 1)]), ("MoaiAlcove", [])))
    alcove = [back("W")]
    ppath = f"{V('MoaiAlcove')}/Panel"
    for i in (1, 2):
        alcove.append({"name": f"Eye{i}", "position": at("MoaiAlcove", f"Eye{i}"), "components": [
            collider("MoaiAlcove", f"Eye{i}"),
            {"type": "SetItem_MoaiEye", "i": i, "_item1": item("Eye1"), "_item2": item("Eye2"),
             "soundSet": snd("Set"), "spSet": f"{V('MoaiAlcove')}/Eye{i}/Set"},
            # either eye fits either hole, so only a statue with no eye in says its holes are empty
            say_while(f"{V('MoaiAlcove')}/EyeSays", ("issEye1", 0), ("issEye2", 0))],
            # No clue under a hole: either eye fits either hole, and the hole does not know
            # which one it holds. Both clues show, here and on the wall, once both eyes are in:
            # the eye going in shows them.
            "children": [{"name": "Set", "components": [
                sprite(f"props/eye_set{i}.svg", 1.2, 1.2, 12),
                {"type": "ShowItem", "spSet": f"{V('MoaiAlcove')}/Clues",
                 "requirement": [{"key": "issEye1", "v": 1}, {"key": "issEye2", "v": 1}]}]}]})
    alcove.append({"name": "Clues", "active": False, "children": [
        {"name": f"Clue{which}", "position": [round((x + w / 2) / 100 - 5.4, 3), round(9.6 - (y + h / 2) / 100, 3)],
         "components": [sprite(f"props/eye_clue{which}.svg", round(w / 100, 3), round(h / 100, 3), 30)]}
        for which, (x, y, w, h) in make_art.MOAI_CLUES]})
    stones = []
    for i, nm in enumerate(("moon", "sun", "star")):
        # A pressing button shows no picture of its own at rest: the stone lies on a child, and
        # the button's own picture is the lit ring of a press, drawn over it.
        stones.append({"name": f"Stone{i}", "position": at("MoaiAlcove", f"Stone{i}"), "components": [
            collider("MoaiAlcove", f"Stone{i}"),
            {"type": "SpriteRenderer", "size": [2, 2], "sortingOrder": 21},
            {"type": "InputPanelSeqButton", "spriteON": "art/panels/stone_on.svg"},
            say_while(f"{V('MoaiAlcove')}/StonesSay", ("issEye1", 0)),
            say_while(f"{V('MoaiAlcove')}/StonesSay", ("issEye2", 0))],
            "children": [{"name": "Picture", "components": [sprite(f"panels/stone_{nm}.svg", 2, 2, 20)]}]})
    seq = {"type": "InputPanelSeq", "_name": "Moai",
           "buttons": [{"button": f"{ppath}/Stone{i}"} for i in range(3)], "ans": [0, 2, 1, 0],
           "preRequestment": [{"key": "issEye1", "v": 1}, {"key": "issEye2", "v": 1}],
           "OpenAfterClear": True, "OpenAfterClearAuto": True, "nextFrame": "/FrameManager/ed/MoaiWalk",
           "lampOK": f"{ppath}/Lamps/LampOK", "lampNG": f"{ppath}/Lamps/LampNG",
           "soundSwitch": snd("Stone"), "soundOK": snd("Solved"), "soundOpen": snd("Open")}
    glyph = []
    if need("the statue's glyph display", "clockPanel"):
        seq.update({"SendMessageOnButtonTapped": True, "objSendMessageOnButtonTapped": f"{ppath}/Glyph"})
        glyph.append({"name": "Glyph", "position": at("MoaiAlcove", "Glyph"), "components": [
            {"type": "clockPanel", "objs": [f"{ppath}/Glyph/{n}" for n in ("moon", "sun", "star")]}],
            "children": [{"name": n, "components": [sprite(f"panels/glyph_{n}.svg", 1.4, 1.4, 20)]}
                         for n in ("moon", "sun", "star")] + [
                # Four marks under the mouth: the stones are pressed four times, and each
                # press lights the next; a row spent without the statue waking shows red and
                # the next press starts again.
                {"name": "Marks", "position": [0, -0.95], "components": [
                    sprite("panels/seq_marks.svg", 1.6, 0.36, 20)],
                 "children": [{"name": f"Lit{k}", "active": False, "position": [round(-0.576 + 0.384 * k, 3), 0],
                               "components": [sprite("panels/seq_mark_lit.svg", 0.36, 0.36, 21)]}
                              for k in range(4)] + [
                     {"name": "Spent", "active": False,
                      "components": [sprite("panels/seq_marks_spent.svg", 1.6, 0.36, 22)]}]}]})
        if need("the statue's press marks", "PressMarks"):
            glyph[-1]["components"].append(
                {"type": "PressMarks", "marks": [f"{ppath}/Glyph/Marks/Lit{k}" for k in range(4)],
                 "spent": f"{ppath}/Glyph/Marks/Spent"})
    alcove.append({"name": "Panel", "components": [seq], "children": stones + glyph + [
        lamps("MoaiAlcove")]})
    alcove += [says("EyeSays", "eye_hole"), says("StonesSay", "stones")]
    out.append(view("MoaiAlcove", *alcove))
    out.append(view("MoaiAfter", back("W"),
                    {"name": "RoomCameraOn", "components": [{"type": "ShowObject", "obj": "/MainCamera"}]}, {
        "name": "GetKeyLast", "position": at("MoaiAfter", "KeyLast"), "components": [
            {"type": "BoxCollider2D", "size": [2, 2]},
            {"type": "GetItemReq", "_item": item("KeyLast"), "sp": f"{V('MoaiAfter')}/GetKeyLast/Picture",
             "requirement": [{"key": "Moai_isCleared", "v": 1}]}],
        "children": [{"name": "Picture", "components": [sprite("items/KeyLast.svg", 1.6, 1.6, 15)]}]}))
    # Once unlocked the trapdoor stands open, on the wall as here: the way to it leads straight
    # to the open trapdoor, and back from there to the wall.
    out.append(redirect("Hatchway", ("TrapOpen", [("Last_isUnlocked", 1)]), ("Trapdoor", [])))
    out.append(view("Trapdoor", back("W"), *keyhole(
        "Trapdoor", "Padlock", "Last", "KeyLast", "TrapOpen", say="padlock",
        locked_look=[{"name": "Shackle", "components": [sprite("props/shackle_locked.svg", 1.6, 1.6, 12)],
                      "position": [0, 1.0]}],
        unlocked_look={"name": "Shackle", "components": [sprite("props/shackle_open.svg", 1.6, 1.6, 12)],
                       "position": [0, 1.2]})))
    out.append(view("TrapOpen", back("W"), pickup("TrapOpen", "Memo2", "Memo2"),
                    door("TrapOpen", "Hatch", "Hacchi", "Exit", "HacchiPanel")))
    out.append(view("HacchiPanel", back("TrapOpen"),
                    image_panel("HacchiPanel", "Hacchi", [f"shape{k}" for k in range(5)],
                                [4, 0, 3, 1], to="Exit")))
    ladder = {"name": "Ladder", "position": at("Exit", "Ladder"),
              "components": [collider("Exit", "Ladder"),
                             {"type": "TapHandler", "kind": "Option", "callObject": "/GameManager",
                              "callFunction": "GoToEd"}]}
    out.append(view("Exit", back("TrapOpen"), ladder))
    return out


def statue_view():
    """The statue's walk, in the view group "ed" so that a continued game never reopens it.

    The walk is played in design pixels (1080 x 1920 world units) by a camera of its own; the
    room's camera is off meanwhile, and the stage's backdrop hides the room's controls, which
    that camera sees as a speck in its middle."""
    walk = "/FrameManager/ed/MoaiWalk"
    if not need("the statue sequence", "MoaiController", "MoaiController2", "Animator",
                "AnimationSubMoai", "ShowObject"):
        return {"name": "ed", "children": [view("MoaiWalk", back("MoaiAfter"))]}
    stage = f"{walk}/Stage"
    floor_y = -330  # the statue's centre while it stands on the stage's floor

    def part(name, picture, w, h, pos):
        return {"name": name, "position": pos, "components": [sprite(picture, w, h, 76)]}

    moai = {"name": "Moai", "position": [0, floor_y, 0], "rotation": [0, 90, 0], "components": [
        {"type": "Animator", "parameters": ["isCenter1", "isTurn", "isCenter2"],
         "states": [{"name": "Enter", "clip": "anims/moai_enter.json"},
                    {"name": "Walk", "clip": "anims/moai_walk.json"},
                    {"name": "Wave", "clip": "anims/moai_wave.json"},
                    {"name": "WalkBack", "clip": "anims/moai_walk.json"},
                    {"name": "Finale", "clip": "anims/moai_finale.json"},
                    {"name": "Fly", "clip": "anims/moai_fly.json"}],
         "transitions": [{"from": "Enter", "to": "Walk", "atEnd": True},
                         {"from": "Walk", "to": "Wave", "when": "isCenter1"},
                         {"from": "Wave", "to": "WalkBack", "atEnd": True},
                         {"from": "WalkBack", "to": "Finale", "when": "isCenter2"},
                         {"from": "Finale", "to": "Fly", "atEnd": True}]},
        {"type": "MoaiController", "bomb": f"{stage}/Bomb", "moai2": f"{stage}/Moai2",
         "cam": f"{walk}/StageCamera"}],
        "children": [{"name": "Body", "components": [
            {"type": "AnimationSubMoai", "arm1": "Look/Arm1", "arm2": "Look/Arm2", "futa1": "Look/Futa1",
             "futa2": "Look/Futa2"}],
            # The picture stands at 45 degrees to the statue, so that it shows (narrowed, and
            # mirrored when the statue walks back) whichever way the statue faces.
            "children": [{"name": "Look", "rotation": [0, 45, 0], "scale": [1.414, 1, 1], "children": [
                part("Picture", "props/moai.svg", 420, 700, [0, 0]),
                part("Arm1", "props/moai_arm.svg", 200, 300, [-230, 40]),
                part("Arm2", "props/moai_arm.svg", 200, 300, [230, 40]),
                part("Futa1", "props/moai_lid1.svg", 300, 260, [0, 330]),
                part("Futa2", "props/moai_lid2.svg", 300, 260, [0, 380])]}]}]}
    ink = (0.11, 0.1, 0.16, 1)
    # The second statue is placed just beyond the right edge (x 565 on the 1080-wide stage) and
    # walks 450 in; the balloon (centred at -60, 230) and the back arrow (where every close-up has
    # it) are placed from where it stops.
    stop_x = 565 - MOAI2_WALK
    moai2 = {"name": "Moai2", "active": False, "position": [0, floor_y, 0], "components": [
        {"type": "MoaiController2", "fukidashi": "Fukidashi", "cam": f"{walk}/StageCamera"},
        {"type": "Animator", "states": [{"name": "Talk", "clip": "anims/moai2_talk.json"}]},
        sprite("props/moai2.svg", 420, 700, 75)],
        "children": [{"name": "Fukidashi", "active": False, "position": [-60 - stop_x, 230 - floor_y], "children": [
                # The balloon's picture is turned over so that its tail points to the statue.
                {"name": "Picture", "rotation": [0, 180, 0],
                 "components": [sprite("props/fukidashi.svg", 700, 300, 77)]},
                # A text's size counts design pixels at the room's 100 to a world unit; the
                # stage has one to a unit.
                label("Words", "You gave my friend its eyes back.\nThe key is yours!",
                      "友だちに目をくれてありがとう。\n鍵をどうぞ！", [0, 30], 4000, ink, 78, box=[620, 200]),
                dict(back("MoaiAfter"), position=[-445 + 60, -395 - 230],
                     components=[{"type": "BoxCollider2D", "size": [150, 140]},
                                 sprite("ui/arrow_down.svg", 120, 140, 79),
                                 {"type": "FrameMover", "nextFrame": V("MoaiAfter"),
                                  "soundMove": snd("Back"), "parent": walk}])]}]}
    kids = [
        {"name": "StageCamera", "position": [0, 0, -10], "components": [
            {"type": "Camera", "orthographicSize": 960, "depth": 1,
             "backgroundColor": [0.18, 0.19, 0.32, 1]},
            {"type": "AspectCamera", "aspect": [9, 16]}]},
        {"name": "RoomCameraOff", "components": [
            {"type": "ShowObject", "obj": "/MainCamera", "preRequestment": [{"key": "Moai_isCleared", "v": 0}]}]},
        {"name": "Stage", "children": [
            {"name": "Backdrop", "components": [
                {"type": "BoxCollider2D", "size": [1080, 1920]},
                sprite("screens/statue_stage.svg", 1080, 1920, 70)]},
            moai,
            # The burst flares and goes; its clip hides it again.
            {"name": "Bomb", "active": False, "position": [0, floor_y + 60], "components": [
                {"type": "Animator", "states": [{"name": "Burst", "clip": "anims/moai_burst.json"}]}],
             "children": [{"name": "Burst", "components": [sprite("props/explosion.svg", 700, 700, 80)]}]},
            moai2]}]
    return {"name": "ed", "children": [{"name": "MoaiWalk", "active": False, "children": kids}]}


def inventory():
    items = [tpl("item", n, picture=f"art/items/{n}.svg", idx=slot, scale=scale,
                 **dict(zip(("name_en", "description_en", "name_ja", "description_ja"), ITEM_TEXTS[n])))
             for n, slot, scale in ITEMS]
    return tpl("inventory", patch={"Items": {"children": items}})


def inventory_bar():
    """The item bar, its slots, the item's close look and the strip for a refused item; a room
    puts its items under "Items"."""
    ink = (0.11, 0.1, 0.16, 1)
    detail = "/ItemManager/ItemDetail"
    slots = [tpl("slot", f"slot{i}", idx=i, pos=[round(-4.25 + 1.7 * i, 3), 0]) for i in range(6)]
    # The bar's fitting sets the slots' local height to 0, so the manager carries the bar's place.
    bar_y = -5.8
    return {"name": "ItemManager", "position": [0, bar_y], "components": [{"type": "ItemManager"}],
            "children": [
        # A tap anywhere on it closes it, as its X does.
        {"name": "ItemDetail", "position": [0, VIEW_CY - bar_y], "components": [
            {"type": "BoxCollider2D", "size": [10.8, DIM_HEIGHT]},
            sprite("ui/dim.svg", 10.8, DIM_HEIGHT, 300),
            {"type": "ItemDetail", "sr": f"{detail}/Picture", "nameText": f"{detail}/Name",
             "descriptionText": f"{detail}/Description"},
            {"type": "TapHandler", "kind": "Option", "callObject": detail,
             "callFunction": "OnCloseTapped"},
            {"type": "BackStep", "order": BACK_ORDER["item"], "callFunction": "OnCloseTapped"}],
         "children": [
             {"name": "Frame", "position": [0, -0.6], "components": [sprite("ui/detail_bg.svg", 9, 11.6, 301)]},
             {"name": "Picture", "position": [0, 0.6], "components": [
                 {"type": "SpriteRenderer", "size": [1.6, 1.6], "sortingOrder": 302}]},
             {"name": "Name", "position": [0, -4.1], "components": [
                 dict(text("", 60, ink, 303), size=[8.4, 0.9])]},
             {"name": "Description", "position": [0, -5.3], "components": [
                 dict(text("", 40, ink, 303), size=[8.4, 1.3])]},
             {"name": "Close", "position": [3.9, 4.6], "components": [
                 {"type": "BoxCollider2D", "size": [1.2, 1.2]}, sprite("ui/close.svg", 1.2, 1.2, 303),
                 {"type": "TapHandler", "kind": "Parent", "callFunction": "OnCloseTapped"}]}]},
        {"name": "Items", "children": []},
        {"name": "slots",
         "components": [{"type": "ItemSlotsSizeAdjuster", "slots": "/ItemManager/slots"}],
         "children": slots},
        {"name": "Mag", "position": [4.1, -7.5 - bar_y], "components": [
            {"type": "BoxCollider2D", "size": [1.7, 1.4]}, sprite("ui/btn_detail.svg", 1.7, 1.4, 60),
            {"type": "MagOnClick"}]},
        # What a target that refuses the selected item says (the strip of the room's messages).
        toast("DoesNotFit", "That doesn't work here.", "ここでは使えないようだ。", position=[0, -2.6 - bar_y]),
        # While an item is selected, its name shows over the bar; it goes when the item is put away.
        {"name": "Selected", "active": False, "position": [0, 1.35], "components": [
            sprite("ui/toast.svg", 6.4, 0.7, 64)], "children": [
            dict(label("Caption", "Selected:", "選択中：", [-1.9, 0], 34, order=65), ),
            {"name": "Name", "position": [0.9, 0], "components": [
                dict(text("", 34, (1, 0.86, 0.45, 1), 65), size=[4.4, 0.6])]}]},
    ]}


def sound_switch(path, pos, order=60):
    """The sound on/off button at `path` (its object's own path): its picture says which."""
    return {"name": path.rsplit("/", 1)[1], "position": pos, "components": [
        {"type": "BoxCollider2D", "size": [1.3, 1.3]},
        {"type": "SoundSwitch", "iconOn": f"{path}/On", "iconOff": f"{path}/Off"}],
        "children": [{"name": "On", "components": [sprite("ui/sound_on.svg", 1.1, 1.1, order)]},
                     {"name": "Off", "active": False, "components": [sprite("ui/sound_off.svg", 1.1, 1.1, order)]}]}


def gui_common():
    kids = [{"name": "Bar", "position": [0, -5.8], "components": [sprite("ui/bar.svg", 10.8, 2, 50)]},
            {"name": "Bottom", "position": [0, -8.2], "components": [sprite("ui/bottom.svg", 10.8, 2.8, 50)]},
            # The way out of the room asks first; the box's own buttons leave or stay.
            {"name": "Back", "position": [-4.1, -7.5], "components": [
                {"type": "BoxCollider2D", "size": [1.7, 1.4]}, sprite("ui/btn_back.svg", 1.7, 1.4, 60),
                {"type": "FrameMover", "nextFrame": "/GUI/LeaveBox", "parent": "/GUI/LeaveBox",
                 "soundMove": snd("Button")},
                # On a wall, where no view steps back, the back key asks as this button does.
                {"type": "BackStep", "order": BACK_ORDER["room"]}]},
            sound_switch("/GUI/Sound", [-2.05, -7.5]),
            tpl("leave_box")]
    if have("HintManager"):
        kids.append({"name": "Hint", "position": [0, -7.5], "components": [
            {"type": "BoxCollider2D", "size": [1.7, 1.4]}, sprite("ui/btn_hint.svg", 1.7, 1.4, 60),
            {"type": "TapHandler", "kind": "Option", "callObject": "/HintManager",
             "callFunction": "ShowHint"}]})
    return {"name": "GUI", "active": False, "children": kids}


def question_box(name, text, yes, no, on_yes, on_no):
    """A question over the title: the whole screen dims under it, so nothing else takes a tap
    while it is open; its back key answers no. `text`, `yes` and `no` are (en, ja) pairs."""
    ink = (0.11, 0.1, 0.16, 1)
    return {"name": name, "active": False, "components": [
        {"type": "BoxCollider2D", "size": [10.8, 19.2]}, sprite("ui/dim.svg", 10.8, 19.2, 430),
        {"type": "BackStep", "order": BACK_ORDER["box"], "callObject": "/Title", "callFunction": on_no}],
        "children": [{"name": "Frame", "components": [sprite("ui/msgbox.svg", 9, 6.2, 440)]},
                     label("Text", *text, [0, 1.2], 54, ink, 445, box=[8, 3]),
                     button("Yes", *yes, [-2.2, -1.6], 4, on_yes, "/Title", order=446),
                     button("No", *no, [2.2, -1.6], 4, on_no, "/Title", order=446)]}


def new_game_box():
    """New Game over a saved game asks first."""
    return question_box("NewGameAsk", ("Start a new game?\nThe saved game will be erased.",
                                       "はじめから遊びますか？\nいまの進みぐあいは消えます。"),
                        ("New Game", "はじめから"), ("Cancel", "やめる"), "OnNewGameYesClick", "OnNewGameNoClick")


def quit_box():
    """What the back key asks on the bare title before the game ends; its own back key stays."""
    return question_box("QuitAsk", ("Quit the game?\nYour progress is kept.",
                                    "ゲームを終了しますか？\n進みぐあいは残ります。"),
                        ("Quit", "終了する"), ("Stay", "つづける"), "OnQuitYesClick", "OnQuitNoClick")


def leave_box():
    """"Return to the title?": the whole screen dims under the question, so nothing else takes
    a tap while it is open. Yes goes to the title as the room's back command does (the game is
    saved at every step, so nothing is lost); Stay closes the box. It lies above the hint
    screen, which the house does not close."""
    ink = (0.11, 0.1, 0.16, 1)
    stay = {"name": "Stay", "position": [2.2, VIEW_CY - 1.6], "components": [
        {"type": "BoxCollider2D", "size": [4, 1.4]},
        sprite("ui/button.svg", 4, 1.4, 446),
        {"type": "FrameMover", "nextFrame": "/GUI", "parent": "/GUI/LeaveBox", "soundMove": snd("Button")},
        {"type": "BackStep", "order": BACK_ORDER["box"]}],
        "children": [label("Label", "Stay", "つづける", [0, 0], 56, order=456)]}
    return {"name": "LeaveBox", "active": False, "components": [
        {"type": "BoxCollider2D", "size": [10.8, 19.2]}, sprite("ui/dim.svg", 10.8, 19.2, 430)],
        "children": [{"name": "Frame", "position": [0, VIEW_CY], "components": [sprite("ui/msgbox.svg", 9, 6.2, 440)]},
                     label("Text", "Return to the title?\nYour progress is kept.",
                           "タイトルにもどりますか？\n進みぐあいは残ります。", [0, VIEW_CY + 1.2], 54,
                           ink, 445, box=[8, 3]),
                     button("Yes", "Title", "タイトルへ", [-2.2, VIEW_CY - 1.6], 4, "BackToTitle",
                            "/GameManager", order=446),
                     stay]}


def hint_manager():
    if not need("the hint button and the 55 hints", "HintManager"):
        return {"name": "HintManager", "comment": "Stands in for the hint system until it exists.",
                "components": [{"type": "MessageSink", "messages": ["CloseHint"]}]}
    return tpl("hint_screen", whiteout="/BombTimer/WhiteOut")


def hint_screen():
    """The hint button's screens: the offer of a video, the missing network, and the card that
    turns a hint's pages, made from the game file's hint table. `$whiteout` is what covers the
    screen when time runs out (null for a room without a timer)."""
    ink = (0.11, 0.1, 0.16, 1)
    hm = "/HintManager"

    def box(name, en, ja, buttons, back):
        return {"name": name, "position": [0, VIEW_CY], "components": [
            {"type": "BoxCollider2D", "size": [10.8, DIM_HEIGHT]}, sprite("ui/dim.svg", 10.8, DIM_HEIGHT, 380),
            {"type": "BackStep", "order": BACK_ORDER["hint"], "callObject": hm, "callFunction": back}],
            "children": [{"name": "Frame", "components": [sprite("ui/msgbox.svg", 9, 6.2, 390)]},
                         label("Text", en, ja, [0, 1.2], 54, ink, 395, box=[8, 3])]
            + list(buttons)}

    return {"name": "HintManager", "components": [{
        "type": "HintManager", "pHint": "/GUI/Hint", "AdMessageBox": f"{hm}/AdMessageBox",
        "NoNetwork": f"{hm}/NoNetwork", "HintDetail": f"{hm}/HintDetail",
        "Hints": f"{hm}/HintDetail/Hints", "taptonext": f"{hm}/HintDetail/TapToNext",
        "taptoclose": f"{hm}/HintDetail/TapToClose", "objWhiteOut": "$whiteout",
        "pageTemplate": f"{hm}/HintDetail/Page"}],
        "children": [
            box("AdMessageBox", "Watch a short video to unlock this hint?",
                "動画を見てヒントを表示しますか？", [
                    button("Yes", "Watch", "見る", [-2.2, -1.6], 4, "PushYES", hm, order=396),
                    button("No", "Not now", "やめる", [2.2, -1.6], 4, "PushNO", hm, order=396)], "PushNO"),
            box("NoNetwork", "No network. Connect to the internet to unlock this hint.",
                "ネットワークにつながっていません。ヒントを見るにはインターネットに接続してください。", [
                    button("Close", "Close", "とじる", [0, -1.6], 4, "PushClose", hm, order=396)], "PushClose"),
            # The whole card turns its pages, as the line at its foot does.
            {"name": "HintDetail", "position": [0, VIEW_CY], "components": [
                {"type": "BoxCollider2D", "size": [10.8, 14.4]}, sprite("ui/hint_bg.svg", 9.6, 13, 400),
                {"type": "TapHandler", "kind": "Option", "callObject": hm, "callFunction": "TapCard"},
                {"type": "BackStep", "order": BACK_ORDER["hint"], "callObject": hm, "callFunction": "PushClose"}],
             "children": [
                 label("Heading", "Hint", "ヒント", [0, 5.6], 72, ink, 410),
                 # The look of every page; the pages are made from the game file's texts.
                 dict(label("Page", "", "", [0, 1.0], 54, ink, 410, box=[8.2, 9]), active=False),
                 {"name": "Hints"},
                 {"name": "TapToNext", "position": [0, -5.4], "components": [
                     {"type": "BoxCollider2D", "size": [9.6, 2]},
                     {"type": "TapHandler", "kind": "Option", "callObject": hm,
                      "callFunction": "ShowNextFrame"}],
                  "children": [label("Text", "Tap for the next page", "タップで次へ", [0, 0], 46, ink, 420)]},
                 {"name": "TapToClose", "position": [0, -5.4], "components": [
                     {"type": "BoxCollider2D", "size": [9.6, 2]},
                     {"type": "TapHandler", "kind": "Option", "callObject": hm,
                      "callFunction": "PushClose"}],
                  "children": [label("Text", "Tap to close", "タップでとじる", [0, 0], 46, ink, 420)]}]}]}


def main_scene():
    objs = [{"template": "templates/camera.json"}, {"template": "templates/sound_object.json"}]
    if not have("AdManager"):
        objs.append({"name": "AdManager", "comment": "Stands in for the advertising object.",
                     "components": [{"type": "MessageSink", "messages": ["ShowInterstitial"]}]})
    objs.append(hint_manager())
    objs.append({"name": "GameManager", "components": [
        {"type": "GameManager", "guiCommon": "/GUI", "nowloading": "/Nowloading"}, {"type": "PlayClock"}]})
    views = views_north() + views_east() + views_south() + views_west()
    close_ups_show_their_wall(views)
    # Only the start view is active in the file: loading activates whatever is active before
    # the view manager opens the saved view, and a view's panels would start and save.
    for v in views:
        if v.get("params", {}).get("name", v.get("name")) != "N":
            v["active"] = False
    groups = {"name": "Main", "children": views}
    objs.append({"name": "FrameManager", "components": [{"type": "FrameManager"}],
                 "children": [groups, statue_view()]})
    objs.append({"name": "BombTimer", "components": [
        {"type": "BombTimer", "startTime": 180, "tmesh": f"{V('BombPanel')}/Timer",
         "tmeshWall": f"{V('Closet')}/BombDisplay",
         "objWhiteOut": "/BombTimer/WhiteOut", "objHintManager": "/HintManager",
         "objFrameManager": "/FrameManager", "frameBombDoor": V("BlownWall")}],
        "children": [{"name": "WhiteOut", "active": False, "components": [
            sprite("ui/white.svg", 10.8, 19.2, 500), {"type": "BoxCollider2D", "size": [10.8, 19.2]},
            {"type": "WhiteOut"}],
            "children": [label("Boom", "BOOM! The bomb went off.", "ドカン！ 爆弾が爆発した。", [0, 2], 80,
                               (0.11, 0.1, 0.16, 1), order=501, box=[9.4, 2])]}]})
    if have("SolveFlash", "Animator"):
        objs.append({"template": "templates/solve_flash.json"})
    objs.append(inventory())
    objs.append(tpl("room_gui"))
    # The room opens under the loading cover; the game manager takes it away.
    objs.append(dict(tpl("loading_cover", patch={"Moth": {"components": [{"type": "RotationLoading"}]}}),
                     active=True))
    return {"objects": objs}


def bomb_timer_text(objs):
    return objs


def text(t, size_, color=(0.96, 0.93, 0.85, 1), order=160):
    return {"type": "Text", "text": t, "fontSize": size_, "color": list(color), "sortingOrder": order}


def label(name, en, ja, pos, size_=64, color=(0.96, 0.93, 0.85, 1), order=160, box=None):
    """A text display in the player's language."""
    t = text(en, size_, color, order)
    if box:
        t["size"] = box
    comps = [t]
    if have("UILocalizerText"):
        comps.append({"type": "UILocalizerText", "textJapanese": ja})
    return {"name": name, "position": pos, "components": comps}


def button(name, en, ja, pos, width=6, call=None, target=None, order=150):
    """An on-screen button with a label per language. Without `call` it sends "On" + name +
    "Click" to its parent, the screen's controller. `order` must lie above whatever the
    button stands on."""
    handler = {"type": "TapHandlerGUI", "txEn": "En", "txJa": "Ja"}
    if call:
        handler.update({"kind": "Option", "callObject": target, "callFunction": call})
    return {"name": name, "position": pos, "components": [
        {"type": "BoxCollider2D", "size": [width, 1.4]},
        {"type": "SpriteRenderer", "sprite": "art/ui/button.svg" if width > 3 else "art/ui/button_small.svg",
         "size": [width, 1.4], "sortingOrder": order}, handler],
        "children": [
            {"name": "En", "components": [text(en, 56, order=order + 10)]},
            {"name": "Ja", "components": [text(ja, 52, order=order + 10)]}]}


def backdrop(picture):
    return {"name": "Picture", "components": [
        {"type": "SpriteRenderer", "sprite": f"art/screens/{picture}.svg", "size": [10.8, 19.2],
         "sortingOrder": 100}]}


def nowloading():
    return {"name": "Nowloading", "active": False, "components": [
        sprite("ui/nowloading.svg", 10.8, 19.2, 600), {"type": "GUINowloading"}],
        "children": [{"name": "Moth", "components": [sprite("ui/loading_moth.svg", 2, 2, 601)]}]}


def more_apps_banner(pos):
    comps = [{"type": "BoxCollider2D", "size": [7.26, 1.14]},
             {"type": "Image", "sprite": "art/ui/banner_en.svg", "size": [7.26, 1.14],
              "color": [1, 1, 1, 0], "sortingOrder": 150},
             {"type": "TapHandlerGUI"}]
    if need("the downloaded more-apps banner", "MoreAppsImageLoader"):
        comps.append({"type": "MoreAppsImageLoader", "defSprite": "art/ui/banner_en.svg",
                      "defSprite_ja": "art/ui/banner_ja.svg"})
    else:
        comps[1]["color"] = [1, 1, 1, 1]
    return {"name": "MoreApp", "position": pos, "components": comps}


TITLE_TEXT = {
    "howto_en": "Tap around the room to look closer.\nTap an item to take it; tap its slot to "
                "select it, then tap where it goes.\nThe magnifier shows the selected item.\n"
                "Tap a dial to turn it.\n"
                "The triangle at the bottom left steps back; the house goes to the title.\n"
                "The question mark gives a hint.",
    "howto_ja": "部屋のあちこちをタップして調べよう。\nアイテムはタップで手に入る。\n"
                "下の枠で選んで、使う場所をタップ。\n虫めがねで選んだアイテムを拡大。\n"
                "ダイヤルはタップで回る。\n左下の▼で戻る、家でタイトルへ。\n？のボタンでヒント。",
    "info_en": "MOTHLIGHT\nA room escape by the lamp-maker's moths.\nArt, puzzles and sounds made for "
               "this game.",
    "info_ja": "MOTHLIGHT\nランプ職人の屋根裏からの脱出ゲーム。\n絵・謎・音はすべてこのゲームのために"
               "作りました。",
}




def settings_object():
    """The progress store. It lives for the whole run, so the line that tells the player their
    progress is not being saved (a full or read-only disk, a save of a newer build) hangs under
    it and shows over every scene."""
    settings = {"name": "Settings", "components": [{"type": "Settings"}]}
    if need("the progress-not-saved notice", "SaveNotice"):
        notice = label("SaveNotice", "Progress is not being saved", "進行状況が保存されていません",
                       [0, 8.9], 36, (1, 0.69, 0.69, 1), order=450)
        notice["active"] = False
        # A brief mark each time progress has been saved, in the top left corner.
        saved = {"name": "Saved", "position": [-4.0, 9.26], "components": [
            sprite("ui/saved_mark.svg", 2.7, 0.6, 449)],
            "children": [label("Words", "Saved", "保存しました", [0.25, 0], 30, (0.62, 0.94, 0.78, 1),
                               order=450)]}
        settings["components"].append({"type": "SaveNotice", "notice": "/Settings/SaveNotice",
                                       "savedMark": "/Settings/Saved"})
        settings["children"] = [notice, saved]
    return settings


def arrow_with_caption(arrow):
    """The title's arrows flip between New Game and Continue; a caption under the button, shown
    with the arrows, says so (they would pass for a language switch). It is as light as the
    title's other words and large enough to read on a phone."""
    arrow["children"].append(label("Caption", "< >  New Game / Continue", "< >  はじめから／つづきから",
                                   [4.2, -0.97], 40, order=160))
    return arrow


def title_scene():
    objs = [{"name": "Singleton", "components": [{"type": "Singleton"}]}, tpl("settings"),
            {"template": "templates/camera.json"}, {"template": "templates/sound_object.json"}]
    if need("the sharing object of the title", "SNSManager_"):
        objs.append({"name": "SNSManager_", "components": [{"type": "SNSManager_"}]})
    if need("the advertising object", "AdManager"):
        objs.append({"name": "AdManager", "components": [{"type": "AdManager"}]})
    if have("SNSManager"):
        objs.append({"name": "SNSManager", "components": [{"type": "SNSManager"}]})
    if not need("the title, how-to and information screens", "GUITitle", "GUIHowTo", "GUIinfomation"):
        objs.append({"name": "Title", "children": [backdrop("title"), *title_words()]})
        return {"objects": objs}
    objs.append(tpl("title_screen", title_en="MOTHLIGHT", title_ja="モスライト",
                    subtitle_en="Escape from the lamp-maker's attic", subtitle_ja="ランプ職人の屋根裏からの脱出"))
    objs.append(tpl("new_game_box"))
    objs.append(tpl("quit_box"))
    objs.append(tpl("howto_screen", text_en=TITLE_TEXT["howto_en"], text_ja=TITLE_TEXT["howto_ja"]))
    objs.append(tpl("info_screen", text_en=TITLE_TEXT["info_en"], text_ja=TITLE_TEXT["info_ja"]))
    objs.append(tpl("loading_cover"))
    return {"objects": objs}


def title_words():
    return [label("Name", "$title_en", "$title_ja", [0, 6.4], 120),
            label("Sub", "$subtitle_en", "$subtitle_ja", [0, 5.2], 52)]


def title_screen():
    """The title: the game's name and subtitle (`$title_en`, ...), New Game or Continue, the
    how-to and about screens, sharing, the sound switch and the studio's other games."""
    return {"name": "Title", "components": [
        {"type": "GUITitle", "guiHowTo": "/HowTo", "guiInfomation": "/Infomation",
         "buttonNEWGAME": "/Title/NewGame", "buttonCONTINUE": "/Title/Continue",
         "buttonArrowL": "/Title/ArrowL", "buttonArrowR": "/Title/ArrowR", "nowloading": "/Nowloading",
         "askNewGame": "/NewGameAsk", "askQuit": "/QuitAsk"},
        {"type": "BackStep", "order": BACK_ORDER["room"], "callFunction": "OnBackKey"}],
        "children": [backdrop("title"), *title_words()] + [button("NewGame", "New Game", "はじめから", [0, -3.1]),
            button("Continue", "Continue", "つづきから", [0, -3.1]),
            arrow_with_caption(button("ArrowL", "<", "<", [-4.2, -3.1], 1.6, "OnArrowLRClick", "/Title")),
            button("ArrowR", ">", ">", [4.2, -3.1], 1.6, "OnArrowLRClick", "/Title"),
            button("HowTo", "How to play", "遊び方", [-2.3, -5.05], 4.2),
            button("Infomation", "About", "情報", [2.3, -5.05], 4.2),
            button("Share", "Share", "シェア", [-3.1, -6.6], 3.8),
            button("Facebook", "f", "f", [-0.3, -6.6], 1.8),
            button("Twitter", "X", "X", [1.7, -6.6], 1.8),
            button("Line", "LINE", "LINE", [4.0, -6.6], 2.4)] + [more_apps_banner([0, -8.4])] + [
            label("MoreAppCaption", "More escape games", "ほかの脱出ゲーム", [0, -7.6], 32,
                  (0.96, 0.76, 0.35, 1), order=160),
            sound_switch("/Title/Sound", [4.55, 8.85], 160)]}


def howto_screen():
    return {"name": "HowTo", "active": False, "components": [
        {"type": "GUIHowTo", "guiTitle": "/Title", "buttonStart": "/HowTo/Start",
         "buttonBack": "/HowTo/Back", "nowloading": "/Nowloading"},
        {"type": "BackStep", "order": BACK_ORDER["view"], "callFunction": "OnBackClick"}],
        "children": [backdrop("howto"),
                     label("Heading", "How to play", "遊び方", [0, 7.2], 72, (0.11, 0.1, 0.16, 1)),
                     label("Text", "$text_en", "$text_ja", [0, 0.6], 46,
                           (0.11, 0.1, 0.16, 1), box=[8.6, 7])] + [button("Start", "Start", "スタート", [0, -6.3]),
            button("Back", "Back", "もどる", [0, -7.9])]}


def info_screen():
    return {"name": "Infomation", "active": False, "components": [
        {"type": "GUIinfomation", "guiTitle": "/Title", "buttonBack": "/Infomation/Back",
         "buttonTellwick": "/Infomation/Tellwick", "buttonVexlo": "/Infomation/Vexlo"},
        {"type": "BackStep", "order": BACK_ORDER["view"], "callFunction": "OnBackClick"}],
        "children": [backdrop("info"),
                     label("Text", "$text_en", "$text_ja", [0, 1.5], 52,
                           (0.11, 0.1, 0.16, 1), box=[8.6, 5])] + [button("Tellwick", "Our games", "ほかのゲーム", [0, -2.6]),
            button("Vexlo", "Partner site", "パートナーサイト", [0, -4.2]),
            button("Back", "Back", "もどる", [0, -7.2])]}


def ed_scene():
    objs = [{"template": "templates/camera.json"}, {"template": "templates/sound_object.json"}]
    if have("SNSManager"):
        objs.append({"name": "SNSManager", "components": [{"type": "SNSManager"}]})
    if not need("the ending's rank line and buttons", "edManager"):
        objs.append({"name": "Ending", "children": [backdrop("ending"), escaped_words()]})
        return {"objects": objs}
    objs.append({"name": "Ending", "children": [backdrop("ending")]})
    # The golden moth found or missed, said under the rank.
    moth = {"name": "Moth", "components": [
        {"type": "ShowObject", "obj": "/GUI/Moth/Found", "preRequestment": [{"key": "GoldenMoth_isFound", "v": 1}]},
        {"type": "ShowObject", "obj": "/GUI/Moth/Missed", "preRequestment": [{"key": "GoldenMoth_isFound", "v": 0}]}],
        "children": [label("Found", "You found the golden moth.", "金色の蛾も見つけた。", [0, 3.85], 46,
                           (0.96, 0.76, 0.35, 1)),
                     label("Missed", "The golden moth is still hiding in the room.",
                           "金色の蛾は、まだ部屋のどこかにいる。", [0, 3.85], 46, (0.8, 0.78, 0.86, 1))]}
    objs.append(dict(tpl("ending_screen"), children=[moth]))
    objs.append(tpl("loading_cover"))
    objs.append(tpl("ending_cover"))
    return {"objects": objs}


def escaped_words():
    return label("Escaped", "You escaped!", "脱出成功！", [0, 7], 110)


def ending_screen():
    """The ending's words and buttons: the time and hints taken, sharing, the studio's other
    games and the way back to the title. A room adds its own lines as children."""
    ed = "/EdManager"
    gui = [escaped_words(), label("Rank", "Thank you for playing.", "遊んでくれてありがとう。", [0, 5.6], 60),
           # The time and the hints, written by the ending's manager in the player's language.
           {"name": "Stats", "position": [0, 4.65], "components": [text("", 44, (0.8, 0.78, 0.86, 1))]}]
    gui += [button("Share", "Share", "シェア", [0, -3.4], call="OnShareClick", target=ed),
                 button("MoreApp", "More games", "ほかのゲーム", [-2.4, -5.0], 4.4, "OnMoreAppClick", ed),
                 button("Review", "Review", "レビュー", [2.4, -5.0], 4.4, "OnReviewClick", ed),
                 button("Twitter", "X", "X", [-2.4, -6.5], 1.6, "OnTwitterClick", ed),
                 button("Line", "LINE", "LINE", [0, -6.5], 1.6, "OnLineClick", ed),
                 button("Facebook", "f", "f", [2.4, -6.5], 1.6, "OnFacebookClick", ed),
                 button("BackToTitle", "Title", "タイトルへ", [0, -8.1], call="OnBackToTitleClick",
                        target=ed)]
    # The back key leaves the ending as its Title button does.
    gui[-1]["components"].append({"type": "BackStep", "order": BACK_ORDER["room"]})
    return {"name": "GUI", "children": gui}


def ending_cover():
    """The ending's manager and the white cover it lifts before the ending's controls show."""
    ed = "/EdManager"
    white = {"name": "White", "components": [sprite("ui/white.svg", 10.8, 19.2, 400)]}
    manager = [{"type": "edManager", "guiEd": "/GUI", "guiWhite": f"{ed}/White", "txtNo": "/GUI/Rank",
                "txtStats": "/GUI/Stats",
                "nowloading": "/Nowloading"}]
    if have("Animator"):
        # The cover rests, slides up out of the picture, and its clip's last event shows the GUI.
        manager.append({"type": "Animator", "states": [{"name": "Cover", "clip": "anims/white_cover.json"}]})
    else:
        # Until the cover can animate, a tap on it shows the ending's controls.
        white["components"] += [{"type": "BoxCollider2D", "size": [10.8, 19.2]},
                                {"type": "TapHandler", "kind": "Option", "callObject": ed,
                                 "callFunction": "ShowGUI"}]
    return {"name": "EdManager", "components": manager, "children": [white]}


def shared_templates():
    """The screens every room of the series shares; its scenes name them as templates."""
    return {"loading_cover.json": nowloading(), "leave_box.json": leave_box(), "room_gui.json": gui_common(),
            "new_game_box.json": new_game_box(), "quit_box.json": quit_box(), "hint_screen.json": hint_screen(),
            "inventory.json": inventory_bar(), "settings.json": settings_object(),
            "title_screen.json": title_screen(), "howto_screen.json": howto_screen(),
            "info_screen.json": info_screen(), "ending_screen.json": ending_screen(),
            "ending_cover.json": ending_cover()}


MOAI2_WALK = 450  # how far the second statue walks in from beyond the right edge

CLIPS = {
    "locked_rest.json": {"comment": "A lock's padlock, hidden until a tap finds it locked.",
                         "length": 0.1,
                         "curves": [{"path": "Badge", "property": "active",
                                     "keys": [{"time": 0, "value": False}]}]},
    "locked_shake.json": {
        "comment": "The padlock shows, shakes, rests and goes: what a tap on something locked sees.",
        "length": 1.8,
        "curves": [{"path": "Badge", "property": "active",
                    "keys": [{"time": 0, "value": True}, {"time": 1.8, "value": False}]},
                   {"path": "Badge", "property": "rotation",
                    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.07, "value": [0, 0, 16]},
                             {"time": 0.14, "value": [0, 0, -16]}, {"time": 0.21, "value": [0, 0, 12]},
                             {"time": 0.28, "value": [0, 0, -10]}, {"time": 0.35, "value": [0, 0, 6]},
                             {"time": 0.42, "value": [0, 0, 0]}]}]},
    "toast_rest.json": {"comment": "A message strip, hidden.", "length": 0.1,
                        "curves": [{"path": p, "property": "active", "keys": [{"time": 0, "value": False}]}
                                   for p in ("Strip", "Words")]},
    # The strip pops up from a little smaller, so a line said again is seen to be said again.
    "toast_say.json": {"comment": "A message strip pops up and shows for 2.5 s.", "length": 2.5,
                       "curves": [{"path": p, "property": "active",
                                   "keys": [{"time": 0, "value": True}, {"time": 2.5, "value": False}]}
                                  for p in ("Strip", "Words")] + [
                           {"property": "scale", "keys": [{"time": 0, "value": [0.9, 0.9, 1]},
                                                          {"time": 0.15, "value": [1, 1, 1]}]}]},
    "solve_flash_rest.json": {"comment": "No solve to show.", "length": 0.1,
                              "curves": [{"path": "Glow", "property": "active",
                                          "keys": [{"time": 0, "value": False}]}]},
    "solve_flash.json": {
        "comment": "A solve's light flares up, widens and is gone.",
        "length": 0.7,
        "curves": [{"path": "Glow", "property": "active",
                    "keys": [{"time": 0, "value": True}, {"time": 0.7, "value": False}]},
                   {"path": "Glow", "property": "scale",
                    "keys": [{"time": 0, "value": [0.4, 0.4, 1]}, {"time": 0.25, "value": [1.2, 1.2, 1]},
                             {"time": 0.7, "value": [1.6, 1.6, 1]}]},
                   {"path": "Glow", "property": "rotation",
                    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.7, "value": [0, 0, 30]}]}]},
    "open_soon.json": {
        "comment": "A solved thing's pause before it opens: long enough to see the lamp light.",
        "length": 0.8, "events": [{"time": 0.8, "function": "_SendMessage", "int": 0}]},
    "moai_enter.json": {"length": 0.1, "events": [{"time": 0, "function": "WalkBegin"}]},
    "moai_walk.json": {
        "comment": "A stride a second, 300 units the way the statue faces, bobbing.",
        "loop": True, "length": 1,
        "curves": [{"property": "position", "mode": "motion",
                    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 300]}]},
                   {"path": "Body", "property": "position",
                    "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.25, "value": [0, 14]},
                             {"time": 0.5, "value": [0, 0]}, {"time": 0.75, "value": [0, 14]},
                             {"time": 1, "value": [0, 0]}]}],
        "events": [{"time": 0.25, "function": "FootR"},
                   {"time": 0.25, "function": "PlaySound", "string": "Stone"},
                   {"time": 0.75, "function": "FootL"},
                   {"time": 0.75, "function": "PlaySound", "string": "Stone"}]},
    "moai_wave.json": {
        "comment": "Facing the player, it waves one arm and then the other.",
        "length": 1.6,
        "events": [{"time": 0.2, "function": "ShowArm1", "path": "Body"},
                   {"time": 0.6, "function": "ShowArm2", "path": "Body"},
                   {"time": 1.0, "function": "ShowArm1", "path": "Body"},
                   {"time": 1.4, "function": "HideAll", "path": "Body"},
                   {"time": 1.4, "function": "WaveHandEnd"}]},
    "moai_finale.json": {
        "comment": "Back in the middle its hat lifts, a star shows, and it goes off.",
        "length": 2,
        "events": [{"time": 0.2, "function": "ShowFuta1", "path": "Body"},
                   {"time": 0.8, "function": "ShowFuta2", "path": "Body"},
                   {"time": 0.8, "function": "PlaySound", "string": "Pi"},
                   {"time": 1.8, "function": "Explode"}]},
    "moai_fly.json": {
        "loop": True, "length": 1,
        "curves": [{"path": "Body", "property": "rotation", "mode": "motion",
                    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 360]}]}]},
    "moai2_talk.json": {
        "comment": "The second statue walks in from beyond the right edge, then speaks.",
        "length": 2,
        "curves": [{"property": "position", "mode": "motion",
                    "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1.5, "value": [-MOAI2_WALK, 0, 0]}]}],
        "events": [{"time": 0.4, "function": "PlaySound", "string": "Stone"},
                   {"time": 1.0, "function": "PlaySound", "string": "Stone"},
                   {"time": 1.6, "function": "PlaySound", "string": "Solved"},
                   {"time": 1.8, "function": "ShowFukidashi"}]},
    "moai_burst.json": {
        "comment": "The burst under the statue flares up and is gone.",
        "length": 0.8,
        "curves": [{"path": "Burst", "property": "scale",
                    "keys": [{"time": 0, "value": [0.3, 0.3, 1]}, {"time": 0.25, "value": [1.1, 1.1, 1]},
                             {"time": 0.7, "value": [1.3, 1.3, 1]}]},
                   {"path": "Burst", "property": "active",
                    "keys": [{"time": 0, "value": True}, {"time": 0.7, "value": False}]}]},
    "white_cover.json": {
        "comment": "The ending's white cover: it rests, then slides up and shows the controls.",
        "length": 2.4,
        "curves": [{"path": "White", "property": "position",
                    "keys": [{"time": 0, "value": [0, 0]}, {"time": 1.6, "value": [0, 0]},
                             {"time": 2.4, "value": [0, 19.2]}]}],
        "events": [{"time": 2.4, "function": "ShowGUI"}],
    },
}


# ---- the game file ------------------------------------------------------------------------------

def progress_catalogue():
    """The progress keys of a new game, in order: items (isv: lying in the room, iss: used),
    locks, the panels' dials and their solved marks, then what the bomb and the closet add."""
    cat = [{"key": k, "value": 1} for k in ("isvBoard1", "isvBoard2", "isvBoard3", "isvBoard4")]
    for item in ("Eye1", "Eye2", "Gun", "Card"):
        cat += [{"key": f"isv{item}", "value": 1}, {"key": f"iss{item}"}]
    cat += [{"key": "isvMemo1", "value": 1}, {"key": "isvMemo2", "value": 1},
            {"key": "isvBattery", "value": 1}, {"key": "issBattery"},
            {"key": "isvScrewDriver", "value": 1}, {"key": "isvBaar", "value": 1},
            {"key": "isvLamp", "value": 1}, {"key": "issLamp"}, {"key": "isOnLamp"}]
    for lock in ("ReizoU", "ReizoD", "D1", "D2", "D3", "Door", "Last"):
        cat += [{"key": f"isvKey{lock}", "value": 1}, {"key": f"{lock}_isUnlocked"}]

    def panel(name, dials):
        return [{"key": f"{name}_Num", "count": dials}, {"key": f"{name}_isCleared"}]

    cat += panel("SmallSafe", 4) + panel("ReizoU", 9) + panel("ReizoU2", 4) + panel("ReizoD", 3)
    cat += [{"key": "ReizoDHacchi_isOpened"}]
    cat += panel("Bin", 4) + panel("Board", 4) + [{"key": "Moai_isCleared"}] + panel("Can", 8)
    cat += panel("Safe", 3) + panel("Woodbox1", 4) + panel("Woodbox2", 3) + panel("Maho", 3)
    cat += panel("Hacchi", 4)
    cat += [{"key": "isvScrew", "value": 1, "count": 2}, {"key": "Screw_isAllDetached"},
            {"key": "Shassis_isDetached"}, {"key": "CarSwitch_isPushed"}]
    cat += panel("Kiban", 3)
    cat += [{"key": "isvScrew2", "value": 1, "count": 2}, {"key": "Screw2_isAllDetached"},
            {"key": "Kiban_isDetached"}, {"key": "Wheel_Num"},
            {"key": "isvNail", "value": 1, "count": 4}, {"key": "Nail_isAllDetached"}]
    cat += panel("PicPic", 4) + [{"key": "Gear_Num"}] + panel("Flag", 4)
    # The bomb's three dial settings, and the closet's back wall once the bomb has blown it open.
    cat += [{"key": "Bomb_Num", "count": 3}, {"key": "BlownWall_isOpened"},
            {"key": "GoldenMoth_isFound"}]
    return cat


# Which hint shows for which progress: the first entry, in order, whose key holds its value.
HINT_TABLE = [
    ("Maho_isCleared", 0), ("Can_isCleared", 0), ("SmallSafe_isCleared", 0), ("isvBoard1", 1),
    ("isvBoard2", 1), ("isvBoard3", 1), ("isvBoard4", 1), ("Board_isCleared", 0), ("isvKeyD1", 1),
    ("D1_isUnlocked", 0), ("isvKeyReizoU", 1), ("ReizoU_isUnlocked", 0), ("ReizoU_isCleared", 0),
    ("isvLamp", 1), ("issLamp", 0), ("isOnLamp", 0), ("ReizoU2_isCleared", 0), ("isvKeyD3", 1),
    ("D3_isUnlocked", 0), ("Bin_isCleared", 0), ("isvScrewDriver", 1), ("Shassis_isDetached", 0),
    ("isvBattery", 1), ("issBattery", 0), ("CarSwitch_isPushed", 0), ("Kiban_isCleared", 0),
    ("Kiban_isDetached", 0), ("isvKeyDoor", 1), ("Door_isUnlocked", 0), ("Woodbox1_isCleared", 0),
    ("isvCard", 1), ("issCard", 0), ("Safe_isCleared", 0), ("isvGun", 1), ("issGun", 0),
    ("isvKeyD2", 1), ("D2_isUnlocked", 0), ("isvKeyReizoD", 1), ("ReizoD_isUnlocked", 0),
    ("isvMemo1", 1), ("ReizoD_isCleared", 0), ("isvBaar", 1), ("Nail_isAllDetached", 0),
    ("PicPic_isCleared", 0), ("ReizoDHacchi_isOpened", 0), ("Woodbox2_isCleared", 0),
    ("isvEye1", 1), ("Flag_isCleared", 0), ("isvEye2", 1), ("Moai_isCleared", 0),
    ("isvKeyLast", 1), ("Last_isUnlocked", 0), ("isvMemo2", 1), ("Hacchi_isCleared", 0),
    ("Hacchi_isCleared", 1),
]

# Steps that only prepare a later one the player may have done another way.
BATTERY = "The battery only lights the car's lamps, whose colours the circuit board asks for."
NOTES = "The notes only draw the answers of the crisper and of the brass hatch."
HINT_PASSED = {
    "hint23": ("Kiban_isCleared", 1, BATTERY), "hint24": ("Kiban_isCleared", 1, BATTERY),
    "hint25": ("Kiban_isCleared", 1, BATTERY), "hint40": ("ReizoD_isCleared", 1, NOTES),
    "hint53": ("Hacchi_isCleared", 1, NOTES),
}


def hint_table():
    with open(os.path.join(HERE, "room_hints.json"), encoding="utf-8") as f:
        texts = json.load(f)
    table = []
    for i, (key, value) in enumerate(HINT_TABLE):
        hid = f"hint{i + 1}"
        entry = {"id": hid, "key": key, "value": value}
        if hid in HINT_PASSED:
            pkey, pvalue, why = HINT_PASSED[hid]
            entry["passedWhen"] = {"key": pkey, "value": pvalue, "comment": why}
        entry["pages"] = {"en": texts[hid]["en"], "ja": texts[hid]["ja"]}
        table.append(entry)
    return table


def game_file():
    """The game's own data: its name, links, server, shares, ad units, progress and hints."""
    site = "https://mothlight.example.jp"
    store = "https://play.google.com/store/apps"
    unit = "ca-app-pub-6093850251764718/"
    return {
        "format": 1,
        "name": {"en": "MOTHLIGHT", "ja": "モスライト"},
        "appId": "lanternK4",
        "packageId": "com.mothlight.lantern",
        "server": site,
        "links": {
            "home": {"en": f"{site}/sp/en/", "ja": f"{site}/sp/"},
            "apps": f"{store}/dev?id=mothlight",
            "appsAmazon": {"en": "https://www.amazon.com/s?i=mobile-apps&rh=p_4%3Amothlight",
                           "ja": "https://www.amazon.co.jp/s?i=mobile-apps&rh=p_4%3Amothlight"},
            "review": "market://details?id=com.mothlight.lantern",
            "reviewWeb": f"{store}/details?id=com.mothlight.lantern",
            "partner": "https://vexlo.example.net/",
        },
        "share": {
            "comment": "The share sheet's texts name another title of the maker.",
            "name": {"en": "Room Escape The Amber Mill", "ja": "脱出ゲーム 琥珀の水車小屋"},
            "user": "@quillfen",
            "hashTag": {"en": "#RoomEscape", "ja": "#脱出ゲーム"},
            "link": {"en": f"{site}/ien", "ja": f"{site}/i/"},
            "web": {
                "name": {"en": "Room Escape MOTHLIGHT3", "ja": "脱出ゲーム MOTHLIGHT3"},
                "user": "quillfen",
                "hashTag": "#MOTHLIGHT",
            },
        },
        "ads": {
            "comment": "This build loads the three Android units; the rest are for other platforms.",
            "android": {"banner": unit + "2841937065", "interstitial": unit + "9215773724",
                        "reward1": unit + "7482016539"},
            "ios": {"banner": unit + "5360482917", "interstitial": unit + "3047719586",
                    "reward1": unit + "1734956208"},
            "videoInterstitialNetwork": "nend",
        },
        "progress": progress_catalogue(),
        "hints": hint_table(),
    }


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "content")
    TYPES.update(registered_types())
    make_art.draw_all()
    for name, t in dict(TEMPLATES, **shared_templates()).items():
        write(os.path.join(content, "templates", name), t)
    for name, clip in CLIPS.items():
        write(os.path.join(content, "anims", name), clip)
    write(os.path.join(content, "scenes", "main.json"), main_scene())
    write(os.path.join(content, "scenes", "title.json"), title_scene())
    write(os.path.join(content, "scenes", "ed.json"), ed_scene())
    write(os.path.join(content, "game.json"), game_file())
    for line in LEFT_OUT:
        print(f"make_room: left out {line}")


if __name__ == "__main__":
    main()
