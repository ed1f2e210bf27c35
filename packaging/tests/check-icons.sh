#!/bin/sh
# check-icons.sh THEME-DIR APP-ID SIZE...: for each size, a PNG of exactly that many pixels
# square in the directory named after it, which is the one place the theme looks for it; and a
# well-formed SVG, square, in the scalable directory.
set -u
theme=$1 id=$2
shift 2
status=0
# A PNG starts with its 8-byte signature, then the IHDR chunk: length, "IHDR", width, height.
be32() { od -An -tu1 -j "$2" -N4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }
for size in "$@"; do
  png=$theme/${size}x$size/apps/$id.png
  if [ ! -f "$png" ]; then
    echo "missing: $png" >&2; status=1; continue
  fi
  signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  chunk=$(od -An -c -j12 -N4 "$png" | tr -d ' \n')
  if [ "$signature" != 89504e470d0a1a0a ] || [ "$chunk" != IHDR ]; then
    echo "not a PNG file: $png" >&2; status=1; continue
  fi
  width=$(be32 "$png" 16) height=$(be32 "$png" 20)
  if [ "$width" != "$size" ] || [ "$height" != "$size" ]; then
    echo "$png is ${width}x$height, not ${size}x$size" >&2; status=1
  fi
done
extra=$(find "$theme" -name '*.png' | while read -r png; do
  dir=${png#"$theme"/}; dir=${dir%%/*}
  case " $* " in *" ${dir%%x*} "*) ;; *) echo "$png" ;; esac
done)
[ -z "$extra" ] || { echo "icons in sizes not asked for: $extra" >&2; status=1; }

svg=$theme/scalable/apps/$id.svg
if [ ! -f "$svg" ]; then
  echo "missing: $svg" >&2; status=1
else
  if command -v xmllint >/dev/null; then
    xmllint --noout "$svg" || { echo "not well-formed XML: $svg" >&2; status=1; }
  fi
  # The root element, with the SVG namespace and a square viewBox.
  root=$(tr '\n' ' ' <"$svg" | sed -n 's/^\(<?xml[^>]*?>\)\{0,1\}[[:space:]]*\(<svg[^>]*>\).*/\2/p')
  case $root in
    *'xmlns="http://www.w3.org/2000/svg"'*) ;;
    *) echo "no <svg> root element in the SVG namespace: $svg" >&2; status=1 ;;
  esac
  box=$(printf '%s\n' "$root" | sed -n 's/.*viewBox="0 0 \([0-9.]*\) \([0-9.]*\)".*/\1 \2/p')
  if [ -z "$box" ] || [ "${box% *}" != "${box#* }" ]; then
    echo "no square viewBox in $svg: ${box:-none}" >&2; status=1
  fi
  tail -c 7 "$svg" | grep -q '</svg>' || { echo "$svg does not end with </svg>" >&2; status=1; }
fi
exit $status
