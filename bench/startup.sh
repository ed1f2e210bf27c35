#!/usr/bin/env bash
# Start-up time and peak memory of the application against the least a Qt Widgets program
# costs, both on a private Xvfb so that no desktop's compositor or window manager takes part.
# Usage: bench/startup.sh [BUILD_DIR]   (default: build)
set -euo pipefail

build=${1:-build}
ours="$build/bench/frostloom-startup-probe"
minimal="$build/bench/qt-minimal-window"
rss_runs=${RSS_RUNS:-7}
for probe in "$ours" "$minimal"; do
    [[ -x $probe ]] || { echo "startup.sh: $probe is not built" >&2; exit 1; }
done
for tool in Xvfb hyperfine jq; do
    command -v "$tool" >/dev/null || { echo "startup.sh: $tool is not installed" >&2; exit 1; }
done
[[ -x /usr/bin/time ]] || { echo "startup.sh: /usr/bin/time is not installed (package time)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Xvfb picks a free display itself and writes its number once it accepts clients, which
# spares guessing at numbers and racing another server for one.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/displayfd" \
    2>"$work/xvfb.log" &
xvfb_pid=$!
read -r -t 10 display <"$work/displayfd" || { echo "startup.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$display"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
echo "Xvfb on $DISPLAY"

hyperfine --warmup 3 --runs 30 -N --export-json "$work/hyperfine.json" \
    -n frostloom "$ours" -n qt-minimal "$minimal"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

max_rss_kib() {
    for ((i = 0; i < rss_runs; ++i)); do
        /usr/bin/time -v "$1" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'
    done | median
}

ours_rss=$(max_rss_kib "$ours")
minimal_rss=$(max_rss_kib "$minimal")
ours_ms=$(jq '.results[0].median * 1000' "$work/hyperfine.json")
minimal_ms=$(jq '.results[1].median * 1000' "$work/hyperfine.json")

echo
printf 'startup median  frostloom %8.1f ms   qt-minimal %8.1f ms   ratio %.2f\n' \
    "$ours_ms" "$minimal_ms" "$(awk -v a="$ours_ms" -v b="$minimal_ms" 'BEGIN { print a / b }')"
printf 'max RSS median  frostloom %8d KiB  qt-minimal %8d KiB  ratio %.2f  (%d runs each)\n' \
    "$ours_rss" "$minimal_rss" "$(awk -v a="$ours_rss" -v b="$minimal_rss" 'BEGIN { print a / b }')" "$rss_runs"
