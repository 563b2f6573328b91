#!/usr/bin/env bash
# `make run`: the demo content server on a free loopback port and the windowed
# application pointed at it. Closing the window stops both. Extra options for
# the application come after the build folder or in ARCLASS_ARGS, e.g.
#   ARCLASS_ARGS="--screenshot shot.png --after-frames 30" make run
set -euo pipefail
BUILD=${1:-build/release}
shift $(( $# > 0 ? 1 : 0 ))
SERVER="$BUILD/bin/arclass-server"
APP="$BUILD/bin/arclass"
for program in "$SERVER" "$APP"; do
  if [ ! -x "$program" ]; then
    echo "run-demo: $program is missing (build it with make build-release)" >&2
    exit 1
  fi
done

# A free port: the kernel picks one for a socket that is closed again at once.
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
DATA=$(mktemp -d)
"$SERVER" --demo --bind 127.0.0.1 --port "$PORT" --db "$DATA/server.db" &
SERVER_PID=$!
cleanup() {
  kill "$SERVER_PID" 2>/dev/null || true
  wait "$SERVER_PID" 2>/dev/null || true
  rm -rf "$DATA"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Wait until the server answers (at most 10 s).
answered=no
for _ in $(seq 100); do
  if curl -s -o /dev/null "http://127.0.0.1:$PORT/"; then answered=yes; break; fi
  if ! kill -0 "$SERVER_PID" 2>/dev/null; then
    echo "run-demo: arclass-server stopped before it answered" >&2
    exit 1
  fi
  sleep 0.1
done
if [ "$answered" != yes ]; then
  echo "run-demo: arclass-server did not answer on port $PORT" >&2
  exit 1
fi

read -ra EXTRA <<< "${ARCLASS_ARGS:-}"
"$APP" --server "http://127.0.0.1:$PORT/" "${EXTRA[@]}" "$@"
