#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: a machine that already has them only pays for the check.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsimdjson-dev libsqlite3-dev libsodium-dev
  libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  libstb-dev libtinygltf-dev libzip-dev zlib1g-dev zip libbullet-dev
  libdraco-dev libmeshoptimizer-dev libwebp-dev
  libsdl2-dev libsdl2-mixer-dev libfreetype-dev libharfbuzz-dev fonts-noto-core
  libgl-dev libgles-dev libegl-dev libgl1-mesa-dri xvfb xauth
  libopencv-dev
  curl wrk haproxy python3
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev libpoppler-cpp-dev
  libsecret-1-dev clang libclang-rt-14-dev clang-format lld
  espeak-ng sox libsox-fmt-all
  gnome-keyring dbus-bin dbus-daemon
  libpq-dev postgresql libjemalloc-dev
)
# The console's browser test: Debian's Chromium, and Node with npm unless a Node that brings its own npm
# is installed already (Debian's npm would conflict with it).
PACKAGES+=(chromium)
if ! command -v npm >/dev/null; then PACKAGES+=(nodejs npm); fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
