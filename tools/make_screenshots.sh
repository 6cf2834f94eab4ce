#!/usr/bin/env bash
# Takes the room's pictures in docs/screenshots/ (room-*.png) with the game itself. Headless replays prepare a
# saved game; the game then opens it in a window (SDL's offscreen driver, or Xvfb when a shot
# needs taps, given with xdotool and captured with xwd). The hint's boxes and pages and the
# house ads (hint-*.png, ad-*.png, in both languages) are drawn by a replay's `screenshot`.
# The screens on a tall (9:21) and a wide (3:4) window, in both languages (fit-*.png), are drawn
# by replays too; ONLY=fit takes just those.
# Usage: [ONLY=fit] tools/make_screenshots.sh [MOTHLIGHT_BINARY]   (needs xvfb-run, xdotool, xwd)
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(realpath "${1:-$src/build/mothlight}")"
content="$src/content"
out="$src/docs/screenshots"
W=540
H=960
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy

# prepare DATA LANG LINES...: plays the replay lines headless on the saved game in DATA.
prepare() {
    local data="$1" lang="$2"
    shift 2
    mkdir -p "$data"
    printf '%s\n' "$@" >"$work/prepare.replay"
    "$bin" replay --lang "$lang" --content "$content" --data-dir "$data" "$work/prepare.replay" >/dev/null
}

# shot NAME LANG DATA [GAME OPTIONS...]: the window after FRAMES frames (default 60), no taps.
shot() {
    local name="$1" lang="$2" data="$3"
    shift 3
    SDL_VIDEODRIVER=offscreen "$bin" --content "$content" --data-dir "$data" --lang "$lang" \
        --size "${W}x$H" --frames "${FRAMES:-60}" --screenshot "$out/room-$name.png" "$@" >/dev/null 2>&1
    echo "screenshot: $name"
}

# tapped NAME LANG DATA "OPTIONS" "X,Y[,SECONDS]"...: the window after taps at design pixels
# (1080 x 1920), each followed by a pause (default 0.6 s). The design picture lies above the
# house banner's strip, as large as fits, centred.
tapped() {
    local name="$1" lang="$2" data="$3" opts="$4"
    shift 4
    cat >"$work/drive.sh" <<DRIVE
set -u
"$bin" --content "$content" --data-dir "$data" --lang "$lang" --size ${W}x$H $opts 2>"$work/game.log" &
pid=\$!
for _ in \$(seq 100); do grep -q "First frame drawn" "$work/game.log" 2>/dev/null && break; sleep 0.1; done
sleep 0.5
for tap in $*; do
    IFS=, read -r x y pause <<<"\$tap"
    read -r wx wy < <(awk -v x="\$x" -v y="\$y" -v W=$W -v H=$H 'BEGIN {
        s = W / 10.8; if (H / 20.8 < s) s = H / 20.8; gh = H - 1.6 * s
        k = W / 10.8; if (gh / 19.2 < k) k = gh / 19.2
        printf "%d %d", (W - 10.8 * k) / 2 + x / 100 * k, (gh - 19.2 * k) / 2 + y / 100 * k }')
    xdotool mousemove "\$wx" "\$wy" click 1
    sleep "\${pause:-0.6}"
done
xwd -root -silent >"$work/shot.xwd"
kill -TERM \$pid
wait \$pid
DRIVE
    xvfb-run -a -s "-screen 0 ${W}x${H}x24" bash "$work/drive.sh"
    python3 - "$work/shot.xwd" "$out/room-$name.png" <<'PY'
import struct, sys, zlib
raw = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", raw[:100])
size, width, height, order, bpp, stride, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
data = raw[size + ncolors * 12:]
rows = bytearray()
for y in range(height):
    rows.append(0)
    line = data[y * stride:(y + 1) * stride]
    for x in range(width):
        px = line[x * bpp // 8:(x + 1) * bpp // 8]
        b, g, r = (px[0], px[1], px[2]) if order == 0 else (px[-1], px[-2], px[-3])
        rows += bytes((r, g, b))
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
PY
    echo "screenshot: $name"
}

# replayed LANG LINES...: a headless replay with the house ads; its `screenshot` lines write
# pictures of the boxes and ads (at the window's size) into docs/screenshots. DATA names the
# saved game's folder (default one per language).
replayed() {
    local lang="$1"
    shift
    local data="${DATA:-$work/replayed_$lang}"
    mkdir -p "$data"
    printf '%s\n' "$@" >"$work/replayed.replay"
    "$bin" replay --ads house --lang "$lang" --content "$content" --data-dir "$data" \
        "$work/replayed.replay" >/dev/null
    echo "screenshots: replayed in $lang"
}

M=/FrameManager/Main
# Every screen whole, letterboxed, on a tall and a wide window: the title, a room view, the item
# detail, a hint page and the ending, in each language.
for lang in en ja; do
    for shape in 9x21:450x1050 3x4:768x1024; do
        name="${shape%%:*}" size="${shape#*:}"
        DATA="$work/fit_${lang}_$name" replayed "$lang" "net offline" "start title" "screen $size" "frames 5" \
            "screenshot $out/fit-title_${lang}_$name.png" \
            "start main" "screen $size" "frames 5" "screenshot $out/fit-view_${lang}_$name.png" \
            "tap $M/N/ToWindow" "tap $M/Window/GetBoard4" "frames 5" \
            "screenshot $out/fit-detail_${lang}_$name.png" "tap /ItemManager/ItemDetail/Close" \
            "net online" "tap /GUI/Hint" "tap /HintManager/AdMessageBox/Yes" "wait 5.5" \
            "tap /HouseAdRewarded/Close" "frames 5" "screenshot $out/fit-hint_${lang}_$name.png" \
            "net offline" "start ed" "screen $size" "wait 2.6" \
            "screenshot $out/fit-ending_${lang}_$name.png"
    done
done
[ "${ONLY:-}" = fit ] && exit 0

# The hint's boxes and pages and the house ads, as the player meets them.
for lang in en ja; do
    replayed "$lang" "start main" "frames 5" \
        "net offline" "tap /GUI/Hint" "screenshot $out/hint-no-network_$lang.png ${W}x$H" \
        "tap /HintManager/NoNetwork/Close" "net online" \
        "tap /GUI/Hint" "screenshot $out/hint-question_$lang.png ${W}x$H" \
        "tap /HintManager/AdMessageBox/Yes" "wait 2" "screenshot $out/ad-rewarded_$lang.png ${W}x$H" \
        "wait 3.1" "screenshot $out/ad-rewarded-done_$lang.png ${W}x$H" "tap /HouseAdRewarded/Close" \
        "frames 2" "screenshot $out/hint-page1_$lang.png ${W}x$H" \
        "tap /HintManager/HintDetail/TapToNext" "screenshot $out/hint-page2_$lang.png ${W}x$H" \
        "tap /HintManager/HintDetail/TapToClose" "tap /GUI/Back" "tap /GUI/LeaveBox/Yes" "wait 0.3" \
        "screenshot $out/ad-interstitial_$lang.png ${W}x$H"
done

for lang in en ja; do
    shot "title_$lang" "$lang" "$work/title_$lang" --offline
done

shot view_n en "$work/fresh" --scene main --offline

# The cans half set: a panel in use.
prepare "$work/panel" en "start main" "tap $M/N/ToRight" "tap $M/E/ToShelf" "tap $M/Shelf/ToCans" \
    "tap $M/CanPanel/Panel/D0" "tap $M/CanPanel/Panel/D0" "tap $M/CanPanel/Panel/D3"
shot panel en "$work/panel" --scene main --offline

# Three board pieces in the bar, one selected, standing at the cork board.
prepare "$work/items" en "start main" \
    "tap $M/N/ToWindow" "tap $M/Window/GetBoard4" "tap /ItemManager/ItemDetail/Close" "tap $M/Window/Back" \
    "tap $M/N/ToDesk" "tap $M/Desk/ToBox" \
    "tap $M/MahoPanel/Panel/D0" "tap $M/MahoPanel/Panel/D0" "tap $M/MahoPanel/Panel/D0" \
    "tap $M/MahoPanel/Panel/D0" "tap $M/MahoPanel/Panel/D1" "tap $M/MahoPanel/Panel/D2" \
    "tap $M/MahoPanel/Panel/D2" "wait 1" "tap $M/MahoOpen/GetBoard1" "tap /ItemManager/ItemDetail/Close" \
    "tap $M/MahoOpen/Back" "tap $M/Desk/Back" "tap $M/N/ToCorkBoard"
tapped inventory en "$work/items" "--scene main --offline" "115,1540"

# The first hint, unlocked once with a video in a replay, opens at once on the hint button.
for lang in en ja; do
    prepare "$work/hint_$lang" "$lang" "start main" "tap /GUI/Hint" "tap /HintManager/AdMessageBox/Yes" \
        "frames 5" "expect hint hint1" "tap /HintManager/HintDetail/TapToNext" \
        "tap /HintManager/HintDetail/TapToClose"
    tapped "hint_$lang" "$lang" "$work/hint_$lang" "--scene main --offline" "540,1710"
done

# The statue mid-walk: the walkthrough up to the statue's stones, then the stones tapped.
grep -v '^server' "$content/walkthrough.replay" | sed '/MoaiAlcove\/Panel\/Stone/,$d' >"$work/to_statue.replay"
mkdir -p "$work/statue"
"$bin" replay --content "$content" --data-dir "$work/statue" "$work/to_statue.replay" >/dev/null
tapped statue en "$work/statue" "--scene main --offline" "290,1190,0.3" "790,1190,0.3" "540,1190,0.3" \
    "290,1190,3.2"

# What a new player meets, in both languages: a locked drawer's padlock, the question before
# leaving the room, the statue's stones, its burst, and the second statue's words.
for lang in en ja; do
    replayed "$lang" "start main" "frames 5" "tap $M/N/ToCabinet" "tap $M/Cabinet/LockD1" "wait 0.1" \
        "screenshot $out/room-locked_$lang.png ${W}x$H" "wait 1" "tap /GUI/Back" "frames 2" \
        "screenshot $out/room-leave_$lang.png ${W}x$H"
    grep -v '^server' "$content/walkthrough.replay" | sed '/^expect view MoaiWalk/q' |
        sed "/^expect view MoaiAlcove/a screenshot $out/room-stones_$lang.png ${W}x$H" >"$work/walk.replay"
    printf '%s\n' "wait 13.6" "screenshot $out/room-statue-burst_$lang.png ${W}x$H" \
        "wait 10" "screenshot $out/room-statue-words_$lang.png ${W}x$H" >>"$work/walk.replay"
    mkdir -p "$work/walk_$lang"
    "$bin" replay --lang "$lang" --content "$content" --data-dir "$work/walk_$lang" "$work/walk.replay" >/dev/null
    # The lamp lit and its message, the opened drawer's padlock, and the cuckoo's key out of
    # reach.
    grep -v '^server' "$content/walkthrough.replay" |
        sed '/^expect active \/FrameManager\/Main\/LampStand\/Light\/Glow/q' >"$work/lamp.replay"
    printf '%s\n' "frames 2" "screenshot $out/room-lamp-lit_$lang.png ${W}x$H" "wait 3" \
        "tap $M/LampStand/Back" \
        "tap $M/E/ToLeft" "tap $M/N/ToCabinet" "screenshot $out/room-unlocked_$lang.png ${W}x$H" \
        "tap $M/Cabinet/Back" "tap $M/N/ToLeft" "tap $M/W/ToCuckoo" "tap $M/CuckooShelf/Bird" \
        "frames 2" "screenshot $out/room-cuckoo_$lang.png ${W}x$H" >>"$work/lamp.replay"
    mkdir -p "$work/lamp_$lang"
    "$bin" replay --lang "$lang" --content "$content" --data-dir "$work/lamp_$lang" "$work/lamp.replay" >/dev/null
    echo "screenshots: the room's answers in $lang"
done

# The ending with a rank from the local stand-in of the maker's server.
coproc SERVER { python3 "$src/tools/escape_server.py"; }
read -r line <&"${SERVER[0]}"
server="http://127.0.0.1:${line#PORT }"
python3 -c 'import sys, urllib.request; urllib.request.urlopen(sys.argv[1] + "/_test/reply", b"route=rank&body=57")' "$server"
for lang in en ja; do
    FRAMES=200 shot "ending_$lang" "$lang" "$work/ending_$lang" --scene ed --server "$server"
done
exec {SERVER[1]}>&-
wait
