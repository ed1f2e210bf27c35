#!/usr/bin/env bash
# Start-up time and peak memory of the application against two floors: a window of one push
# button, the least a window with any text in it costs, and an empty window, the least a Qt
# Widgets program costs at all. All three on a private Xvfb so that no desktop's compositor or
# window manager takes part, run in turns in one run (RUNS each, 40 by default, after 3
# warm-ups).
# Usage: bench/startup.sh [BUILD_DIR]   (default: build)
set -euo pipefail

build=${1:-build}
ours="$build/bench/frostloom-startup-probe"
button="$build/bench/qt-one-button-window"
minimal="$build/bench/qt-minimal-window"
runs=${RUNS:-40}
for probe in "$ours" "$button" "$minimal"; do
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

# The three run in turns, each round starting one further along, so that a busy moment of the
# machine falls on all alike. Each run is timed from the shell's clock and its peak resident set
# read from /usr/bin/time, which wraps them all in the same way.
run_once() { # prints "milliseconds KiB"
    local start end
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$work/rss" "$1" >/dev/null 2>&1
    end=$EPOCHREALTIME
    awk -v s="$start" -v e="$end" -v k="$(cat "$work/rss")" 'BEGIN { printf "%.3f %d\n", (e - s) * 1000, k }'
}
names=(ours button minimal)
probes=("$ours" "$button" "$minimal")
for ((i = 0; i < 3; ++i)); do
    for probe in "${probes[@]}"; do run_once "$probe" >/dev/null; done
done
for name in "${names[@]}"; do : >"$work/$name"; done
for ((i = 0; i < runs; ++i)); do
    for ((k = 0; k < 3; ++k)); do
        j=$(((i + k) % 3))
        run_once "${probes[j]}" >>"$work/${names[j]}"
    done
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A ms rss
for name in "${names[@]}"; do
    ms[$name]=$(cut -d' ' -f1 "$work/$name" | median)
    rss[$name]=$(cut -d' ' -f2 "$work/$name" | median)
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo
printf 'startup median  frostloom %8.1f ms   one-button %8.1f ms   empty %8.1f ms   (%d runs each)\n' \
    "${ms[ours]}" "${ms[button]}" "${ms[minimal]}" "$runs"
printf 'max RSS median  frostloom %8d KiB  one-button %8d KiB  empty %8d KiB\n' \
    "${rss[ours]}" "${rss[button]}" "${rss[minimal]}"
printf 'ratios          start-up %s against one button, %s against empty; memory %s against one button, %s against empty\n' \
    "$(ratio "${ms[ours]}" "${ms[button]}")" "$(ratio "${ms[ours]}" "${ms[minimal]}")" \
    "$(ratio "${rss[ours]}" "${rss[button]}")" "$(ratio "${rss[ours]}" "${rss[minimal]}")"
