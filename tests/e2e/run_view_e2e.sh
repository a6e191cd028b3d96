#!/usr/bin/env bash
# novari-kit view on a real window under Xvfb: the picture shows centred in
# its colours, the menu's sizes resize the window, Esc quits with status 0,
# and --screenshot saves the faded-in picture and quits.
#
# usage: run_view_e2e.sh NOVARI_KIT WORK_DIR   (exit 77: skipped)
set -euo pipefail
kit=$1
work=$2
source "$(dirname "$0")/e2e_common.sh"

e2e_require_tools Xvfb xdotool import convert openbox xprop
if [ -z "${NOVARI_E2E_INSIDE:-}" ]; then
    e2e_run_in_xvfb 1600x1280x24 "$0" "$@"
fi
mkdir -p "$work"
e2e_start_window_manager "$work/view_openbox.log"
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
e2e_sanitizer_env
export NOVARI_PREFIX="$work/view_prefix"
mkdir -p "$work"
cd "$work"

fail() {
    echo "FAIL: $*"
    kill -0 "$wm_pid" 2>/dev/null || echo "the window manager has gone: $(cat "$work/view_openbox.log")"
    exit 1
}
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
find_window() { e2e_find_window 'novari-kit view'; }
wid=""
poll "no window" find_window
size_is() { [ "$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {print $2}')" = "$1" ]; }
# The window's pixel at X Y, as "r,g,b"; the strip's height in $bar.
window_colour() { import -window "$wid" "$1" && colour_at "$1" "$2" "$3"; }
window_colour_is() { [ "$(window_colour "$1" "$2" "$3")" = "$4" ]; }
window_colour_is_not() { local c; c=$(window_colour "$1" "$2" "$3") && [ "$c" != "$4" ]; }
find_bar() {
    local height
    height=$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {split($2, a, "x"); print a[2]}')
    bar=$((height - 400))
    [ "$bar" -ge 0 ]
}
poll "no window size" find_bar
# Once faded in, the picture's red half shows.
poll "the window never showed the picture" window_colour_is view_window.png 280 $((bar + 200)) 255,0,0
echo "ok: window $(convert view_window.png -format "%wx%h" info:)"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
# The View menu opens over the black around the picture.
menu_open() { window_colour_is_not view_menu.png 30 $((bar + 14)) 0,0,0; }
xdotool key --window "$wid" alt+v
poll "Alt+V did not open the menu" menu_open
xdotool key --window "$wid" 2
poll "the menu's second size did not come" size_is 960x$((600 + bar))
echo "ok: menu size 960 x 600"
poll "the scaled window does not show the picture" \
    window_colour_is view_window2.png 420 $((bar + 300)) 255,0,0
[ "$(colour_at view_window2.png 100 $((bar + 100)))" = "0,0,0" ] || fail "scaled window around the picture: $(colour_at view_window2.png 100 $((bar + 100)))"
xdotool key --window "$wid" alt+v
poll "Alt+V did not open the menu at 960 x 600" menu_open
xdotool key --window "$wid" f
poll "no full screen" size_is 1600x1280
# The 640 x 480 logical screen scaled to 1600 x 1200 under the 1600 wide
# screen's letterbox: the picture's red left half at the centre-left.
root_colour_is() { import -window root view_full.png && [ "$(colour_at view_full.png "$1" "$2")" = "$3" ]; }
poll "full screen does not show the picture" root_colour_is 760 640 255,0,0
[ "$(colour_at view_full.png 40 640)" = "0,0,0" ] || fail "full screen around the picture: $(colour_at view_full.png 40 640)"
echo "ok: full screen"
xdotool key --window "$wid" Escape
gone() { ! kill -0 "$pid"; }
poll "Esc did not quit" gone
wait "$pid" || fail "view ended with $?"
echo "ok: Esc quits"
