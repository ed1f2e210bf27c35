#!/bin/sh
# install-into.sh CMAKE BUILD-DIR ROOT: installs the build as a package would, under ROOT/usr.
set -eu
cmake=$1 build=$2 root=$3
rm -rf "$root"
DESTDIR=$root "$cmake" --install "$build" --prefix /usr >/dev/null
