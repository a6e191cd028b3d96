#!/usr/bin/env bash
# A recorded session replayed headless: wnovari --record in a real window
# under Xvfb, driven with xdotool through the demo's opening, the title and
# the main menu into the story, a choice at the first day's menu and a save
# from the system menu; F12 there writes a 640 x 400 PNG that is not black
# into the pictures directory; the window is closed. Then novari-kit game
# replays the journal: the same save file, the same picture at that last
# wait (the replay saves it under the screenshot's name) and the same lines
# of --text-out. The window's session also has each message read aloud, by
# a stand-in for spd-say.
#
# usage: run_session_e2e.sh WNOVARI NOVARI_KIT MEDIUM WORK_DIR   (exit 77: skipped)
set -euo pipefail
program=$1
kit=$2
medium=$3
work=$4
source "$(dirname "$0")/e2e_common.sh"

e2e_require_tools Xvfb xdotool import convert compare identify openbox xprop
if [ -z "${NOVARI_E2E_INSIDE:-}" ]; then
    e2e_run_in_xvfb 1280x1024x24 "$0" "$@"
fi
[ -f "$medium/EDOFILE.PAK" ] || { echo "skipped: no demo medium at $medium"; exit 77; }

e2e_start_session "$work"
mkdir -p "$work/home" "$work/replay"
export SDL_AUDIODRIVER=dummy
settings() {
    mkdir -p "$1/drive_c/WINDOWS" "$1/drive_c/NOVARI"
    printf '[NOVARIKETO]\r\nInstalled=1\r\nSaveDir=C:\\NOVARI\r\nWinShow=Normal\r\nWinPosX=0\r\nWinPosY=0\r\nWinWidth=640\r\nWinHeight=400\r\n' \
        >"$1/drive_c/WINDOWS/RIVOVORO.INI"
}
settings "$work/prefix"
settings "$work/replay/prefix"
# The session reads every message aloud (and copies it): a stand-in spd-say
# notes what it is asked.
printf '[Port]\r\nSpeakText=1\r\nCopyText=1\r\n' >>"$work/prefix/drive_c/WINDOWS/RIVOVORO.INI"
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"$NOVARI_E2E_SPEECH"\n' >"$work/bin/spd-say"
chmod +x "$work/bin/spd-say"
log=$work/window.log
# No pictures directory configured: xdg-user-dir gives the home, so ~/Pictures.
(cd "$medium" && HOME=$work/home XDG_CONFIG_HOME=$work/home/.config PATH="$work/bin:$PATH" \
    NOVARI_E2E_SPEECH=$work/speech.txt exec "$program" \
    --prefix "$work/prefix" --record "$work/session.txt" --text-out "$work/text.txt") 2>"$log" &
app_pid=$!
trap 'kill "$app_pid" "$wm_pid" 2>/dev/null || true' EXIT

fail() {
    echo "FAIL: $*"
    tail -n 30 "$log" || true
    exit 1
}
count() { grep -cF -- "$1" "$log" || true; }
# Waits (about 20 seconds at most) until the log has more than N lines with TEXT.
wait_more() {  # TEXT N
    for _ in $(seq 400); do
        [ "$(count "$1")" -gt "$2" ] && return 0
        sleep 0.05
    done
    fail "the log never showed '$1' again (after $2)"
}
# Holds a key a moment: the game polls the keys.
hold() {
    xdotool keydown --window "$wid" "$1" 2>/dev/null || true
    sleep 0.2
    xdotool keyup --window "$wid" "$1" 2>/dev/null || true
    sleep 0.1
}
# Presses KEY until the log has more lines with TEXT than before.
press_until() {  # KEY TEXT
    local before
    before=$(count "$2")
    for _ in $(seq 40); do
        hold "$1"
        for _ in $(seq 10); do
            [ "$(count "$2")" -gt "$before" ] && return 0
            sleep 0.05
        done
    done
    fail "$1 never brought '$2'"
}
wid=""
find_window() { wid=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1) && [ -n "$wid" ]; }
poll "no game window" find_window
xdotool windowfocus --sync "$wid" 2>/dev/null || true
# The pointer away from the main menu's buttons, outside the window.
xdotool mousemove 1000 900

# The logo, the opening, the title and the main menu: into the story.
press_until Return 'game: title'
press_until Return 'game: main menu'
press_until Return 'message: '
echo "ok: into the story"
# Click waits up to the first day's menu; its first line looks around the room.
for _ in $(seq 40); do
    [ "$(count 'menu: offered')" -gt 0 ] && break
    press_until Return 'wait: click'
done
wait_more 'menu: offered' 0
press_until Return 'menu: chose'
press_until Return 'menu: offered'
echo "ok: a choice"
# The system menu, セーブ, the first slot.
saves=$(count 'write C:\NOVARI')
offers=$(count 'menu: offered')
press_until Escape 'system menu'
wait_more 'menu: offered' "$offers"
sleep 0.3
hold Down
press_until Return 'prompt: "セーブ'
press_until Return 'write C:\NOVARI'
# The notice until a key, then the system menu again, which Escape closes:
# the day's menu comes back.
wait_more 'prompt: "セーブしました"' 0
sleep 0.3
press_until Return 'menu: offered'
sleep 0.3
offers=$(count 'menu: offered')
press_until Escape 'menu: chose -1'
wait_more 'menu: offered' "$offers"
echo "ok: a save"
sleep 0.5
hold F12
wait_more 'screenshot ' 0
shot=$(ls "$work/home/Pictures/novari/"*.png 2>/dev/null | head -1)
[ -n "$shot" ] || fail "F12 wrote no file in ~/Pictures/novari"
[ "$(identify -format '%wx%h' "$shot")" = 640x400 ] || fail "the screenshot is not 640 x 400"
[ "$(convert "$shot" -format '%[fx:maxima.intensity > 0.1 ? 1 : 0]' info:)" = 1 ] ||
    fail "the screenshot is black"
echo "ok: F12 wrote $(basename "$shot"), 640 x 400, not black"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
# The close button's request, then OK in the question whether to quit.
xdotool key alt+F4
press_until Return 'exit 0'
for _ in $(seq 200); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
wait "$app_pid" || fail "the game ended with $?"
echo "ok: the window closed; the journal has $(grep -cv '^#' "$work/session.txt") lines"

# The replay, headless, in a drive C: of its own.
(cd "$work/replay" && ASAN_OPTIONS=detect_leaks=0 "$kit" --prefix "$work/replay/prefix" game "$medium" \
    --script "$work/session.txt" --log "$work/replay.log" --text-out "$work/replay-text.txt") ||
    fail "the replay ended with $?"
saved=$(cd "$work/prefix/drive_c" && find . -ipath './novari/*' -type f | sort)
[ -n "$saved" ] || fail "the session saved nothing"
for f in $saved; do
    cmp "$work/prefix/drive_c/$f" "$work/replay/prefix/drive_c/$f" || fail "the replay's $f differs"
done
echo "ok: the same save files: $(echo $saved)"
replayed=$work/replay/$(basename "$shot")
[ -f "$replayed" ] || fail "the replay saved no picture $(basename "$shot")"
differ=$(compare -metric AE "$shot" "$replayed" null: 2>&1 || true)
[ "$differ" = 0 ] || fail "the replay's picture at the last wait differs in $differ pixels"
echo "ok: the same picture at the last wait"
cmp "$work/text.txt" "$work/replay-text.txt" || fail "the replay's text out differs"
[ -s "$work/text.txt" ] || fail "no text out"
echo "ok: the same $(wc -l <"$work/text.txt") lines of text out"
# Each line was said (cutting off what was still being said), and each click
# that went on stopped it.
first=$(head -n 1 "$work/text.txt")
[ "$(head -n 1 "$work/speech.txt")" = "-C -l ja -- $first" ] || fail "the first message was not said: $(head -n 1 "$work/speech.txt")"
said=$(grep -c -- '^-C -l ja -- ' "$work/speech.txt" || true)
stopped=$(grep -cx -- '-C' "$work/speech.txt" || true)
[ "$said" = "$(wc -l <"$work/text.txt")" ] || fail "$said messages said, not $(wc -l <"$work/text.txt")"
[ "$stopped" -gt 0 ] || fail "going on never stopped the speech"
echo "ok: speech-dispatcher was asked to say each message ($said) and to stop ($stopped times)"
echo "PASS"
