#!/bin/sh
# check-license.sh LICENSE COPYRIGHT: the licence at the source root is the one the Debian
# copyright file states, with the same holder and year, word for word.
set -u
license=$1 copyright=$2
status=0
text=$(mktemp) || exit 1
trap 'rm -f "$text"' EXIT
holder=$(sed -n 's/^Copyright: //p' "$copyright" | head -n 1)
name=$(sed -n 's/^License: //p' "$copyright" | head -n 1)
head -n 1 "$license" | grep -qx "$name License" \
  || { echo "$license is not the $name licence of $copyright" >&2; status=1; }
grep -qx "Copyright (c) $holder" "$license" \
  || { echo "$license does not say: Copyright (c) $holder" >&2; status=1; }
# In the copyright file the text is indented by one space and " ." stands for an empty line.
sed -n '/^License: /,/^$/p' "$copyright" | tail -n +2 | sed 's/^ \.$//; s/^ //' >"$text"
sed -n '/^Permission/,$p' "$license" \
  | diff -u "$text" - >&2 || status=1
exit $status
