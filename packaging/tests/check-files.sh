#!/bin/sh
# check-files.sh PREFIX APP-ID: every file the desktop and the manual need is where they look.
set -u
prefix=$1 id=$2
status=0
fail() { echo "$*" >&2; status=1; }

for program in frostloom frostloom-gen; do
  [ -x "$prefix/bin/$program" ] || fail "missing or not executable: $prefix/bin/$program"
done
for file in \
  "share/applications/$id.desktop" \
  "share/metainfo/$id.metainfo.xml" \
  share/man/man1/frostloom.1.gz \
  share/man/man1/frostloom-gen.1.gz \
  share/doc/frostloom/copyright \
  share/doc/frostloom/changelog.gz \
  share/doc/frostloom/README.md
do
  [ -s "$prefix/$file" ] || fail "missing or empty: $prefix/$file"
done
for page in frostloom frostloom-gen; do
  gzip -t "$prefix/share/man/man1/$page.1.gz" 2>/dev/null || fail "not a gzip file: $page.1.gz"
  gzip -dc "$prefix/share/man/man1/$page.1.gz" 2>/dev/null | grep -q '^\.TH ' \
    || fail "no manual page inside $page.1.gz"
done
# Install tools differ in the modes they give; the package keeps what it is handed.
find "$prefix" -type f ! -path "$prefix/bin/*" -perm /111 | while read -r file; do
  echo "executable data file: $file" >&2
  exit 1
done || status=1
exit $status
