#!/usr/bin/env bash
# Drives e2e_saves (the demo story) on a real SDL window under Xvfb with
# xdotool: a right click in the first click wait opens the system menu,
# セーブ and the first slot save the game, the notice says so, and the saved
# file lies in drive C: of the prefix. That save comes before the story's
# first autosave point, so it has no scenario to resume and ロード refuses it
# ("データが不正です"); the autosave that novari-kit hgo run made beforehand
# loads, and the story goes on after that point. Screenshots stay in
# WORK_DIR (system_menu.png, save_slots.png, saved.png, load_slots.png,
# loaded.png).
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
# The autosave of the story's first autosave point, played headless.
printf 'until write C:\\datalast.sav\nend\n' >"$work/to_autosave.txt"
"$kit" hgo run @b:start --data "$medium" --script "$work/to_autosave.txt" >"$work/hgo_run.log" 2>&1 ||
    { cat "$work/hgo_run.log"; echo "FAIL: hgo run made no autosave"; exit 1; }
[ "$(stat -c %s "$work/prefix/drive_c/datalast.sav" 2>/dev/null)" = 3142 ] || { echo "FAIL: no datalast.sav"; exit 1; }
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
# The system menu again, at ロード: the first slot is refused.
key Return
wait_log "prompt: \"ロードするデータ番号を選択してください\"" 1
key Return
wait_log "prompt: \"データが不正です\"" 1
key space
# ロード again, up to the autosave line, which loads.
key Return
wait_log "prompt: \"ロードするデータ番号を選択してください\"" 2
shot load_slots.png
key Up
key Return
wait_log "prompt: \"ロードしました\"" 1
key space
wait_log "scenario: load \"@b:start.hgo\"" 2
wait_log "picture: show \"@a:room\"" 1
wait_log "wait: click" 2
shot loaded.png
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
trap 'kill "$wm_pid" 2>/dev/null || true' EXIT
echo "ok: e2e saves"
