#!/usr/bin/env bash
# check-package.sh DEB [SCREENSHOT.png]
# Runs lintian on the package, then installs it on this machine with apt-get, as a user would,
# and checks that frostloom-gen makes a tile, that frostloom opens its window on a private X
# server (saved as SCREENSHOT.png when given), that the manual page reads, and that both
# programs carry the hardening hardening-check looks for. Afterwards the package and every
# package its installation brought in are removed again, whether the checks passed or not.
# Needs root (or sudo), xvfb-run, xdotool and, for the screenshot, ImageMagick's import;
# lintian and hardening-check (package devscripts) are used where they are installed.
set -euo pipefail

deb=$(readlink -f "${1:?usage: check-package.sh DEB [SCREENSHOT.png]}")
shot=${2:-}
[ -n "$shot" ] && shot=$(readlink -f "$shot")
here=$(cd "$(dirname "$0")" && pwd)
sudo=$([ "$(id -u)" = 0 ] || echo sudo)
# apt-get's chatter goes to a log that is shown only when it fails.
apt() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "$@" >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log" >&2; return 1; }
}
installed() {
  dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" { print $2 }' | sort
}

for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "check-package: $tool is missing" >&2; exit 2; }
done
if installed | grep -x frostloom >/dev/null; then
  echo "check-package: frostloom is installed already; remove it first" >&2
  exit 2
fi

work=$(mktemp -d)
before=$work/before
installed >"$before"
clean_up() {
  local status=$?
  apt remove -y frostloom || status=1
  local added
  added=$(installed | comm -13 "$before" -)
  if [ -n "$added" ]; then
    # shellcheck disable=SC2086 # one package a word
    apt remove -y $added || status=1
  fi
  if [ -n "$(installed | comm -3 "$before" -)" ]; then
    echo "check-package: the installed packages differ from before" >&2
    status=1
  fi
  rm -rf "$work"
  [ "$status" = 0 ] && echo "check-package: all passed; frostloom removed again"
  exit "$status"
}
trap clean_up EXIT

fail() { echo "check-package: $*" >&2; exit 1; }

# Errors and warnings fail; what lintian says only for information is shown.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" \
    || fail "lintian reports errors or warnings"
  echo "check-package: lintian passed"
else
  echo "check-package: lintian is not installed; skipped"
fi

apt install -y --no-install-recommends "$deb"
version=$(dpkg-query -W -f='${Version}' frostloom)
echo "check-package: installed frostloom $version"

[ "$(/usr/bin/frostloom-gen --version | head -n 1)" = "frostloom-gen $version" ] \
  || fail "frostloom-gen --version does not say $version"
/usr/bin/frostloom-gen --seed 1 --tile "$work/x.bmp" || fail "frostloom-gen failed"
# The tile of seed 1 with the default columns is the one the tests keep; the installed,
# stripped program must make it byte for byte.
golden=$here/../tests/golden/seed1-default-tile.bmp
if [ -f "$golden" ]; then
  cmp -s "$work/x.bmp" "$golden" || fail "the tile of seed 1 differs from $golden"
else
  if [ "$(head -c 2 "$work/x.bmp")" != BM ] || [ "$(stat -c %s "$work/x.bmp")" != 3126 ]; then
    fail "frostloom-gen did not write a 32 x 32 24-bit BMP"
  fi
fi
echo "check-package: frostloom-gen made the tile of seed 1"
[ "$(env -u DISPLAY /usr/bin/frostloom --version | head -n 1)" = "frostloom $version" ] \
  || fail "frostloom --version does not say $version"

hardened=0
"$here/tests/check-hardening.sh" /usr/bin || hardened=$?
case $hardened in
  0) echo "check-package: both programs are hardened" ;;
  77) echo "check-package: hardening-check is not installed; skipped" ;;
  *) fail "the installed programs lack hardening" ;;
esac

# The window, found by its title on a display of its own.
# shellcheck disable=SC2016 # the script is expanded by the shell on that display
xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
  /usr/bin/frostloom 2>"$2" & pid=$!
  found=$(timeout 20 xdotool search --sync --onlyvisible --name "^Draw Ice Randomly$" | head -n 1)
  status=0
  if [ -z "$found" ]; then
    echo "check-package: no window from frostloom" >&2; cat "$2" >&2; status=1
  elif [ -n "$1" ]; then
    sleep 0.5
    import -window root "$1" || status=1
  fi
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  exit $status' check "$shot" "$work/frostloom.log" || fail "frostloom did not show its window"
echo "check-package: frostloom showed its window${shot:+ (screenshot: $shot)}"

if command -v man >/dev/null; then
  page=$(man -w frostloom-gen 2>/dev/null) || fail "man does not find frostloom-gen"
  MANWIDTH=100 man -P cat -l "$page" 2>/dev/null | grep -q -- '--count N' \
    || fail "the manual page of frostloom-gen does not read"
  echo "check-package: man frostloom-gen reads $page"
else
  page=/usr/share/man/man1/frostloom-gen.1.gz
  gzip -t "$page" || fail "no manual page $page"
  echo "check-package: $page is in place (no man here to read it)"
fi
[ -f /usr/share/applications/org.frostloom.Frostloom.desktop ] || fail "no .desktop file"
