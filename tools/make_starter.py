#!/usr/bin/env python3
"""Writes the starter room into content/starter/: what `mothlight new-room` copies and fills in.

The room is small and complete: four walls with arrows, a desk close-up with a drawer the key
opens, a door with a three-dial code panel, three hints and the ending. Its shared screens
(title, how-to, menus, hint screen, inventory bar, loading cover, ending) are the templates of
content/templates/; shared.txt lists the files new-room takes from the content folder.
`{{name_en}}` and `{{name_ja}}` are the room's name, filled in by new-room.

Usage: tools/make_starter.py [OUT_DIR]   (default: content/starter/ next to tools/)
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_art  # noqa: E402
from make_art import INK, WALL, WALL2, WOOD, WOOD2, WOOD3, PAPER, BRASS, LEAF, GLASS, PUZ, Svg  # noqa: E402

MAIN = "/FrameManager/Main"
VIEW_CY = 2.4
DIM = (0.11, 0.1, 0.16, 1)
LIGHT = (0.96, 0.93, 0.85, 1)

# Hot-spots in view pixels (x, y, w, h), top-left origin, 1080 x 1440.
SPOTS = {
    "N": {"Door": (380, 300, 320, 800)},
    "E": {"Desk": (300, 720, 480, 400)},
    "W": {"Key": (700, 1010, 200, 160)},
    "Desk": {"Drawer": (240, 640, 600, 300)},
    "DrawerOpen": {"Note": (340, 500, 400, 400)},
    "DoorPanel": {"Dial0": (190, 560, 200, 200), "Dial1": (440, 560, 200, 200),
                  "Dial2": (690, 560, 200, 200), "Lamp": (490, 360, 100, 100)},
    "DoorOpen": {"Out": (380, 300, 320, 800)},
}
ARROWS = {"ToLeft": (0, 1200, 110, 200), "ToRight": (970, 1200, 110, 200)}
# The code: the note's three shapes, one per dial (circle, triangle, square, star).
CODE = [1, 3, 0]
SHAPES = 4


def V(name):
    return f"{MAIN}/{name}"


def at(rect):
    x, y, w, h = rect
    return [round((x + w / 2) / 100 - 5.4, 3), round(9.6 - (y + h / 2) / 100, 3)]


def size(rect):
    return [round(rect[2] / 100, 3), round(rect[3] / 100, 3)]


def sprite(path, w, h, order):
    return {"type": "SpriteRenderer", "sprite": f"art/{path}", "size": [w, h], "sortingOrder": order}


def tpl(tname, obj_name=None, patch=None, **params):
    o = {"template": f"templates/{tname}.json"}
    if params:
        o["params"] = params
    if obj_name:
        o["name"] = obj_name
    if patch:
        o["patch"] = patch
    return o


def label(name, en, ja, pos, size_=64, color=LIGHT, order=160, box=None):
    t = {"type": "Text", "text": en, "fontSize": size_, "color": list(color), "sortingOrder": order}
    if box:
        t["size"] = box
    return {"name": name, "position": pos, "components": [t, {"type": "UILocalizerText", "textJapanese": ja}]}


def view(name, *children, active=False):
    o = tpl("view", name=name, picture=f"art/views/{name}.svg")
    o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def move(name, rect, to):
    return tpl("move", name, pos=at(rect), size=size(rect), to=V(to))


def wall(name, left, right, *children):
    return view(name,
                tpl("arrow", "ToLeft", pos=at(ARROWS["ToLeft"]), picture="art/ui/arrow_left.svg", to=V(left)),
                tpl("arrow", "ToRight", pos=at(ARROWS["ToRight"]), picture="art/ui/arrow_right.svg", to=V(right)),
                *children, active=name == "N")


def views():
    s = SPOTS
    drawer = f"{V('Desk')}/LockDrawer"
    panel = f"{V('DoorPanel')}/Panel"
    dials = [tpl("dial", f"D{i}", pos=at(s["DoorPanel"][f"Dial{i}"]), size=size(s["DoorPanel"][f"Dial{i}"]),
                 kind="InputPanelImageButton", sprites=f"{panel}/Sprites") for i in range(3)]
    return [
        wall("N", "W", "E",
             {"name": "ToDoor", "position": at(s["N"]["Door"]), "components": [
                 {"type": "BoxCollider2D", "size": size(s["N"]["Door"])},
                 {"type": "Door", "_name": "Door", "targetObject_Cleared": V("DoorOpen"),
                  "targetObject_NotCleared": V("DoorPanel"), "soundMove": "/SoundManager/Move"}]}),
        wall("E", "N", "S", move("ToDesk", s["E"]["Desk"], "Desk")),
        wall("S", "E", "W"),
        wall("W", "S", "N",
             tpl("pickup", "GetKey", item="/ItemManager/Items/Key", picture="art/items/Key.svg",
                 pos=at(s["W"]["Key"]))),
        view("Desk", tpl("back", to=V("E")),
             {"name": "LockDrawer", "position": at(s["Desk"]["Drawer"]), "components": [
                 {"type": "BoxCollider2D", "size": size(s["Desk"]["Drawer"])},
                 {"type": "KeyHole", "_name": "Drawer", "key": "/ItemManager/Items/Key",
                  "nextFrame": V("DrawerOpen"), "soundLocked": "/SoundManager/Locked",
                  "soundMove": "/SoundManager/Open", "spLocked": f"{drawer}Locked",
                  "spUnlocked": f"{drawer}Open"}]},
             {"name": "LockDrawerLocked", "position": at(s["Desk"]["Drawer"]),
              "components": [sprite("ui/locked.svg", 1.1, 1.1, 40)]},
             {"name": "LockDrawerOpen", "position": at(s["Desk"]["Drawer"]),
              "components": [sprite("ui/unlocked.svg", 1.1, 1.1, 40)]}),
        view("DrawerOpen", tpl("back", to=V("Desk"))),
        view("DoorPanel", tpl("back", to=V("N")),
             {"name": "Panel", "components": [
                 {"type": "InputPanelImage", "_name": "Door", "okButton": False,
                  "buttons": [{"button": f"{panel}/D{i}", "ans": a} for i, a in enumerate(CODE)],
                  "OpenWithClear": True, "nextFrame": V("DoorOpen"),
                  "lampOK": f"{panel}/Lamps/LampOK", "lampNG": f"{panel}/Lamps/LampNG",
                  "soundSwitch": "/SoundManager/Dial", "soundOK": "/SoundManager/Solved",
                  "soundNG": "/SoundManager/Wrong", "soundOpen": "/SoundManager/Open"}],
              "children": [{"name": "Sprites", "components": [
                  {"type": "ButtonSprites", "sprites": [f"art/dials/shape{k}.svg" for k in range(SHAPES)]}]}]
              + dials + [tpl("lamps", pos=at(s["DoorPanel"]["Lamp"]))]}),
        view("DoorOpen", tpl("back", to=V("N")),
             {"name": "Out", "position": at(s["DoorOpen"]["Out"]), "components": [
                 {"type": "BoxCollider2D", "size": size(s["DoorOpen"]["Out"])},
                 {"type": "TapHandler", "kind": "Option", "callObject": "/GameManager",
                  "callFunction": "GoToEd"}]}),
    ]


ITEMS = {"Key": dict(idx=0, scale=3, name_en="Brass key", name_ja="真鍮の鍵",
                     description_en="It was lying under the window.",
                     description_ja="窓の下に落ちていた。")}


def main_scene():
    items = [tpl("item", n, picture=f"art/items/{n}.svg", **fields) for n, fields in ITEMS.items()]
    return {"objects": [
        tpl("camera"), tpl("sound_object"),
        tpl("hint_screen", whiteout=None),
        {"name": "GameManager", "components": [
            {"type": "GameManager", "guiCommon": "/GUI", "nowloading": "/Nowloading"}, {"type": "PlayClock"}]},
        {"name": "FrameManager", "components": [{"type": "FrameManager"}],
         "children": [{"name": "Main", "children": views()}]},
        # The light over the view when the drawer opens or the code is right.
        tpl("solve_flash"),
        tpl("inventory", patch={"Items": {"children": items}}),
        tpl("room_gui"),
        dict(tpl("loading_cover", patch={"Moth": {"components": [{"type": "RotationLoading"}]}}), active=True),
    ]}


HOWTO_EN = ("Tap around the room to look closer.\nTap an item to take it; tap its slot to select it, "
            "then tap where it goes.\nThe magnifier shows the selected item.\nTap a dial to turn it.\n"
            "The triangle at the bottom left steps back; the house goes to the title.\n"
            "The question mark gives a hint.")
HOWTO_JA = ("部屋のあちこちをタップして調べよう。\nアイテムはタップで手に入る。\n下の枠で選んで、使う場所をタップ。\n"
            "虫めがねで選んだアイテムを拡大。\nダイヤルはタップで回る。\n左下の▼で戻る、家でタイトルへ。\n？のボタンでヒント。")


def title_scene():
    return {"objects": [
        {"name": "Singleton", "components": [{"type": "Singleton"}]},
        tpl("settings"),
        tpl("camera"), tpl("sound_object"),
        {"name": "SNSManager_", "components": [{"type": "SNSManager_"}]},
        {"name": "AdManager", "components": [{"type": "AdManager"}]},
        {"name": "SNSManager", "components": [{"type": "SNSManager"}]},
        tpl("title_screen", title_en="{{name_en}}", title_ja="{{name_ja}}",
            subtitle_en="A room escape", subtitle_ja="脱出ゲーム"),
        tpl("new_game_box"),
        tpl("quit_box"),
        tpl("howto_screen", text_en=HOWTO_EN, text_ja=HOWTO_JA),
        tpl("info_screen", text_en="{{name_en}}\nA room escape.", text_ja="{{name_ja}}\n脱出ゲーム。"),
        tpl("loading_cover"),
    ]}


def ed_scene():
    return {"objects": [
        tpl("camera"), tpl("sound_object"),
        {"name": "SNSManager", "components": [{"type": "SNSManager"}]},
        {"name": "Ending", "children": [{"name": "Picture", "components": [
            {"type": "SpriteRenderer", "sprite": "art/screens/ending.svg", "size": [10.8, 19.2],
             "sortingOrder": 100}]}]},
        tpl("ending_screen"),
        tpl("loading_cover"),
        tpl("ending_cover"),
    ]}


GAME = {
    "format": 1,
    "name": {"en": "{{name_en}}", "ja": "{{name_ja}}"},
    "server": "https://studio.example",
    "links": {"home": "https://studio.example/", "apps": "https://studio.example/apps"},
    "share": {"link": "https://studio.example/"},
    "progress": [
        {"key": "isvKey", "value": 1},
        {"key": "Drawer_isUnlocked"},
        {"key": "Door_Num", "count": 3},
        {"key": "Door_isCleared"},
    ],
    "hints": [
        {"id": "hint1", "key": "isvKey", "value": 1,
         "pages": {"en": ["Something glints on the floor of the west wall.",
                          "Tap it under the window to take it."],
                   "ja": ["西の壁の床で何かが光っている。", "窓の下をタップして拾おう。"]}},
        {"id": "hint2", "key": "Drawer_isUnlocked", "value": 0,
         "pages": {"en": ["The desk on the east wall has a locked drawer.",
                          "Select the key in its slot, then tap the drawer."],
                   "ja": ["東の壁の机の引き出しには鍵がかかっている。", "鍵を選んでから引き出しをタップしよう。"]}},
        {"id": "hint3", "key": "Door_isCleared", "value": 0,
         "pages": {"en": ["The note in the drawer shows three shapes.",
                          "Set the door's dials to triangle, star, circle."],
                   "ja": ["引き出しのメモには3つの形が描かれている。", "扉のダイヤルを 三角・星・丸 に合わせよう。"]}},
    ],
}


def walkthrough():
    lines = ["# The room from the title to the ending, in the order of its hints; no warning or",
             "# error may appear on the way.",
             "start", "expect scene title", "tap /Title/NewGame", "tap /HowTo/Start", "wait 0.3",
             "expect scene main", "expect view N", "",
             "# 1. The key under the west window.",
             "tap /GUI/Hint", "tap /HintManager/AdMessageBox/Yes", "frames 5", "expect hint hint1",
             "tap /HintManager/HintDetail/TapToNext", "expect hint hint1 2",
             "tap /HintManager/HintDetail/TapToClose", "expect hint none",
             f"tap {V('N')}/ToLeft", "expect view W", f"tap {V('W')}/GetKey", "expect slot 0 Key",
             "tap /ItemManager/ItemDetail/Close", "expect progress isvKey 0", "",
             "# 2. The key opens the desk's drawer.",
             "tap /GUI/Hint", "tap /HintManager/AdMessageBox/Yes", "frames 5", "expect hint hint2",
             "tap /HintManager/HintDetail/TapToNext", "tap /HintManager/HintDetail/TapToClose",
             f"tap {V('W')}/ToLeft", "expect view S", f"tap {V('S')}/ToLeft", "expect view E",
             f"tap {V('E')}/ToDesk", "expect view Desk", f"tap {V('Desk')}/LockDrawer",
             "expect sound Locked", "expect view Desk", "select Key", "expect selected Key",
             f"tap {V('Desk')}/LockDrawer", "expect progress Drawer_isUnlocked 1",
             f"tap {V('Desk')}/LockDrawer", "expect view DrawerOpen", "",
             "# 3. The note's shapes open the door.",
             "tap /GUI/Hint", "tap /HintManager/AdMessageBox/Yes", "frames 5", "expect hint hint3",
             "tap /HintManager/HintDetail/TapToNext", "tap /HintManager/HintDetail/TapToClose",
             f"tap {V('DrawerOpen')}/Back", f"tap {V('Desk')}/Back", f"tap {V('E')}/ToLeft",
             "expect view N", f"tap {V('N')}/ToDoor", "expect view DoorPanel"]
    for i, a in enumerate(CODE):
        lines += [f"tap {V('DoorPanel')}/Panel/D{i}"] * a
    lines += ["expect progress Door_isCleared 1", "wait 1", "expect view DoorOpen", "expect no-problems", "",
              "# Out through the door: the ending, then the title.",
              f"tap {V('DoorOpen')}/Out", "frames 1", "expect scene ed", "wait 2.6",
              "expect active /GUI/Share", "tap /GUI/BackToTitle", "wait 0.3", "expect scene title",
              "expect active /Title/Continue", "expect no-problems", "expect sound-files", ""]
    return "\n".join(lines)


# The files new-room takes from the content folder beside the starter: the shared templates,
# the interface's pictures and clips, the dial shapes and the sounds.
SHARED = ["templates/", "art/ui/", "art/panels/lamp_ok.svg", "art/panels/lamp_ng.svg", "sounds/",
          "anims/toast_rest.json", "anims/toast_say.json", "anims/white_cover.json",
          "anims/solve_flash_rest.json", "anims/solve_flash.json"] + \
         [f"art/dials/shape{k}.svg" for k in range(SHAPES)]


def draw(out):
    pics = {}

    def save(name, s):
        pics[name] = s.text()

    for name in ("N", "E", "S", "W"):
        s = Svg(1080, 1440)
        make_art.wall(s)
        if name == "N":
            s.rect(360, 280, 360, 840, WOOD3, 18)
            s.rect(380, 300, 320, 800, WOOD, 12)
            s.rect(420, 340, 240, 320, WOOD2, 10)
            s.rect(420, 700, 240, 340, WOOD2, 10)
            s.circle(640, 720, 20, BRASS)
            s.rect(600, 560, 80, 60, INK, 8, 0)
        elif name == "E":
            s.rect(300, 720, 480, 40, WOOD2, 8)
            s.rect(320, 760, 60, 360, WOOD3, 6)
            s.rect(700, 760, 60, 360, WOOD3, 6)
            s.rect(390, 770, 300, 120, WOOD, 8)
            s.circle(540, 830, 14, BRASS)
        elif name == "S":
            s.rect(300, 260, 480, 360, BRASS, 16)
            s.rect(330, 290, 420, 300, "#24284a", 8)
            s.circle(640, 380, 50, "#f6e7a8", 0)
            s.poly([(330, 590), (480, 420), (600, 590)], "#3f8f8b", 0)
        else:
            s.rect(340, 240, 400, 460, BRASS, 16)
            s.rect(370, 270, 340, 400, GLASS, 8)
            s.line(540, 270, 540, 670)
            s.line(370, 470, 710, 470)
        save(f"views/{name}.svg", s)
    s = Svg(1080, 1440)
    make_art.closeup(s)
    s.rect(160, 560, 760, 460, WOOD, 16)
    s.rect(240, 640, 600, 300, WOOD2, 12)
    s.rect(500, 760, 80, 60, BRASS, 8, 5)
    save("views/Desk.svg", s)
    s = Svg(1080, 1440)
    make_art.closeup(s)
    s.rect(160, 400, 760, 620, WOOD3, 16)
    s.rect(340, 500, 400, 400, PAPER, 10)
    for i, k in enumerate(CODE):
        make_art.shape(s, k, 430 + 110 * i, 700, 40, PUZ[i])
    save("views/DrawerOpen.svg", s)
    s = Svg(1080, 1440)
    make_art.closeup(s)
    s.rect(140, 300, 800, 560, WOOD, 24)
    s.rect(170, 520, 740, 280, WOOD3, 16)
    save("views/DoorPanel.svg", s)
    s = Svg(1080, 1440)
    make_art.wall(s)
    s.rect(360, 280, 360, 840, WOOD3, 18)
    s.rect(380, 300, 320, 800, "#f6e7a8", 12, 0)
    s.poly([(380, 300), (470, 340), (470, 1060), (380, 1100)], WOOD)
    save("views/DoorOpen.svg", s)
    s = Svg(160, 160)
    make_art.key_shape(s, 84, 86, PUZ[0])
    save("items/Key.svg", s)
    for screen, colour in (("title", "#1c1d33"), ("howto", "#1c1d33"), ("info", "#1c1d33"),
                           ("ending", "#24284a")):
        s = Svg(1080, 1920)
        s.rect(0, 0, 1080, 1920, colour, 0, 0)
        if screen in ("howto", "info"):
            s.rect(60, 150, 960, 1370, "#f4efe2", 40, 8)
        else:
            s.rect(400, 580, 280, 480, WOOD, 18)
            s.rect(420, 600, 240, 440, "#f6e7a8" if screen == "ending" else WOOD2, 12, 0)
            s.circle(630, 830, 18, BRASS)
        save(f"screens/{screen}.svg", s)
    for name, text in pics.items():
        write_text(os.path.join(out, "art", name), text)


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def write(path, data):
    write_text(path, json.dumps(data, ensure_ascii=False, indent=1) + "\n")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "content", "starter")
    write(os.path.join(out, "scenes", "title.json"), title_scene())
    write(os.path.join(out, "scenes", "main.json"), main_scene())
    write(os.path.join(out, "scenes", "ed.json"), ed_scene())
    write(os.path.join(out, "game.json"), GAME)
    write_text(os.path.join(out, "walkthrough.replay"), walkthrough())
    write_text(os.path.join(out, "shared.txt"), "\n".join(SHARED) + "\n")
    draw(out)


if __name__ == "__main__":
    main()
