#!/usr/bin/env bash
# Peak resident memory and the longest audio callback of the synthesiser,
# with the whole soundfont resident and with only the tunes' instruments,
# for the tunes given (default: the demo's music, else three of the test
# tunes written here). Run on the release build:
#
#   cmake --preset release && cmake --build --preset release
#   bench/music_memory.sh [TUNE.mid...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$root/build/release/bench/music_memory
[ -x "$program" ] || { echo "music_memory: build the release preset first" >&2; exit 1; }
tunes=("$@")
if [ ${#tunes[@]} -eq 0 ]; then
    mapfile -t tunes < <(find "$root/build/release/demo" -iname 'music0*.mid' 2>/dev/null | sort | head -3)
fi
[ ${#tunes[@]} -gt 0 ] || { echo "music_memory: name the tunes (no demo music is built)" >&2; exit 1; }
for mode in whole subset; do
    "$program" "$mode" "${tunes[@]}"
done
