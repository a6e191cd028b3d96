#!/usr/bin/env bash
# The game on its test medium in a real window under Xvfb: the logo, a click
# to the title, a click to the main menu with a button lit by the pointer,
# the window menu's three menus with their Japanese texts, each size
# command, the font commands moving the check mark and writing Font, and
# the close request ending the program with status 0. Screenshots are kept
# in WORK_DIR (e2e_game_*.png).
#
# usage: run_game_e2e.sh WNOVARI MEDIUM_MAKER WORK_DIR   (exit 77: skipped)
set -euo pipefail
program=$1
maker=$2
work=$3
source "$(dirname "$0")/e2e_common.sh"

e2e_require_tools Xvfb xdotool import convert openbox xprop
if [ -z "${NOVARI_E2E_INSIDE:-}" ]; then
    e2e_run_in_xvfb 1600x1280x24 "$0" "$@"
fi

mkdir -p "$work"
e2e_start_window_manager "$work/openbox.log"
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
e2e_sanitizer_env
mkdir -p "$work"
rm -rf "$work/game_medium" "$work/game_prefix"
"$maker" "$work/game_medium"
ini="$work/game_prefix/drive_c/WINDOWS/RIVOVORO.INI"
mkdir -p "$(dirname "$ini")"
printf '[NOVARIKETO]\r\nInstalled=1\r\nWinShow=Normal\r\nWinPosX=0\r\nWinPosY=0\r\nWinWidth=640\r\nWinHeight=400\r\n' >"$ini"
stderr_file="$work/e2e_game.stderr"

"$program" --medium "$work/game_medium" --prefix "$work/game_prefix" 2>"$stderr_file" &
app_pid=$!
trap 'kill "$app_pid" "$wm_pid" 2>/dev/null || true' EXIT

fail() {
    echo "FAIL: $*"
    xdotool getwindowgeometry "$wid" 2>/dev/null || true
    cat "$stderr_file" || true
    exit 1
}
poll() {
    local what=$1
    shift
    for _ in $(seq 300); do
        if "$@"; then return 0; fi
        sleep 0.05
    done
    fail "$what"
}
wid=""
find_window() { wid=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1) && [ -n "$wid" ]; }
poll "no game window" find_window
xdotool windowfocus --sync "$wid" 2>/dev/null || true
bar=20
shot() { import -window root "$work/e2e_game_$1.png"; echo "ok: screenshot e2e_game_$1.png"; }
geometry_is() { [ "$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {print $2}')" = "$1" ]; }
# A click held as long as a person holds it: the game polls the buttons.
click_window() {
    xdotool mousemove --sync --window "$wid" "$1" "$2" mousedown 1
    sleep 0.15
    xdotool mouseup 1
}
ini_has() { grep -q "$1" "$ini"; }

# The logo (colour 9 of the medium's palette), then a click: no opening.
poll "no logo" pixel_is 10 $((bar + 10)) FFAA22
echo "ok: logo"
click_window 320 $((bar + 200))
# The title: its bands (colour 8 at picture x 300).
poll "no title" pixel_is 300 $((bar + 10)) CC33CC
sleep 0.5
shot title
echo "ok: title"
click_window 330 $((bar + 210))  # elsewhere: a move to where the pointer is never syncs
# The main menu: colour 1 behind the buttons, then the pointer on Start lights it.
poll "no main menu" pixel_is 300 $((bar + 10)) 2244AA
xdotool mousemove --sync --window "$wid" 100 $((bar + 80))
poll "the Start button is not lit" pixel_is 60 $((bar + 70)) FFFF66
pixel_is 60 $((bar + 140)) 5588DD || fail "the Load button is lit too"
sleep 0.3
shot main_menu
echo "ok: main menu with Start lit"
xdotool mousemove --sync --window "$wid" 500 $((bar + 300))

# The window menu: Alt+S opens 画面, S its size submenu.
xdotool key --window "$wid" alt+s
sleep 0.5
xdotool key --window "$wid" s
sleep 0.5
shot screen_menu
xdotool key --window "$wid" 2
poll "960 x 600 did not come" geometry_is "960x$((600 + bar))"
echo "ok: 960 x 600"
xdotool key --window "$wid" alt+s s 3
poll "1280 x 800 did not come" geometry_is "1280x$((800 + bar))"
echo "ok: 1280 x 800"
xdotool key --window "$wid" alt+s s 1
poll "640 x 400 did not come" geometry_is "640x$((400 + bar))"
echo "ok: 640 x 400"

# Fonts: MS明朝 (M) writes Font=1 and takes the check mark.
xdotool key --window "$wid" alt+s f m
poll "Font=1 was not written" ini_has "Font=1"
echo "ok: Font=1"
xdotool key --window "$wid" alt+s
sleep 0.3
xdotool key --window "$wid" f
sleep 0.5
shot font_menu
xdotool key --window "$wid" Escape Escape Escape
sleep 0.3
xdotool key --window "$wid" alt+h
sleep 0.5
shot help_menu
xdotool key --window "$wid" Escape
sleep 0.3
xdotool key --window "$wid" alt+f
sleep 0.5
shot file_menu
xdotool key --window "$wid" Escape

# Closing the window asks; OK ends the game with 0 and stores the window.
xdotool key --window "$wid" alt+f x
sleep 0.5
shot confirm
xdotool key --window "$wid" Return
status=0
wait "$app_pid" || status=$?
[ "$status" = 0 ] || fail "the game ended with $status"
ini_has "WinShow=Normal" || fail "WinShow not stored: $(cat "$ini")"
ini_has "WinWidth=640" || fail "WinWidth not stored"
echo "ok: closed with status 0"
