#!/usr/bin/env bash
# Runs the test suite of a build folder. Tests that draw need a display:
# they get a virtual one from Xvfb with Mesa's software renderer.
set -euo pipefail
BUILD=${1:-build/test}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LIBGL_ALWAYS_SOFTWARE=1
CTEST=(ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --timeout 300)
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "${CTEST[@]}"
fi
exec "${CTEST[@]}"
