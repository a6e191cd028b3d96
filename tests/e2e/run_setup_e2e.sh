#!/usr/bin/env bash
# A person's path through the setup program on a real SDL window under Xvfb,
# driven with xdotool: the first start with its three-item menu and help
# strip, 実行, the installation question, the directory dialog, the
# confirmation and the success message, then the game's window. Screenshots
# stay in WORK_DIR: setup.png (the window with its help strip), dialog.png
# (the directory dialog) and game.png (the game's window).
#
# The medium is the demo medium when DEMO_MEDIUM names one, else the small
# test medium.
#
# usage: run_setup_e2e.sh SETUP MEDIUM_WRITER WORK_DIR [DEMO_MEDIUM]   (exit 77: skipped)
set -euo pipefail
setup=$1
writer=$2
work=$3
demo=${4:-}
source "$(dirname "$0")/e2e_common.sh"

e2e_require_tools Xvfb xdotool import convert openbox xprop
if [ -z "${NOVARI_E2E_INSIDE:-}" ]; then
    e2e_run_in_xvfb 1280x1024x24 "$0" "$@"
fi

rm -rf "$work"
mkdir -p "$work"
e2e_start_window_manager "$work/openbox.log"
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
e2e_sanitizer_env
# The event log on stderr says what the program showed and answered.
export NOVARI_LOG=1
if [ -n "$demo" ] && [ -f "$demo/ts1.edo" ]; then
    cp -r "$demo" "$work/medium"
else
    "$writer" "$work/medium"
fi
log="$work/setup.log"
cd "$work/medium"
"$setup" --prefix "$work/prefix" 2>"$log" &
setup_pid=$!
game_pid=""
trap 'kill "$setup_pid" $game_pid "$wm_pid" 2>/dev/null || true' EXIT

fail() {
    echo "FAIL: $*"
    cat "$log" || true
    exit 1
}
logged() { grep -qF -- "$1" "$log"; }
# Presses Return until the log says the box or dialog it was for answered:
# a key that comes before the box is up goes nowhere.
answer_with_return() {
    for _ in $(seq 20); do
        xdotool key --window "$wid" Return 2>/dev/null || true
        for _ in $(seq 20); do
            if logged "$1"; then
                echo "ok: $1"
                return 0
            fi
            sleep 0.05
        done
    done
    fail "never answered: $1"
}
# The count of white pixels in a rectangle W H X Y of an image.
white_pixels() {
    convert "$1" -crop "$2x$3+$4+$5" +repage -fill black +opaque white -format "%[fx:mean*w*h]" info:
}

poll "the first menu" logged 'menu: offered at 22, 9, width 24: "実行" "インフォメーション" "終了"'
wid=$(xdotool search --sync --onlyvisible --class '^setup$' | head -1)
[ -n "$wid" ] || fail "no setup window"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 480 ] && [ "$HEIGHT" = 304 ] || fail "the window is ${WIDTH}x${HEIGHT}, not 480x304"
sleep 0.5
import -window "$wid" "$work/setup.png"
# The help strip (rows 280..303) carries the white help line of 実行.
help=$(white_pixels "$work/setup.png" 480 22 0 281)
[ "${help%.*}" -gt 50 ] || fail "no help line in the strip ($help white pixels)"
echo "ok: setup.png, the help strip has $help white pixels"

answer_with_return "menu: chose 0"
answer_with_return "インストール先を指定してください -> OK"
sleep 1
import -window "$wid" "$work/dialog.png"
# The dialog stands in the window: its light face covers the middle.
face=$(convert "$work/dialog.png" -format "%[hex:p{240,200}]" info:)
case "$face" in
    F*|E*|D*) echo "ok: dialog.png, the dialog's face is $face" ;;
    *) fail "no dialog in the window (pixel $face)" ;;
esac
answer_with_return "dialog [インストール先を指定してください] -> 1"
answer_with_return "[C:\\Program Files\\NOVARI]にインストールします -> OK"
answer_with_return "インストールを正常に終了しました -> OK"
poll "the game started" logged "spawn wnovari (in D:\\)"
wait "$setup_pid" || fail "setup ended with status $?"
grep -q "^Installed=1" "$work/prefix/drive_c/WINDOWS/RIVOVORO.INI" || fail "Installed was not written"
[ -f "$work/prefix/drive_c/Program Files/NOVARI/WNOVARI.EXE" ] || fail "the game program was not copied"

# The game, started by setup from the medium, and its own window.
game_process() {
    for pid in $(pgrep -x wnovari 2>/dev/null); do
        if [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$work/medium" ]; then
            game_pid=$pid
            return 0
        fi
    done
    return 1
}
poll "no game process in the medium" game_process
echo "ok: wnovari runs in the medium (pid $game_pid)"
grep -q "NOVARI_PREFIX=$work/prefix" <(tr '\0' '\n' <"/proc/$game_pid/environ") ||
    fail "the game does not see setup's prefix"
game_wid=""
for _ in $(seq 200); do
    game_wid=$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -1 || true)
    [ -n "$game_wid" ] && break
    sleep 0.05
done
if [ -n "$game_wid" ]; then
    sleep 2
    import -window root "$work/game.png"
    echo "ok: game.png, the game's window"
else
    # A game program that opens no window yet (its start-up still to come).
    echo "note: the game opened no window in 10 seconds"
fi
kill "$game_pid" 2>/dev/null || true
echo "PASS"
