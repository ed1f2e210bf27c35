#!/bin/sh
# app_without_display.sh PROGRAM VERSION COPYRIGHT-FILE
# The window program's command line is read before Qt starts: help, version and usage errors
# need no display, and every write to standard output is checked.
set -u
program=$1 version=$2 copyright=$3
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*" >&2; status=1; }

# run EXPECTED-STATUS ARGS...: runs it with no display to open; stdout and stderr in $work.
run() {
  expected=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$work/out" 2>"$work/err"
  got=$?
  [ "$got" -eq "$expected" ] || fail "frostloom $*: status $got, expected $expected: $(cat "$work/err")"
}

run 0 --help
head -n 1 "$work/out" | grep -q '^Usage: frostloom ' || fail "--help: no usage line"
[ ! -s "$work/err" ] || fail "--help wrote to standard error: $(cat "$work/err")"

# The version lines say what packaging/copyright says, so the two cannot drift apart.
holder=$(sed -n 's/^Copyright: //p' "$copyright" | head -n 1)
licence=$(sed -n 's/^License: //p' "$copyright" | head -n 1)
run 0 --version
printf 'frostloom %s\nCopyright (C) %s\n' "$version" "$holder" >"$work/expected"
head -n 2 "$work/out" | cmp -s - "$work/expected" \
  || fail "--version says: $(cat "$work/out"); expected to start: $(cat "$work/expected")"
sed -n 3p "$work/out" | grep -q "^License: $licence " || fail "--version names no $licence licence"

# A usage error: one line on standard error naming the option and the way to the help.
for args in --bogus -platform "-- extra"; do
  # shellcheck disable=SC2086 # the words of one case
  run 2 $args
  [ ! -s "$work/out" ] || fail "frostloom $args wrote to standard output"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "frostloom $args: not one line: $(cat "$work/err")"
  grep -q -- '--help' "$work/err" || fail "frostloom $args: no pointer to --help"
done
run 2 --bogus
grep -q '"--bogus"' "$work/err" || fail "--bogus is not named: $(cat "$work/err")"

if [ -w /dev/full ]; then
  for option in --help --version; do
    env -u DISPLAY -u QT_QPA_PLATFORM "$program" "$option" >/dev/full 2>"$work/err"
    got=$?
    [ "$got" -eq 1 ] || fail "$option >/dev/full: status $got, expected 1"
    grep -q 'cannot write to standard output' "$work/err" || fail "$option >/dev/full: no message"
  done
fi
exit $status
