#!/bin/sh
# Start to first frame on the screen: wnovari and novari-kit view beside an
# SDL program that only opens a window and presents one frame, each started
# REPEAT times (default 15) under a private Xvfb with openbox; prints the
# median, mean and spread of each. CPU pins the programs to one processor
# (taskset), which keeps the figures steadier on a shared machine.
# Usage: bench/start-up.sh [BUILD_DIR] [REPEAT] [CPU] [BENCHMARK FLAGS...]
set -eu
build=${1:-build/release}
repeat=${2:-15}
cpu=${3:-}
[ $# -gt 3 ] && shift 3 || shift $#
for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || { echo "start-up.sh: $tool is missing" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
# Xvfb picks a free display itself and writes its number.
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
tries=0
while [ ! -s "$work/display" ]; do
    tries=$((tries + 1))
    [ "$tries" -gt 100 ] && { echo "start-up.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 0.5
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
pin=
[ -n "$cpu" ] && pin="taskset -c $cpu"
# shellcheck disable=SC2086 # pin is a command or nothing
$pin "$build/bench/game_start_bench" --benchmark_repetitions="$repeat" \
    --benchmark_display_aggregates_only=true "$@"
