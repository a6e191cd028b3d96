#!/usr/bin/env bash
# novari-kit view on a real window under Xvfb: the picture shows centred in
# its colours, the menu's sizes resize the window, Esc quits with status 0,
# and --screenshot saves the faded-in picture and quits.
#
# usage: run_view_e2e.sh NOVARI_KIT WORK_DIR   (exit 77: skipped)
set -euo pipefail
kit=$1
work=$2

for tool in xvfb-run xdotool import convert openbox xprop; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
if [ -z "${NOVARI_E2E_INSIDE:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1280x24" env NOVARI_E2E_INSIDE=1 "$0" "$@"
fi
# Desktop full screen needs a window manager that knows it.
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export NOVARI_PREFIX="$work/view_prefix"
mkdir -p "$work"
cd "$work"

fail() { echo "FAIL: $*"; exit 1; }
# The colour at a pixel of an image, as ImageMagick writes it: "r,g,b".
colour_at() { convert "$1" -format "%[fx:int(255*u.p{$2,$3}.r)],%[fx:int(255*u.p{$2,$3}.g)],%[fx:int(255*u.p{$2,$3}.b)]" info:; }

# A 160 x 80 picture: left half red, right half green, one colour each.
convert -size 80x80 xc:'#ff0000' -size 80x80 xc:'#00ff00' +append -type Palette PNG8:view_in.png
"$kit" edo encode view_in.png view.edo || fail "encode"

"$kit" view view.edo --screenshot view_shot.png || fail "--screenshot gave $?"
[ "$(colour_at view_shot.png 280 200)" = "255,0,0" ] || fail "left half: $(colour_at view_shot.png 280 200)"
[ "$(colour_at view_shot.png 360 200)" = "0,255,0" ] || fail "right half: $(colour_at view_shot.png 360 200)"
[ "$(colour_at view_shot.png 100 100)" = "0,0,0" ] || fail "around the picture: $(colour_at view_shot.png 100 100)"
echo "ok: screenshot"

"$kit" view view.edo 2>view.stderr &
pid=$!
trap 'kill "$pid" "$wm_pid" 2>/dev/null || true' EXIT
wid=""
for _ in $(seq 100); do
    wid=$(xdotool search --name '^novari-kit view' 2>/dev/null | head -1) && [ -n "$wid" ] && break
    sleep 0.05
done
[ -n "$wid" ] || fail "no window"
sleep 1  # the fade
import -window "$wid" view_window.png
geometry=$(convert view_window.png -format "%wx%h" info:)
echo "ok: window $geometry"
height=${geometry#*x}
bar=$((height - 400))
[ "$(colour_at view_window.png 280 $((bar + 200)))" = "255,0,0" ] || fail "window shows $(colour_at view_window.png 280 $((bar + 200)))"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
size_is() { [ "$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {print $2}')" = "$1" ]; }
xdotool key alt+v
sleep 0.3
xdotool key 2
for _ in $(seq 100); do size_is 960x$((600 + bar)) && break; sleep 0.05; done
size_is 960x$((600 + bar)) || fail "the menu's second size: $(xdotool getwindowgeometry "$wid")"
echo "ok: menu size 960 x 600"
import -window "$wid" view_window2.png
[ "$(colour_at view_window2.png 420 $((bar + 300)))" = "255,0,0" ] || fail "scaled window shows $(colour_at view_window2.png 420 $((bar + 300)))"
[ "$(colour_at view_window2.png 100 $((bar + 100)))" = "0,0,0" ] || fail "scaled window around the picture: $(colour_at view_window2.png 100 $((bar + 100)))"
xdotool key alt+v
sleep 0.3
xdotool key f
for _ in $(seq 100); do size_is 1600x1280 && break; sleep 0.05; done
size_is 1600x1280 || fail "full screen: $(xdotool getwindowgeometry "$wid")"
sleep 0.3
import -window root view_full.png
# The 640 x 480 logical screen scaled to 1600 x 1200 under the 1600 wide
# screen's letterbox: the picture's red left half at the centre-left.
[ "$(colour_at view_full.png 760 640)" = "255,0,0" ] || fail "full screen shows $(colour_at view_full.png 760 640)"
[ "$(colour_at view_full.png 40 640)" = "0,0,0" ] || fail "full screen around the picture: $(colour_at view_full.png 40 640)"
echo "ok: full screen"
xdotool key Escape
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
wait "$pid" || fail "view ended with $?"
echo "ok: Esc quits"
