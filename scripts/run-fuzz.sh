#!/usr/bin/env bash
# Builds and runs every fuzz target for a set time; prints executions and findings per target.
# usage: run-fuzz.sh BUILD_DIR SECONDS JOBS
set -uo pipefail
build=$1
seconds=${2:-60}
jobs=${3:-4}
root=$(cd "$(dirname "$0")/.." && pwd)
targets=()
for d in "$root"/fuzz/corpus/*/; do
  targets+=("$(basename "$d")")
done
cmake --build "$build" -j "$jobs" --target "${targets[@]/%/_fuzz}" || exit 1

printf '%-18s %12s %9s\n' target executions findings
status=0
for n in "${targets[@]}"; do
  work="$build/corpus/$n"
  findings="$build/findings/$n"
  mkdir -p "$work" "$findings"
  cp -n "$root/fuzz/corpus/$n/"* "$work/" 2>/dev/null
  log="$build/findings/$n.log"
  "$build/fuzzers/${n}_fuzz" "$work" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$findings/" -rss_limit_mb=2048 >"$log" 2>&1
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  found=$(find "$findings" -type f | wc -l)
  printf '%-18s %12s %9s\n' "$n" "${runs:-?}" "$found"
  [ "$found" -eq 0 ] || status=1
done
exit $status
