#!/usr/bin/env bash
# Peak resident memory of frostloom-gen writing the largest contact sheet (1024 previews) as a
# BMP file, a PNG file and to a pipe, against the bytes of the sheet's pixels alone.
# Usage: bench/sheet_memory.sh [BUILD_DIR]   (default: build)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
gen="$build/cli/frostloom-gen"
[[ -x $gen ]] || { echo "sheet_memory.sh: $gen is not built" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "sheet_memory.sh: /usr/bin/time is not installed (package time)" >&2; exit 1; }

work=$(mktemp -d "$build/sheet-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
pixels=$((1024 * 256 * 256 * 3))
peak() { # prints the peak resident set in KiB of the command's run
    /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/lines"
    cat "$work/rss"
}
for way in "BMP file:--sheet $work/s.bmp" "PNG file:--sheet $work/s.png" \
           "pipe:--sheet - --format bmp" "32 columns:--sheet $work/g.bmp --sheet-columns 32"; do
    label=${way%%:*}
    read -r -a options <<<"${way#*:}"
    kib=$(peak "$gen" --count 1024 --seed 1 "${options[@]}")
    awk -v l="$label" -v k="$kib" -v p="$pixels" \
        'BEGIN { printf "%-10s peak %6.1f MB, %.2f x the %.1f MB of pixels\n", l, k * 1024 / 1e6, k * 1024 / p, p / 1e6 }'
done
