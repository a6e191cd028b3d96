#!/usr/bin/env bash
# Runs e2e_pad on a real SDL window under Xvfb: a virtual game controller
# plugged in while the program runs, its A, B, Start, d-pad and stick seen
# as the keys they stand for (Enter, Esc, the arrows), a key that B and
# Start both hold going up with the last, and A let go when the pad goes.
#
# usage: run_pad_e2e.sh PROGRAM WORK_DIR   (exit 77: skipped)
set -euo pipefail
program=$1
work=$2
source "$(dirname "$0")/e2e_common.sh"

e2e_require_tools Xvfb xdotool openbox xprop
if [ -z "${NOVARI_E2E_INSIDE:-}" ]; then
    e2e_run_in_xvfb 1280x1024x24 "$0" "$@"
fi

e2e_start_session "$work"
export NOVARI_PREFIX="$work/prefix"
cd "$work"
status=0
timeout 60 "$program" >"$work/out" 2>"$work/log" || status=$?
fail() {
    echo "FAIL: $*"
    cat "$work/out"
    tail -n 20 "$work/log"
    exit 1
}
[ "$status" = 0 ] || fail "the program ended with $status"
grep -q "^pad: plugged in: " "$work/log" || fail "the pad plugged in was not taken"
# Enter 13, Esc 27, Left 37, Down 40; pad bits: decide 2, cancel 1, left 8, down 16.
expected="ready
down 13
pad 2
up 13
pad 0
down 40
pad 16
up 40
pad 0
down 27
pad 1
pad 1
pad 1
up 27
pad 0
down 37
pad 8
up 37
pad 0
down 13
pad 2
up 13
pad 0
done"
[ "$(cat "$work/out")" = "$expected" ] || fail "the keys were not as expected"
grep -q "^pad: unplugged" "$work/log" || fail "the pad pulled out was not seen"
echo "ok: e2e pad"
