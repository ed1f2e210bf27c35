#!/bin/sh
# check-man-options.sh MANPAGE[.gz] COMMAND [ARGS...] | MANPAGE[.gz] -
# Every option the help text lists (the output of COMMAND ARGS, or standard input for "-") must
# head an entry of the manual page: appear on the line after a .TP request. Names every option
# that does not.
set -u
man=$1
shift
if [ "$1" = - ]; then
  help=$(cat)
else
  help=$("$@") || { echo "cannot run: $*" >&2; exit 1; }
fi
case $man in
  *.gz) page=$(gzip -dc "$man") ;;
  *) page=$(cat "$man") ;;
esac || exit 1

# Options are listed at the start of an indented line, "-h, --help" style included.
listed=$(printf '%s\n' "$help" \
  | grep -E '^[[:space:]]+-' \
  | sed -E 's/^[[:space:]]+//; s/[[:space:]]{2,}.*//; s/[ =][A-Z#][A-Z=#]*//g' \
  | tr ',' '\n' | sed -E 's/^[[:space:]]+//; s/[[:space:]].*//' | grep -E '^--?[A-Za-z]' | sort -u)
[ -n "$listed" ] || { echo "no options found in the help text" >&2; exit 1; }

# Entry headers with the roff font changes and escaped hyphens taken out.
headers=$(printf '%s\n' "$page" \
  | awk 'after_tp { print; after_tp = 0 } /^\.TP/ { after_tp = 1 }' \
  | sed -E 's/\\f[BIRP]//g; s/\\-/-/g; s/^\.[A-Z]+ //; s/"//g')

status=0
for option in $listed; do
  printf '%s\n' "$headers" | grep -Eq -- "(^|[ ,])$option([ ,=]|\$)" || {
    echo "not in the manual page: $option"
    status=1
  }
done
exit $status
