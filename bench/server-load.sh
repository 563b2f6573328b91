#!/usr/bin/env bash
# Load test of arclass-server on loopback with the demo data: wrk against the version, board list and
# catalogue endpoints, 64 connections, a bounded duration each. Prints requests per second and latency
# percentiles. Usage: bench/server-load.sh [BUILD_DIR] [SECONDS]   (a Release build, e.g. build/release)
set -euo pipefail
BUILD=${1:-build/release}
DURATION=${2:-10}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SERVER="$BUILD/bin/arclass-server"
PORT=${PORT:-18766}
BASE="http://127.0.0.1:$PORT"
command -v wrk >/dev/null || { echo "wrk is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
[ -x "$SERVER" ] || { echo "no $SERVER: build the arclass-server target first" >&2; exit 1; }

WORK=$(mktemp -d)
"$SERVER" --demo --db "$WORK/demo.db" --port "$PORT" >"$WORK/server.out" 2>"$WORK/server.log" &
PID=$!
trap 'kill "$PID" 2>/dev/null; wait "$PID" 2>/dev/null; rm -rf "$WORK"' EXIT
for _ in $(seq 100); do
  grep -q "listening on" "$WORK/server.out" 2>/dev/null && break
  sleep 0.1
done
grep -q "listening on" "$WORK/server.out" || { cat "$WORK/server.log" >&2; exit 1; }

# The catalogue is a form POST; wrk sends it through a small script.
cat >"$WORK/contents.lua" <<'LUA'
wrk.method = "POST"
wrk.body = "content_category=1&X-PLATFORM-KEY=AndroidVuforia&board_class=8"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
LUA

run() {
  local name=$1 path=$2 script=${3:-}
  local args=(-t 4 -c 64 -d "${DURATION}s" --latency --timeout 5s)
  [ -n "$script" ] && args+=(-s "$script")
  local out
  out=$(wrk "${args[@]}" "$BASE$path")
  local rps p50 p90 p99 errors
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
  p90=$(awk '$1 == "90%" {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  errors=$(awk '/Non-2xx|Socket errors/' <<<"$out")
  printf '%-10s %12s req/s   p50 %-9s p90 %-9s p99 %-9s %s\n' "$name" "$rps" "$p50" "$p90" "$p99" "$errors"
}

echo "arclass-server load, 64 connections, ${DURATION}s each ($(nproc) cores)"
run version /api/version/
run get-board /api/get-board
run contents /api/contents/ "$WORK/contents.lua"
