#!/usr/bin/env bash
# What a batch's durability costs: frostloom-gen making COUNT tiles with their previews, its whole
# run timed from outside, against the least writing the very same files can cost: each created and
# written once, one flush of the file system, the renames, one flush of the directory, timed by
# bench/flush_once.cpp itself after it made and encoded them in memory. The two run alternately,
# so that the disk's moods fall on both alike; the figure is the median of the ratios of PAIRS
# pairs.
# Usage: bench/durability.sh [BUILD_DIR] [COUNT] [PAIRS]   (defaults: build, 1000, 7)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
count=${2:-1000}
pairs=${3:-7}
gen="$build/cli/frostloom-gen"
floor="$build/bench/flush-once"
for tool in "$gen" "$floor"; do
    [[ -x $tool ]] || { echo "durability.sh: $tool is not built" >&2; exit 1; }
done

# Beside the build, on the file system the project lives on, not a memory-backed /tmp.
work=$(mktemp -d "$build/durability.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/out"

now() { date +%s%N; }
batch_ms=() floor_ms=() ratios=()
for ((i = 1; i <= pairs; i++)); do
    rm -f "$work"/out/*; sync
    start=$(now)
    "$gen" --count "$count" --seed 1 --tile "$work/out/t%d.bmp" --preview "$work/out/p%d.bmp" \
        >/dev/null
    batch=$(( ($(now) - start) / 1000000 ))
    rm -f "$work"/out/*; sync
    once=$("$floor" "$count" "$work/out")
    batch_ms+=("$batch") floor_ms+=("$once")
    ratios+=("$(awk -v a="$batch" -v b="$once" 'BEGIN { printf "%.3f", a / b }')")
    echo "pair $i: batch $batch ms, written once $once ms, ratio ${ratios[-1]}"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "median: batch $(median "${batch_ms[@]}") ms, written once $(median "${floor_ms[@]}") ms," \
    "ratio $(median "${ratios[@]}")"
