#!/usr/bin/env bash
# Drives e2e_saves (the demo story) on a real SDL window under Xvfb with
# xdotool: a right click in the first click wait opens the system menu,
# セーブ and the first slot save the game, the notice says so, and the saved
# file lies in drive C: of the prefix. The prologue has an autosave point
# before its first words, so that early save names the prologue: ロード of
# the first slot loads it, and the story starts again on a black screen with
# its first words. Screenshots stay in WORK_DIR (behind.png, system_menu.png,
# save_slots.png, saved.png, load_slots.png, loaded.png).
#
# usage: run_saves_e2e.sh PROGRAM WORK_DIR MEDIUM NOVARI_KIT   (exit 77: skipped)
set -euo pipefail
program=$1
work=$2
medium=$3
kit=$4
source "$(dirname "$0")/e2e_common.sh"

e2e_require_tools Xvfb xdotool import openbox xprop
if [ -z "${NOVARI_E2E_INSIDE:-}" ]; then
    e2e_run_in_xvfb 1280x1024x24 "$0" "$@"
fi

e2e_start_session "$work"
export NOVARI_PREFIX="$work/prefix"
log="$work/e2e_saves.log"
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
# Held for a moment: the menus and waits poll the keys.
key() {
    xdotool keydown --window "$wid" "$1"
    sleep 0.2
    xdotool keyup --window "$wid" "$1"
    sleep 0.2
}

e2e_wait_window 'novari saves e2e'

wait_log "wait: click" 1
# Held for a moment: the wait polls the buttons.
xdotool mousemove --sync --window "$wid" 320 200
xdotool mousedown --window "$wid" 3
sleep 0.2
xdotool mouseup --window "$wid" 3
# The cancel first shows the picture behind a framed window until an input.
sleep 0.5
shot behind.png
key space
wait_log "system menu" 1
shot system_menu.png
key Down
sleep 0.2
key Return
wait_log "prompt: \"セーブするデータ番号を選択してください\"" 1
shot save_slots.png
key Return
wait_log "prompt: \"セーブしました\"" 1
shot saved.png
key space
sleep 0.3
[ "$(stat -c %s "$work/prefix/drive_c/data1.sav" 2>/dev/null)" = 3142 ] || fail "no saved game in drive C:"
echo "ok: data1.sav"
[ "$("$kit" sav dump "$work/prefix/drive_c/data1.sav" | grep -c '^scenario=@b:start.hgo$')" = 1 ] ||
    fail "the save names no scenario: $("$kit" sav dump "$work/prefix/drive_c/data1.sav" | grep scenario)"
# The system menu again, at ロード: the first slot loads.
key Return
wait_log "prompt: \"ロードするデータ番号を選択してください\"" 1
shot load_slots.png
key Return
wait_log "prompt: \"ロードしました\"" 1
[ "$(grep -cF 'データが不正です' "$log" || true)" = 0 ] || fail "the early save was refused"
key space
# Back in the prologue: the black screen of the set-up over the frame the
# game resumes on, the first words in the window.
wait_log "scenario: load \"@b:start.hgo\"" 2
wait_log "picture: black screen" 2
wait_log "wait: click" 2
shot loaded.png
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
trap 'kill "$wm_pid" 2>/dev/null || true' EXIT
echo "ok: e2e saves"
