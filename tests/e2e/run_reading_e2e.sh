#!/usr/bin/env bash
# Drives e2e_saves (the demo story) on a real SDL window under Xvfb with
# xdotool: the story is read up to the station, the wheel turned up (button
# 4) shows the backlog over the picture, turned down (button 5) past its end
# closes it, and the picture is back as it was; Page Up opens it again and
# Esc closes it. Screenshots stay in WORK_DIR (before.png, backlog.png,
# after.png). Then Ctrl held skips and F2 turns the auto mode on.
#
# usage: run_reading_e2e.sh PROGRAM WORK_DIR MEDIUM   (exit 77: skipped)
set -euo pipefail
program=$1
work=$2
medium=$3
source "$(dirname "$0")/e2e_common.sh"

e2e_require_tools Xvfb xdotool import convert compare openbox xprop
if [ -z "${NOVARI_E2E_INSIDE:-}" ]; then
    e2e_run_in_xvfb 1280x1024x24 "$0" "$@"
fi

e2e_start_session "$work"
export NOVARI_PREFIX="$work/prefix"
log="$work/e2e_reading.log"
cd "$medium"
"$program" 2>"$log" &
app_pid=$!
trap 'kill "$app_pid" "$wm_pid" 2>/dev/null || true' EXIT

fail() {
    echo "FAIL: $*"
    tail -n 30 "$log" || true
    exit 1
}
shot() {
    sleep 0.4
    import -window "$wid" "$work/$1"
    echo "ok: $1"
}
# The colour (RRGGBB) at X Y of a screenshot.
pixel_of() { convert "$work/$1" -format "%[hex:p{$2,$3}]" info:; }

e2e_wait_window 'novari saves e2e'
xdotool mousemove --sync --window "$wid" 320 220

# The prologue's pages, then the station with its first line.
for n in $(seq 1 7); do
    wait_log "wait: click" "$n"
    e2e_press Return
done
wait_log "wait: click" 8
shot before.png
# The picture's sky (the window has no menu strip: the picture starts at row 0).
sky=$(pixel_of before.png 320 60)
[ "$sky" != 000000 ] || fail "no picture before the backlog"


xdotool click --window "$wid" 4
wait_log "backlog: shown" 1
shot backlog.png
# The backlog's dark page covers the sky, and its first lines hold text.
[ "$(pixel_of backlog.png 320 60)" = 000000 ] || fail "the backlog does not cover the picture"
colours=$(convert "$work/backlog.png" -crop 400x40+40+22 +repage -unique-colors -format '%w' info:)
[ "$colours" -ge 2 ] || fail "no text in the backlog's first lines"
echo "ok: the backlog is shown"

xdotool click --window "$wid" 5
wait_log "backlog: closed" 1
shot after.png
# The picture as before, but for the blinking marker in the window's corner.
differing=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)
[ "${differing%% *}" -le 400 ] || fail "the picture changed after the backlog ($differing pixels)"
[ "$(pixel_of after.png 320 60)" = "$sky" ] || fail "the sky did not come back"
echo "ok: the backlog is gone"

e2e_press Prior
wait_log "backlog: shown" 2
e2e_press Escape
wait_log "backlog: closed" 2
# The wait goes on: no system menu came of the Esc, and a click passes it.
sleep 0.3
! grep -qF "system menu" "$log" || fail "the Esc that closed the backlog opened the system menu"
e2e_press Return
wait_log "wait: click" 9
echo "ok: Page Up and Esc"

# Ctrl held on its own passes the click waits; F2 turns the auto mode on.
xdotool keydown --window "$wid" ctrl
wait_log "wait: passed by skip" 1
xdotool keyup --window "$wid" ctrl
echo "ok: skip"
e2e_press F2
wait_log "reading: auto mode on" 1
# A page of text, or the slow scroll of a picture pair that skip may have reached.
wait_log "wait: passed by auto" 1 60
echo "ok: auto"

kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
trap 'kill "$wm_pid" 2>/dev/null || true' EXIT
echo "ok: e2e reading"
