#!/bin/sh
# Runs the idle probe under Xvfb: a window waiting for input for N seconds
# (default 10), reporting processor time over wall time.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -eu
build=${1:-build/release}
seconds=${2:-10}
SDL_FRAMEBUFFER_ACCELERATION=0 exec xvfb-run -a -s '-screen 0 1280x1024x24' \
    "$build/bench/idle_cpu" "$seconds"
