#!/usr/bin/env bash
# Installs the locked npm packages into the build folder (again only when the lock changes), then runs
# the browser test from there so that it finds them. Usage: run.sh SOURCE_DIR BUILD_DIR BIN_DIR REPO_DIR
set -euo pipefail
SRC=$1 BUILD=$2 BIN=$3 REPO=$4
mkdir -p "$BUILD"
if ! cmp -s "$SRC/package-lock.json" "$BUILD/package-lock.json" || [ ! -d "$BUILD/node_modules/puppeteer-core" ]; then
  cp "$SRC/package.json" "$SRC/package-lock.json" "$BUILD/"
  (cd "$BUILD" && npm ci --no-audit --no-fund --loglevel=error </dev/null)
fi
cp "$SRC/console.test.mjs" "$BUILD/"
exec node "$BUILD/console.test.mjs" "$BIN" "$REPO"
