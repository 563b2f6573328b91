#!/bin/bash
# The demo modules' geometry (vertex and index bytes) as `arclass-content pack` stores it
# with each compression: a Markdown table for docs/authoring.md.
#   scripts/measure-pack.sh [BUILD_DIR]   (default build/release; run `make build-release` first)
set -euo pipefail
cd "$(dirname "$0")/.."
tool="${1:-build/release}/bin/arclass-content"
[ -x "$tool" ] || { echo "no $tool: build it first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
geometry() { # the "geometry A -> B bytes" of a report: B
    sed -n 's/.*geometry [0-9]* -> \([0-9]*\) bytes.*/\1/p'
}
echo "| module | none | meshopt | draco |"
echo "|---|---|---|---|"
for bundle in server/demo/content/bundles/*.zip; do
    name=$(basename "$bundle" .zip)
    python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' \
        "$bundle" "models/$name.glb" >"$work/$name.glb"
    cells=()
    for how in meshopt draco; do
        report=$("$tool" pack "$work/$name.glb" --name M --compress "$how" -o "$work/$name-$how.zip" 2>/dev/null)
        plain=$(sed -n 's/.*geometry \([0-9]*\) -> .*/\1/p' <<<"$report")
        packed=$(geometry <<<"$report")
        cells+=("$packed ($(python3 -c "print(f'{$plain / $packed:.1f}')")×)")
    done
    echo "| $name | $plain | ${cells[0]} | ${cells[1]} |"
done
