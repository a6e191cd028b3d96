#!/usr/bin/env bash
# Plays tunes through the music module on the SDL backend under Xvfb, once
# with sound (SDL's disk audio driver writes what would be heard) and once
# with no audio device at all: both keep the tunes' timing, loop the looping
# tune and close the opening tune at its end. Then novari-kit midi play in
# real time: once to the end, and looping (its window showing the tune)
# until Esc.
#
# usage: run_music_e2e.sh PROGRAM NOVARI_KIT WORK_DIR   (exit 77: skipped)
set -euo pipefail
program=$1
kit=$2
work=$3
source "$(dirname "$0")/e2e_common.sh"

e2e_require_tools Xvfb xdotool
if [ -z "${NOVARI_E2E_INSIDE:-}" ]; then
    e2e_run_in_xvfb 1280x1024x24 "$0" "$@"
fi

e2e_sanitizer_env
export NOVARI_PREFIX="$work/e2e_prefix"
medium="$work/music_medium"
mkdir -p "$medium"

fail() {
    echo "FAIL: $*"
    exit 1
}

# The report's end lines must come at about 1000 and 2000 ms, then the rest.
check_report() {
    local report=$1 what=$2
    mapfile -t lines <"$report"
    [ "${#lines[@]}" -eq 5 ] || fail "$what: report is: ${lines[*]}"
    local i expected
    for i in 0 1; do
        read -r word device ms <<<"${lines[$i]}"
        expected=$(((i + 1) * 1000))
        [ "$word $device" = "end 1" ] || fail "$what: line $i is '${lines[$i]}'"
        [ "$ms" -ge $((expected - 50)) ] && [ "$ms" -le $((expected + 600)) ] ||
            fail "$what: end $((i + 1)) came at $ms ms, not about $expected"
        echo "ok: $what: end $((i + 1)) at $ms ms"
    done
    [ "${lines[2]}" = "stopped" ] || fail "$what: '${lines[2]}' instead of 'stopped'"
    read -r word device ms <<<"${lines[3]}"
    [ "$word $device" = "end 2" ] && [ "$ms" -ge 450 ] && [ "$ms" -le 900 ] ||
        fail "$what: the opening tune's end is '${lines[3]}'"
    [ "${lines[4]}" = "once closed" ] || fail "$what: '${lines[4]}' instead of 'once closed'"
    echo "ok: $what: stopped, opening tune played once and closed"
}

# With sound.
raw="$work/e2e_music.raw"
rm -f "$raw"
(cd "$medium" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" "$program" >"$work/with_sound.txt" \
    2>"$work/with_sound.stderr") || fail "with sound: exit $? ($(cat "$work/with_sound.stderr"))"
check_report "$work/with_sound.txt" "with sound"
[ -s "$raw" ] || fail "no audio was written"
[ "$(tr -d '\0' <"$raw" | head -c 1 | wc -c)" -eq 1 ] || fail "the audio is silent"
echo "ok: with sound: $(($(stat -c %s "$raw") / 176400)) s of audio, not silent"

# Without an audio device.
(cd "$medium" && SDL_AUDIODRIVER=none-such "$program" >"$work/silent.txt" \
    2>"$work/silent.stderr") || fail "silent: exit $? ($(cat "$work/silent.stderr"))"
check_report "$work/silent.txt" "silent"

# novari-kit midi play: the tune to its end, then a looping one until Esc.
tune="$medium/music00.mid"
"$kit" midi play "$tune" >"$work/kit_once.txt" 2>&1 || fail "midi play: exit $? ($(cat "$work/kit_once.txt"))"
grep -q '^end of play 1$' "$work/kit_once.txt" || fail "midi play: $(cat "$work/kit_once.txt")"
echo "ok: midi play: played to the end"

"$kit" midi play "$tune" --loop >"$work/kit_loop.txt" 2>&1 &
kit_pid=$!
trap 'kill "$kit_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    grep -q '^end of play 2$' "$work/kit_loop.txt" && break
    sleep 0.05
done
grep -q '^end of play 2$' "$work/kit_loop.txt" || fail "midi play --loop: $(cat "$work/kit_loop.txt")"
wid=$(xdotool search --sync --name '^midi play' | head -1)
# The window shows the tune's name and its clock in white on black.
import -window "$wid" "$work/kit_loop.png"
[ "$(convert "$work/kit_loop.png" -fill black +opaque '#FFFFFF' -format '%[fx:mean>0.001]' info:)" = 1 ] ||
    fail "midi play: the window shows no text"
echo "ok: midi play: the window shows the tune's name and clock"
xdotool windowfocus --sync "$wid" key Escape 2>/dev/null || xdotool key --window "$wid" Escape
wait "$kit_pid" || fail "midi play --loop: exit $? after Esc"
trap - EXIT
echo "ok: midi play --loop: looped, Esc ended it"
