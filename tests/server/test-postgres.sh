#!/usr/bin/env bash
# A PostgreSQL of the server tests' own: `start STATE` runs one on a free loopback port, its data in a new
# temporary folder, and writes its address to STATE/url; `stop STATE` ends it and removes the folder.
# PostgreSQL refuses to run as root, so under root it runs as the unprivileged user nobody.
set -euo pipefail
action=$1
state=$2

as=()
if [ "$(id -u)" -eq 0 ]; then as=(runuser -u nobody --); fi

stop() {
  [ -f "$state/data" ] || return 0
  local data bin
  data=$(cat "$state/data")
  bin=$(cat "$state/bin")
  if [ -d "$data/db" ]; then "${as[@]}" "$bin/pg_ctl" -D "$data/db" -m immediate -w stop >/dev/null 2>&1 || true; fi
  rm -rf "$data"
  rm -f "$state/data" "$state/bin" "$state/url"
}

case $action in
stop)
  stop
  ;;
start)
  stop # one left by an interrupted run
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
    echo "PostgreSQL's server programs are missing (initdb, pg_ctl): run scripts/setup.sh" >&2
    exit 1
  fi
  mkdir -p "$state"
  data=$(mktemp -d "${TMPDIR:-/tmp}/arclass-test-postgres-XXXXXX")
  echo "$data" >"$state/data"
  echo "$bin" >"$state/bin"
  if [ "$(id -u)" -eq 0 ]; then chown nobody "$data"; fi
  if ! "${as[@]}" "$bin/initdb" -D "$data/db" -U arclass -A trust -E UTF8 --locale=C.UTF-8 --no-sync \
    >"$data/initdb.log" 2>&1; then
    cat "$data/initdb.log" >&2
    exit 1
  fi
  # A free port can be taken by another program before the server binds it: then try another.
  for attempt in 1 2 3 4 5; do
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    # The data is thrown away after the run: nothing needs to reach the disk.
    if "${as[@]}" "$bin/pg_ctl" -D "$data/db" -l "$data/server.log" -w -t 60 -o \
      "-c listen_addresses=127.0.0.1 -p $port -k $data -c fsync=off -c full_page_writes=off -c max_connections=500" \
      start >/dev/null; then
      echo "postgresql://arclass@127.0.0.1:$port/postgres" >"$state/url"
      exit 0
    fi
  done
  cat "$data/server.log" >&2
  exit 1
  ;;
*)
  echo "usage: $0 start|stop STATE_FOLDER" >&2
  exit 2
  ;;
esac
