#!/usr/bin/env bash
# Runs a test program on a private D-Bus session bus, never the developer's own:
#   keyring PROGRAM ARGS...  a Secret Service (gnome-keyring) unlocked with a test password;
#   empty PROGRAM ARGS...    a bus on which no service answers or can be started.
# Works as root with no display (CI). ARCLASS_SECRET_SERVICE_SESSION tells the program which.
set -euo pipefail
mode=$1
shift
if [ -z "${ARCLASS_SECRET_SERVICE_SESSION:-}" ]; then
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  export ARCLASS_SECRET_SERVICE_SESSION=$mode HOME=$home XDG_RUNTIME_DIR=$home/run
  export XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  if [ "$mode" = empty ]; then
    # No service directories: nothing is activated on demand.
    cat >"$home/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:tmpdir=$home</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
CONF
    exec dbus-run-session --config-file="$home/bus.conf" -- "$@"
  fi
  # Not exec: the trap removes the folder afterwards.
  dbus-run-session -- "$0" "$mode" "$@"
  exit
fi
command -v gnome-keyring-daemon >/dev/null || { echo "gnome-keyring-daemon is not installed (scripts/setup.sh)" >&2; exit 1; }
printf 'arclass-test' | gnome-keyring-daemon --daemonize --unlock --components=secrets >/dev/null
# The daemon claims its name a moment after it returns.
for _ in $(seq 200); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
    exec "$@"
  fi
  sleep 0.05
done
echo "the Secret Service did not start" >&2
exit 1
