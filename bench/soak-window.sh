#!/usr/bin/env bash
# Soak of the real game in a window: the demo game under Xvfb for MINUTES
# (default 30) with nobody at the keys, so the attract sequence (logo,
# opening with its music, title) loops. Its resident memory is sampled every
# 30 seconds and its processor share over each interval printed; at the end
# a summary: first and last sample, the largest, the mean processor share
# of a core, and how much sound was played. With no SDL_AUDIODRIVER given
# the sound goes to SDL's disk driver, which plays at the pace of a real
# device, through a pipe that only counts it. Run on the release build:
#
#   cmake --preset release && cmake --build --preset release
#   bench/soak-window.sh [MINUTES] [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-30}
build=${2:-$root/build/release}
program=$build/wnovari
medium=$build/demo/medium
[ -x "$program" ] && [ -f "$medium/bank00.itw" ] || {
  echo "soak-window: no $program or demo medium: build the release preset first" >&2
  exit 2
}
if [ -z "${NOVARI_SOAK_INSIDE:-}" ]; then
  export NOVARI_SOAK_INSIDE=1
  exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi
work=$(mktemp -d)
ini=$work/prefix/drive_c/WINDOWS/RIVOVORO.INI
mkdir -p "$(dirname "$ini")"
printf '[NOVARIKETO]\r\nInstalled=1\r\nWinShow=Normal\r\nWinPosX=0\r\nWinPosY=0\r\nWinWidth=640\r\nWinHeight=400\r\n' >"$ini"
export SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
counter=""
if [ -z "${SDL_AUDIODRIVER:-}" ]; then
  mkfifo "$work/audio"
  (tee >(wc -c >"$work/audio_bytes") <"$work/audio" | tr -d '\0' | wc -c >"$work/audible") &
  counter=$!
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio
fi
"$program" --medium "$medium" --prefix "$work/prefix" >"$work/stdout" 2>"$work/stderr" &
pid=$!
# The game does not always end on SIGTERM: a moment to end, then
# SIGKILL.
stop_game() {
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
trap 'stop_game; rm -rf "$work"' EXIT

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status"; }
interval=30
samples=$(( minutes * 60 / interval ))
printf '%8s  %10s  %9s\n' seconds "RSS KiB" "CPU %"
first=0 last=0 max=0 total_cpu=0
start=$(date +%s.%N)
ticks=$(cpu_ticks)
for ((i = 1; i <= samples; ++i)); do
  sleep "$interval"
  kill -0 "$pid" 2>/dev/null || { echo "soak-window: the game ended early" >&2; cat "$work/stderr" >&2; exit 1; }
  now_ticks=$(cpu_ticks)
  rss=$(rss_kib)
  cpu=$(awk -v d=$((now_ticks - ticks)) -v hz="$hz" -v s="$interval" 'BEGIN { printf "%.2f", 100 * d / hz / s }')
  ticks=$now_ticks
  [ "$i" -eq 1 ] && first=$rss
  last=$rss
  [ "$rss" -gt "$max" ] && max=$rss
  total_cpu=$(awk -v a="$total_cpu" -v b="$cpu" 'BEGIN { print a + b }')
  printf '%8d  %10d  %9s\n' $((i * interval)) "$rss" "$cpu"
done
# A look at the screen at the end, when NOVARI_SOAK_SHOT names a file.
[ -n "${NOVARI_SOAK_SHOT:-}" ] && import -window root "$NOVARI_SOAK_SHOT" || true
echo "RSS: first sample $first KiB, last $last KiB ($(awk -v a="$first" -v b="$last" 'BEGIN { printf "%+.1f", a ? 100 * (b - a) / a : 0 }') %), largest $max KiB"
awk -v t="$total_cpu" -v n="$samples" 'BEGIN { printf "CPU: mean %.2f %% of a core over %d intervals of 30 s\n", n ? t / n : 0, n }'
if [ -n "$counter" ]; then
  stop_game
  wait "$counter" 2>/dev/null || true
  sleep 0.2
  # 44100 frames a second of 16-bit stereo unless the program asked otherwise.
  awk -v b="$(cat "$work/audio_bytes" 2>/dev/null || echo 0)" -v a="$(cat "$work/audible" 2>/dev/null || echo 0)" \
    'BEGIN { printf "sound: %.0f s played (at 44.1 kHz, 16-bit stereo), %.1f %% of its bytes not silent\n", b / 176400, b ? 100 * a / b : 0 }'
fi
