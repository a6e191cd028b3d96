#!/usr/bin/env bash
# Soak of the demo's routes: the two sittings of tests/demo/demo_play_test.cpp
# (the first-train ending with a save and a load through the system menu; the
# main menu's load, the lighthouse ending and the bonus screen) played again
# and again headless with `novari-kit game` on the sanitizer build, N runs in
# all (default 100), on one installation that `novari-kit setup` makes first,
# as a player keeps it. Each run has AddressSanitizer and its leak check at
# exit; its peak resident memory is sampled and a table printed, then a
# summary: the first and the last tenth of the peaks side by side (flat when
# they match), runs that failed or leaked.
# Usage: bench/soak-routes.sh [N] [BUILD_DIR]   (BUILD_DIR default build/test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-100}
build=${2:-$root/build/test}
kit=$build/tools/novari-kit
medium=$build/demo/medium
[ -x "$kit" ] && [ -x "$build/tests/test_demo" ] && [ -d "$medium" ] || {
  echo "soak-routes: no $kit, test_demo or $medium: cmake --preset test && cmake --build --preset test" >&2
  exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The sittings' scripts, as the route test writes them from its tables.
mkdir -p "$work/routes" "$work/frames"
NOVARI_KEEP_ROUTES=$work/routes ASAN_OPTIONS=detect_leaks=0 \
  "$build/tests/test_demo" --gtest_filter='DemoPlay.EveryRoute*' >"$work/test.out" 2>&1 || {
  echo "soak-routes: the route test fails; see it first" >&2
  tail -n 20 "$work/test.out" >&2
  exit 1
}
names=(first second)
for name in "${names[@]}"; do
  # The scripts' screenshots go into the work directory.
  sed "s|^save .*/|save $work/frames/|" "$work/routes/$name.txt" >"$work/$name.txt"
done
printf 'idle\npress Enter\nwait 2\nrelease Enter\nanswer ok\nanswer ok\nanswer ok\n' >"$work/install.txt"
ASAN_OPTIONS=detect_leaks=0 "$kit" setup "$medium" --prefix "$work/prefix" --script "$work/install.txt" \
  --log "$work/install.log" >/dev/null 2>&1 || { echo "soak-routes: setup did not install" >&2; exit 1; }

printf '%5s  %-6s  %8s  %12s  %9s  %s\n' route name seconds "peak RSS KiB" scenarios result
failed=0 leaked=0
: >"$work/peaks"
for ((i = 0; i < n; ++i)); do
  name=${names[$((i % 2))]}
  status=0
  ASAN_OPTIONS=detect_leaks=1:exitcode=23 /usr/bin/time -f '%M %e' -o "$work/time" \
    timeout 120 "$kit" game "$medium" --prefix "$work/prefix" \
    --script "$work/$name.txt" --log "$work/$name.log" >"$work/out" 2>&1 || status=$?
  read -r peak seconds <"$work/time" || { peak=0 seconds=0; }
  result=ok
  if grep -q 'LeakSanitizer' "$work/out"; then
    result=leak leaked=$((leaked + 1))
    cp "$work/out" "$root/soak-leak-$i.txt"
  elif [ "$status" -ne 0 ]; then
    result="exit $status" failed=$((failed + 1))
    cp "$work/out" "$root/soak-failure-$i.txt"
  fi
  echo "$peak" >>"$work/peaks"
  # The scenarios the route went through, to show it played to its end.
  scenarios=$(grep -c '^scenario: load' "$work/$name.log" || true)
  printf '%5d  %-6s  %8s  %12s  %9s  %s\n' $((i + 1)) "$name" "$seconds" "$peak" "$scenarios" "$result"
done

# Flat: the peaks of the last tenth against those of the first, in whole
# rounds of the two sittings.
tenth=$(( n / 20 * 2 > 2 ? n / 20 * 2 : 2 ))
awk -v n="$n" -v t="$tenth" '
  { peak[NR] = $1 }
  END {
    for (i = 1; i <= t && i <= n; ++i) first += peak[i]
    for (i = n - t + 1; i <= n; ++i) if (i > 0) last += peak[i]
    min = peak[1]; max = peak[1]
    for (i = 1; i <= n; ++i) { if (peak[i] < min) min = peak[i]; if (peak[i] > max) max = peak[i] }
    printf "peak RSS: min %d KiB, max %d KiB; mean of the first %d routes %d KiB, of the last %d %d KiB (%+.1f %%)\n",
           min, max, t, first / t, t, last / t, first ? 100 * (last - first) / first : 0
  }' "$work/peaks"
echo "routes: $n, failed: $failed, leaked: $leaked"
[ "$failed" -eq 0 ] && [ "$leaked" -eq 0 ]
