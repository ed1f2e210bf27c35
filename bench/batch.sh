#!/usr/bin/env bash
# Tiles per second: one frostloom-gen making a batch with --count, against one process a tile,
# each writing the same tiles (and previews) from the same seeds.
# Usage: bench/batch.sh [BUILD_DIR] [COUNT]   (defaults: build, 1000)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
count=${2:-1000}
gen="$build/cli/frostloom-gen"
[[ -x $gen ]] || { echo "batch.sh: $gen is not built" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "batch.sh: hyperfine is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"

export GEN="$gen" COUNT="$count"
hyperfine --shell bash --warmup 1 --runs "${RUNS:-5}" --export-json "$work/times.json" \
    --prepare 'rm -f ./*.bmp' \
    -n "one process, --count $count" \
    '"$GEN" --count "$COUNT" --seed 1 --tile "t%d.bmp" --preview "p%d.bmp" >/dev/null' \
    -n "one process a tile" \
    'for ((i = 1; i <= COUNT; i++)); do "$GEN" --seed "$i" --tile "t$i.bmp" --preview "p$i.bmp"; done'

jq -r --argjson n "$count" \
    '.results[] | "\(.command): \(.median * 1000 | round) ms median, \($n / .median | round) tiles/s"' \
    "$work/times.json"
