#!/usr/bin/env bash
# Drives e2e_window on a real SDL window under Xvfb with xdotool: clicks at
# window positions in each client size and in full screen, menu commands
# chosen with the mouse and with Alt and the & letters, a box answered from
# the keyboard, and screenshots checked pixel by pixel.
#
# usage: run_window_e2e.sh PROGRAM WORK_DIR   (exit 77: skipped)
set -euo pipefail
program=$1
work=$2
source "$(dirname "$0")/e2e_common.sh"

e2e_require_tools Xvfb xdotool import convert openbox xprop
if [ -z "${NOVARI_E2E_INSIDE:-}" ]; then
    # No display at all: a clear message and a failing exit, not a crash and
    # not a window nobody sees.
    mkdir -p "$work"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" </dev/null >/dev/null \
        2>"$work/e2e_no_display.stderr" || status=$?
    if [ "$status" != 1 ] || ! grep -q "cannot open the display" "$work/e2e_no_display.stderr"; then
        echo "FAIL: without a display: status $status"
        cat "$work/e2e_no_display.stderr"
        exit 1
    fi
    echo "ok: no display gives status 1"
    e2e_run_in_xvfb 1600x1280x24 "$0" "$@"
fi

e2e_start_window_manager "$work/openbox.log"

export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
e2e_sanitizer_env
export NOVARI_PREFIX="$work/e2e_prefix"
mkdir -p "$work"
stderr_file="$work/e2e_window.stderr"
shot="$work/e2e_window.png"

# A box asked before the window is shown can be seen and answered.
coproc EARLY { exec "$program" early-box 2>"$work/e2e_early.stderr"; }
early_pid=$EARLY_PID
IFS= read -r -t 10 line <&"${EARLY[0]}" && [ "$line" = "box open" ] || { echo "FAIL: no early box"; exit 1; }
early_wid=""
for _ in $(seq 200); do
    early_wid=$(xdotool search --onlyvisible --name '^novari e2e$' 2>/dev/null | head -1) && [ -n "$early_wid" ] && break
    sleep 0.05
done
[ -n "$early_wid" ] || { echo "FAIL: the early box is not visible"; exit 1; }
xdotool windowfocus --sync "$early_wid" 2>/dev/null || true
xdotool key --window "$early_wid" Return
IFS= read -r -t 10 line <&"${EARLY[0]}" && [ "$line" = "box 1" ] || { echo "FAIL: early box answer '$line'"; exit 1; }
echo "ok: early box answered"
IFS= read -r -t 10 line <&"${EARLY[0]}" && [ "$line" = "ready" ] || { echo "FAIL: after the early box '$line'"; exit 1; }
echo quit >&"${EARLY[1]}"
wait "$early_pid" || { echo "FAIL: early-box run ended with $?"; exit 1; }

coproc APP { exec "$program" 2>"$stderr_file"; }
app_pid=$APP_PID
trap 'kill "$app_pid" "$wm_pid" 2>/dev/null || true' EXIT

fail() {
    echo "FAIL: $*"
    xdotool getwindowgeometry "$wid" 2>/dev/null || true
    kill -0 "$wm_pid" 2>/dev/null || echo "the window manager has gone: $(cat "$work/openbox.log")"
    cat "$stderr_file" || true
    exit 1
}
send() { echo "$1" >&"${APP[1]}"; }
# The program's next report must be exactly this line.
expect() {
    local line=""
    IFS= read -r -t 10 line <&"${APP[0]}" || fail "expected '$1', got nothing"
    [ "$line" = "$1" ] || fail "expected '$1', got '$line'"
    echo "ok: $line"
}

wid=""
expect ready
wid=$(xdotool search --sync --name '^novari e2e$' | head -1)
[ -n "$wid" ] || fail "no window"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
bar=20

geometry_is() { [ "$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ {print $2}')" = "$1" ]; }
# The window lies wholly on the screen.
on_screen() {
    local info
    info=$(xdotool getwindowgeometry --shell "$wid") || return 1
    eval "$info"
    [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1600 ] && [ $((Y + HEIGHT)) -le 1280 ]
}
# Waits for the client size and brings the window to the top-left corner.
settle() {
    poll "window never became $1" geometry_is "$1"
    xdotool windowmove --sync "$wid" 0 0 2>/dev/null || true
    poll "window not on the screen" on_screen
}
click_window() { xdotool mousemove --sync --window "$wid" "$1" "$2" click 1; }

# A click at a window position arrives at the picture position, in each size.
sizes=("640 400" "960 600" "1280 800")
for n in 0 1 2; do
    read -r w h <<<"${sizes[$n]}"
    send "size $n"
    expect "size $w $h"
    settle "${w}x$((h + bar))"
    for point in "100 50" "600 390" "0 0"; do
        read -r px py <<<"$point"
        click_window $((px * w / 640)) $((py * h / 400 + bar))
        expect "click $px $py"
    done
    if [ "$n" = 1 ]; then
        # 1.5 times: the yellow square at picture (304..319, 192..207).
        poll "picture not painted" pixel_is 465 $((bar + 298)) FFFF00
        pixel_is 450 $((bar + 298)) FF0000 || fail "red left of the square"
        pixel_is 900 $((bar + 100)) 00FF00 || fail "green quadrant"
        pixel_is 100 $((bar + 500)) 0000FF || fail "blue quadrant"
        pixel_is 900 $((bar + 500)) FFFFFF || fail "white quadrant"
        cp "$work/e2e_poll.png" "$shot"
    fi
done

# A menu command chosen with the mouse.
send "size 0"
expect "size 640 400"
settle "640x420"
click_window 15 10
poll "the File menu did not open" pixel_is_not 30 34 FF0000
click_window 30 34
expect "command 201"
poll "the File menu did not close" pixel_is 30 34 FF0000

# The same menu from the keyboard: Alt+F, then S for Second.
xdotool key --window "$wid" alt+f
poll "Alt+F did not open the menu" pixel_is_not 30 34 FF0000
xdotool key --window "$wid" s
expect "command 202"

# Typed ahead: the letter may come in the same event batch as Alt+F.
xdotool key --window "$wid" --delay 0 alt+f s
expect "command 202"

# Alt alone opens the first menu on its first item; Down to the second,
# Enter chooses it.
xdotool key --window "$wid" alt
poll "Alt did not open the menu" pixel_is_not 30 34 FF0000
xdotool key --window "$wid" Down Return
expect "command 202"

# Right and Left in an open menu go on to the neighbouring menu, round the
# strip; Right on a submenu's item opens the submenu instead.
for keys in "Right 301" "Left 301" "Right:Left 201" "Down:Down:Right 211"; do
    read -r path command <<<"$keys"
    xdotool key --window "$wid" alt
    poll "Alt did not open the menu" pixel_is_not 30 34 FF0000
    for key in ${path//:/ }; do xdotool key --window "$wid" "$key"; sleep 0.1; done
    xdotool key --window "$wid" Return
    expect "command $command"
done

# A box, answered with Escape (Cancel), then with Enter (OK).
for answer in "Escape 0" "Return 1"; do
    read -r key result <<<"$answer"
    send "box"
    expect "box open"
    poll "the box did not show" pixel_is_not 312 $((bar + 200)) FFFF00
    xdotool key --window "$wid" "$key"
    expect "box $result"
done

pad_is() {
    send "pad"
    local line=""
    IFS= read -r -t 10 line <&"${APP[0]}" || fail "no answer to pad"
    [ "$line" = "pad $1" ]
}
# A key held as the box opens and released while it is up is not left held:
# Z (cancel) here, as the box ignores it and its repeats.
xdotool keydown --window "$wid" z
poll "Z is not held" pad_is 1
send "box"
expect "box open"
poll "the box did not show" pixel_is_not 312 $((bar + 200)) FFFF00
xdotool keyup --window "$wid" z
xdotool key --window "$wid" Return
expect "box 1"
pad_is 0 || fail "Z stayed held after the box"
echo "ok: no key left held by the box"

# Shift+Tab is a back tab even when Shift is let go before the Tab is handled.
xdotool keydown --window "$wid" --delay 0 shift+Tab keyup --window "$wid" --delay 0 shift
poll "Shift+Tab is not a back tab" pad_is 128
xdotool keyup --window "$wid" Tab
poll "Tab stayed held" pad_is 0
echo "ok: Shift+Tab"

# Full screen: a 640 x 480 logical screen scaled by 2.5 to 1600 x 1200 on the
# 1600 x 1280 screen, 40 rows of letterbox above and below, and the picture
# at logical rows 40..439.
screen_x() { echo $(($1 * 5 / 2)); }
screen_y() { echo $((40 + ($1 + 40) * 5 / 2)); }
send "full"
expect "full 1"
poll "no full screen" geometry_is "1600x1280"
for point in "100 50" "638 398" "320 0"; do
    read -r px py <<<"$point"
    xdotool mousemove --sync "$(screen_x "$px")" "$(screen_y "$py")" click 1
    expect "click $px $py"
done
poll "full-screen picture" pixel_is 250 "$(screen_y 50)" FF0000
pixel_is 1250 "$(screen_y 386)" FFFFFF || fail "the white quadrant in full screen"
pixel_is 250 $((40 + 30 * 5 / 2)) 000000 || fail "the top band is not black"
pixel_is 250 $((40 + 450 * 5 / 2)) 000000 || fail "the bottom band is not black"
pixel_is 250 20 000000 || fail "the letterbox is not black"
# The pointer at the top slides the strip in over the band, a menu command
# works there, and the pointer back on the picture slides it out.
strip_y=$((40 + 10 * 5 / 2))
xdotool mousemove --sync 250 "$strip_y"
poll "the strip did not slide in" pixel_is 250 "$strip_y" F0F0F0
# The picture stays at logical rows 40..439: red ends at its row 199.
pixel_is 250 "$(screen_y 198)" FF0000 || fail "the picture moved (row 198)"
pixel_is 250 "$(screen_y 201)" 0000FF || fail "the picture moved (row 201)"
xdotool mousemove --sync "$(screen_x 15)" "$strip_y" click 1
poll "the File menu did not open in full screen" pixel_is_not "$(screen_x 30)" $((40 + 34 * 5 / 2)) FF0000
xdotool mousemove --sync "$(screen_x 30)" $((40 + 34 * 5 / 2)) click 1
expect "command 201"
xdotool mousemove --sync 250 "$(screen_y 100)"
poll "the strip did not slide out" pixel_is 250 "$strip_y" 000000
# From the keyboard: Alt slides it in with the first item under the keys'
# focus (Enter chooses it), Right goes on to the next menu with the strip
# still shown, and choosing slides it out.
xdotool key alt
poll "Alt did not slide the strip in" pixel_is 250 "$strip_y" F0F0F0
xdotool key Return
expect "command 201"
poll "the strip did not slide out after the command" pixel_is 250 "$strip_y" 000000
xdotool key alt
poll "Alt did not slide the strip in" pixel_is 250 "$strip_y" F0F0F0
xdotool key Right
sleep 0.2
pixel_is 250 "$strip_y" F0F0F0 || fail "Right took the strip away"
xdotool key Return
expect "command 301"
poll "the strip did not slide out after the command" pixel_is 250 "$strip_y" 000000

send "window"
expect "window"
poll "back to a window" geometry_is "640x420"

send "quit"
wait "$app_pid" || fail "the program ended with status $?"
kill "$wm_pid" 2>/dev/null || true
trap - EXIT
echo "passed; screenshot in $shot"
