#!/usr/bin/env bash
# Start-up time and peak memory of the application against the least a Qt Widgets program
# costs, both on a private Xvfb so that no desktop's compositor or window manager takes part,
# run alternately in one run (RUNS each, 40 by default, after 3 warm-ups).
# Usage: bench/startup.sh [BUILD_DIR]   (default: build)
set -euo pipefail

build=${1:-build}
ours="$build/bench/frostloom-startup-probe"
minimal="$build/bench/qt-minimal-window"
runs=${RUNS:-40}
for probe in "$ours" "$minimal"; do
    [[ -x $probe ]] || { echo "startup.sh: $probe is not built" >&2; exit 1; }
done
for tool in Xvfb; do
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

# The two run in turns, ours first in odd rounds and second in even ones, so that a busy moment
# of the machine falls on both alike. Each run is timed from the shell's clock and its peak
# resident set read from /usr/bin/time, which wraps both in the same way.
run_once() { # prints "milliseconds KiB"
    local start end
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$work/rss" "$1" >/dev/null 2>&1
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" -v k="$(cat "$work/rss")" 'BEGIN { printf "%.3f %d\n", (e - s) * 1000, k }'
}
for ((i = 0; i < 3; ++i)); do run_once "$ours" >/dev/null; run_once "$minimal" >/dev/null; done
: >"$work/ours" && : >"$work/minimal"
for ((i = 0; i < runs; ++i)); do
    if ((i % 2 == 0)); then
        run_once "$ours" >>"$work/ours"; run_once "$minimal" >>"$work/minimal"
    else
        run_once "$minimal" >>"$work/minimal"; run_once "$ours" >>"$work/ours"
    fi
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ours_ms=$(cut -d' ' -f1 "$work/ours" | median)
minimal_ms=$(cut -d' ' -f1 "$work/minimal" | median)
ours_rss=$(cut -d' ' -f2 "$work/ours" | median)
minimal_rss=$(cut -d' ' -f2 "$work/minimal" | median)

echo
printf 'startup median  frostloom %8.1f ms   qt-minimal %8.1f ms   ratio %.2f  (%d runs each)\n' \
    "$ours_ms" "$minimal_ms" "$(awk -v a="$ours_ms" -v b="$minimal_ms" 'BEGIN { print a / b }')" "$runs"
printf 'max RSS median  frostloom %8d KiB  qt-minimal %8d KiB  ratio %.2f\n' \
    "$ours_rss" "$minimal_rss" "$(awk -v a="$ours_rss" -v b="$minimal_rss" 'BEGIN { print a / b }')"
