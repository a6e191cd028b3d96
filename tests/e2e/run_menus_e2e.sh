#!/usr/bin/env bash
# Drives e2e_menus on a real SDL window under Xvfb with xdotool: the choice
# menu's highlight moved with the cursor keys and then with the mouse, a
# prompt closed by a key, and a yes/no question answered from the keyboard.
# Screenshots of each stage stay in WORK_DIR (menu_keys.png, menu_mouse.png,
# prompt.png, yes_no.png) and are checked for the highlight bar's white.
#
# usage: run_menus_e2e.sh PROGRAM WORK_DIR   (exit 77: skipped)
set -euo pipefail
program=$1
work=$2
source "$(dirname "$0")/e2e_common.sh"

e2e_require_tools Xvfb xdotool import convert openbox xprop
if [ -z "${NOVARI_E2E_INSIDE:-}" ]; then
    e2e_run_in_xvfb 1280x1024x24 "$0" "$@"
fi

mkdir -p "$work"
e2e_start_window_manager "$work/openbox.log"
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
e2e_sanitizer_env
export NOVARI_PREFIX="$work/e2e_prefix"
stderr_file="$work/e2e_menus.stderr"
cd "$work"

coproc APP { exec "$program" 2>"$stderr_file"; }
app_pid=$APP_PID
# Bash forgets APP once the program ends, which its last line may beat the
# last read to: the read end is kept under a name of our own.
exec {app_out}<&"${APP[0]}"
trap 'kill "$app_pid" "$wm_pid" 2>/dev/null || true' EXIT

fail() {
    echo "FAIL: $*"
    cat "$stderr_file" || true
    exit 1
}
expect() {
    local line=""
    IFS= read -r -t 10 line <&"$app_out" || fail "expected '$1', got nothing"
    [ "$line" = "$1" ] || fail "expected '$1', got '$line'"
    echo "ok: $line"
}
# Saves the window once the pixel at X Y shows the colour.
shot_when() {
    poll "$1: pixel $2,$3 never became $4" pixel_is "$2" "$3" "$4"
    cp "$work/e2e_poll.png" "$work/$1"
    echo "ok: $1"
}

expect ready
wid=$(xdotool search --sync --name '^novari menus e2e$' | head -1)
[ -n "$wid" ] || fail "no window"
xdotool windowmove --sync "$wid" 0 0 2>/dev/null || true
xdotool windowfocus --sync "$wid" 2>/dev/null || true

# The menu: 20 units wide from unit 24 (pixels 384..703 would pass the
# picture; the items stand at 384..), lines at rows 6..10 (y 120..219).
# The pointer starts off the menu, so the keyboard highlights line 0.
expect "highlight 0"
e2e_press Down
expect "highlight 1"
e2e_press Down
expect "highlight 2"
# Line 2 (y 160..179) white at its left end, line 0 not.
shot_when menu_keys.png 390 162 FFFFFF
pixel_is_not 390 122 FFFFFF || fail "line 0 still highlighted"

xdotool mousemove --sync --window "$wid" 450 205
expect "highlight 4"
shot_when menu_mouse.png 390 202 FFFFFF
pixel_is_not 390 162 FFFFFF || fail "line 2 still highlighted after the mouse"
# Held for a moment: the menu polls the buttons, and a press and release
# that both fall between two polls (a loaded machine) are never seen.
xdotool mousedown --window "$wid" 1
sleep 0.2
xdotool mouseup --window "$wid" 1
expect "chose 4"

expect prompt
# The prompt's frame on line 9 (y 180..199) in the middle of the screen.
poll "the prompt did not show" pixel_is_not 320 170 "$(window_pixel 320 100)"
sleep 0.3
import -window "$wid" "$work/prompt.png"
echo "ok: prompt.png"
xdotool mousemove --sync --window "$wid" 5 5
e2e_press space
expect closed

# The question under a prompt: keyboard mode (the pointer is off the
# menu), はい first, on a bar of colour 15, which the prompt has made the
# complement of the frames' dark blue.
expect "highlight 0"
shot_when yes_no.png 230 245 EEDD99
e2e_press Down
expect "highlight 1"
e2e_press Up
expect "highlight 0"
# The program ends on the key press; the release may find no window.
e2e_press Return
expect "yes 1"
wait "$app_pid" || fail "the program ended with $?"
trap 'kill "$wm_pid" 2>/dev/null || true' EXIT
echo "ok: e2e menus"
