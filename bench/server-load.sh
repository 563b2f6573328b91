#!/usr/bin/env bash
# Load test of arclass-server on loopback with the demo data, the way several instances are deployed
# (docs/deploy.md): wrk through HAProxy to 1, 2 and 4 instances on PostgreSQL, and to instances on SQLite,
# against the version, board list, catalogue and sign-in endpoints at 64 and 256 connections. Prints one
# table: requests per second, p50 and p99 latency, errors (socket errors, timeouts, HTTP errors and
# answers without "status": true). Each configuration is warmed for 2 s before it is measured.
#
# Usage: bench/server-load.sh [BUILD_DIR] [SECONDS]   (a Release build, e.g. build/release; 10 s a run)
# It starts its own PostgreSQL (initdb in a temporary folder, as the user nobody when run as root) and its
# own HAProxy, and stops both at the end.
#
# With 11 or more cores (of those the script may use: `taskset -c 2-14 bench/server-load.sh` gives it 13),
# wrk, HAProxy, PostgreSQL and every instance run on cores of their own, as they would on machines of their
# own: an added instance then brings the processor time an added machine would, and the ratio of 4 instances
# to 1 measures how the instances share the database, not how they share one processor. With fewer cores
# everything shares them, and the table says so.
#
# wrk waits up to 30 s for an answer, as the application does (its call limit) and as HAProxy queues: a
# sign-in queued behind the password hashing is slow, not lost.
set -euo pipefail
BUILD=${1:-build/release}
DURATION=${2:-10}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SERVER=$(cd "$BUILD" && pwd)/bin/arclass-server
CONTENT="$ROOT/server/demo/content"  # the demo's files; each storage gets a copy
CONNECTIONS=(64 256)
INSTANCES=(1 2 4)
command -v wrk >/dev/null || { echo "wrk is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
command -v haproxy >/dev/null || { echo "haproxy is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
[ -x "$SERVER" ] || { echo "no $SERVER: build the arclass-server target first" >&2; exit 1; }

# The cores this script may use, and who runs on which.
mapfile -t CORES < <(python3 -c 'import os; print("\n".join(map(str, sorted(os.sched_getaffinity(0)))))')
cores() { # cores FIRST COUNT: the comma list of COUNT cores from index FIRST
  local IFS=,
  echo "${CORES[*]:$1:$2}"
}
if [ "${#CORES[@]}" -ge 11 ]; then
  # One core an instance, as a small machine or container would give it; the database, which all the
  # instances share, has the cores left over.
  WRK_CORES=$(cores 0 2)
  PROXY_CORES=$(cores 2 2)
  for i in 1 2 3 4; do INSTANCE_CORES[$i]=$(cores $((3 + i)) 1); done
  DB_CORES=$(cores 8 $((${#CORES[@]} - 8)))
  LAYOUT="wrk on cores $WRK_CORES, HAProxy on $PROXY_CORES, the instances on ${INSTANCE_CORES[*]} (one each), PostgreSQL on $DB_CORES"
else
  ALL=$(cores 0 "${#CORES[@]}")
  WRK_CORES=$ALL PROXY_CORES=$ALL DB_CORES=$ALL
  for i in 1 2 3 4; do INSTANCE_CORES[$i]=$ALL; done
  LAYOUT="all on the same ${#CORES[@]} cores: the ratios of instances measure one processor shared, not scaling"
fi
WRK_THREADS=$(tr ',' '\n' <<<"$WRK_CORES" | wc -l)
PROXY_THREADS=$(tr ',' '\n' <<<"$PROXY_CORES" | wc -l)

WORK=$(mktemp -d)
chmod 755 "$WORK"
PIDS=()
PG_DATA=""
PG_AS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$PG_DATA" ]; then "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_DATA" -m fast -w stop >/dev/null 2>&1 || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

# start_instance NAME CORES ARGS...: starts arclass-server on a free port on those cores; sets PORT_OF[NAME].
declare -A PORT_OF PID_OF
start_instance() {
  local name=$1 on=$2
  shift 2
  # As docs/deploy.md runs them: the proxy is trusted to name the clients (and to hold many connections).
  (cd "$WORK" && exec taskset -c "$on" "$SERVER" --port 0 --trusted-proxy 127.0.0.1 "$@" >"$WORK/$name.out" 2>"$WORK/$name.log") &
  PIDS+=($!)
  PID_OF[$name]=$!
  for _ in $(seq 200); do
    grep -q "listening on" "$WORK/$name.out" 2>/dev/null && break
    kill -0 "${PIDS[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -q "listening on" "$WORK/$name.out" 2>/dev/null; then
    echo "instance $name did not start:" >&2
    cat "$WORK/$name.log" >&2
    return 1
  fi
  PORT_OF[$name]=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$WORK/$name.out")
}

# The demo's boards, settings and modules through the commands, which work on either storage (--demo
# takes a new SQLite file only), into the database DB with its own content folder STORAGE-content.
fill_demo() { # fill_demo DB STORAGE
  local db=$1 content="$WORK/$2-content"
  mkdir -p "$content"
  (cd "$CONTENT" && tar cf - --exclude=./bundles .) | (cd "$content" && tar xf -)
  python3 - "$ROOT/server/demo" "$WORK/meta" <<'PY'
import json, os, sys
demo, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
# The banner list is the demo's own data, which load-settings does not take.
version = {k: v for k, v in json.load(open(demo + "/settings.json")).items() if k != "banners"}
settings = {"settings": version, "boards": json.load(open(demo + "/boards.json"))}
json.dump(settings, open(out + "/settings.json", "w"))
for i, module in enumerate(json.load(open(demo + "/modules.json"))):
    module.pop("launch_in_days", None)
    json.dump(module, open("%s/module-%d.json" % (out, i), "w"))
    open("%s/module-%d.bundle" % (out, i), "w").write(module["bundle"]["file"])
PY
  "$SERVER" --db "$db" load-settings --file "$WORK/meta/settings.json" >>"$WORK/fill.log"
  for meta in "$WORK"/meta/module-*.json; do
    "$SERVER" --db "$db" --content "$content" add-module --meta "$meta" \
      --bundle "$CONTENT/bundles/$(cat "${meta%.json}.bundle")" >>"$WORK/fill.log"
  done
}
# The demo pupil, signed up through an instance as the app does it; the catalogue checked.
sign_up() { # sign_up PORT
  curl -sf -X POST "http://127.0.0.1:$1/api/sign-up/" -d "email=student%40arclass.demo&password=Student123" \
    -d "confirm_password=Student123&first_name=Asha&type=0&school=Demo+School&city=Pune&class=8" |
    grep -q '"status":true' || { echo "cannot sign up the demo pupil" >&2; exit 1; }
  curl -sf -X POST "http://127.0.0.1:$1/api/contents/" -d "content_category=1&X-PLATFORM-KEY=AndroidVuforia&board_class=8" |
    grep -q '"content_bundle_url":"http' || { echo "the demo catalogue is missing" >&2; exit 1; }
}

# ---- instances on SQLite: one, and 2 and 4 processes sharing the one file (WAL allows that on one
# machine; the state is then shared as it is on PostgreSQL, where copies of the file would not share it).
fill_demo "$WORK/sqlite.db" sqlite
for i in 1 2 3 4; do start_instance "sqlite-$i" "${INSTANCE_CORES[$i]}" --db "$WORK/sqlite.db" --content "$WORK/sqlite-content"; done
sign_up "${PORT_OF[sqlite-1]}"
CONFIGS=(sqlite:1 sqlite:2 sqlite:4)

# ---- instances on PostgreSQL, when this server speaks it.
PG_NOTE=""
if ! "$SERVER" --help | grep -q "postgresql://"; then
  PG_NOTE="PostgreSQL rows skipped: this arclass-server does not accept --db postgresql://... yet"
else
  PG_BIN=$(pg_config --bindir 2>/dev/null || true)
  [ -x "$PG_BIN/initdb" ] || PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  [ -x "$PG_BIN/initdb" ] || { echo "PostgreSQL is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
  # PostgreSQL refuses to run as root.
  if [ "$(id -u)" -eq 0 ]; then PG_AS=(runuser -u nobody --); else PG_AS=(); fi
  mkdir -p "$WORK/pg"
  [ "$(id -u)" -eq 0 ] && chown nobody "$WORK/pg"
  PG_PORT=$(free_port)
  "${PG_AS[@]}" "$PG_BIN/initdb" -D "$WORK/pg/data" -U arclass --auth=trust -E UTF8 >"$WORK/initdb.log" 2>&1 ||
    { cat "$WORK/initdb.log" >&2; exit 1; }
  PG_DATA="$WORK/pg/data"
  # Four instances with up to 30 connections each, plus the check queries.
  taskset -c "$DB_CORES" "${PG_AS[@]}" "$PG_BIN/pg_ctl" -D "$PG_DATA" -w -l "$WORK/pg/server.log" \
    -o "-c listen_addresses=127.0.0.1 -c port=$PG_PORT -c unix_socket_directories='' -c max_connections=300" \
    start >/dev/null || { cat "$WORK/pg/server.log" >&2; exit 1; }
  "$PG_BIN/createdb" -h 127.0.0.1 -p "$PG_PORT" -U arclass arclass
  PG_URL="postgresql://arclass@127.0.0.1:$PG_PORT/arclass"
  "$SERVER" --db "$PG_URL" migrate >"$WORK/migrate.log" 2>&1 || { cat "$WORK/migrate.log" >&2; exit 1; }
  fill_demo "$PG_URL" pg
  for i in 1 2 3 4; do start_instance "pg-$i" "${INSTANCE_CORES[$i]}" --db "$PG_URL" --content "$WORK/pg-content"; done
  sign_up "${PORT_OF[pg-1]}"
  CONFIGS+=(pg:1 pg:2 pg:4)
fi

# ---- HAProxy: one frontend per configuration, each balancing over its first N instances, at most 30
# requests at once to each (the rest queue in the proxy), as in docs/deploy.md.
declare -A FRONT_OF
{
  cat <<CFG
global
  maxconn 8192
  nbthread $PROXY_THREADS
defaults
  mode http
  option http-keep-alive
  option forwardfor
  http-reuse always
  timeout connect 2s
  timeout client 30s
  timeout server 30s
  timeout queue 30s
  # A client that has given up is not answered: its queued request is dropped, not worked for nobody.
  option abortonclose
CFG
  for config in "${CONFIGS[@]}"; do
    storage=${config%:*}
    count=${config#*:}
    FRONT_OF[$config]=$(free_port)
    printf 'frontend fe_%s_%s\n  bind 127.0.0.1:%s\n  default_backend be_%s_%s\n' \
      "$storage" "$count" "${FRONT_OF[$config]}" "$storage" "$count"
    printf 'backend be_%s_%s\n  balance roundrobin\n  option httpchk GET /healthz\n' "$storage" "$count"
    for i in $(seq "$count"); do
      printf '  server %s-%s 127.0.0.1:%s check inter 2s maxconn 30\n' "$storage" "$i" "${PORT_OF[$storage-$i]}"
    done
  done
} >"$WORK/haproxy.cfg"
haproxy -c -q -f "$WORK/haproxy.cfg"
taskset -c "$PROXY_CORES" haproxy -db -f "$WORK/haproxy.cfg" >"$WORK/haproxy.log" 2>&1 &
PIDS+=($!)
for config in "${CONFIGS[@]}"; do
  for _ in $(seq 100); do
    curl -sf "http://127.0.0.1:${FRONT_OF[$config]}/healthz" >/dev/null && break
    sleep 0.1
  done
  curl -sf "http://127.0.0.1:${FRONT_OF[$config]}/healthz" >/dev/null ||
    { echo "HAProxy does not reach $config" >&2; cat "$WORK/haproxy.log" >&2; exit 1; }
done

# ---- wrk scripts: the form POSTs, and an answer check that counts HTTP 200 answers without success.
cat >"$WORK/check.lua" <<'LUA'
local threads = {}
function setup(thread) table.insert(threads, thread) end
function init(args) refused = 0 end
function response(status, headers, body)
  if status == 200 and not string.find(body, '"status":true', 1, true) then refused = refused + 1 end
end
function done(summary, latency, requests)
  local n = 0
  for _, t in ipairs(threads) do n = n + t:get("refused") end
  io.write(string.format("refused %d\n", n))
end
LUA
form() { # form NAME BODY: a POST of the form, with the answer check
  { printf 'wrk.method = "POST"\nwrk.body = "%s"\n' "$2"
    printf 'wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"\n'
    cat "$WORK/check.lua"; } >"$WORK/$1.lua"
}
cp "$WORK/check.lua" "$WORK/get.lua"
form contents "content_category=1&X-PLATFORM-KEY=AndroidVuforia&board_class=8"
form sign-in "username=student%40arclass.demo&password=Student123&app_version=0.1.0&device_id=bench&device_type=android"
ENDPOINTS=("version /api/version/ get" "get-board /api/get-board get" "contents /api/contents/ contents"
           "sign-in /api/login/ sign-in")

to_ms() { # wrk's 850.00us / 1.23ms / 1.20s / 2.00m as milliseconds
  awk -v t="$1" 'BEGIN {
    v = t + 0
    if (t ~ /us$/) v /= 1000; else if (t ~ /ms$/) v *= 1; else if (t ~ /m$/) v *= 60000; else if (t ~ /s$/) v *= 1000
    printf "%.2f", v }'
}

# The processor time the instances, and PostgreSQL's processes, have used so far, in microseconds.
TICK_US=$((1000000 / $(getconf CLK_TCK)))
used_us() { # used_us PID...
  local pid total=0
  for pid in "$@"; do
    total=$((total + $(awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat" 2>/dev/null || echo 0)))
  done
  echo $((total * TICK_US))
}
db_pids() {
  [ -n "$PG_DATA" ] || return 0
  local postmaster
  postmaster=$(head -1 "$PG_DATA/postmaster.pid")
  echo "$postmaster" $(pgrep -P "$postmaster")
}

declare -A RPS
ROWS=()
run() { # run CONFIG ENDPOINT PATH SCRIPT CONNECTIONS
  local config=$1 name=$2 path=$3 script=$4 conns=$5 out
  local db=() servers=() server_before db_before i
  [ "${config%:*}" = pg ] && db=($(db_pids))
  for i in $(seq "${config#*:}"); do servers+=("${PID_OF[${config%:*}-$i]}"); done
  server_before=$(used_us "${servers[@]}")
  db_before=$(used_us "${db[@]}")
  out=$(taskset -c "$WRK_CORES" wrk -t "$WRK_THREADS" -c "$conns" -d "${DURATION}s" --latency --timeout 30s -s "$WORK/$script.lua" \
    "http://127.0.0.1:${FRONT_OF[$config]}$path")
  local rps p50 p99 socket non2xx refused
  rps=$(awk '/Requests\/sec/ {printf "%.0f", $2}' <<<"$out")
  p50=$(to_ms "$(awk '$1 == "50%" {print $2}' <<<"$out")")
  p99=$(to_ms "$(awk '$1 == "99%" {print $2}' <<<"$out")")
  socket=$(awk '/Socket errors/ {gsub(",", ""); print $4 + $6 + $8 + $10}' <<<"$out")
  non2xx=$(awk '/Non-2xx/ {print $5}' <<<"$out")
  refused=$(awk '$1 == "refused" {print $2}' <<<"$out")
  local errors=$((${socket:-0} + ${non2xx:-0} + ${refused:-0}))
  local requests server_us db_us="-"
  requests=$(awk '/requests in/ {print $1}' <<<"$out")
  server_us=$((($(used_us "${servers[@]}") - server_before) / (requests > 0 ? requests : 1)))
  [ ${#db[@]} -gt 0 ] && db_us=$((($(used_us "${db[@]}") - db_before) / (requests > 0 ? requests : 1)))
  RPS[$config:$name:$conns]=$rps
  ROWS+=("$(printf '| %-6s | %9s | %-9s | %5s | %8s | %8s | %9s | %6s | %9s | %9s |' "${config%:*}" "${config#*:}" \
    "$name" "$conns" "$rps" "$p50" "$p99" "$errors" "$server_us" "$db_us")")
  echo "${ROWS[-1]}"
  # Requests still queued when wrk stopped (sign-ins behind the hashing) are worked off before the next run.
  settle "${servers[@]}" "${db[@]}"
}

settle() { # settle PID...: waits, at most a minute, until these processes use no more processor time
  local before after
  for _ in $(seq 120); do
    before=$(used_us "$@")
    sleep 0.5
    after=$(used_us "$@")
    [ $((after - before)) -lt 50000 ] && return 0
  done
}

echo "arclass-server load through HAProxy, ${DURATION}s a run, ${#CORES[@]} cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$LAYOUT"
[ -n "$PG_NOTE" ] && echo "$PG_NOTE"
# server µs and db µs: processor time per answered request, in the instances and in PostgreSQL.
HEADER='| storage | instances | endpoint  | conns |    req/s |   p50 ms |    p99 ms | errors | server µs |     db µs |'
RULE='|---------|-----------|-----------|-------|----------|----------|-----------|--------|-----------|-----------|'
echo "$HEADER"
echo "$RULE"
for config in "${CONFIGS[@]}"; do
  # Unmeasured: the first requests of an instance open its database connections and the proxy's.
  taskset -c "$WRK_CORES" wrk -t "$WRK_THREADS" -c 256 -d 2s -s "$WORK/contents.lua" "http://127.0.0.1:${FRONT_OF[$config]}/api/contents/" >/dev/null
  for endpoint in "${ENDPOINTS[@]}"; do
    read -r name path script <<<"$endpoint"
    for conns in "${CONNECTIONS[@]}"; do run "$config" "$name" "$path" "$script" "$conns"; done
  done
done

echo
echo "Throughput of 4 instances over 1, at 256 connections:"
for storage in sqlite pg; do
  [ -n "${RPS[$storage:1:version:256]:-}" ] || continue
  for endpoint in "${ENDPOINTS[@]}"; do
    read -r name _ _ <<<"$endpoint"
    awk -v s="$storage" -v n="$name" -v one="${RPS[$storage:1:$name:256]}" -v four="${RPS[$storage:4:$name:256]}" \
      'BEGIN { printf "  %-6s %-9s %.2fx\n", s, n, (one > 0 ? four / one : 0) }'
  done
done
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
[ -z "$PG_NOTE" ] || echo "$PG_NOTE"
