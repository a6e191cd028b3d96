#!/usr/bin/env bash
# The port's options window in the game's real window under Xvfb: Ctrl+O
# opens it over the picture; a click on Mute, on Instant and on 960 x 600,
# then OK, writes MusicMute and TextSpeed into section Port and makes the
# window 960 x 600; Ctrl+O and Escape close it again with nothing written;
# closing the game keeps the size. English labels (LANG=en_US.UTF-8), whose
# places the clicks know. Screenshots stay in WORK_DIR (e2e_options_*.png).
#
# usage: run_options_e2e.sh WNOVARI MEDIUM_MAKER WORK_DIR   (exit 77: skipped)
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
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 LANG=en_US.UTF-8
unset LC_ALL LC_MESSAGES
e2e_sanitizer_env
rm -rf "$work/game_medium" "$work/game_prefix"
"$maker" "$work/game_medium"
ini="$work/game_prefix/drive_c/WINDOWS/RIVOVORO.INI"
mkdir -p "$(dirname "$ini")"
printf '[NOVARIKETO]\r\nInstalled=1\r\nWinShow=Normal\r\nWinPosX=0\r\nWinPosY=0\r\nWinWidth=640\r\nWinHeight=400\r\n' >"$ini"
stderr_file="$work/e2e_options.stderr"

"$program" --medium "$work/game_medium" --prefix "$work/game_prefix" 2>"$stderr_file" &
app_pid=$!
trap 'kill "$app_pid" "$wm_pid" 2>/dev/null || true' EXIT

fail() {
    echo "FAIL: $*"
    cat "$ini" || true
    cat "$stderr_file" || true
    exit 1
}
wid=""
find_window() { wid=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1) && [ -n "$wid" ]; }
poll "no game window" find_window
xdotool windowfocus --sync "$wid" 2>/dev/null || true
bar=20
shot() { import -window "$wid" "$work/e2e_options_$1.png"; echo "ok: screenshot e2e_options_$1.png"; }
geometry_is() { [ "$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {print $2}')" = "$1" ]; }
ini_has() { grep -q "$1" "$ini"; }
# Held as a hand holds them: the game polls.
ctrl_o() {
    xdotool keydown --window "$wid" ctrl keydown --window "$wid" o
    sleep 0.2
    xdotool keyup --window "$wid" o keyup --window "$wid" ctrl
}
click_at() {
    xdotool mousemove --sync --window "$wid" "$1" "$2"
    sleep 0.2
    e2e_click
    sleep 0.3
}
options_bg=F0F0F0

poll "no logo" pixel_is 10 $((bar + 10)) FFAA22
echo "ok: logo"
ctrl_o
# The window's light face over the picture's lower right.
poll "Ctrl+O opened no options window" pixel_is 600 330 "$options_bg"
shot open
echo "ok: options window"
click_at 334 99    # Mute
click_at 228 334   # Text speed: Instant
click_at 146 286   # Window size: 960 x 600
shot changed
click_at 72 362    # OK
poll "TextSpeed=instant was not written" ini_has "TextSpeed=instant"
ini_has "MusicMute=1" || fail "MusicMute=1 was not written"
ini_has "MusicVolume" && fail "the volume was written though unchanged"
poll "960 x 600 did not come" geometry_is "960x$((600 + bar))"
echo "ok: settings written, window 960 x 600"

# Opened again and left with Escape: nothing changes.
before=$(md5sum <"$ini")
ctrl_o
poll "Ctrl+O opened no options window the second time" pixel_is 480 310 "$options_bg"
shot again
e2e_press Escape
poll "Escape did not close the options window" pixel_is_not 480 310 "$options_bg"
[ "$(md5sum <"$ini")" = "$before" ] || fail "Escape wrote the settings"
echo "ok: Escape cancels"

# Closing the game asks; OK ends it with 0 and keeps the size.
xdotool key --window "$wid" alt+f x
sleep 0.5
xdotool key --window "$wid" Return
status=0
wait "$app_pid" || status=$?
[ "$status" = 0 ] || fail "the game ended with $status"
ini_has "WinWidth=960" || fail "WinWidth not stored"
echo "ok: e2e options"
