#!/usr/bin/env bash
# Runs every benchmark program of an optimised build.
set -euo pipefail
BUILD=${1:-build/release}
for b in "$BUILD"/bench/*; do
  [ -x "$b" ] && [ -f "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
echo "== server-load"
bash "$(dirname "$0")/../bench/server-load.sh" "$BUILD"
