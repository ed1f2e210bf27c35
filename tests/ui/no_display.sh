#!/bin/sh
# Starts the program with no display to open and checks what it says.
program=$1
err=$(mktemp) || exit 1
trap 'rm -f "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>"$err" >/dev/null
status=$?
lines=$(wc -l <"$err")
cat "$err"
[ "$status" -eq 1 ] || { echo "expected status 1, got $status"; exit 1; }
[ "$lines" -eq 1 ] || { echo "expected one line on stderr, got $lines"; exit 1; }
grep -q 'cannot open a display (DISPLAY is not set)' "$err" || { echo "no display named"; exit 1; }
grep -q 'xvfb-run' "$err" || { echo "no way out offered"; exit 1; }
