#!/usr/bin/env bash
# Soak of the demo's routes: every route of tests/demo/routes (the train and
# the light endings, then the bonus screen) played again and again headless
# on the sanitizer build, N routes in all (default 100), with one drive C:
# throughout as a player keeps it. Each route is one run of `hgo run` with
# AddressSanitizer and its leak check at exit; its peak resident memory is
# sampled and a table printed, then a summary: the first and the last tenth
# of the peaks side by side (flat when they match), runs that failed or leaked.
# Usage: bench/soak-routes.sh [N] [BUILD_DIR]   (BUILD_DIR default build/test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-100}
build=${2:-$root/build/test}
kit=$build/tools/novari-kit
medium=$build/demo/medium
routes=$root/tests/demo/routes
[ -x "$kit" ] && [ -d "$medium" ] || {
  echo "soak-routes: no $kit or $medium: cmake --preset test && cmake --build --preset test" >&2
  exit 2
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names=(train light omake)
starts=(@b:start @b:start @b:omake)

printf '%5s  %-6s  %8s  %12s  %9s  %s\n' route name seconds "peak RSS KiB" scenarios result
failed=0 leaked=0
: >"$work/peaks"
for ((i = 0; i < n; ++i)); do
  r=$((i % 3))
  name=${names[$r]}
  # The scripts' screenshots go into the work directory.
  sed "s|^save |save $work/|" "$routes/$name.script" >"$work/$name.txt"
  status=0
  ASAN_OPTIONS=detect_leaks=1:exitcode=23 /usr/bin/time -f '%M %e' -o "$work/time" \
    timeout 120 "$kit" --prefix "$work/prefix" hgo run "${starts[$r]}" --data "$medium" \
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
# rounds of the three routes.
tenth=$(( n / 30 * 3 > 3 ? n / 30 * 3 : 3 ))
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
