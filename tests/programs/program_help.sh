#!/usr/bin/env bash
# PROGRAM --help and -h without a display (wnovari, setup): the usage and the
# keys on standard output, nothing on standard error, exit 0, and no prefix
# made.
#
# usage: program_help.sh PROGRAM WORK_DIR
set -euo pipefail
program=$1
work=$2
name=$(basename "$program")
rm -rf "$work" && mkdir -p "$work"
for word in --help -h; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY NOVARI_PREFIX="$work/prefix" \
        "$program" --medium "$work" "$word" >"$work/out" 2>"$work/err" || status=$?
    [ "$status" = 0 ] || { echo "FAIL: $word exits $status"; cat "$work/err"; exit 1; }
    head -1 "$work/out" | grep -q "^usage: $name " || { echo "FAIL: $word: no usage"; cat "$work/out"; exit 1; }
    grep -q 'Keys:' "$work/out" || { echo "FAIL: $word: no keys"; exit 1; }
    [ ! -s "$work/err" ] || { echo "FAIL: $word writes to stderr"; cat "$work/err"; exit 1; }
    [ ! -e "$work/prefix" ] || { echo "FAIL: $word made the prefix"; exit 1; }
    echo "ok: $name $word"
done
