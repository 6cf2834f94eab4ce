#!/usr/bin/env bash
# Pictures of every close-up beside the view it is entered from, in docs/screenshots/pairs/,
# so that a close-up and its wall can be compared at a glance (wall left, close-up right).
#
# Each pair is taken in the state the walkthrough leaves the close-up in: the walkthrough is
# played headless up to its last visit of the close-up, the close-up is drawn, its back arrow
# tapped and the view behind it drawn. Close-ups that show words are taken in en and ja.
# Usage: tools/make_pair_shots.sh [MOTHLIGHT_BINARY] [VIEW...]   (no display needed)
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(realpath "${1:-$src/build/mothlight}")"
shift || true
out="$src/docs/screenshots/pairs"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
BIN="$bin" CONTENT="$src/content" OUT="$out" WORK="$work" python3 - "$@" <<'PY'
import json, os, re, struct, subprocess, sys, zlib

BIN, CONTENT, OUT, WORK = (os.environ[k] for k in ("BIN", "CONTENT", "OUT", "WORK"))
M = "/FrameManager/Main/"
W, H = 304, 540  # one half: a 9:16 window 540 px tall
WALLS = {"N", "E", "S", "W"}
# Close-ups whose pictures carry words in the player's language.
WORDED = {"MoaiWalk"}

# Close-ups the walkthrough does not open, or not in the state worth a picture: a walkthrough
# prefix (through the first line equal to `upto`; None: a new game) and lines of their own.
C = "tap /FrameManager/Main/"
CLOSET = "expect view Closet"
BOMB_DEFUSED = ["wait 1", C + "Closet/ToBomb"] + [C + "BombPanel/Panel/D0"] * 3 + [C + "BombPanel/Panel/D2"] * 2 + [
    C + "BombPanel/Panel/Stop", "wait 1"]
EXTRA = {
    "Books": (None, ["start main", C + "N/ToRight", C + "E/ToRight", C + "S/ToBooks"]),
    "Boat": (None, ["start main", C + "N/ToRight", C + "E/ToRight", C + "S/ToBoat"]),
    "Tiles": (None, ["start main", C + "N/ToRight", C + "E/ToTiles"]),
    "Clock": (None, ["start main", C + "N/ToRight", C + "E/ToClock"]),
    "Specimens": (CLOSET, ["wait 1", C + "Closet/ToSpecimens"]),
    "BombPanel": (CLOSET, ["wait 1", C + "Closet/ToBomb", "wait 3"]),
    "Niche": (CLOSET, BOMB_DEFUSED + [C + "BombPanel/Back", C + "Closet/ToNiche"]),
    "BlownWall": (CLOSET, ["wait 1", C + "Closet/ToBomb", "wait 181", "wait 6"]),
    # The plank with its four nails, before the crowbar draws them.
    "Planks": ("expect view Planks", []),
    # The knob and its two turn buttons, before the box is solved.
    "Woodbox2Panel": ("expect view Woodbox2Panel", []),
    # The plaque under the painting's tiles, as a tap on it shows it.
    "Plaque": ("expect view Planks", [C + "Planks/ToPlaque"]),
    "MoaiWalk": ("expect active /FrameManager/ed/MoaiWalk/Stage/Moai2/Fukidashi", []),
}


def png_read(path):
    raw = open(path, "rb").read()
    pos, idat, width = 8, b"", 0
    while pos < len(raw):
        n, kind = struct.unpack(">I4s", raw[pos:pos + 8])
        body = raw[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width, height, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6):
                raise SystemExit(f"{path}: unexpected PNG format")
            bpp = 3 if ctype == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    data, stride, prev, rows = zlib.decompress(idat), width * bpp, bytearray(width * bpp), []
    for y in range(height):
        f, line = data[y * (stride + 1)], bytearray(data[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        rows.append(bytes(line) if bpp == 3 else bytes(v for j, v in enumerate(line) if j % 4 != 3))
    return width, height, rows


def png_write(path, width, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    body = b"".join(b"\0" + r for r in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(body, 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(png)


def side_by_side(left, right, path, gap=12):
    lw, lh, lrows = png_read(left)
    rw, rh, rrows = png_read(right)
    h = max(lh, rh)
    pad = bytes((40, 38, 52)) * gap
    rows = []
    for y in range(h):
        l = lrows[y] if y < lh else bytes(3 * lw)
        r = rrows[y] if y < rh else bytes(3 * rw)
        rows.append(l + pad + r)
    png_write(path, lw + gap + rw, rows)


lines = [l for l in open(os.path.join(CONTENT, "walkthrough.replay"), encoding="utf-8").read().split("\n")
         if not l.startswith("server")]
scene = json.load(open(os.path.join(CONTENT, "scenes", "main.json"), encoding="utf-8"))


def view_names(node, out):
    for v in node.get("children", []):
        name = v.get("params", {}).get("name")  # redirects are not views of their own
        if name:
            out.append(name)
    return out


views = []
for o in scene["objects"]:
    if o.get("name") == "FrameManager":
        for g in o["children"]:
            view_names(g, views)
views += [v for v in EXTRA if v not in views]  # the statue's walk is a view of its own group
cuts = {}
for i, l in enumerate(lines):
    m = re.match(r"tap /FrameManager/Main/(\w+)/(\S+)", l)
    if not m or m.group(1) in WALLS:
        continue
    v, rest = m.groups()
    if rest == "Back" or cuts.get(v, (None, ""))[1] != "Back":
        cuts[v] = (i, rest)

wanted = set(sys.argv[1:])
made, missing = [], []
for v in views:
    if v in WALLS or (wanted and v not in wanted):
        continue
    if v in EXTRA:
        upto, own = EXTRA[v]
        idx = next((i for i, l in enumerate(lines) if l.strip() == upto), None) if upto else -1
        if idx is None:
            missing.append(v)
            continue
        script = lines[:idx + 1] + own
    elif v in cuts:
        script = lines[:cuts[v][0]]
    else:
        missing.append(v)
        continue
    for lang in (("en", "ja") if v in WORDED else ("en",)):
        suffix = f"_{lang}" if v in WORDED else ""
        close, wall = f"{WORK}/{v}{suffix}_close.png", f"{WORK}/{v}{suffix}_wall.png"
        # 0.75 s: past the flash of a solve or an opened lock, so the close-up shows its look.
        tail = ["frames 45", f"screenshot {close} {W}x{H}", f"tap {M}{v}/Back", "frames 30",
                f"screenshot {wall} {W}x{H}"]
        if v == "MoaiWalk":
            tail[2] = "tap /FrameManager/ed/MoaiWalk/Stage/Moai2/Fukidashi/Back"
        path = f"{WORK}/{v}{suffix}.replay"
        open(path, "w", encoding="utf-8").write("\n".join(script + tail) + "\n")
        data = f"{WORK}/data_{v}{suffix}"
        os.makedirs(data, exist_ok=True)
        r = subprocess.run([BIN, "replay", "--lang", lang, "--content", CONTENT, "--data-dir", data, path],
                           capture_output=True, text=True)
        if r.returncode != 0 or not os.path.exists(wall):
            print(f"pair {v}{suffix}: the replay failed:\n{r.stdout[-600:]}{r.stderr[-600:]}", file=sys.stderr)
            missing.append(v)
            continue
        side_by_side(wall, close, os.path.join(OUT, f"{v}{suffix}.png"))
        made.append(v + suffix)
print(f"pairs: {len(made)} in {OUT}")
if missing:
    print("pairs: no picture for " + ", ".join(sorted(set(missing))))
PY
